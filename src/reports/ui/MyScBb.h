#pragma once
// 报表输出: an account set's generated report workbooks, listed by month, opened in the desktop
// spreadsheet program or deleted.
#include "database/MyDBUtils.h"
#include "foundation/AppContext.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace korvel {

class TfrmScBb : public QDialog {
    Q_OBJECT
public:
    explicit TfrmScBb(const Session& session, QWidget* parent = nullptr);
    ~TfrmScBb() override;

    // The actions, callable by tests as by the widgets.
    void chooseAccountSet(int row);
    void listReports();
    void openSelected();
    void deleteSelected();
    void showHelp();

    const AccountSetContext& accountSet() const { return set_; }

    QLabel* lblSets;     // "选择账套( 共 N 个)"
    QListWidget* lstZT;
    QLabel* lblReports;  // "现有报表"
    QLabel* lblCount;    // "(共有 N 个，每个可能有多张报表)"
    QListWidget* lstReports;
    QCheckBox* chkDesc;
    QPushButton* btnHelp;
    QPushButton* btnDelete;
    QPushButton* btnOK;
    QPushButton* btnClose;

private:
    void showCount();
    QString selectedReport() const;

    Session session_;
    DatasetVar registry_;
    AccountSetContext set_;
};

} // namespace korvel
