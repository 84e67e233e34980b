/*
 * The dialog that adds or changes one automatic period-end voucher definition. The constructor
 * reads the account set's accounts, builds the common fields and one panel per type, then
 * showDefinition fills every widget from definition_ and chooseType shows the matching explanation
 * and panel. definition() reads all widgets back whatever the type, and save hands the result to
 * SaveAutoVoucherDefinition, closing on success or focusing the failing grid row. The user-defined
 * grid keeps its lines in AutoVoucherLinesModel: formula cells are typed through
 * EnterMovesDelegate, account cells are set only by the pickers, and eventFilter turns Enter, F2
 * and Del into moves, picks and clears.
 */
#include "vouchers/ui/MyJcAutoPzSet.h"

#include "basics/ui/MySelect2.h"
#include "basics/ui/MySelectKm2.h"
#include "books/Kinds.h"
#include "database/Database.h"
#include "database/MyDBUtils.h"
#include "foundation/Prompt.h"
#include "frame/ui/MyHelp.h"
#include "widgets/LineEditChecks.h"

#include <QAbstractTableModel>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <functional>

namespace korvel {

namespace {

// setRows pads shorter lists to this many rows. Longer lists keep all their rows.
constexpr int kGridRows = 30;
// The topic passed to ShowHelp by the formula help button.
constexpr int kFormulaHelpTopic = 203;

// Enter on the main keyboard and on the keypad count alike.
bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// Indexed by type id 0..3. The constructor adds them to memoTypes in this order, so the order must
// match the radio ids and the panels; a blank page follows at index 4.
const char* const kTypeExplanations[] = {
    "△该类别可用于自动生成各种灵活的凭证，如：\n"
    "　计提营业税、城建税、教育费附加、所得税等。\n\n"
    "　每行一个会计科目，金额用公式（以 ? 开头）从账上取数，\n"
    "　或者直接写数字；其中一行可以写[平衡数]，\n"
    "　系统用它补足借贷之差。",
    "△该类别专门用于自动生成结转商品销售成本的凭证，类似这样：\n"
    "　借：主营业务成本\n"
    "　　贷：库存商品（按每种商品的销售数量和单价）\n\n"
    "　前提是库存商品和主营业务收入都设置了[实物加数量]属性。",
    "△该类别可用于自动生成各种结转的凭证，如：\n"
    "　收入、费用转本年利润；本年利润转利润分配；\n"
    "　制造费用转生产成本；等等。\n\n"
    "　勾选转出方科目，选择转入方科目及其方向即可。",
    "△该类别可用于自动计提固定资产折旧，前提是：\n"
    "　已设置[固定资产折旧]属性的累计折旧科目，\n"
    "　并在固定资产卡片里填好了月折旧额和折旧费用科目。\n\n"
    "　只允许有一个这样的设置。",
};

} // namespace

// The user-defined voucher's lines, a fixed number of rows of which the first ones are filled.
// 摘要 and the formulas are typed; account and auxiliary account come from the pickers.
class AutoVoucherLinesModel : public QAbstractTableModel {
public:
    // line is what definition() collects. accountText and auxName are display text only. sx is the
    // account's property, 0 when unknown, and pickAuxiliary and Enter need it above 0.
    struct Row {
        AutoVoucherLine line;
        QString accountText, auxName;
        int sx = 0;
    };

    using QAbstractTableModel::QAbstractTableModel;

