#pragma once
// The login dialog: the operator logs in, changes his password or manages operators.
#include "foundation/AppContext.h"
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace korvel {

class TfrmLogin : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLogin(const Session& session, QWidget* parent = nullptr);

    QLineEdit* edtCode;
    QLineEdit* edtName;
    QLineEdit* edtPassword;
    QPushButton* btnLogin;
    QPushButton* btnPassword;
    QPushButton* btnAdmin;
    QPushButton* btnExit;
    QLabel* lblMessage;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void readOperators();
    void showName();
    void logIn();
    void changePassword();
    void manageOperators();
    Session session_;
};

} // namespace korvel
