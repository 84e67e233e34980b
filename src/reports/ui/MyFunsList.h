#pragma once
// 财务公式一览表: every report function form with its period, figure and remark, sortable by any
// column, a cell copied by a right click, and the export of the list.
#include "foundation/AppContext.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableView;

namespace korvel {

class FunctionListModel;

class TfrmFuns_List : public QDialog {
    Q_OBJECT
public:
    explicit TfrmFuns_List(const Session& session, QWidget* parent = nullptr);

    // The actions, callable by tests as by the widgets.
    void copyCell(const QModelIndex& index);
    void exportList();

    QLabel* lblTitle;
    QLabel* lblHint;
    QTableView* grid;
    QPushButton* btnExport;

private:
    Session session_;
    FunctionListModel* model_;
    QString exportFolder_;
};

} // namespace korvel
