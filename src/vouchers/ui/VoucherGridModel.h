#pragma once
// The entry grid of a voucher: the rows as a virtual table (columns 0–5 shown, the rest kept for
// the rules), editable only while a voucher is added or changed, and the view that lets rows be
// dragged into another order.
#include "vouchers/VoucherLines.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QTableView>

namespace korvel {

class VoucherGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    const VoucherGrid& grid() const { return grid_; }
    void setGrid(VoucherGrid grid);
    // Changes rows directly (the rules' functions); changed() tells the view to redraw.
    VoucherGrid& rows() { return grid_; }
    void changed();
    void setEditable(bool on) { editable_ = on; }
    bool editable() const { return editable_; }
    // Moves a row to another place, renumbers all rows and marks every one modified.
    void moveRow(int from, int to);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

Q_SIGNALS:
    // A cell was typed into: its row is marked modified.
    void cellEdited(int row, int column);

private:
    VoucherGrid grid_;
    int shownRows_ = 0;  // the rows the view knows of
    bool editable_ = false;
};

class VoucherGridView : public QTableView {
    Q_OBJECT
public:
    explicit VoucherGridView(QWidget* parent = nullptr);
    // Writes the open editor's text into the cell and closes it; false when none was open.
    bool finishEditing();
    QWidget* openEditor() const { return editor_; }
    void noteEditor(QWidget* editor, int column);

Q_SIGNALS:
    void rowDragged(int from, int to);
    // An editor was opened in a cell: the window watches its keys.
    void editorOpened(QWidget* editor, int column);

protected:
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    QPointer<QWidget> editor_;
};

} // namespace korvel