    // Resets the model so views rebuild. Example: 3 lines in gives 30 rows, where rows 4 to 30 are
    // default Rows with empty text.
    void setRows(std::vector<Row> rows)
    {
        beginResetModel();
        rows_ = std::move(rows);
        if (rows_.size() < size_t(kGridRows))
            rows_.resize(size_t(kGridRows));
        endResetModel();
    }
    std::vector<Row>& rows() { return rows_; }
    const std::vector<Row>& rows() const { return rows_; }
    // Signals the whole row, since a pick changes the code, account text and auxiliary name
    // together.
    void changed(int row) { Q_EMIT dataChanged(index(row, 0), index(row, kAutoColCount - 1)); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : kAutoColCount; }
    // Only 摘要 and the two formula columns are editable. The account columns change only through
    // the pickers or Del.
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (typed(index.column()))
            f |= Qt::ItemIsEditable;
        return f;
    }
    // Display and edit show the same text. Column 0 is the 1-based row number, and the default
    // case is the 贷方公式 column.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        const Row& r = rows_[size_t(index.row())];
        switch (index.column()) {
        case kAutoColRow: return QString::number(index.row() + 1);
        case kAutoColZy: return r.line.zy;
        case kAutoColKjdm: return r.accountText;
        case kAutoColFzdm: return r.auxName;
        case kAutoColJfje: return r.line.jfje;
        default: return r.line.dfje;
        }
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (!index.isValid() || role != Qt::EditRole || !typed(index.column()))
            return false;
        Row& r = rows_[size_t(index.row())];
        // Typed text is trimmed, then stored in zy, jfje or dfje, chosen by the column.
        const QString text = value.toString().trimmed();
        (index.column() == kAutoColZy ? r.line.zy : index.column() == kAutoColJfje ? r.line.jfje : r.line.dfje) = text;
        Q_EMIT dataChanged(index, index);
        return true;
    }
    // Titles follow the order of AutoVoucherLineColumn.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        static const char* const titles[] = {"行号", "摘要", "会计科目", "辅助科目", "借方公式", "贷方公式"};
        if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section >= 0 && section < kAutoColCount)
            return QString::fromUtf8(titles[section]);
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    // The columns whose text the user types.
    static bool typed(int column) { return column == kAutoColZy || column == kAutoColJfje || column == kAutoColDfje; }
    std::vector<Row> rows_;
};

namespace {

// Enter in a cell editor commits the text and moves on, as Enter on the cell does.
class EnterMovesDelegate : public QStyledItemDelegate {
public:
    // onEnter runs after an editor commits on Enter. Here it is gridEnter.
    EnterMovesDelegate(std::function<void()> onEnter, QObject* parent)
        : QStyledItemDelegate(parent)
        , onEnter_(std::move(onEnter))
    {
    }

protected:
    // commitData comes before closeEditor so setData stores the text while the editor still
    // exists. NoHint keeps the view from moving itself, leaving the move to onEnter_, and the
    // Enter key is swallowed.
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && isEnter(static_cast<QKeyEvent*>(event)->key())) {
            auto* editor = qobject_cast<QWidget*>(object);
            Q_EMIT commitData(editor);
            Q_EMIT closeEditor(editor, QAbstractItemDelegate::NoHint);
            onEnter_();
            return true;
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    std::function<void()> onEnter_;
};

// Each button's id is its caption's index, so checkedId() gives that position, or -1 when nothing
// is ticked.
QButtonGroup* radioGroup(QWidget* parent, QLayout* layout, const QStringList& captions)
{
    auto* group = new QButtonGroup(parent);
    for (int i = 0; i < captions.size(); ++i) {
        auto* b = new QRadioButton(captions[i], parent);
        group->addButton(b, i);
        layout->addWidget(b);
    }
    return group;
}

// An id with no button, such as -1, clears the group. An exclusive group cannot untick its last
// checked button, so exclusivity is turned off while clearing.
void checkId(QButtonGroup* group, int id)
{
    if (QAbstractButton* b = group->button(id)) {
        b->setChecked(true);
        return;
    }
    // No choice: every button unticked.
    group->setExclusive(false);
    for (QAbstractButton* b : group->buttons())
        b->setChecked(false);
    group->setExclusive(true);
}

// Gives the chosen item's account code (its data, not its shown text), or empty when no item is
// chosen.
QString comboCode(const QComboBox* combo) { return combo->currentIndex() < 0 ? QString() : combo->currentData().toString(); }

} // namespace

