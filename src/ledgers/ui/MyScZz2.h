#pragma once
// 总分类账: the ledger of one level-1 account, rolled up over its sub-accounts, for a range of
// months, with the used-account lists and the totals-only view.
#include "ledgers/UsedAccounts.h"
#include "ledgers/ui/LedgerWindow.h"

class QButtonGroup;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QRadioButton;

namespace korvel {

class TfrmScZz2 : public LedgerWindow {
    Q_OBJECT
public:
    explicit TfrmScZz2(const Session& session, QWidget* parent = nullptr);

    void fillAccounts();
    // Shows the ledger of the list's item (nothing for a ticked one).
    void showAccount(QListWidgetItem* item);

    QRadioButton* rbAll;
    QRadioButton* rbEver;
    QRadioButton* rbThisYear;
    QLineEdit* edtFilter;
    QPushButton* btnFilter;
    QListWidget* lstKm;  // items carry the code as data
    QCheckBox* chkTotalsOnly;

protected:
    void accountSetChosen() override;
    QString exportSubject() const override;

private:
    LedgerGridOptions options() const;
    QButtonGroup* scope_;
    std::vector<LedgerAccount> accounts_;
    QString shownItem_;
};

} // namespace korvel
