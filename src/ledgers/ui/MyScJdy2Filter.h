#pragma once
// 科目过滤: the accounts of the balance list, ticked to show only theirs.
#include "ledgers/BalanceList.h"

#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;

namespace korvel {

class TfrmScJdy2Filter : public QDialog {
    Q_OBJECT
public:
    explicit TfrmScJdy2Filter(QWidget* parent = nullptr);

    // The accounts to offer, none ticked; each item keeps its code as its data.
    void setChoices(const std::vector<BalanceFilterChoice>& choices);
    QStringList tickedCodes() const;

    QListWidget* lstAccounts;
    QPushButton* btnOk;
    QPushButton* btnCancel;
};

} // namespace korvel
