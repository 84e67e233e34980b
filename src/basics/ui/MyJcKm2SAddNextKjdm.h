#pragma once
// TfrmJcKm2S_addNextKjdm: asks whether a child may be added under an account that already has
// vouchers or balances, whose data then move into the new child. 确认 accepts, 放弃 rejects.
#include <QDialog>

class QLabel;
class QPushButton;

namespace korvel {

class TfrmJcKm2S_addNextKjdm : public QDialog {
    Q_OBJECT
public:
    // title: "要在已使用的科目下增加下级科目：" + code + " " + name.
    explicit TfrmJcKm2S_addNextKjdm(const QString& title, QWidget* parent = nullptr);

    QLabel* lblTitle;
    QLabel* lblExplain;
    QPushButton* btnOk;
    QPushButton* btnCancel;
};

} // namespace korvel
