#pragma once
// The period-end window: the account sets to close, the month, and the memo of what was done.
#include "database/MyDBUtils.h"
#include "foundation/AppContext.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QGroupBox;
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
    ~TfrmPzQm() override;

    QGroupBox* grpZt;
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
    void loadAccountSets();
    void start();
    Session session_;
    DatasetVar registry_;
    QList<qint64> ids_;  // in list order
};

} // namespace korvel
