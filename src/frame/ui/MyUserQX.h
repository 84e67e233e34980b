#pragma once
// The rights editor: one operator's 62 rights as a check list.
#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

namespace korvel {

class TfrmUserQX : public QDialog {
    Q_OBJECT
public:
    explicit TfrmUserQX(QWidget* parent = nullptr);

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
};

} // namespace korvel