// Every widget named in the event-filter loops and in showDefinition must exist before they run,
// so all panels are built first.
TfrmJcAutoPz_set::TfrmJcAutoPz_set(const Session& session, PickerState& pickers, const AccountSetContext& set,
                                   const std::optional<AutoVoucherDefinition>& existing, QWidget* parent)
    : QDialog(parent)
    , session_(session)
    , pickers_(pickers)
    , set_(set)
{
    setWindowTitle(existing ? QStringLiteral("期末自动生成凭证的设置【修改】") : QStringLiteral("期末自动生成凭证的设置【增加】"));
    // When adding, definition_ stays default-constructed and keeps its id and bh.
    if (existing)
        definition_ = *existing;
    // If reading fails, the message is shown and accounts_ stays empty, so the combos and the
    // carry-forward list open with no items.
    try {
        accounts_ = ReadAutoVoucherAccounts(set_.dbname);
    } catch (const DbError& e) {
        ShowMessage(session_.prompt, DbFailureText(set_.dbname, e.kind));
    }

    auto* layout = new QVBoxLayout(this);
    lblZtName = new QLabel(QStringLiteral("账套名称：") + set_.mc, this);
    layout->addWidget(lblZtName);

    auto* head = new QHBoxLayout;
    auto* typeBox = new QGroupBox(QStringLiteral("类别"), this);
    auto* typeLayout = new QVBoxLayout(typeBox);
    rdoLB = radioGroup(typeBox, typeLayout,
                       {QStringLiteral("自定义类"), QStringLiteral("销售成本结转类"), QStringLiteral("通用结转类"), QStringLiteral("计提折旧类")});
    head->addWidget(typeBox);
    memoTypes = new QStackedWidget(this);
    for (const char* text : kTypeExplanations) {
        auto* memo = new QPlainTextEdit(QString::fromUtf8(text), memoTypes);
        memo->setReadOnly(true);
        memo->setFocusPolicy(Qt::NoFocus);
        memoTypes->addWidget(memo);
    }
    // Page 4 is shown when no type is chosen.
    memoTypes->addWidget(new QWidget(memoTypes));  // no type chosen yet
    memoTypes->setMaximumHeight(130);
    head->addWidget(memoTypes, 1);
    auto* fields = new QGridLayout;
    edtZy0 = new QLineEdit(this);
    LimitGbkLength(edtZy0, 50);
    edtFjs = new QLineEdit(QStringLiteral("0"), this);
    // Only digits and at most 4 characters, so definition() reads 0..9999, and 0 from an empty
    // field.
    InstallKeyFilter(edtFjs, KeyKind::Digits);
    edtFjs->setMaxLength(4);
    cmbWhen = new QComboBox(this);
    // The item index is the definition's iWhen, 0..3.
    cmbWhen->addItems({QStringLiteral("每月"), QStringLiteral("每季度末"), QStringLiteral("年末"), QStringLiteral("暂停")});
    fields->addWidget(new QLabel(QStringLiteral("凭证摘要："), this), 0, 0);
    fields->addWidget(edtZy0, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("附件数："), this), 1, 0);
    fields->addWidget(edtFjs, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("何时生成："), this), 2, 0);
    fields->addWidget(cmbWhen, 2, 1);
    head->addLayout(fields);
    layout->addLayout(head);

    // Pages 0..3 follow the type ids, and page 4 is blank, mirroring memoTypes.
    panels = new QStackedWidget(this);
    panels->addWidget(buildUserDefinedPanel());
    panels->addWidget(buildCostOfSalesPanel());
    panels->addWidget(buildCarryForwardPanel());
    panels->addWidget(buildDepreciationPanel());
    panels->addWidget(new QWidget(panels));
    layout->addWidget(panels, 1);

    auto* buttons = new QHBoxLayout;
    btnSave = new QPushButton(QStringLiteral("保存"), this);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    for (QPushButton* b : {btnSave, btnCancel}) {
        // Not auto-default, so Enter in a field moves focus through eventFilter instead of
        // pressing a button.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->insertStretch(0, 1);
    layout->addLayout(buttons);
    connect(btnSave, &QPushButton::clicked, this, &TfrmJcAutoPz_set::save);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // idToggled fires for the button turned off as well as the one turned on; only the latter
    // chooses the type.
    connect(rdoLB, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on)
            chooseType(id);
    });

    // These fields get Enter-moves-on handling from eventFilter.
    for (QWidget* w : std::initializer_list<QWidget*>{edtZy0, edtFjs, cmbWhen, cmbSp, cmbSr, cmbCb, cmbTo, chkBz})
        w->installEventFilter(this);
    for (QButtonGroup* g : {rdoLB, rdoDj, rdoUseYe, rdoToFx})
        for (QAbstractButton* b : g->buttons())
            b->installEventFilter(this);
    // The grid itself, not its editors, gets Enter, F2 and Del handling while no cell is being
    // edited.
    gridLines->installEventFilter(this);
    chkLstFrom->installEventFilter(this);

    // A definition whose type has a button starts in the summary; otherwise no type is ticked and
    // focus goes to the first type button.
    showDefinition(definition_);
    if (rdoLB->checkedButton())
        edtZy0->setFocus();
    else
        rdoLB->button(kAutoUserDefined)->setFocus(Qt::TabFocusReason);
    resize(900, 640);
}

