#pragma once
// 记  账  凭  证 (read-only): one voucher with its lines, totals and the extra data of the line
// clicked, opened from a voucher line of a ledger.
#include "foundation/AppContext.h"
#include "ledgers/VoucherDisplay.h"

#include <QDialog>

class QLabel;
class QTableWidget;

namespace korvel {

class TfrmDspPz : public QDialog {
    Q_OBJECT
public:
    TfrmDspPz(const Session& session, const AccountSetContext& set, int year, int month, int pzh, QWidget* parent = nullptr);

    // Shows the extra data of a line (0-based); the grid's click.
    void showLineFacts(int line);
    const VoucherDisplayData& voucher() const { return voucher_; }

    QLabel* lblSet;      // "账套名称：" + name
    QLabel* lblDate;     // year 年 month 月 day 日
    QLabel* lblPzh;      // 凭证号：
    QLabel* lblFjs;      // 附件数：
    QTableWidget* grid;  // a voucher's few lines
    QLabel* lblDebit;
    QLabel* lblCredit;
    QLabel* lblFacts;

private:
    VoucherDisplayData voucher_;
};

} // namespace korvel
