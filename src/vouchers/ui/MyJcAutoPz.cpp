/*
 * Lists the automatic voucher definitions of one chosen account set and lets the user add, change,
 * delete and reorder them. Choosing a set fills set_ through SelectAccountSet, and reload() reads
 * the list into AutoVoucherListModel. While set_.dbname is empty, haveAccountSet() turns each
 * action away. Adding or changing opens TfrmJcAutoPz_set, then reloads and reselects the edited
 * row. In sorting mode, rows move only in the model, by dragging the row header or pressing
 * Ctrl+Up/Down. saveSorting writes the ids in their new order; cancelling reloads the stored
 * order.
 */
#include "vouchers/ui/MyJcAutoPz.h"

#include "database/Database.h"
#include "foundation/Prompt.h"
#include "frame/Rights.h"
#include "frame/SelectAccountSet.h"
#include "vouchers/ui/MyJcAutoPzSet.h"
#include "widgets/AccountSetPickerUi.h"
#include "widgets/WindowHeading.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

namespace korvel {

namespace {

const QString kTitle = QStringLiteral("期末自动生成凭证的设置");
const QString kChooseFirst = QStringLiteral("请先选择一个账套！");

} // namespace

// The definitions as the grid shows them: 生成顺序 类别 摘要 生成时间 结转内容 结转到.
class AutoVoucherListModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setRows(std::vector<AutoVoucherListRow> rows)
    {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
    }
    const std::vector<AutoVoucherListRow>& rows() const { return rows_; }
    void move(int from, int to)
    {
        // A move to the same row or to an index outside the list is ignored.
        if (from == to || from < 0 || to < 0 || from >= int(rows_.size()) || to >= int(rows_.size()))
            return;
        // Qt counts the destination before the row is removed, so a downward move names the slot
        // after the target. A move from 1 to 3 passes 4, and after the erase and insert the row
        // sits at index 3.
        beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to);
        // The row is copied, since erasing destroys the element it was read from.
        AutoVoucherListRow r = rows_[size_t(from)];
        rows_.erase(rows_.begin() + from);
        rows_.insert(rows_.begin() + to, r);
        endMoveRows();
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : 6; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        const AutoVoucherListRow& r = rows_[size_t(index.row())];
        switch (index.column()) {
        case 0: return QString::number(r.xh);
        case 1: return r.typeName;
        case 2: return r.zy0;
        case 3: return r.whenName;
        case 4: return r.amountName;
        default: return r.target;
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        static const char* const titles[] = {"生成顺序", "类别", "摘要", "生成时间", "结转内容", "结转到"};
        if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section >= 0 && section < 6)
            return QString::fromUtf8(titles[section]);
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    std::vector<AutoVoucherListRow> rows_;
};

