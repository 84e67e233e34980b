/*
 * Edits the depreciation fields and card details of every fixed asset of one account set in one
 * grid, and saves them together. The dialog owns a vector of rows, and a table model reads and
 * writes that vector by reference. Two views use the model. A frozen view on the left shows the
 * row number and, while locked, the name. A scrolling view takes the focus, the keys and all
 * editing. Choosing an account set reloads the vector and resets the model. Typing goes through
 * setData, which marks the row changed. Picker dialogs write the account columns straight into a
 * row, and the row is then repainted. Save, export and a change of set first commit any open
 * editor.
 */
#include "basics/ui/MyJcFz2SSetZj.h"

#include "foundation/MyCheckInput.h"
#include "foundation/Prompt.h"
#include "frame/SelectAccountSet.h"
#include "widgets/AccountSetPickerUi.h"
#include "widgets/LineEditChecks.h"
#include "excel/ui/MyToXls.h"
#include "basics/ui/MyJcFz2SDspGdzc.h"
#include "basics/ui/MySelect2.h"
#include "basics/ui/MySelectKm2.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace korvel {

namespace {

// The order here is the model's column order and indexes kColumns. kColumnCount must stay last, so
// that it equals the number of columns.
enum Column {
    kRowNo, kId, kChangedMark, kNewKjdm, kNewFzdm1, kKjsx, kFzsx,  // 行号 and the hidden bookkeeping columns
    kName, kUnit, kRemark, kFirstYear, kFirstMonth, kLastYear, kLastMonth, kPerUnitMonth, kAccount, kAux,
    kAssetNo, kCategory, kMaker, kBuyYear, kBuyMonth, kYearsOfUse, kResidualValue,
    kColumnCount
};

// A width of zero marks a bookkeeping column. applyLock and the export hide every such column, so
// a column meant to be seen needs a nonzero width.
struct ColumnInfo {
    const char* title;
    int width;
};
const ColumnInfo kColumns[kColumnCount] = {
    {"行号", 35}, {"ID", 0}, {"修改标记", 0}, {"new_kjdm", 0}, {"new_fdzm1", 0}, {"kjsx", 0}, {"fzsx", 0},
    {"资产名称", 180}, {"计量单位", 60}, {"备注", 80}, {"开始折旧年", 70}, {"月", 35}, {"最后折旧年", 70}, {"月", 35},
    {"每计量单位每月折旧额", 140}, {"折旧费计入的会计科目", 220}, {"折旧费计入的辅助科目", 160}, {"资产编号", 80},
    {"资产类别", 80}, {"生产厂家", 80}, {"购买年", 80}, {"月", 80}, {"预计使用年限", 80}, {"预计残值", 80},
};
// With the lock on, columns below this index (kRowNo up to kName) belong to the frozen view. With
// it off, only 行号 (index 0) does.
constexpr int kLockedColumns = 8;  // 行号, the bookkeeping columns and 资产名称

// These columns get a digits-only key filter in their editor: the first and last depreciation year
// and month, the purchase year and month, and the expected years of use.
bool IsDigitsColumn(int c)
{
    return c == kFirstYear || c == kFirstMonth || c == kLastYear || c == kLastMonth || c == kBuyYear || c == kBuyMonth
        || c == kYearsOfUse;
}
// The two money columns take a decimal with two places in the editor. They are shown grouped and
// aligned right.
bool IsAmountColumn(int c) { return c == kPerUnitMonth || c == kResidualValue; }

// The text of a typed column, null for the others.
QString* TypedField(FixedAssetRow& r, int c)
{
    switch (c) {
    case kUnit: return &r.unit;
    case kRemark: return &r.remark;
    case kFirstYear: return &r.firstYear;
    case kFirstMonth: return &r.firstMonth;
    case kLastYear: return &r.lastYear;
    case kLastMonth: return &r.lastMonth;
    case kPerUnitMonth: return &r.perUnitMonth;
    case kAssetNo: return &r.assetNo;
    case kCategory: return &r.category;
    case kMaker: return &r.maker;
    case kBuyYear: return &r.buyYear;
    case kBuyMonth: return &r.buyMonth;
    case kYearsOfUse: return &r.yearsOfUse;
    case kResidualValue: return &r.residualValue;
    default: return nullptr;
    }
}

// The typed text of an amount is shown "%12.2n" once it is a number.
QString ShownAmount(const QString& typed)
{
    QString plain = typed;
    // Commas and spaces are stripped before parsing, so grouped text such as "1,234.5" parses as
    // 1234.5 and is shown reformatted. Text that does not parse is shown exactly as typed.
    plain.remove(QLatin1Char(',')).remove(QLatin1Char(' '));
    const std::optional<double> v = ParseDecimal(plain);
    // trimmed() drops the padding of the fixed-width format, so alignment comes from the model's
    // alignment role and not from spaces.
    return v ? FormatGroupedAmount(*v).trimmed() : typed;
}

// Enter in an editor commits it and then moves on as Enter on the grid does (typed columns only
// move on, never open a picker, so the editor is left alone afterwards).
class EnterMovesDelegate : public QStyledItemDelegate {
public:
    // onEnter is called after the editor has been committed and closed, so it sees the new text in
    // the row.
    EnterMovesDelegate(std::function<void()> onEnter, QObject* parent)
        : QStyledItemDelegate(parent), onEnter_(std::move(onEnter))
    {
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        auto* edit = qobject_cast<QLineEdit*>(QStyledItemDelegate::createEditor(parent, option, index));
        if (!edit)
            return QStyledItemDelegate::createEditor(parent, option, index);
        // Key filters go only on line-edit editors. Digit columns accept digits; amount columns
        // accept a decimal number with two places.
        if (IsDigitsColumn(index.column()))
            InstallKeyFilter(edit, KeyKind::Digits);
        else if (IsAmountColumn(index.column()))
            InstallNumberKeyFilter(edit, 2, NumberKind::Decimal);
        return edit;
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Enter is caught before the line edit sees it. The text is committed, and the editor
            // is closed with NoHint so the view does not move the cursor by itself. Then the
            // dialog's enterPressed chooses the next cell. Returning true keeps the key from the
            // editor.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                auto* editor = qobject_cast<QWidget*>(object);
                Q_EMIT commitData(editor);
                Q_EMIT closeEditor(editor, QAbstractItemDelegate::NoHint);
                onEnter_();
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    std::function<void()> onEnter_;
};

} // namespace

// The rows of the window as the grid shows them; typing changes them and marks them changed.
class FixedAssetGridModel : public QAbstractTableModel {
public:
    // The model keeps a reference to the dialog's vector and never copies it. The vector must
    // outlive the model. Whenever the vector is replaced or cleared, reset() must run before the
    // views read it again.
    FixedAssetGridModel(std::vector<FixedAssetRow>& rows, QObject* parent)
        : QAbstractTableModel(parent), rows_(rows)
    {
    }
    // This tells both views that every row, and the row count, may have changed. Use it after
    // rows_ is replaced as a whole or many rows change.
    void reset()
    {
        beginResetModel();
        endResetModel();
    }
    // This repaints one whole row after code changed its fields directly, not through setData: a
    // picker, or Delete on the account columns.
    void rowUpdated(int row) { Q_EMIT dataChanged(index(row, 0), index(row, kColumnCount - 1)); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : kColumnCount; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return QVariant();
        const FixedAssetRow& r = rows_[index.row()];
        const int c = index.column();
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::AlignVCenter | (IsAmountColumn(c) ? Qt::AlignRight : Qt::AlignLeft));
        // The editor starts from the raw typed text, not the grouped amount. Opening and closing
        // an editor therefore does not rewrite what was typed.
        if (role == Qt::EditRole) {
            if (QString* typed = TypedField(const_cast<FixedAssetRow&>(r), c))
                return *typed;
        }
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return QVariant();
        switch (c) {
        // The row number is 1-based, e.g. model row 0 shows 1.
        case kRowNo: return index.row() + 1;
        case kId: return r.id;
        case kChangedMark: return r.changed ? QStringLiteral("*") : QString();
        case kNewKjdm: return r.accountCode;
        // An aux id of zero is shown as an empty cell.
        case kNewFzdm1: return r.auxId ? QString::number(r.auxId) : QString();
        case kKjsx: return r.accountProperty;
        case kFzsx: return r.auxSx;
        case kName: return r.name;
        case kAccount: return r.accountText;
        case kAux: return r.auxName;
        case kPerUnitMonth: return ShownAmount(r.perUnitMonth);
        case kResidualValue: return ShownAmount(r.residualValue);
        // Every column not listed above is one that TypedField knows, so the pointer here is not
        // null.
        default: return *TypedField(const_cast<FixedAssetRow&>(r), c);
        }
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (!index.isValid() || role != Qt::EditRole)
            return false;
        FixedAssetRow& r = rows_[index.row()];
        QString* typed = TypedField(r, index.column());
        // Text equal to what is stored returns false. Leaving an editor without a change therefore
        // does not mark the row changed.
        if (!typed || *typed == value.toString())
            return false;
        *typed = value.toString();
        // The changed mark shows as "*" in the hidden 修改标记 column. save() clears it again.
        r.changed = true;
        rowUpdated(index.row());
        return true;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // Only horizontal headers have text. The vertical header is hidden in both views anyway.
        if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount)
            return QVariant();
        if (role == Qt::DisplayRole)
            return QString::fromUtf8(kColumns[section].title);
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::AlignCenter);
        return QVariant();
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        const bool typed = TypedField(rows_[index.row()], index.column()) != nullptr;
        // The account and auxiliary columns are not editable. They are filled only by the pickers
        // and cleared by Delete.
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | (typed ? Qt::ItemIsEditable : Qt::NoItemFlags);
    }

