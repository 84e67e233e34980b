/*
 * Declares the operator administration dialog: an operator list beside an info group with code,
 * name, a password entered twice and an admin check box, plus the action buttons. The dialog keeps
 * a Mode of viewing, adding or modifying together with the code of the operator last clicked.
 */
#pragma once
// Operator management: add, modify and delete operators, open the rights editor.
#include "foundation/AppContext.h"
#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace korvel {

class TfrmLoginAdm : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLoginAdm(const Session& session, QWidget* parent = nullptr);

    QListWidget* lstOperators;
    QGroupBox* grpInfo;
    QLineEdit* edtCode;
    QLineEdit* edtName;
    QLineEdit* edtPassword;
    QLineEdit* edtPasswordAgain;
    QCheckBox* chkAdmin;
    QPushButton* btnRights;
    QPushButton* btnAdd;
    QPushButton* btnDelete;
    QPushButton* btnModify;
    QPushButton* btnExit;
    QPushButton* btnSave;
    QPushButton* btnCancel;

private:
    // The three states the dialog can be in. mode_ starts at Viewing.
    enum class Mode { Viewing, Adding, Modifying };
    void fillList();
    void showSelected();
    void setMode(Mode m);
    void add();
    void modify();
    void save();
    void remove();

    Mode mode_ = Mode::Viewing;
    QString selectedCode_;  // code of the operator last clicked
    Session session_;
};

} // namespace korvel