QWidget* TfrmJcAutoPz_set::buildUserDefinedPanel()
{
    auto* panel = new QWidget(this);
    auto* layout = new QVBoxLayout(panel);
    lines_ = new AutoVoucherLinesModel(panel);
    gridLines = new QTableView(panel);
    gridLines->setModel(lines_);
    // Owned by the grid.
    gridLines->setItemDelegate(new EnterMovesDelegate([this] { gridEnter(); }, gridLines));
    // Typing starts an edit only in editable columns. Enter is not a trigger, so eventFilter gets
    // it.
    gridLines->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    gridLines->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the grid instead of walking its cells.
    gridLines->setTabKeyNavigation(false);
    gridLines->verticalHeader()->hide();
    // Widths in column order, kAutoColCount of them.
    const int widths[] = {40, 140, 220, 140, 200, 200};
    for (int c = 0; c < kAutoColCount; ++c)
        gridLines->setColumnWidth(c, widths[c]);
    // The account columns are not editable, so a double-click there opens a picker; in typed
    // columns it opens the editor.
    connect(gridLines, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.column() == kAutoColKjdm)
            pickAccount();
        else if (index.column() == kAutoColFzdm)
            pickAuxiliary();
    });
    layout->addWidget(gridLines, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("会计科目、辅助科目列：回车（空时）、F2 或双击选择，Del 清除；公式以 ? 开头，[平衡数]补足借贷之差。"), panel), 1);
    btnFormulaHelp = new QPushButton(QStringLiteral("三分钟学会公式的使用"), panel);
    btnFormulaHelp->setAutoDefault(false);
    connect(btnFormulaHelp, &QPushButton::clicked, this, [] { ShowHelp(kFormulaHelpTopic); });
    bottom->addWidget(btnFormulaHelp);
    layout->addLayout(bottom);
    return panel;
}

// Items follow accounts_ order with the account code as data. showProperty relies on item i being
// accounts_[i]. No item is chosen until showDefinition selects one.
QComboBox* TfrmJcAutoPz_set::newAccountCombo(QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    for (const AutoVoucherAccount& a : accounts_)
        combo->addItem(AutoVoucherAccountText(a), a.dm);
    combo->setCurrentIndex(-1);
    combo->setMinimumWidth(320);
    return combo;
}

// Captions sit on grid rows 0, 2 and 4, with each combo and its property label on the row below.
QWidget* TfrmJcAutoPz_set::buildCostOfSalesPanel()
{
    auto* panel = new QWidget(this);
    auto* layout = new QGridLayout(panel);
    const QString captions[] = {QStringLiteral("记录商品库存的科目（在大部分制度中都命名为：库存商品）"),
                                QStringLiteral("记录销售收入的科目（在大部分制度中都命名为：主营业务收入）"),
                                QStringLiteral("记录销售成本的科目（在大部分制度中都命名为：主营业务成本）")};
    // Pointers to the members let one loop create the goods, revenue and cost combos and labels.
    QComboBox** combos[] = {&cmbSp, &cmbSr, &cmbCb};
    QLabel** labels[] = {&lblSxSp, &lblSxSr, &lblSxCb};
    for (int i = 0; i < 3; ++i) {
        layout->addWidget(new QLabel(captions[i], panel), i * 2, 0, 1, 2);
        *combos[i] = newAccountCombo(panel);
        *labels[i] = new QLabel(QStringLiteral("科目属性："), panel);
        layout->addWidget(*combos[i], i * 2 + 1, 0);
        layout->addWidget(*labels[i], i * 2 + 1, 1);
        QComboBox* combo = *combos[i];
        QLabel* label = *labels[i];
        // The label shows the chosen account's property as the choice changes.
        connect(combo, &QComboBox::currentIndexChanged, this, [this, combo, label] { showProperty(combo, label); });
    }
    auto* price = new QGroupBox(QStringLiteral("计算成本所用的单价："), panel);
    auto* priceLayout = new QHBoxLayout(price);
    // Ids 0 and 1 are stored as kmDj.
    rdoDj = radioGroup(price, priceLayout, {QStringLiteral("移动加权平均单价"), QStringLiteral("上月末单价")});
    layout->addWidget(price, 6, 0, 1, 2);
    // Pushes the fields to the top.
    layout->setRowStretch(7, 1);
    return panel;
}