TfrmJcAutoPz::TfrmJcAutoPz(const Session& session, PickerState& pickers, QWidget* parent)
    : QDialog(parent)
    , session_(session)
    , pickers_(pickers)
{
    setWindowTitle(kTitle);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(NewWindowHeading(kTitle, this));
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("选择账套："), this));
    cmbZT = new QComboBox(this);
    cmbZT->setMinimumWidth(260);
    top->addWidget(cmbZT);
    top->addStretch(1);
    layout->addLayout(top);

    memoHelp = new QPlainTextEdit(this);
    memoHelp->setReadOnly(true);
    memoHelp->setFocusPolicy(Qt::NoFocus);
    memoHelp->setMaximumHeight(130);
    memoHelp->setPlainText(QStringList{
        QStringLiteral("△说明："),
        QStringLiteral("　①凡在这里设置好的，将在结账[即：基础设置－－期末处理]时自动生成这些凭证，这些凭证就不需要手工录入了。"),
        QStringLiteral("　②在这里，可以增加以下类别的自动生成的凭证："),
        QStringLiteral("　  1)各种结转的凭证，如：收支转本年利润、本年利润转利润分配、......等等；"),
        QStringLiteral("　　2)计算各类税费的凭证，如：计算营业税、所得税、城建税、教育费附加、......等等；"),
        QStringLiteral("　　3)结转商品销售成本的凭证，如：借：主营业务成本　　贷：库存商品；"),
        QStringLiteral("　　  ......等等")}.join(QLatin1Char('\n')));
    layout->addWidget(memoHelp);

    model_ = new AutoVoucherListModel(this);
    grid = new QTableView(this);
    grid->setModel(model_);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setTabKeyNavigation(false);
    grid->verticalHeader()->setDefaultSectionSize(26);
    const int widths[] = {70, 130, 220, 80, 80, 150};
    for (int c = 0; c < 6; ++c)
        grid->setColumnWidth(c, widths[c]);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->installEventFilter(this);
    // The header is only the handle: the model takes the new order and the sections go back.
    connect(grid->verticalHeader(), &QHeaderView::sectionMoved, this, [this](int, int oldVisual, int newVisual) {
        QHeaderView* h = grid->verticalHeader();
        {
            const QSignalBlocker quiet(h);
            // With signals blocked, the move back does not emit sectionMoved again. Visual order
            // thus stays equal to model order, so oldVisual and newVisual can be used as model
            // rows.
            h->moveSection(newVisual, oldVisual);
        }
        moveRow(oldVisual, newVisual);
    });
    // Double-click reaches modifyDefinition directly; that method itself refuses while sorting.
    connect(grid, &QTableView::doubleClicked, this, [this] { modifyDefinition(); });
    layout->addWidget(grid, 1);

    auto* buttons = new QHBoxLayout;
    btnAdd = new QPushButton(QStringLiteral("增加"), this);
    btnModi = new QPushButton(QStringLiteral("查看、修改"), this);
    btnDel = new QPushButton(QStringLiteral("删除"), this);
    btnSort = new QPushButton(QStringLiteral("排序"), this);
    btnSaveSort = new QPushButton(QStringLiteral("保存排序"), this);
    btnCancelSort = new QPushButton(QStringLiteral("取消排序"), this);
    btnClose = new QPushButton(QStringLiteral("退出"), this);
    for (QPushButton* b : {btnAdd, btnModi, btnDel, btnSort, btnSaveSort, btnCancelSort, btnClose}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(btnAdd, &QPushButton::clicked, this, &TfrmJcAutoPz::addDefinition);
    connect(btnModi, &QPushButton::clicked, this, &TfrmJcAutoPz::modifyDefinition);
    connect(btnDel, &QPushButton::clicked, this, &TfrmJcAutoPz::deleteDefinition);
    connect(btnSort, &QPushButton::clicked, this, &TfrmJcAutoPz::startSorting);
    connect(btnSaveSort, &QPushButton::clicked, this, &TfrmJcAutoPz::saveSorting);
    connect(btnCancelSort, &QPushButton::clicked, this, &TfrmJcAutoPz::cancelSorting);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // activated fires only on a user's choice, not on the setCurrentIndex call below.
    connect(cmbZT, &QComboBox::activated, this, &TfrmJcAutoPz::chooseAccountSet);

    LoadAccountSetPicker(registry_, cmbZT, false, session_);
    // No set starts chosen, so set_ stays empty and the grid stays empty until the user picks one.
    cmbZT->setCurrentIndex(-1);
    setSorting(false);
    resize(860, 560);
}

const std::vector<AutoVoucherListRow>& TfrmJcAutoPz::rows() const { return model_->rows(); }

void TfrmJcAutoPz::chooseAccountSet(int index)
{
    // set_ is cleared first, so a negative index or a missing registry leaves no set chosen rather
    // than the previous one.
    set_ = AccountSetContext{};
    if (registry_ && index >= 0)
        SelectAccountSet(session_, *registry_, index, cmbZT->itemText(index), set_);
    // Changing set ends any sorting, and the reload drops an unsaved order.
    setSorting(false);
    reload();
}

bool TfrmJcAutoPz::haveAccountSet()
{
    if (!set_.dbname.isEmpty())
        return true;
    ShowMessage(session_.prompt, kChooseFirst);
    return false;
}

void TfrmJcAutoPz::reload()
{
    std::vector<AutoVoucherListRow> rows;
    if (!set_.dbname.isEmpty()) {
        try {
            rows = ReadAutoVoucherList(set_.dbname);
        } catch (const DbError& e) {
            // After the message, the grid is emptied rather than left showing another set's rows.
            ShowMessage(session_.prompt, DbFailureText(set_.dbname, e.kind));
        }
    }
    model_->setRows(std::move(rows));
    // The first row becomes current, so Enter and the buttons have a definition to act on.
    if (model_->rowCount() > 0)
        grid->setCurrentIndex(model_->index(0, 0));
}

void TfrmJcAutoPz::setSorting(bool on)
{
    sorting_ = on;
    grid->verticalHeader()->setSectionsMovable(on);
    btnSaveSort->setEnabled(on);
    btnCancelSort->setEnabled(on);
    for (QPushButton* b : {btnAdd, btnModi, btnDel, btnSort})
        b->setEnabled(!on);
}