private:
    std::vector<FixedAssetRow>& rows_;
};

TfrmJcFz2S_set_zj::TfrmJcFz2S_set_zj(const Session& session, PickerState& pickers, const QString& accountSetName,
                                     QWidget* parent)
    : QDialog(parent), session_(session), pickers_(pickers)
{
    setWindowTitle(QStringLiteral("录入固定资产信息"));
    resize(1000, 640);
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("选择账套："), this));
    cmbZt = new QComboBox(this);
    cmbZt->setMinimumWidth(220);
    top->addWidget(cmbZt);
    lblPeriod = new QLabel(this);
    top->addWidget(lblPeriod, 1);
    chkLock = new QCheckBox(QStringLiteral("锁定名称列不滚动"), this);
    chkLock->setChecked(true);
    top->addWidget(chkLock);
    layout->addLayout(top);

    // The model is built on rows_ before any set is loaded, so it starts with zero rows.
    model_ = new FixedAssetGridModel(rows_, this);
    auto* grids = new QHBoxLayout;
    grids->setSpacing(0);
    frozenGrid = new QTableView(this);
    grid = new QTableView(this);
    // Both views share the model, fixed 30-pixel rows and the same column widths, so each row
    // lines up across the two views.
    for (QTableView* view : {frozenGrid, grid}) {
        view->setModel(model_);
        view->verticalHeader()->hide();
        view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view->verticalHeader()->setDefaultSectionSize(30);
        view->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        // Both keep a horizontal scroll bar, so that their rows stay level to the last one.
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        for (int c = 0; c < kColumnCount; ++c)
            view->setColumnWidth(c, kColumns[c].width);
    }
    // Sharing the selection model keeps the current cell highlighted in both views.
    frozenGrid->setSelectionModel(grid->selectionModel());
    // The frozen view never takes focus or opens editors. Its vertical bar is hidden and follows
    // the grid's bar.
    frozenGrid->setFocusPolicy(Qt::NoFocus);
    frozenGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozenGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    frozenGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Any key pressed on a typed cell opens its editor with that key. Cells without ItemIsEditable
    // stay closed.
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                          | QAbstractItemView::AnyKeyPressed);
    grid->setItemDelegate(new EnterMovesDelegate([this] { enterPressed(); }, grid));
    // The dialog sees the grid's key presses before the view does, in eventFilter.
    grid->installEventFilter(this);
    // The two vertical bars follow each other. setValue emits nothing when the value is already
    // equal, so the pair does not loop.
    connect(grid->verticalScrollBar(), &QScrollBar::valueChanged, frozenGrid->verticalScrollBar(), &QScrollBar::setValue);
    connect(frozenGrid->verticalScrollBar(), &QScrollBar::valueChanged, grid->verticalScrollBar(), &QScrollBar::setValue);
    // On the two account columns, a double-click opens the picker. Typed columns open their editor
    // through the DoubleClicked edit trigger instead.
    connect(grid, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.column() == kAccount)
            pickAccount(index.row());
        else if (index.column() == kAux)
            pickAux(index.row());
    });
    // A click on the frozen view jumps to the unit column of that row in the scrolling grid, which
    // is where typing happens.
    connect(frozenGrid, &QTableView::clicked, this, [this](const QModelIndex& index) {
        moveTo(index.row(), kUnit);
        grid->setFocus();
    });
    grids->addWidget(frozenGrid);
    grids->addWidget(grid, 1);
    layout->addLayout(grids, 1);

    for (const QString& note : FixedAssetEntryNotes()) {
        auto* label = new QLabel(note, this);
        label->setWordWrap(true);
        layout->addWidget(label);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnSave = new QPushButton(QStringLiteral("保存"), this);
    btnExport = new QPushButton(QStringLiteral("导出到 Excel"), this);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    for (QPushButton* b : {btnSave, btnExport, btnCancel}) {
        // With autoDefault off, no button becomes the default, so Enter in the grid or in an
        // editor never presses Save or Cancel.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);

    connect(btnSave, &QPushButton::clicked, this, &TfrmJcFz2S_set_zj::save);
    connect(btnExport, &QPushButton::clicked, this, &TfrmJcFz2S_set_zj::exportToExcel);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(chkLock, &QCheckBox::toggled, this, &TfrmJcFz2S_set_zj::applyLock);
    // Running this once sets the hidden columns to match the initially checked box before any rows
    // load.
    applyLock();

    LoadAccountSetPicker(registry_, cmbZt, false, session_);
    // An empty or unknown name leaves no set chosen, because findText gives -1.
    cmbZt->setCurrentIndex(accountSetName.isEmpty() ? -1 : cmbZt->findText(accountSetName));
    // The signal is connected after the preselection, so that set is loaded exactly once, by the
    // explicit call below.
    connect(cmbZt, &QComboBox::currentIndexChanged, this, &TfrmJcFz2S_set_zj::chooseAccountSet);
    chooseAccountSet(cmbZt->currentIndex());
    grid->setFocus();
}

TfrmJcFz2S_set_zj::~TfrmJcFz2S_set_zj() = default;

void TfrmJcFz2S_set_zj::chooseAccountSet(int index)
{
    // Any open editor is committed first, so no editor still points into the rows that are about
    // to be cleared.
    commitEditor();
    rows_.clear();
    // The context is emptied before loading. A failed or refused selection therefore leaves dbname
    // empty, and the pickers and F6 return early.
    ctx_ = AccountSetContext{};
    if (registry_ && index >= 0) {
        lblPeriod->setText(SelectAccountSet(session_, *registry_, index, cmbZt->itemText(index), ctx_));
        // The account picker must reread its chart, because the set may differ from the one it
        // last showed.
        pickers_.selectKm.reload = true;
        if (!ctx_.dbname.isEmpty()) {
            try {
                rows_ = LoadFixedAssetRows(ctx_.dbname);
            } catch (const DbError& e) {
                ShowMessage(session_.prompt, DbFailureText(ctx_.dbname, e.kind));
                // Clearing dbname after a failed load marks the window as having no usable set, so
                // the pickers and F6 return early.
                ctx_.dbname.clear();
            }
        }
    } else {
        lblPeriod->clear();
    }
    // The reset must come after rows_ is replaced and before moveTo asks for the row count.
    model_->reset();
    if (!rows_.empty())
        moveTo(0, kUnit);
}

// Each column goes to exactly one view: the frozen view below locked, the grid otherwise.
// Bookkeeping columns are hidden in both. The frozen width is both frames plus its visible
// columns. Locked, that is 2·frame + 35 + 180 = 2·frame + 215; unlocked, 2·frame + 35.
void TfrmJcFz2S_set_zj::applyLock()
{
    const int locked = chkLock->isChecked() ? kLockedColumns : 1;
    int frozenWidth = 2 * frozenGrid->frameWidth();
    for (int c = 0; c < kColumnCount; ++c) {
        const bool bookkeeping = kColumns[c].width == 0;
        frozenGrid->setColumnHidden(c, bookkeeping || c >= locked);
        grid->setColumnHidden(c, bookkeeping || c < locked);
        if (!frozenGrid->isColumnHidden(c))
            frozenWidth += kColumns[c].width;
    }
    frozenGrid->setFixedWidth(frozenWidth);
}

bool TfrmJcFz2S_set_zj::eventFilter(QObject* watched, QEvent* event)
{
    // Keys reach the grid itself only while no cell is being typed into.
    if (watched == grid && event->type() == QEvent::KeyPress && gridKey(static_cast<QKeyEvent*>(event)->key()))
        return true;
    // Keys that gridKey does not take, and every event of other objects, go on to the normal
    // handling.
    return QDialog::eventFilter(watched, event);
}

bool TfrmJcFz2S_set_zj::gridKey(int key)
{
    // The return value tells eventFilter whether the key was used. False lets the view handle it,
    // for example arrows or a key that opens an editor.
    const QModelIndex current = grid->currentIndex();
    const int row = current.row();
    // With no current cell, Enter and Return are swallowed and do nothing, while other keys pass
    // on.
    if (!current.isValid())
        return key == Qt::Key_Return || key == Qt::Key_Enter;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        enterPressed();
        return true;
    // F5 on any other column is consumed and does nothing.
    case Qt::Key_F5:
        if (current.column() == kAccount)
            pickAccount(row);
        else if (current.column() == kAux)
            pickAux(row);
        return true;
    case Qt::Key_F6:
        // showInfo ignores rows with id 0 and any window without a usable set.
        showInfo(row);
        return true;
    // Delete clears only the account or the auxiliary account of the row. On other columns it
    // returns false, so the view keeps its own behaviour.
    case Qt::Key_Delete:
        if (current.column() == kAccount)
            ClearDepreciationAccount(rows_[row]);
        else if (current.column() == kAux)
            ClearDepreciationAux(rows_[row]);
        else
            return false;
        model_->rowUpdated(row);
        return true;
    default:
        return false;
    }
}