QWidget* TfrmJcAutoPz_set::buildCarryForwardPanel()
{
    auto* panel = new QWidget(this);
    auto* layout = new QHBoxLayout(panel);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("转出方："), panel));
    chkLstFrom = new QListWidget(panel);
    // Every account is listed, checkable, with its code under Qt::UserRole, which showDefinition
    // and definition() match against fromKjdm.
    for (const AutoVoucherAccount& a : accounts_) {
        auto* item = new QListWidgetItem(AutoVoucherAccountText(a), chkLstFrom);
        item->setData(Qt::UserRole, a.dm);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    left->addWidget(chkLstFrom, 1);
    layout->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    auto* amount = new QGroupBox(QStringLiteral("转出数额："), panel);
    auto* amountLayout = new QVBoxLayout(amount);
    // Ids 0..2 are stored as toUseYe.
    rdoUseYe = radioGroup(amount, amountLayout, {QStringLiteral("有余额即转出"), QStringLiteral("发生额转出"), QStringLiteral("只转出上月余额")});
    right->addWidget(amount);
    right->addWidget(new QLabel(QStringLiteral("转入方："), panel));
    cmbTo = newAccountCombo(panel);
    right->addWidget(cmbTo);
    auto* side = new QGroupBox(QStringLiteral("转入方向："), panel);
    auto* sideLayout = new QHBoxLayout(side);
    // Ids 0 (借方) and 1 (贷方) are stored as toKjfx.
    rdoToFx = radioGroup(side, sideLayout, {QStringLiteral("借方"), QStringLiteral("贷方")});
    right->addWidget(side);
    memoPreview = new QPlainTextEdit(panel);
    memoPreview->setReadOnly(true);
    memoPreview->setFocusPolicy(Qt::NoFocus);
    right->addWidget(memoPreview, 1);
    layout->addLayout(right, 1);
    // The preview follows both the target account and its direction.
    connect(cmbTo, &QComboBox::currentIndexChanged, this, &TfrmJcAutoPz_set::showPreview);
    connect(rdoToFx, &QButtonGroup::idToggled, this, &TfrmJcAutoPz_set::showPreview);
    return panel;
}

QWidget* TfrmJcAutoPz_set::buildDepreciationPanel()
{
    auto* panel = new QWidget(this);
    auto* layout = new QVBoxLayout(panel);
    // Stored as assetsOfLastMonth.
    chkBz = new QCheckBox(QStringLiteral("本月增加的资产不提折旧、本月减少的资产照提折旧（不勾选则本月增减的资产将计算折旧）"), panel);
    layout->addWidget(chkBz);
    layout->addStretch(1);
    return panel;
}

