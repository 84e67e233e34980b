#pragma once
// The rights editor: one operator's 62 rights as a check list.
#include "foundation/AppContext.h"
#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

namespace korvel {

class TfrmUserQX : public QDialog {
    Q_OBJECT
public:
    explicit TfrmUserQX(const Session& session, QWidget* parent = nullptr);

    QListWidget* lstOperators;
    QListWidget* chkLstRights;
    QLabel* lblCaption;
    QPushButton* btnSave;
    QPushButton* btnExit;

private:
    void showOperator();
    void save();
    QString code_;  // operator being edited
    bool loading_ = false;
    Session session_;
};

} // namespace korvel