// This is shared by Enter on the grid and Enter in an editor, through the delegate.
void TfrmJcFz2S_set_zj::enterPressed()
{
    const QModelIndex current = grid->currentIndex();
    if (!current.isValid())
        return;
    const int row = current.row();
    const FixedAssetRow& r = rows_[row];
    switch (current.column()) {
    // On the account column, the picker opens while the row has no account code. Otherwise Enter
    // goes down to the same column of the next row.
    case kAccount:
        if (r.accountCode.isEmpty())
            pickAccount(row);
        else
            moveTo(row + 1, kAccount);
        return;
    case kAux:
        // The auxiliary picker opens only while the row has no auxiliary name and its account's
        // property is nonzero. pickAux itself refuses property 0.
        if (r.auxName.isEmpty() && r.accountProperty != 0)
            pickAux(row);
        else
            moveTo(row + 1, kAux);
        return;
    case kResidualValue:
        // The residual value is the last column, so Enter wraps to the unit column of the next
        // row.
        moveTo(row + 1, kUnit);
        return;
    default:
        // Other columns move right. From a column left of kUnit the cursor lands on kUnit.
        // Example: from 备注 (9) it goes to 开始折旧年 (10).
        moveTo(row, std::max(current.column() + 1, int(kUnit)));
    }
}

