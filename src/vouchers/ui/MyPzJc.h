#pragma once
// The voucher-check window: the account sets to check, the year and months, whether the basic
// data is checked too and the gaps closed, and the memo of what was found and repaired.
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

class TfrmPzJc : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPzJc(const Session& session, QWidget* parent = nullptr);
    ~TfrmPzJc() override;

    QGroupBox* grpZt;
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
    void loadAccountSets();
    void selectRow(int row);
    void start();
    Session session_;
    DatasetVar registry_;
    QList<qint64> ids_;  // in list order
};

} // namespace korvel
