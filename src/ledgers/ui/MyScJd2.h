#pragma once
// 科目汇总表: the debit and credit of each account (or account and auxiliary account) per month of
// a range, with the counts of vouchers and attachments, the column totals, the drill-down and the
// formatted workbook for preview and export.
#include "database/MyDBUtils.h"
#include "foundation/AppContext.h"
#include "ledgers/AccountSummary.h"
#include "ledgers/ui/LedgersModules.h"
#include "ledgers/ui/MyScJdy2Frame.h"

#include <QDialog>

class QSpinBox;

namespace korvel {

class TfrmScJd2 : public QDialog {
    Q_OBJECT
public:
    TfrmScJd2(const Session& session, LedgerDrillDownHook openLedger, QWidget* parent = nullptr);
    ~TfrmScJd2() override;

    // The actions, callable by tests as by the widgets.
    void chooseAccountSet(int row);
    void clickCell(int column);
    void doubleClickCell(int row, int column);
    void previewOrExport(bool exportToFile);

    QueryWindowParts parts;
    QSpinBox* edtYear;
    QSpinBox* edtMonth1;
    QSpinBox* edtMonth2;

    const AccountSummary& summary() const { return summary_; }

private:
    void clearGrid();
    void layoutColumns();

    Session session_;
    LedgerDrillDownHook openLedger_;
    DatasetVar registry_;
    AccountSetContext set_;
    AccountSummary summary_;
    SummaryTotals totals_;
    QString exportFolder_;
};

} // namespace korvel