// Every panel is filled, not only the definition type's. Fields of other types fall back to blanks
// or defaults, so switching type shows them empty.
void TfrmJcAutoPz_set::showDefinition(const AutoVoucherDefinition& d)
{
    checkId(rdoLB, d.type);
    edtZy0->setText(d.zy0);
    edtFjs->setText(QString::number(d.fjs));
    // An iWhen outside 0..3 shows 每月.
    cmbWhen->setCurrentIndex(d.iWhen >= 0 && d.iWhen <= 3 ? d.iWhen : 0);

    // The pointers into accounts_ are used only within this call, while accounts_ stays unchanged.
    QHash<QString, const AutoVoucherAccount*> byCode;
    for (const AutoVoucherAccount& a : accounts_)
        byCode.insert(a.dm, &a);
    QHash<qint64, QString> auxNames;
    // Auxiliary names are read only when there are lines. On failure they stay blank, and the ids
    // in each line are kept.
    if (!d.lines.empty()) {
        try {
            auxNames = ReadAuxiliaryNames(set_.dbname);
        } catch (const DbError&) {
            // The names stay blank; the ids are kept.
        }
    }
    std::vector<AutoVoucherLinesModel::Row> rows;
    for (const AutoVoucherLine& l : d.lines) {
        // The account text starts as the raw code, so a code missing from accounts_ still shows,
        // with sx 0.
        AutoVoucherLinesModel::Row r{l, l.kjdm, auxNames.value(l.fzdm1), 0};
        // Stored codes are trimmed before the lookup.
        if (const AutoVoucherAccount* a = byCode.value(l.kjdm.trimmed())) {
            r.accountText = a->dm + QLatin1Char(' ') + a->mc;
            r.sx = a->sx;
        }
        rows.push_back(r);
    }
    lines_->setRows(std::move(rows));

    // findData gives -1 for a code not in the list, leaving the combo with no choice.
    const auto select = [](QComboBox* combo, const QString& code) { combo->setCurrentIndex(combo->findData(code.trimmed())); };
    select(cmbSp, d.kmSp);
    select(cmbSr, d.kmSr);
    select(cmbCb, d.kmCb);
    // Other types show the first price choice, id 0.
    checkId(rdoDj, d.type == kAutoCostOfSales ? d.kmDj : 0);

    for (int i = 0; i < chkLstFrom->count(); ++i) {
        QListWidgetItem* item = chkLstFrom->item(i);
        item->setCheckState(d.fromKjdm.contains(item->data(Qt::UserRole).toString()) ? Qt::Checked : Qt::Unchecked);
    }
    const bool carry = d.type == kAutoCarryForward;
    // -1 clears these groups for any other type.
    checkId(rdoUseYe, carry ? d.toUseYe : -1);
    select(cmbTo, carry ? d.toKjdm : QString());
    checkId(rdoToFx, carry ? d.toKjfx : -1);
    // Other types show the box ticked.
    chkBz->setChecked(d.type == kAutoDepreciation ? d.assetsOfLastMonth : true);
    chooseType(d.type);
    showPreview();
}

// All widgets are read whatever the type; id and bh come from definition_, not from the fields.
AutoVoucherDefinition TfrmJcAutoPz_set::definition() const
{
    AutoVoucherDefinition d;
    d.id = definition_.id;
    d.bh = definition_.bh;
    // -1 when no type is ticked.
    d.type = rdoLB->checkedId();
    d.zy0 = edtZy0->text().trimmed();
    d.fjs = edtFjs->text().trimmed().toInt();
    d.iWhen = cmbWhen->currentIndex();
    // Every grid row is included, the blank padding rows too, so there are at least kGridRows
    // lines.
    for (const AutoVoucherLinesModel::Row& r : lines_->rows())
        d.lines.push_back(r.line);
    d.kmSp = comboCode(cmbSp);
    d.kmSr = comboCode(cmbSr);
    d.kmCb = comboCode(cmbCb);
    // No choice is saved as 0.
    d.kmDj = std::max(0, rdoDj->checkedId());
    for (int i = 0; i < chkLstFrom->count(); ++i)
        if (chkLstFrom->item(i)->checkState() == Qt::Checked)
            d.fromKjdm << chkLstFrom->item(i)->data(Qt::UserRole).toString();
    d.toKjdm = comboCode(cmbTo);
    // These two are -1 when no button is ticked.
    d.toKjfx = rdoToFx->checkedId();
    d.toUseYe = rdoUseYe->checkedId();
    d.assetsOfLastMonth = chkBz->isChecked();
    return d;
}

void TfrmJcAutoPz_set::chooseType(int type)
{
    // Any type outside the four, such as -1, shows blank page 4 on both stacks.
    const int page = type >= kAutoUserDefined && type <= kAutoDepreciation ? type : 4;
    memoTypes->setCurrentIndex(page);
    panels->setCurrentIndex(page);
}

// definition_ is replaced only after a successful save. A failed save leaves the dialog open with
// the earlier values.
void TfrmJcAutoPz_set::save()
{
    AutoVoucherDefinition d = definition();
    const AutoVoucherSaveOutcome out = SaveAutoVoucherDefinition(session_, set_.dbname, d);
    if (out.saved) {
        definition_ = d;
        accept();
        return;
    }
    // out.row counts grid rows from 1. For example, row 3 focuses the account cell of model row 2,
    // and 0 focuses nothing.
    if (out.row > 0)
        focusCell(out.row - 1, kAutoColKjdm);
}

void TfrmJcAutoPz_set::showProperty(QComboBox* combo, QLabel* label)
{
    // A combo's item index is the accounts_ index; -1 leaves the property blank.
    const int i = combo->currentIndex();
    label->setText(QStringLiteral("科目属性：") + (i >= 0 && i < int(accounts_.size()) ? KindName(accounts_[size_t(i)].sx) : QString()));
}