void TfrmJcFz2S_set_zj::moveTo(int row, int column)
{
    // Rows outside the model are ignored. Enter on the last row therefore leaves the cursor where
    // it is.
    if (row < 0 || row >= model_->rowCount())
        return;
    const QModelIndex index = model_->index(row, column);
    grid->setCurrentIndex(index);
    grid->scrollTo(index);
    // Focus is set again because an editor closed by Enter may have held it.
    grid->setFocus();  // also after an editor closed by Enter
}

void TfrmJcFz2S_set_zj::pickAccount(int row)
{
    if (ctx_.dbname.isEmpty() || row < 0)
        return;
    // The picker is made once and reused. Its database and set name are set again on every call.
    if (!accountPicker_)
        accountPicker_ = new TfrmSelectKm2(session_, pickers_, this);
    accountPicker_->database = ctx_.dbname;
    accountPicker_->accountSetName = ctx_.mc;
    // picked is reset before each run, so a cancelled run is not taken for the previous choice.
    accountPicker_->picked = false;
    accountPicker_->exec();
    const Dataset* ds = accountPicker_->dataset();
    if (accountPicker_->picked && ds) {
        // The picked record's dm, mc, lb and sx go to the row. A refusal text, when returned, is
        // shown to the user. The row is repainted either way.
        if (auto refusal = TakeDepreciationAccount(rows_[row], ds->text(QStringLiteral("dm")), ds->text(QStringLiteral("mc")),
                                                   static_cast<int>(ds->integer(QStringLiteral("lb"))),
                                                   static_cast<int>(ds->integer(QStringLiteral("sx")))))
            ShowMessage(session_.prompt, *refusal);
        model_->rowUpdated(row);
    }
    grid->setFocus();
}

