#pragma once
// The small book the balance-list tests read: a debit account, a level-1 bank account with two
// sub-accounts, a receivable kept by units (two of them named alike, one with a quote in its
// name), a payable that ends March on the debit side, and an income account; vouchers in
// January to March, one of them with lines of different attachment counts.
#include "support/Book.h"

namespace korvel::test {

struct BalanceBook {
    Book b{QStringLiteral("4222"), 2024, 1};
    qint64 unitA = 0, unitA2 = 0, unitQuote = 0;

    BalanceBook()
    {
        b.account({QStringLiteral("1001"), QStringLiteral("库存现金")});
        b.account({QStringLiteral("1002"), QStringLiteral("银行存款"), 0, 0, 0, false});
        b.account({QStringLiteral("100201"), QStringLiteral("工商银行")});
        b.account({QStringLiteral("100202"), QStringLiteral("建设银行")});
        b.account({QStringLiteral("1122"), QStringLiteral("应收账款"), 0, 0, 7});
        b.account({QStringLiteral("2202"), QStringLiteral("应付账款"), 1, 1});
        b.account({QStringLiteral("6001"), QStringLiteral("主营业务收入"), 4, 1});
        unitA = b.aux(7, QStringLiteral("甲公司"));
        unitA2 = b.aux(7, QStringLiteral("甲公司"));
        unitQuote = b.aux(7, QStringLiteral("乙'公司"));
        // A January start: the start month's opening is the year's.
        b.opening({2024, 1, QStringLiteral("1001"), 0, 1000, 0, 1000});
        b.opening({2024, 1, QStringLiteral("100201"), 0, 5000, 0, 5000});
        b.opening({2024, 1, QStringLiteral("2202"), 0, 300, 0, 300});
        b.opening({2024, 1, QStringLiteral("1122"), unitA2, 70, 2, 70, 2});
        b.line({2024, 1, 5, 1, QStringLiteral("1001"), 200});
        b.line({2024, 1, 5, 1, QStringLiteral("6001"), 0, 200});
        b.line({2024, 2, 3, 1, QStringLiteral("100201"), 1000});
        b.line({2024, 2, 3, 1, QStringLiteral("1122"), 0, 1000, unitA, 0, 0, 4});
        b.line({2024, 3, 8, 1, QStringLiteral("2202"), 800});
        b.line({2024, 3, 8, 1, QStringLiteral("100202"), 0, 800});
        b.line({2024, 3, 9, 2, QStringLiteral("1122"), 50.55, 0, unitQuote, 1.5});
        b.line({2024, 3, 9, 2, QStringLiteral("1122"), 20.01, 0, unitA2});
        b.line({2024, 3, 9, 2, QStringLiteral("6001"), 0, 70.56});
        // Attachments: February's voucher 1, March's second 3 on one line and 2 on another.
        b.db().exec(QStringLiteral("update pzGL set fjs = 1 where month = 2"));
        b.db().exec(QStringLiteral("update pzGL set fjs = 3 where month = 3 and pzh = 2 and kjdm = '6001'"));
        b.db().exec(QStringLiteral("update pzGL set fjs = 2 where month = 3 and pzh = 2 and kjdm = '1122'"));
    }
};

} // namespace korvel::test
