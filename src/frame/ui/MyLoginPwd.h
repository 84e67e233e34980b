#pragma once
// Changing the password of the operator in the login dialog.
#include "foundation/AppContext.h"
#include <QDialog>

class QLineEdit;

namespace korvel {

class TfrmLoginPwd : public QDialog {
    Q_OBJECT
public:
    TfrmLoginPwd(const Session& session, const QString& operatorName, QWidget* parent = nullptr);
    // The new password, trimmed and lower-cased, once the dialog was accepted.
    QString newPassword() const { return password_; }

    QLineEdit* edtNew;
    QLineEdit* edtAgain;

private:
    void save();
    QString password_;
    Session session_;
};

} // namespace korvel
