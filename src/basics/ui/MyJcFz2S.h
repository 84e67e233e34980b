#pragma once
// 增加辅助科目 / 修改辅助科目: one auxiliary account. Adding has two states: editing, and the saved
// values shown read-only with 继续增加 and 退出; modifying only edits and closes after the save.
// F6 shows which accounts use which kind.
#include "foundation/AppContext.h"
#include "basics/AuxAccounts.h"

#include <QDialog>
#include <array>

class QButtonGroup;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace korvel {

class TfrmJcFz2S : public QDialog {
    Q_OBJECT
public:
    TfrmJcFz2S(const Session& session, const AccountSetContext& set, int kindEntry, qint64 modifyId /*0 = add*/,
               QWidget* parent = nullptr);

    bool savedAny() const { return savedAny_; }
    int savedKindEntry() const { return savedEntry_; }
    QString savedName() const { return savedName_; }

    bool editing() const { return editing_; }
    QLineEdit* field(AuxField f) const;

    QGroupBox* grpKind;
    std::array<QRadioButton*, kAuxEntryCount> rbKind{};
    QLineEdit* edtName;
    QRadioButton* rbForeignYes;
    QRadioButton* rbForeignNo;
    QLineEdit* edtCurrency;
    QLabel* lblAssetNote;
    QPushButton* btnMore;
    QPushButton* btnQuit;
    QPushButton* btnSave;
    QPushButton* btnCancel;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int entry() const;
    void setKind(int entry);
    void clearFields();
    void showFieldsOfKind();
    void setEditing(bool on);
    AuxAccountFields typed() const;
    void save();
    void more();
    void cancel();
    void fill(const AuxAccountFields& f);
    QList<QWidget*> enterChain() const;

    Session session_;
    AccountSetContext set_;
    qint64 modifyId_;
    int modifyEntry_ = -1;
    int imeIndex_ = 0;
    bool editing_ = true;
    bool savedAny_ = false;
    int savedEntry_ = -1;
    QString savedName_;
    QFormLayout* form_;
    QButtonGroup* kindGroup_;
    std::array<QLineEdit*, 9> fields_{};
};

} // namespace korvel
