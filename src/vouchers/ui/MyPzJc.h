#pragma once
// The voucher-check window: the account sets to check, the year and months, whether the basic
// data is checked too and the gaps closed, and the memo of what was found and repaired.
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

class TfrmPzJc : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPzJc(const Session& session, QWidget* parent = nullptr);

    AccountSetRunPanel* grpZt;
    QListWidget* chkLst;     // check-list of the account sets
    QListWidget* lstBegin;   // their start periods
    QListWidget* lstJz;      // their bookkeeping periods
    QPushButton* btnAll;
    QPushButton* btnNone;
    QSpinBox* edtY;
    QSpinBox* edtM1;
    QSpinBox* edtM2;
    QCheckBox* chkJC;
    QCheckBox* chkSortPzh;
    QPlainTextEdit* Memo1;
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