void TfrmJcFz2S_set_zj::pickAux(int row)
{
    // A row whose account property is 0 gets no auxiliary picker.
    if (ctx_.dbname.isEmpty() || row < 0 || rows_[row].accountProperty == 0)
        return;
    if (!auxPicker_)
        auxPicker_ = new TfrmSelect2(session_, pickers_, this);
    // The request is built from the row, so the picker lists entries for that row's account.
    auxPicker_->request = DepreciationAuxPick(ctx_.dbname, ctx_.mc, rows_[row]);
    auxPicker_->picked = false;
    auxPicker_->exec();
    const Dataset* ds = auxPicker_->dataset();
    if (auxPicker_->picked && ds) {
        TakeDepreciationAux(rows_[row], ds->integer(QStringLiteral("id")), static_cast<int>(ds->integer(QStringLiteral("sx"))),
                            ds->text(QStringLiteral("mc")));
        model_->rowUpdated(row);
    }
    grid->setFocus();
}

void TfrmJcFz2S_set_zj::showInfo(int row)
{
    // Rows whose id is 0 are skipped.
    if (ctx_.dbname.isEmpty() || row < 0 || rows_[row].id == 0)
        return;
    // The info dialog gets the current set context, so its figures are read for that set's
    // bookkeeping month.
    TfrmJcFz2S_dsp_gdzc info(session_, ctx_, rows_[row].id, rows_[row].name, this);
    info.exec();
    grid->setFocus();
}

