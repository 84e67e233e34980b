/*
 * The model holds the voucher rows as a VoucherGrid; the rules' functions change rows() directly
 * and then call changed(), which either redraws the cells or resets the view when the row count
 * moved. Typed cells come back through setData(), which marks the row modified and emits
 * cellEdited. The view creates its editors through CellDelegate, which reports each one through
 * noteEditor() so the window can watch its keys and later close it with finishEditing(). Dragging
 * a row header is undone in the header and turned into rowDragged, which leaves the reorder to
 * moveRow().
 */
#include "vouchers/ui/VoucherGridModel.h"

#include "foundation/Rounding.h"

#include "widgets/LineEditChecks.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>

namespace korvel {

namespace {

// Plain line editors: amounts take numbers with two decimals, the summary its 48 bytes.
class CellDelegate : public QStyledItemDelegate {
public:
    explicit CellDelegate(VoucherGridView* view)
        : QStyledItemDelegate(view)
        , view_(view)
    {
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* e = new QLineEdit(parent);
        e->setFrame(false);
        // Amount columns get right-aligned editors whose key filter allows numbers with two
        // decimals.
        if (index.column() == kColJfje || index.column() == kColDfje) {
            e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            InstallNumberKeyFilter(e, 2, NumberKind::Decimal);
        } else if (index.column() == kColZy) {
            LimitGbkLength(e, 48);
        }
        // Every editor is reported to the view, which keeps it as editor_ and emits editorOpened.
        view_->noteEditor(e, index.column());
        return e;
    }

    // Enter is the window's: it commits, closes and moves itself.
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Returning false here, without calling the base class, skips the base delegate's own
            // handling of Return and Enter, so the key reaches the editor and the window's
            // handlers instead.
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                return false;
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    VoucherGridView* view_;
};

} // namespace

void VoucherGridModel::setGrid(VoucherGrid grid)
{
    beginResetModel();
    grid_ = std::move(grid);
    // An empty grid still gets one blank row, so there is always a row to type into and changed()
    // never builds an index for row -1 after a setGrid.
    if (grid_.empty())
        grid_.emplace_back();
    NumberVoucherRows(grid_);
    // shownRows_ is the row count the view was last reset with; changed() compares the grid
    // against it.
    shownRows_ = int(grid_.size());
    endResetModel();
}

void VoucherGridModel::changed()
{
    // Cells only: the view keeps its current cell. Rows added or taken away: all anew.
    if (int(grid_.size()) == shownRows_) {
        // With the same count, one dataChanged over the whole table keeps the current cell; for
        // example, 5 rows before and after covers rows 0–4 and columns 0 to kVoucherColumns-1.
        Q_EMIT dataChanged(index(0, 0), index(shownRows_ - 1, kVoucherColumns - 1));
        return;
    }
    beginResetModel();
    shownRows_ = int(grid_.size());
    endResetModel();
}

void VoucherGridModel::moveRow(int from, int to)
{
    const int n = int(grid_.size());
    // The same position or any index outside the grid leaves the rows untouched and sends no
    // reset.
    if (from == to || from < 0 || to < 0 || from >= n || to >= n)
        return;
    beginResetModel();
    // The row is copied before erase, which would otherwise destroy it; moving 3 to 1 in five rows
    // gives the order 0, 3, 1, 2, 4.
    VoucherLineCells row = grid_[size_t(from)];
    grid_.erase(grid_.begin() + from);
    grid_.insert(grid_.begin() + to, row);
    // After a move the rows' numbers and positions differ, so every row is marked modified and
    // will be saved again.
    NumberVoucherRows(grid_);
    for (auto& r : grid_)
        r.markModified();
    endResetModel();
}

int VoucherGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(grid_.size());
}

int VoucherGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kVoucherColumns;
}

