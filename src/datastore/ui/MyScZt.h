#pragma once
// The account-set status window: every registered account set (paused ones too) and, for the
// one clicked, its registry information and the state of its files. It only reads.
#include "foundation/AppContext.h"
#include "database/MyDBUtils.h"

#include <QDialog>

class QGroupBox;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace korvel {

class TfrmScZt : public QDialog {
    Q_OBJECT
public:
    explicit TfrmScZt(const Session& session, QWidget* parent = nullptr);
    ~TfrmScZt() override;

    QGroupBox* grpZt;
    QListWidget* lstZt;
    QPlainTextEdit* memo;
    QPushButton* btnExit;

private:
    void showAccountSet(const QString& name);
    DatasetVar registry_;
    Session session_;
};

} // namespace korvel
