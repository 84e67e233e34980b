#pragma once
// 科目借贷余一览表: the balances and movements of one month per account or per account and auxiliary
// account, with column totals, the account filter, the drill-down into the detail ledger and the
// formatted workbook for preview and export.
#include "database/MyDBUtils.h"
#include "foundation/AppContext.h"
#include "ledgers/BalanceList.h"
#include "ledgers/BalanceWorkbook.h"
#include "ledgers/ui/LedgersModules.h"
#include "ledgers/ui/MyScJdy2Frame.h"

#include <QDialog>

class QCheckBox;
class QSpinBox;

namespace korvel {

class TfrmScJdy2Set;
class TfrmScJdy2Filter;

class TfrmScJdy2 : public QDialog {
    Q_OBJECT
public:
    TfrmScJdy2(const Session& session, LedgerDrillDownHook openLedger, QWidget* parent = nullptr);
    ~TfrmScJdy2() override;

    // The actions, callable by tests as by the widgets.
    void chooseAccountSet(int row);
    void clickCell(int column);
    void doubleClickCell(int row, int column);
    void filterAccounts();
    void previewOrExport(bool exportToFile);

    // Created on first use, freed with the window.
    TfrmScJdy2Set* formatDialog();
    TfrmScJdy2Filter* filterDialog();

    QueryWindowParts parts;
    QSpinBox* edtYear;
    QSpinBox* edtMonth;
    QCheckBox* chkSortAux;
    QCheckBox* chkLock;
    QPushButton* btnFilter;
    QPushButton* btnHelp;

    const BalanceList& list() const { return list_; }

private:
    void clearGrid();
    void showList();
    void layoutColumns();

    Session session_;
    LedgerDrillDownHook openLedger_;
    DatasetVar registry_;
    AccountSetContext set_;
    BalanceList list_;
    BalanceTotals totals_;
    TfrmScJdy2Set* formatDialog_ = nullptr;
    TfrmScJdy2Filter* filterDialog_ = nullptr;
    QString exportFolder_;
};

} // namespace korvel