QVariant VoucherGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(grid_.size()))
        return {};
    const VoucherLineCells& row = grid_[size_t(index.row())];
    const int c = index.column();
    if (role == Qt::DisplayRole) {
        // Non-blank amounts are shown grouped with two decimals in a width of 12 and then trimmed;
        // a blank amount stays blank instead of showing zero, and EditRole gives the raw text.
        if ((c == kColJfje || c == kColDfje) && !row[c].trimmed().isEmpty())
            return FormatGrouped(row.number(c), 2, 12).trimmed();
        return row[c];
    }
    if (role == Qt::EditRole)
        return row[c];
    if (role == Qt::TextAlignmentRole) {
        if (c == kColRowNo)
            return int(Qt::AlignCenter);
        if (c == kColJfje || c == kColDfje)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    return {};
}

bool VoucherGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !editable_)
        return false;
    VoucherLineCells& row = grid_[size_t(index.row())];
    const QString text = value.toString();
    // Unchanged text returns true without marking the row or emitting anything, so merely leaving
    // an editor does not flag the row as modified.
    if (row[index.column()] == text)
        return true;
    row[index.column()] = text;
    row.markModified();
    // The whole row is redrawn, not just the edited cell.
    Q_EMIT dataChanged(this->index(index.row(), 0), this->index(index.row(), kVoucherColumns - 1));
    Q_EMIT cellEdited(index.row(), index.column());
    return true;
}

QVariant VoucherGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // The vertical header shows no text; it serves only as the drag handle.
    if (orientation == Qt::Vertical)
        return QString();
    static const QString titles[6] = {QStringLiteral("行号"),     QStringLiteral("摘要"),     QStringLiteral("会计科目"),
                                      QStringLiteral("辅助科目"), QStringLiteral("借方金额"), QStringLiteral("贷方金额")};
    // Only sections 0–5 have titles; any later column gets an empty header.
    return section < 6 ? titles[section] : QString();
}

Qt::ItemFlags VoucherGridModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int c = index.column();
    // Only the summary, account and two amount columns take an editor, and only while editable_ is
    // set; the row number and auxiliary columns never do.
    if (editable_ && (c == kColZy || c == kColKjmc || c == kColJfje || c == kColDfje))
        f |= Qt::ItemIsEditable;
    return f;
}

VoucherGridView::VoucherGridView(QWidget* parent)
    : QTableView(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                    | QAbstractItemView::EditKeyPressed);
    setWordWrap(false);
    // Tab leaves the grid instead of moving between cells.
    setTabKeyNavigation(false);
    setItemDelegate(new CellDelegate(this));
    verticalHeader()->setDefaultSectionSize(40);
    verticalHeader()->setMinimumSectionSize(20);
    verticalHeader()->setFixedWidth(12);
    verticalHeader()->setSectionsMovable(true);
    // The header is only the handle: the model takes the new order and the sections go back.
    connect(verticalHeader(), &QHeaderView::sectionMoved, this, [this](int, int oldVisual, int newVisual) {
        QHeaderView* h = verticalHeader();
        {
            const QSignalBlocker quiet(h);
            // The blocker keeps the move back from emitting sectionMoved again and re-entering
            // this handler; because sections always return, visual positions equal model rows.
            h->moveSection(newVisual, oldVisual);
        }
        Q_EMIT rowDragged(oldVisual, newVisual);
    });
}

void VoucherGridView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // The tracked editor is forgotten when it is the one closing, so finishEditing() never commits
    // an editor that is already gone.
    if (editor == editor_)
        editor_ = nullptr;
    QTableView::closeEditor(editor, hint);
}

void VoucherGridView::noteEditor(QWidget* editor, int column)
{
    editor_ = editor;
    Q_EMIT editorOpened(editor, column);
}

bool VoucherGridView::finishEditing()
{
    QWidget* e = editor_;
    // An editor the view closed by itself (the current cell moved) is no longer ours to close.
    if (!e || state() != QAbstractItemView::EditingState) {
        editor_ = nullptr;
        return false;
    }
    // The text is committed before the editor closes so it reaches setData; NoHint leaves the
    // current cell where it is.
    commitData(e);
    closeEditor(e, QAbstractItemDelegate::NoHint);
    return true;
}

} // namespace korvel
