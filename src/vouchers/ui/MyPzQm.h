#pragma once
// The period-end window: the account sets to close, the month, and the memo of what was done.
#include "foundation/AppContext.h"
#include "vouchers/ui/AccountSetRunPanel.h"

#include <QDialog>

class QCheckBox;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace korvel {

class TfrmPzQm : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPzQm(const Session& session, QWidget* parent = nullptr);

    AccountSetRunPanel* grpZt;
    QListWidget* lstZt;      // check-list of the account sets
    QListWidget* lstBegin;   // their start periods
    QListWidget* lstJz;      // their bookkeeping periods
    QPushButton* btnAll;
    QPushButton* btnNone;
    QSpinBox* edtYear;
    QSpinBox* edtMonth;
    QSpinBox* edtM1;         // the range of months of the reports: hidden
    QSpinBox* edtM2;
    QCheckBox* chkSortPzh;
    QPlainTextEdit* memo;
    QProgressBar* barTotal;
    QProgressBar* barPart;
    QPushButton* btnStart;
    QPushButton* btnExit;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void start();
    Session session_;
};

} // namespace korvel
