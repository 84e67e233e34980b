#pragma once
// One voucher as the read-only voucher display shows it: its lines in the order the run
// parameter asks for, with the names of accounts and auxiliary accounts, and its totals.
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace korvel {

struct VoucherDisplayLine {
    qint64 id = 0;
    QString zy;
    QString kjdm, accountName;
    int accountSx = 0;            // the chart's property of the account
    qint64 fzdm1 = 0, fzdm2 = 0;
    QString auxName, counterpartName;
    int auxSx = 0;                // the auxiliary account's property (1: foreign currency)
    qint64 jf = 0, df = 0;        // cents
    double jfsl = 0, jfdj = 0, dfsl = 0, dfdj = 0;
    QString qtxx1, qtxx2, bz;
    int kjsx = 0, fzsx = 0;       // as stored on the line
};

struct VoucherDisplayData {
    int year = 0, month = 0, pzh = 0;
    int day = 0, fjs = 0;         // of the first line
    std::vector<VoucherDisplayLine> lines;
    qint64 debitTotal = 0, creditTotal = 0;  // sums of the lines' cents
};

// The voucher's lines: by XhInPzh (entryOrder, run parameter PZOrder "0"), else credit lines
// after debit lines (ordered by dfje, jfje). No lines: an empty voucher. Throws DbError.
VoucherDisplayData LoadVoucherDisplay(const QString& file, int year, int month, int pzh, bool entryOrder);

// What the display says of the current line below the grid, one text a label.
QStringList VoucherLineFacts(const VoucherDisplayLine& line);

} // namespace korvel
