/*
 * Builds a small 2024 book of accounts, openings and voucher lines, and computes the expected
 * ledger figures straight from the tables with SQL. The constructor fills the book first.
 * balanceAt then adds the year's opening rows to the movements from January through the given
 * month, signing them by the level-one account's fx. Both queries match accounts by code prefix,
 * so a parent code such as "1002" covers its sub-accounts, and both work in cents through cents().
 */
#include "LedgerBook.h"

namespace korvel::test {

LedgerBook::LedgerBook()
{
    book.account({QStringLiteral("1001"), QStringLiteral("库存现金"), 1, 0});
    book.account({QStringLiteral("1002"), QStringLiteral("银行存款"), 1, 0, 0, false});
    book.account({QStringLiteral("100201"), QStringLiteral("工行"), 1, 0});
    book.account({QStringLiteral("100202"), QStringLiteral("建行"), 1, 0});
    // The 6 here is the same value passed to aux() below for both suppliers.
    book.account({QStringLiteral("2202"), QStringLiteral("应付账款"), 2, 1, 6});
    supplierA = book.aux(6, QStringLiteral("甲供应商"));
    supplierB = book.aux(6, QStringLiteral("乙'供应商"));
    // There is no opening row on 1002 itself. Its opening of 5000 comes only from 100201 through
    // the prefix match.
    book.opening({2024, 1, QStringLiteral("1001"), 0, 1000, 0, 1000});
    book.opening({2024, 1, QStringLiteral("100201"), 0, 5000, 0, 5000});
    book.opening({2024, 1, QStringLiteral("2202"), supplierA, 300, 0, 300});
    // An opening row of an auxiliary account deleted since: no list shows it.
    book.opening({2024, 1, QStringLiteral("2202"), 999, 0, 0, 0});
    // Books a balanced voucher on day 5: the amount goes to the debit account's jfje and to the
    // credit account's dfje. Each side can carry its own auxiliary id.
    auto pair = [this](int month, int pzh, const QString& debit, qint64 dAux, const QString& credit, qint64 cAux, double amount) {
        book.line({2024, month, 5, pzh, debit, amount, 0, dAux, 0, 0, 0, 0, QStringLiteral("记账")});
        book.line({2024, month, 5, pzh, credit, 0, amount, cAux, 0, 0, 0, 0, QStringLiteral("记账")});
    };
    pair(1, 1, QStringLiteral("1001"), 0, QStringLiteral("100201"), 0, 200);
    pair(2, 1, QStringLiteral("100201"), 0, QStringLiteral("2202"), supplierA, 1000);
    // Supplier A through March: 300 opening + 1000 credit − 1500 debit = −200, a debit balance on
    // a credit account.
    pair(3, 1, QStringLiteral("2202"), supplierA, QStringLiteral("100202"), 0, 1500);
    pair(3, 2, QStringLiteral("1001"), 0, QStringLiteral("100201"), 0, 50.25);
    // One voucher with two lines on the bank: the general ledger shows it once.
    book.line({2024, 3, 9, 3, QStringLiteral("100202"), 30, 0, 0, 0, 0, 0, 0, QStringLiteral("两行")});
    book.line({2024, 3, 9, 3, QStringLiteral("100201"), 20, 0});
    book.line({2024, 3, 9, 3, QStringLiteral("2202"), 0, 50, supplierB});
    pair(4, 1, QStringLiteral("1001"), 0, QStringLiteral("100202"), 0, 10);
    // The 0.1 amounts exercise cent conversion on a value that binary doubles cannot hold exactly.
    pair(5, 1, QStringLiteral("100201"), 0, QStringLiteral("1001"), 0, 0.1);
    pair(5, 2, QStringLiteral("2202"), supplierB, QStringLiteral("100201"), 0, 80);
    pair(6, 1, QStringLiteral("1001"), 0, QStringLiteral("100201"), 0, 7);
}

std::pair<qint64, qint64> LedgerBook::movements(const QString& prefix, int from, int to, std::optional<qint64> aux)
{
    // substr(kjdm, 1, length(prefix)) = prefix matches the account and all its sub-accounts. When
    // ?4 is NULL, every auxiliary id is included. coalesce turns an empty match into 0, and from >
    // to matches nothing, so movements(…, 1, 0) is (0, 0).
    Statement st(book.db(),
                 QStringLiteral("SELECT coalesce(sum(cents(jfje)), 0), coalesce(sum(cents(dfje)), 0) FROM pzGL"
                                " WHERE substr(kjdm, 1, length(?1)) = ?1 AND year = 2024 AND month BETWEEN ?2 AND ?3"
                                " AND (?4 IS NULL OR fzdm1 = ?4)"),
                 {prefix, from, to, aux ? QVariant(*aux) : QVariant()});
    st.step();
    return {st.value(0).toLongLong(), st.value(1).toLongLong()};
}

qint64 LedgerBook::balanceAt(const QString& prefix, int month, std::optional<qint64> aux)
{
    // The balance side comes from the level-one row, which is the first four characters of the
    // prefix, so "100201" is signed by 1002.
    const int fx = book.db().scalar(QStringLiteral("SELECT fx FROM kjkmGL WHERE dm = substr(?1, 1, 4)"), {prefix}).toInt();
    // Every opening row of the year counts, whatever its month. With no aux given, the row for the
    // deleted id 999 is included too.
    const qint64 opening = book.db()
                               .scalar(QStringLiteral("SELECT coalesce(sum(cents(JE)), 0) FROM yeGL WHERE substr(kjdm, 1, length(?1)) = ?1"
                                                      " AND year = 2024 AND (?2 IS NULL OR fzdm1 = ?2)"),
                                       {prefix, aux ? QVariant(*aux) : QVariant()})
                               .toLongLong();
    const auto [jf, df] = movements(prefix, 1, month, aux);
    // fx 1 is the credit side. Supplier A at March: 30000 + 100000 − 150000 = −20000 cents.
    return opening + (fx == 1 ? df - jf : jf - df);
}

} // namespace korvel::test
