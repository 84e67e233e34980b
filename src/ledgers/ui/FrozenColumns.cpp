/*
 * Keeps the leading columns of a QTableView in place while it scrolls sideways. It lays a second
 * view over the grid that shares its model and selection model and shows only the first count
 * columns the grid shows. Vertical scroll positions are linked both ways, and clicks are forwarded
 * to the grid. A FrozenPlacement owned by the overlay resizes it whenever the grid is resized.
 * Calling FreezeColumns again reuses the overlay found by its object name and re-applies the row
 * height, hidden columns and widths, so it should follow any change to the grid's columns.
 */
#include "ledgers/ui/FrozenColumns.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

namespace korvel {

namespace {

// Keeps the frozen view over the grid's left edge as the grid is resized.
class FrozenPlacement : public QObject {
public:
    // Parented to the overlay, so it is destroyed with it.
    FrozenPlacement(QTableView* grid, QTableView* frozen)
        : QObject(frozen)
        , grid_(grid)
        , frozen_(frozen)
    {
        grid->installEventFilter(this);
    }
    void place()
    {
        int width = 0;
        // The overlay is as wide as the grid's widths of the columns it shows.
        for (int c = 0; c < grid_->model()->columnCount(); ++c)
            if (!frozen_->isColumnHidden(c))
                width += grid_->columnWidth(c);
        // Placed inside the frame and as tall as the header plus the viewport, so the grid's
        // horizontal scroll bar stays uncovered.
        frozen_->setGeometry(grid_->frameWidth(), grid_->frameWidth(), width,
                             grid_->viewport()->height() + grid_->horizontalHeader()->height());
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == grid_ && event->type() == QEvent::Resize)
            place();
        // Returning false lets the grid handle its resize as usual.
        return false;
    }

private:
    QTableView* grid_;
    QTableView* frozen_;
};

} // namespace

void FreezeColumns(QTableView* grid, int count)
{
    // Only a direct child is looked up, so a repeat call finds the overlay made before.
    auto* frozen = grid->findChild<QTableView*>(QStringLiteral("frozenColumns"), Qt::FindDirectChildrenOnly);
    if (!frozen) {
        frozen = new QTableView(grid);
        frozen->setObjectName(QStringLiteral("frozenColumns"));
        frozen->setModel(grid->model());
        // Sharing the selection model keeps the current row and selection the same in both views.
        frozen->setSelectionModel(grid->selectionModel());
        frozen->setFocusPolicy(Qt::NoFocus);
        frozen->setEditTriggers(QAbstractItemView::NoEditTriggers);
        frozen->verticalHeader()->hide();
        frozen->setWordWrap(false);
        frozen->setFrameShape(QFrame::NoFrame);
        frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        frozen->setVerticalScrollMode(grid->verticalScrollMode());
        frozen->setToolTip(grid->toolTip());
        frozen->setStyleSheet(QStringLiteral("QTableView { border-right: 1px solid gray; }"));
        // The two links do not loop, since setValue emits valueChanged only when the value
        // changes.
        QObject::connect(frozen->verticalScrollBar(), &QAbstractSlider::valueChanged, grid->verticalScrollBar(), &QAbstractSlider::setValue);
        QObject::connect(grid->verticalScrollBar(), &QAbstractSlider::valueChanged, frozen->verticalScrollBar(), &QAbstractSlider::setValue);
        QObject::connect(frozen, &QTableView::clicked, grid, &QTableView::clicked);
        QObject::connect(frozen, &QTableView::doubleClicked, grid, &QTableView::doubleClicked);
        new FrozenPlacement(grid, frozen);
        frozen->show();
    }
    // Row height is copied on every call so the rows of the two views stay in line.
    frozen->verticalHeader()->setDefaultSectionSize(grid->verticalHeader()->defaultSectionSize());
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
        // Columns from count on are hidden, and so is any column the grid hides.
        frozen->setColumnHidden(c, c >= count || grid->isColumnHidden(c));
        frozen->setColumnWidth(c, grid->columnWidth(c));
    }
    // The placement is found among the overlay's children so the new widths take effect at once,
    // without waiting for a resize.
    for (QObject* child : frozen->children())
        if (auto* placement = dynamic_cast<FrozenPlacement*>(child))
            placement->place();
}

} // namespace korvel