void TfrmJcFz2S_set_zj::commitEditor()
{
    // A cell still being typed into belongs to what is saved.
    if (QWidget* editor = grid->indexWidget(grid->currentIndex())) {
        // commitData comes before closeEditor, so the text reaches setData while the editor still
        // exists.
        Q_EMIT grid->itemDelegate()->commitData(editor);
        Q_EMIT grid->itemDelegate()->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void TfrmJcFz2S_set_zj::save()
{
    commitEditor();
    // Changed marks are cleared and saved() set only when SaveFixedAssetRows reports success. On
    // failure the rows stay marked.
    if (!SaveFixedAssetRows(session_, ctx_.dbname, rows_))
        return;
    saved_ = true;
    for (FixedAssetRow& r : rows_)
        r.changed = false;
    // The reset makes both views reread every row after the marks are cleared.
    model_->reset();
}

void TfrmJcFz2S_set_zj::exportToExcel()
{
    commitEditor();
    // The whole grid as one view: the frozen columns and the scrolling ones side by side.
    QTableView whole;
    whole.setModel(model_);
    for (int c = 0; c < kColumnCount; ++c) {
        whole.setColumnWidth(c, kColumns[c].width);
        whole.setColumnHidden(c, kColumns[c].width == 0);
    }
    // The file name is the set name followed by "_固定资产信息表.xls". The export starts in
    // exportFolder_.
    excel::ExportDbGrid(session_, &whole, ctx_.mc + QStringLiteral("_固定资产信息表.xls"), exportFolder_);
}

} // namespace korvel
