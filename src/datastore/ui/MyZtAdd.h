#pragma once
// The creation wizard "创建新账套": four pages walked with 下一步 and 上一步 — name and start
// period, unit and persons, a preset chart of accounts with the code structure, confirmation —
// and 确定, which checks everything and creates the account set.
#include "foundation/AppContext.h"
#include "datastore/AccountSetCreation.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTableWidget;

namespace korvel {

class TfrmZtAdd : public QDialog {
    Q_OBJECT
public:
    explicit TfrmZtAdd(const Session& session, QWidget* parent = nullptr);

    // The page shown (0 to 3) and showing one.
    int page() const;
    void showPage(int page);

    QStackedWidget* pgcSteps;
    QLabel* lblStep;   // "第一步" …
    QLabel* lblTitle;  // the page's title
    QLabel* lblHint;   // hint of the field that has the focus (pages 1 and 2)
    // Page 1.
    QLineEdit* edtName;
    QLineEdit* edtYear;
    QLineEdit* edtMonth;
    // Page 2.
    QLineEdit* edtUnit;
    QLineEdit* edtHead;        // 单位主管
    QLineEdit* edtChief;       // 会计主管
    QLineEdit* edtAuditor;     // 审核人
    QLineEdit* edtBookkeeper;  // 记帐人
    // Page 3.
    QListWidget* lstPreset;
    QCheckBox* chkShowStopped;
    QGroupBox* grpExplain;
    QPlainTextEdit* memoExplain;
    QLineEdit* edtKjgs;
    QTableWidget* grdPreview;
    // Page 4.
    QPlainTextEdit* memoFinal;
    QProgressBar* PrgBar;
    QPushButton* btnPrior;
    QPushButton* btnNext;
    QPushButton* btnOk;
    QPushButton* btnCancel;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showPage(int page, bool focusFirstField);
    void fillPresetList();
    // The selected preset entry, -1 for none.
    int chosenRow() const;
    void choosePreset(int row);
    void create();
    // The field's check on leaving it; false (said, focus back) when it refuses.
    bool checkOnLeaving(QLineEdit* edit);
    void focusField(QWidget* field);
    QList<QWidget*> pageFields(int page) const;
    int pageOf(QWidget* field) const;
    QWidget* fieldOf(NewAccountSetField field) const;

    std::vector<Preset> presets_;
    QString explanation_;  // the explanation box's text while the code structure has no focus
    bool checking_ = false;
    Session session_;
};

} // namespace korvel
