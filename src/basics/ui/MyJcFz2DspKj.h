#pragma once
// 【会计科目－核算属性】对照表: the accounts with a property, by code or by property.
#include "foundation/AppContext.h"
#include "database/MyDBUtils.h"

#include <QAbstractTableModel>
#include <QDialog>

class QRadioButton;
class QTableView;

namespace korvel {

// The accounts with a property as the table shows them: row number, code, indented name, kind.
class AccountPropertyModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    void setRows(DatasetVar rows);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    DatasetVar rows_;
};

class TfrmJcFz2DspKj : public QDialog {
    Q_OBJECT
public:
    TfrmJcFz2DspKj(const Session& session, const AccountSetContext& set, QWidget* parent = nullptr);

    QRadioButton* rbByCode;
    QRadioButton* rbByProperty;
    QTableView* grid;
    AccountPropertyModel* model;

private:
    void reload();
    AccountSetContext set_;
};

} // namespace korvel
