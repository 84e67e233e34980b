/*
 * Base of the quick-pick dialogs. setList installs a dataset, its columns and a PickFilter over
 * the searched fields. Each text change runs applyFilter, which gives PickListModel the matching
 * dataset rows. Enter, a double-click or 确认 call confirm, which maps the current grid row back to
 * a dataset row, lets the subclass remember it, moves ds_ to it and accepts with picked set.
 * Escape and 取消 reject with picked cleared. The event filter moves the focus between the input and
 * the grid with the arrow keys.
 */
#include "basics/ui/PickDialog.h"

#include "widgets/InputMethod.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

namespace korvel {

PickDialog::PickDialog(const Session& session, PickerState& pickers, QWidget* parent, const QString& addCaption, const QString& helpText)
    : QDialog(parent), session_(session), pickers_(pickers)
{
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    edtInput = new QLineEdit(this);
    edtInput->setFixedWidth(150);
    lblInput = new QLabel(kPickInputHint, this);
    top->addWidget(edtInput);
    top->addWidget(lblInput, 1);
    layout->addLayout(top);

    grid = new QTableView(this);
    model_ = new PickListModel(this);
    grid->setModel(model_);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With Tab navigation off, Tab leaves the grid instead of moving between cells.
    grid->setTabKeyNavigation(false);
    grid->setWordWrap(false);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(grid, 1);

    lblHelp = new QLabel(helpText, this);
    lblHelp->setFrameShape(QFrame::StyledPanel);
    lblHelp->hide();
    layout->addWidget(lblHelp);

    auto* buttons = new QHBoxLayout;
    btnOK = new QPushButton(QStringLiteral("确认"), this);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnAdd = new QPushButton(addCaption, this);
    btnHelp = new QPushButton(QStringLiteral("操作说明"), this);
    for (QPushButton* b : {btnOK, btnCancel, btnAdd, btnHelp}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    layout->addLayout(buttons);

    // Both widgets go through eventFilter, so Enter and Escape act the same whichever one has the
    // focus.
    edtInput->installEventFilter(this);
    grid->installEventFilter(this);
    connect(edtInput, &QLineEdit::textChanged, this, &PickDialog::applyFilter);
    connect(btnOK, &QPushButton::clicked, this, [this] { confirm(); });
    connect(btnCancel, &QPushButton::clicked, this, &PickDialog::cancelPick);
    connect(btnAdd, &QPushButton::clicked, this, [this] { addClicked(); });
    connect(btnHelp, &QPushButton::clicked, this, &PickDialog::toggleHelp);
    connect(grid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        // A double-click confirms only on an item that the model marks as enabled.
        if (i.flags() & Qt::ItemIsEnabled)
            confirm();
    });
}

PickDialog::~PickDialog()
{
    // The grid outlives ds_: it must not reach the rows while being torn down.
    model_->setRows(nullptr, {});
}

void PickDialog::setList(DatasetVar rows, const std::vector<PickColumn>& columns, const QStringList& searched)
{
    ds_ = std::move(rows);
    model_->setColumns(columns);
    for (size_t c = 0; c < columns.size(); ++c)
        grid->setColumnWidth(static_cast<int>(c), columns[c].width);
    // Without rows, an empty PickFilter is used, so applyFilter still has something to call.
    filter_ = ds_ ? PickFilter(*ds_, searched) : PickFilter();
    applyFilter();
}

void PickDialog::confirm()
{
    const int row = model_->datasetRow(currentRow());
    // With no list or no current row, nothing happens and the dialog stays open.
    if (!ds_ || row < 0)
        return;
    // remember runs before the dataset moves, while the grid still shows the cursor and scroll
    // position it saves.
    remember(row);
    ds_->moveTo(row);
    picked = true;
    accept();
}

void PickDialog::dropList()
{
    model_->setRows(nullptr, {});
    filter_ = PickFilter();
    ds_.reset();
}

void PickDialog::applyFilter()
{
    // The model receives the dataset row numbers that match the text; the first of them becomes
    // current at the entry column, and nothing is current when none match.
    model_->setRows(ds_.get(), filter_.matching(edtInput->text()));
    if (model_->rowCount() > 0)
        grid->setCurrentIndex(model_->index(0, entryColumn()));
}

void PickDialog::showRows(int top, int current)
{
    const int n = model_->rowCount();
    if (n == 0)
        return;
    // The saved rows are clamped to the new list. For example, with n = 10, current = 15 and top =
    // 4, current becomes 0 and top becomes 0 because 4 > 0. With current = 3 and top = 7, top
    // becomes 3.
    if (current < 0 || current >= n)
        current = 0;
    if (top < 0 || top >= n || top > current)
        top = current;
    grid->setCurrentIndex(model_->index(current, entryColumn()));
    // The grid first scrolls the saved top row to the top, then scrolls just enough to keep the
    // current row visible.
    grid->scrollTo(model_->index(top, entryColumn()), QAbstractItemView::PositionAtTop);
    grid->scrollTo(model_->index(current, entryColumn()), QAbstractItemView::EnsureVisible);
}

int PickDialog::topRow() const
{
    const int r = grid->rowAt(0);
    // rowAt(0) is -1 for an empty grid, which is reported as 0.
    return r < 0 ? 0 : r;
}

int PickDialog::currentRow() const
{
    const QModelIndex i = grid->currentIndex();
    return i.isValid() ? i.row() : -1;
}

int PickDialog::visibleRowCount() const { return model_->rowCount(); }

bool PickDialog::helpShown() const { return lblHelp->isVisibleTo(this); }

void PickDialog::focusInput()
{
    edtInput->setFocus();
    edtInput->selectAll();
    ActivateFirstInputMethod();
}

void PickDialog::toggleHelp()
{
    const bool show = !helpShown();
    if (show)
        helpDelta_ = lblHelp->sizeHint().height() + layout()->spacing();
    lblHelp->setVisible(show);
    resize(width(), height() + (show ? helpDelta_ : -helpDelta_));
}

void PickDialog::showHelpInRed()
{
    // The red style stays on the label for later toggles.
    lblHelp->setStyleSheet(QStringLiteral("QLabel { color: red; }"));
    if (!helpShown())
        toggleHelp();
}

void PickDialog::cancelPick()
{
    picked = false;
    reject();
}

void PickDialog::enterGrid()
{
    if (model_->rowCount() == 0)
        return;
    // With no current row, the cursor starts on row 0.
    const int row = std::max(0, currentRow());
    grid->setFocus();
    grid->setCurrentIndex(model_->index(row, entryColumn()));
}

bool PickDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || (watched != edtInput && watched != grid))
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        confirm();
        return true;
    }
    if (key == Qt::Key_Escape) {
        cancelPick();
        return true;
    }
    if (watched == edtInput) {
        // Up, Down, Right and PageDown in the input go to the grid; Left and all other keys stay
        // with the line edit for editing.
        if (key == Qt::Key_PageDown || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down) {
            enterGrid();
            return true;
        }
        return false;
    }
    const QModelIndex i = grid->currentIndex();
    const bool atTop = !i.isValid() || i.row() == 0;
    // Up or PageUp on the first row, or Left in firstColumn, return to the input. With firstColumn
    // 1, Left from column 1 goes back, and column 0, the row numbers, is never used as the way
    // out.
    if (((key == Qt::Key_Up || key == Qt::Key_PageUp) && atTop)
        || (key == Qt::Key_Left && (!i.isValid() || i.column() == firstColumn()))) {
        focusInput();
        return true;
    }
    return false;
}

} // namespace korvel
