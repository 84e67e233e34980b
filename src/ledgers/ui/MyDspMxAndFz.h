#pragma once
// 明细账: the drill-down display of one account (or account and auxiliary account) for a year,
// positioned on a month; opened from the balance list and the account summary.
#include "foundation/AppContext.h"
#include "ledgers/Ledger.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableView;

namespace korvel {

class LedgerGridModel;

struct DrillDownTarget {
    int year = 0, month = 1;
    QString code, accountName;
    std::optional<qint64> aux;
    QString auxName;
};

class TfrmDspMxAndFz : public QDialog {
    Q_OBJECT
public:
    TfrmDspMxAndFz(const Session& session, const AccountSetContext& set, const DrillDownTarget& target,
                   QWidget* parent = nullptr);

    LedgerGridModel* model() const { return model_; }
    void exportGrid();

    QLabel* lblSet;      // 账套：
    QLabel* lblAccount;  // 科目：
    QCheckBox* chkTotalsOnly;
    QCheckBox* chkExtras;  // hidden here
    QTableView* grid;
    QLabel* lblNoData;
    QPushButton* btnPrint;
    QPushButton* btnExport;
    QPushButton* btnExit;

private:
    void refill();
    Session session_;
    AccountSetContext set_;
    DrillDownTarget target_;
    LedgerGridModel* model_;
    LedgerData data_;
    bool auxiliary_ = false;
    QString exportFolder_;
};

} // namespace korvel