void TfrmJcAutoPz::openEditor(int bh)
{
    std::optional<AutoVoucherDefinition> existing;
    // A bh of 0 opens the editor for a new definition; otherwise the stored definition is read
    // first.
    if (bh > 0) {
        try {
            existing = ReadAutoVoucherDefinition(set_.dbname, bh);
        } catch (const DbError& e) {
            ShowMessage(session_.prompt, DbFailureText(set_.dbname, e.kind));
            return;
        }
        // When no definition is found for bh, the list is refreshed instead of opening an editor.
        if (!existing) {
            reload();
            return;
        }
    }
    TfrmJcAutoPz_set editor(session_, pickers_, set_, existing, this);
    editor.exec();
    // The list is reread whatever the editor's outcome, and the row whose id equals
    // editor.definitionId() becomes current.
    reload();
    const auto& r = model_->rows();
    for (size_t i = 0; i < r.size(); ++i)
        if (r[i].id == editor.definitionId())
            grid->setCurrentIndex(model_->index(int(i), 0));
    grid->setFocus();
}

void TfrmJcAutoPz::addDefinition()
{
    if (!haveAccountSet() || !CheckRight(session_, 30, 41))
        return;
    openEditor(0);
}

void TfrmJcAutoPz::modifyDefinition()
{
    // Sorting is checked here because double-click reaches this method even while the button is
    // disabled.
    if (!haveAccountSet() || sorting_ || !grid->currentIndex().isValid() || !CheckRight(session_, 30, 41))
        return;
    openEditor(model_->rows()[size_t(grid->currentIndex().row())].bh);
}

void TfrmJcAutoPz::deleteDefinition()
{
    if (!haveAccountSet() || !grid->currentIndex().isValid())
        return;
    const int row = grid->currentIndex().row();
    // The row is copied, because reload replaces the model's rows.
    const AutoVoucherListRow r = model_->rows()[size_t(row)];
    // When DeleteAutoVoucherDefinition returns false, nothing is reloaded and the selection stays.
    if (!DeleteAutoVoucherDefinition(session_, set_.dbname, r.id, r.bh, r.zy0))
        return;
    reload();
    if (model_->rowCount() > 0)
        grid->setCurrentIndex(model_->index(std::min(row, model_->rowCount() - 1), 0));
}

void TfrmJcAutoPz::startSorting()
{
    if (!haveAccountSet())
        return;
    setSorting(true);
    ShowMessage(session_.prompt, QStringLiteral("鼠标按住[生成顺序]列的某行，\r\n并将其拖到适当位置即可排序。"));
    grid->setFocus();
}

void TfrmJcAutoPz::saveSorting()
{
    if (!haveAccountSet())
        return;
    std::vector<qint64> ids;
    for (const AutoVoucherListRow& r : model_->rows())
        ids.push_back(r.id);
    // Sorting mode ends only when the order was saved. Otherwise the dragged order stays on
    // screen, ready to be saved again.
    if (!SaveAutoVoucherOrder(session_, set_.dbname, ids))
        return;
    setSorting(false);
    reload();
}

void TfrmJcAutoPz::cancelSorting()
{
    if (!haveAccountSet())
        return;
    setSorting(false);
    // Reloading discards the moves made in the model and brings back the stored order.
    reload();
    ShowMessage(session_.prompt, QStringLiteral("排序已取消，恢复到了原来状态。"));
}

void TfrmJcAutoPz::moveRow(int from, int to)
{
    // Ctrl+Up on the first row asks for row -1, and Ctrl+Down on the last asks for rowCount; both
    // are ignored here, as is a grid with no current row.
    if (!sorting_ || from < 0 || to < 0 || from >= model_->rowCount() || to >= model_->rowCount())
        return;
    model_->move(from, to);
    grid->setCurrentIndex(model_->index(to, 0));
}

bool TfrmJcAutoPz::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grid && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const int row = grid->currentIndex().row();
        if (sorting_ && (key->modifiers() & Qt::ControlModifier) && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            moveRow(row, key->key() == Qt::Key_Up ? row - 1 : row + 1);
            // The key is consumed even when moveRow ignored it, so the view does not move the
            // current row instead.
            return true;
        }
        if (!sorting_ && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            // Outside sorting, Enter opens the current definition just as a double-click does.
            // During sorting, Enter goes on to the view.
            modifyDefinition();
            return true;
        }
    }
    // All other keys and events pass to the default handling.
    return QDialog::eventFilter(watched, event);
}

} // namespace korvel
