#pragma once
// 日记账: the journal of a cash or bank account by its 户头, with the counterpart and bill columns
// of a journal account and the foreign amounts of a foreign-currency 户头.
#include "ledgers/UsedAccounts.h"
#include "ledgers/ui/LedgerWindow.h"

class QListWidget;
class QListWidgetItem;

namespace korvel {

inline const QString kNoJournalAccounts = QStringLiteral(
    "本账套没有日记账！\n\n注意：日记账需要设置才会有！设置步骤：\n\n1)在[会计科目设置]中对[现金或银行存款]设置[户头]、或[日记账]属性；\n"
    "2)在[辅助科目设置]中增加具体的[户头]名称，如：某某银行某支行、、、");

class TfrmScRjz2 : public LedgerWindow {
    Q_OBJECT
public:
    explicit TfrmScRjz2(const Session& session, QWidget* parent = nullptr);

    void chooseAccount(QListWidgetItem* item);
    void showCashAccount(QListWidgetItem* item);

    QListWidget* lstKm;  // journal accounts, the code as data
    QListWidget* lstHt;  // 户头, the id as data
    QCheckBox* chkForeign;

protected:
    void accountSetChosen() override;
    QString exportSubject() const override;

private:
    LedgerGridOptions options() const;
    std::vector<LedgerAccount> accounts_;
    std::vector<LedgerAuxAccount> cashAccounts_;
    std::optional<LedgerAccount> account_;
    std::optional<LedgerAuxAccount> cash_;
    QString accountItem_;
};

} // namespace korvel
