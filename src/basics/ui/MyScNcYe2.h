#pragma once
// 初始余额表: the opening balances of a year, per level-1 account, per last-level account or per
// account and auxiliary account, with the column totals on a click and the export.
#include "basics/OpeningList.h"
#include "database/MyDBUtils.h"
#include "foundation/AppContext.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableView;

namespace korvel {

class OpeningListModel;

class TfrmScNcYe2 : public QDialog {
    Q_OBJECT
public:
    explicit TfrmScNcYe2(const Session& session, QWidget* parent = nullptr);
    ~TfrmScNcYe2() override;

    // Opened from the entry window: that year, not editable, and only that account set.
    void restrictTo(const QString& accountSetName, int year);
    // The actions, callable by tests as by the widgets.
    void chooseAccountSet(int row);
    void clickCell(int column);

    QLineEdit* edtYear;
    QButtonGroup* views;
    QCheckBox* chkMonth;
    QListWidget* lstZt;
    QLabel* lblHeading;
    QTableView* grid;
    QLabel* lblTotals;
    QPushButton* btnExport;
    QPushButton* btnExit;

private:
    void clearGrid();
    void yearLeft();
    void layoutColumns();
    OpeningListView view() const;

    Session session_;
    DatasetVar registry_;
    AccountSetContext set_;
    OpeningListData data_;
    OpeningListTotals totals_;
    OpeningListModel* model_;
    QString exportFolder_;
};

} // namespace korvel
