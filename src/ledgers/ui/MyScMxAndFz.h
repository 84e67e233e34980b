#pragma once
// 明细分类账: the ledger of one last-level account or of one of its auxiliary accounts, with
// quantity or foreign-currency columns where they apply.
#include "ledgers/UsedAccounts.h"
#include "ledgers/ui/LedgerWindow.h"

class QButtonGroup;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QRadioButton;
class QWidget;

namespace korvel {

class TfrmScMxAndFz : public LedgerWindow {
    Q_OBJECT
public:
    explicit TfrmScMxAndFz(const Session& session, QWidget* parent = nullptr);

    // Opens on an account (and auxiliary account) of the named account set for a year, with the
    // grid on the month's first row (else the last row before it): the balance list's drill-down.
    bool openOn(const QString& accountSetName, const QString& code, std::optional<qint64> aux, int year, int month);

    void fillAccounts();
    void fillAuxAccounts();
    void showAccount(QListWidgetItem* item);
    void showAuxAccount(QListWidgetItem* item);

    QRadioButton* rbAll;
    QRadioButton* rbEver;
    QRadioButton* rbThisYear;
    QLineEdit* edtFilter;
    QListWidget* lstKm;    // items carry the code as data
    QWidget* pnlFz;        // 辅助科目
    QRadioButton* rbFzAll;
    QRadioButton* rbFzEver;
    QRadioButton* rbFzThisYear;
    QLineEdit* edtFzFilter;
    QListWidget* lstFz;    // items carry the id as data
    QLabel* lblFzCount;
    QCheckBox* chkTotalsOnly;
    QCheckBox* chkExtras;  // 显示数量或外币信息
    QCheckBox* chkLock;    // 锁定至摘要列
    QPushButton* btnHelp;

protected:
    void accountSetChosen() override;
    QString exportSubject() const override;
    int frozenColumns() const override;

private:
    LedgerGridOptions options() const;
    void optionsChanged();
    // The ledger of an account with sub-accounts, rolled up over them (a drill-down on a parent).
    bool showRolledUp(const QString& code);
    QButtonGroup* scope_;
    QButtonGroup* fzScope_;
    std::vector<LedgerAccount> accounts_;
    std::vector<LedgerAuxAccount> auxAccounts_;
    std::optional<LedgerAccount> account_;
    std::optional<LedgerAuxAccount> aux_;
    QString accountItem_;
    int codeWidth_ = 0;
};

} // namespace korvel