void TfrmJcAutoPz_set::showPreview()
{
    // The target's shown text with collapsed spaces, or empty when none is chosen.
    const QString to = cmbTo->currentIndex() >= 0 ? cmbTo->currentText().simplified() : QString();
    // The direction id is -1 when neither 借方 nor 贷方 is ticked.
    const QString line = CarryForwardPreview(to, rdoToFx->checkedId());
    memoPreview->setPlainText(QStringLiteral("该项结转将自动生成如下分录：\n") + line);
}

void TfrmJcAutoPz_set::setLine(int row, const AutoVoucherLine& line)
{
    // Rows outside the grid are ignored.
    if (row < 0 || row >= lines_->rowCount())
        return;
    AutoVoucherLinesModel::Row& r = lines_->rows()[size_t(row)];
    r.line = line;
    r.accountText = line.kjdm;
    r.sx = 0;
    // The trimmed code is matched; without a match the account text stays the raw code and sx
    // stays 0.
    for (const AutoVoucherAccount& a : accounts_)
        if (a.dm == line.kjdm.trimmed()) {
            r.accountText = a.dm + QLatin1Char(' ') + a.mc;
            r.sx = a.sx;
        }
    r.auxName.clear();
    // fzdm1 0 means no auxiliary account. Names are read from the database on each call, and a
    // failure leaves the name blank.
    if (line.fzdm1 > 0) {
        try {
            r.auxName = ReadAuxiliaryNames(set_.dbname).value(line.fzdm1);
        } catch (const DbError&) {
        }
    }
    lines_->changed(row);
}

void TfrmJcAutoPz_set::pickAccount()
{
    // Needs a current cell.
    const int row = gridLines->currentIndex().row();
    if (row < 0)
        return;
    // Created once and reused by later picks.
    if (!accountPicker_)
        accountPicker_ = new TfrmSelectKm2(session_, pickers_, this);
    accountPicker_->database = set_.dbname;
    accountPicker_->accountSetName = set_.mc;
    // Reset before exec so an earlier pick is not taken for this one.
    accountPicker_->picked = false;
    accountPicker_->exec();
    if (accountPicker_->picked && accountPicker_->dataset()) {
        const Dataset& ds = *accountPicker_->dataset();
        AutoVoucherLinesModel::Row& r = lines_->rows()[size_t(row)];
        const QString code = ds.text(QStringLiteral("dm")).trimmed();
        // A different code clears the auxiliary account; the same code keeps it while the text and
        // sx are refreshed.
        if (code != r.line.kjdm) {
            r.line.kjdm = code;
            r.line.fzdm1 = 0;  // an auxiliary account of the old account need not suit the new one
            r.auxName.clear();
        }
        r.accountText = code + QLatin1Char(' ') + ds.text(QStringLiteral("mc")).trimmed();
        r.sx = int(ds.integer(QStringLiteral("sx")));
        lines_->changed(row);
    }
    // Focus returns to the cell whether or not something was picked.
    focusCell(row, kAutoColKjdm);
}

void TfrmJcAutoPz_set::pickAuxiliary()
{
    const int row = gridLines->currentIndex().row();
    if (row < 0)
        return;
    const AutoVoucherLinesModel::Row& r = lines_->rows()[size_t(row)];
    // Only an account with a positive property can have auxiliary accounts.
    if (r.line.kjdm.isEmpty() || r.sx <= 0)
        return;
    if (!auxPicker_)
        auxPicker_ = new TfrmSelect2(session_, pickers_, this);
    PickRequest& q = auxPicker_->request;
    // Starts from a fresh request so nothing from an earlier pick carries over.
    q = PickRequest{};
    q.database = set_.dbname;
    q.query = QStringLiteral("SELECT * FROM fzkmGL_sx_1bh1kj");
    // The account's property in canonical form and the account code filter the choices.
    q.param1 = QString::number(CanonicalKind(r.sx));
    q.param2 = r.line.kjdm;
    q.kindColumn = QStringLiteral("bh1");
    q.contextKey = QStringLiteral("other");
    q.accountSetName = set_.mc;
    auxPicker_->picked = false;
    auxPicker_->exec();
    if (auxPicker_->picked && auxPicker_->dataset()) {
        // The row's line gets the picked id and the row its name for display.
        AutoVoucherLinesModel::Row& w = lines_->rows()[size_t(row)];
        w.line.fzdm1 = auxPicker_->dataset()->integer(QStringLiteral("id"));
        w.auxName = auxPicker_->dataset()->text(QStringLiteral("mc"));
        lines_->changed(row);
    }
    focusCell(row, kAutoColFzdm);
}

// An index outside the grid is ignored.
void TfrmJcAutoPz_set::focusCell(int row, int column)
{
    const QModelIndex index = lines_->index(row, column);
    if (!index.isValid())
        return;
    gridLines->setCurrentIndex(index);
    gridLines->setFocus();
}

// Enter on a cell: the pickers in their columns, else on to the next cell, the row after the last.
void TfrmJcAutoPz_set::gridEnter()
{
    const QModelIndex at = gridLines->currentIndex();
    if (!at.isValid())
        return;
    // Examples: at row 2 贷方公式 this gives row 3 摘要; at row 2 行号 (column 0) it gives 摘要, since
    // max(1, 1) is 1; at row 2 摘要 it gives 会计科目.
    const int column = at.column() == kAutoColDfje ? kAutoColZy : std::max(at.column() + 1, int(kAutoColZy));
    const int row = at.column() == kAutoColDfje ? at.row() + 1 : at.row();
    // After the last row's 贷方公式 the row equals rowCount, so focus goes to 保存.
    if (row < lines_->rowCount())
        focusCell(row, column);
    else
        btnSave->setFocus();
}

bool TfrmJcAutoPz_set::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses are handled.
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == gridLines) {
        const QModelIndex at = gridLines->currentIndex();
        // Enter opens the account picker only on an empty account, and the auxiliary picker only
        // when the account has a property and no auxiliary yet. Otherwise it moves on.
        if (at.isValid() && isEnter(key->key())) {
            if (at.column() == kAutoColKjdm && lines_->rows()[size_t(at.row())].line.kjdm.isEmpty())
                pickAccount();
            else if (at.column() == kAutoColFzdm && lines_->rows()[size_t(at.row())].sx > 0 && lines_->rows()[size_t(at.row())].line.fzdm1 == 0)
                pickAuxiliary();
            else
                gridEnter();
            return true;
        }
        // F2 opens the column's picker even when the cell is filled.
        if (at.isValid() && key->key() == Qt::Key_F2 && (at.column() == kAutoColKjdm || at.column() == kAutoColFzdm)) {
            at.column() == kAutoColKjdm ? pickAccount() : pickAuxiliary();
            return true;
        }
        // Del in the account column clears the account and its auxiliary; in the auxiliary column
        // it clears the auxiliary only.
        if (at.isValid() && key->key() == Qt::Key_Delete && (at.column() == kAutoColKjdm || at.column() == kAutoColFzdm)) {
            AutoVoucherLinesModel::Row& r = lines_->rows()[size_t(at.row())];
            if (at.column() == kAutoColKjdm) {
                r.line.kjdm.clear();
                r.accountText.clear();
                r.sx = 0;
            }
            r.line.fzdm1 = 0;
            r.auxName.clear();
            lines_->changed(at.row());
            return true;
        }
        return QDialog::eventFilter(watched, event);
    }
    // Other fields handle only Enter; other keys pass on.
    if (!isEnter(key->key()))
        return QDialog::eventFilter(watched, event);
    // A radio button is chosen and the focus leaves its group; every field moves on to the next.
    QWidget* from = qobject_cast<QWidget*>(watched);
    // Enter ticks the radio. For the type group, chooseType runs before the focus search so the
    // next visible widget is in the new panel.
    if (auto* radio = qobject_cast<QRadioButton*>(watched)) {
        radio->setChecked(true);
        if (radio->group() == rdoLB)
            chooseType(rdoLB->checkedId());
        // The search starts after the group's last button, skipping the group's other buttons.
        from = radio->group()->buttons().constLast();
    }
    QWidget* next = from->nextInFocusChain();
    // Hidden, disabled and non-tab-focusable widgets are skipped; the loop stops if the chain
    // comes back to from.
    while (next && next != from && (!next->isVisible() || !next->isEnabled() || !(next->focusPolicy() & Qt::TabFocus)))
        next = next->nextInFocusChain();
    if (next)
        next->setFocus(Qt::TabFocusReason);
    // Enter is consumed here in every case.
    return true;
}

} // namespace korvel
