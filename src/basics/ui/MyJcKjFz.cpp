/*
 * Manages an account set's chart of accounts and its auxiliary accounts side by side. The left
 * grid lists the chart; the right grid lists the auxiliary accounts of one of six kinds. Each
 * grid's TextGridModel gets its cell text through text objects built over datasets the dialog
 * holds. So the model is always cleared before those texts or datasets are reset or replaced.
 * Moving the current account selects the auxiliary kind its property calls for, and locks the kind
 * buttons until an auxiliary dialog has run. Adding, changing and deleting go through a rights
 * check and other dialogs; the affected grid is then reread and the cursor put back.
 */
#include "basics/ui/MyJcKjFz.h"

#include "basics/AuxAccounts.h"
#include "basics/ChartEditing.h"
#include "basics/ui/MyJcFz2FrmQtZT.h"
#include "basics/ui/MyJcFz2S.h"
#include "basics/ui/MyJcFz2SSetZj.h"
#include "basics/ui/MyJcKjFzFilt.h"
#include "basics/ui/MyJcKjFzHow.h"
#include "basics/ui/MyJcKm2S.h"
#include "basics/ui/TextGridModel.h"
#include "excel/ui/MyToXls.h"
#include "foundation/Prompt.h"
#include "frame/Navigation.h"
#include "frame/Rights.h"
#include "frame/SelectAccountSet.h"
#include "frame/ui/MyHelp.h"
#include "widgets/AccountSetPickerUi.h"
#include "widgets/WindowHeading.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include <numeric>

namespace korvel {

namespace {

// This refusal is shown when a set is missing, for the chart actions, the shortcut menu and a
// locked set that is not in the list.
const QString kNoSet = QStringLiteral("请先选择一个账套！");
// This refusal is shown when a set is missing, for filtering and the auxiliary account actions.
const QString kNoValidSet = QStringLiteral("请先选择一个有效账套！");
// The array index is the kind's entry number. It is the button id and the value given to
// ReadAuxAccounts, so the order matters: 4 is 单位 and 5 is 固定资产.
const QString kKindNames[] = {QStringLiteral("户头"), QStringLiteral("实物"), QStringLiteral("项目"),
                              QStringLiteral("部门"), QStringLiteral("单位"), QStringLiteral("固定资产")};
constexpr int kUnitsEntry = 4;
constexpr int kAssetsEntry = 5;

// Both grids are read-only and select one whole row at a time.
QTableView* newGrid(QWidget* parent, TextGridModel* model)
{
    auto* grid = new QTableView(parent);
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grid->setAlternatingRowColors(true);
    return grid;
}

// With autoDefault off, Enter in a filter field does not press a default button.
QPushButton* newButton(const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setAutoDefault(false);
    return b;
}

// A caption that acts like a link: clicked, it runs the action.
QLabel* newLinkLabel(const QString& text, const QString& colour, QWidget* parent)
{
    // The text is HTML-escaped so it shows literally. A click emits linkActivated, which the
    // caller connects.
    auto* l = new QLabel(QStringLiteral("<a href=\"#\" style=\"color:%1\">%2</a>").arg(colour, text.toHtmlEscaped()), parent);
    l->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    return l;
}

} // namespace

TfrmJcKjFz::TfrmJcKjFz(const Session& session, PickerState& pickers, const QString& lockedAccountSet, QWidget* parent)
    : QDialog(parent)
    , session_(session)
    , pickers_(pickers)
{
    setWindowTitle(QStringLiteral("会计科目与辅助科目设置"));
    resize(1300, 720);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(NewWindowHeading(QStringLiteral("会计科目与辅助科目设置"), this));

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("账套名称："), this));
    cbZt = new QComboBox(this);
    cbZt->setMinimumWidth(260);
    top->addWidget(cbZt);
    lblRule = new QLabel(this);
    top->addWidget(lblRule);
    top->addStretch(1);
    layout->addLayout(top);

    auto* halves = new QHBoxLayout;
    layout->addLayout(halves, 1);

    // Left: the chart.
    auto* left = new QGroupBox(QStringLiteral("会计科目"), this);
    auto* l = new QVBoxLayout(left);
    chartModel_ = new TextGridModel(this);
    gridKm = newGrid(left, chartModel_);
    l->addWidget(gridKm, 1);
    auto* lRow = new QHBoxLayout;
    edKmFilter = new QLineEdit(left);
    edKmFilter->setPlaceholderText(QStringLiteral("代码、拼音码、五笔码或名称"));
    btnKmFilter = newButton(QStringLiteral("过滤"), left);
    btnKmAdd = newButton(QStringLiteral("增加"), left);
    btnKmDelete = newButton(QStringLiteral("删除"), left);
    btnKmModify = newButton(QStringLiteral("修改科目或设置属性"), left);
    lRow->addWidget(edKmFilter);
    for (QPushButton* b : {btnKmFilter, btnKmAdd, btnKmDelete, btnKmModify})
        lRow->addWidget(b);
    l->addLayout(lRow);
    auto* links = new QHBoxLayout;
    QLabel* how = newLinkLabel(QStringLiteral("增加明细科目的方法的详细说明"), QStringLiteral("#b8860b"), left);
    QLabel* example = newLinkLabel(QStringLiteral("典型的设置例子"), QStringLiteral("#1e5aa8"), left);
    links->addWidget(how);
    links->addWidget(example);
    links->addStretch(1);
    l->addLayout(links);
    // The chart half and the auxiliary half share the width 13 to 10.
    halves->addWidget(left, 13);

    // Right: the auxiliary accounts of one kind.
    auto* right = new QGroupBox(QStringLiteral("辅助科目"), this);
    auto* r = new QVBoxLayout(right);
    auto* useRow = new QHBoxLayout;
    auto* useLines = new QVBoxLayout;
    lblUse1 = new QLabel(right);
    lblUse2 = new QLabel(right);
    useLines->addWidget(lblUse1);
    useLines->addWidget(lblUse2);
    useRow->addLayout(useLines, 1);
    lblUsable = new QLabel(QStringLiteral("可用 ＝＝>"), right);
    lblUsable->setStyleSheet(QStringLiteral("color: #008000; font-weight: bold"));
    lblUsable->hide();
    useRow->addWidget(lblUsable);
    r->addLayout(useRow);
    auto* kindRow = new QHBoxLayout;
    kinds = new QButtonGroup(this);
    // The six kind buttons have ids 0 to 5, matching kKindNames, so idClicked passes the entry
    // number straight to showAuxKind.
    for (int e = 0; e < 6; ++e) {
        auto* radio = new QRadioButton(kKindNames[e], right);
        kinds->addButton(radio, e);
        kindRow->addWidget(radio);
    }
    kindRow->addStretch(1);
    r->addLayout(kindRow);
    auxModel_ = new TextGridModel(this);
    gridFz = newGrid(right, auxModel_);
    r->addWidget(gridFz, 1);
    lblFzCount = new QLabel(RecordCountText(0), right);
    r->addWidget(lblFzCount);
    auto* rRow = new QHBoxLayout;
    edFzFilter = new QLineEdit(right);
    edFzFilter->setPlaceholderText(QStringLiteral("拼音码、五笔码或名称"));
    btnFzFilter = newButton(QStringLiteral("过滤"), right);
    btnFzAdd = newButton(QStringLiteral("增加"), right);
    btnFzDelete = newButton(QStringLiteral("删除"), right);
    btnFzModify = newButton(QStringLiteral("修改"), right);
    btnShortcuts = newButton(QStringLiteral("其他快捷"), right);
    rRow->addWidget(edFzFilter);
    for (QPushButton* b : {btnFzFilter, btnFzAdd, btnFzDelete, btnFzModify, btnShortcuts})
        rRow->addWidget(b);
    r->addLayout(rRow);
    halves->addWidget(right, 10);

    lblNote = new QLabel(this);
    lblNote->setWordWrap(true);
    lblNote->setStyleSheet(QStringLiteral("color: #1e5aa8"));
    layout->addWidget(lblNote);

    // activated fires only on a user's choice. The constructor's setCurrentIndex calls therefore
    // do not reload; the constructor calls chooseAccountSet itself.
    connect(cbZt, &QComboBox::activated, this, &TfrmJcKjFz::chooseAccountSet);
    // Return in a filter field only moves the focus to its filter button. The filter runs when
    // that button is clicked.
    connect(edKmFilter, &QLineEdit::returnPressed, btnKmFilter, qOverload<>(&QWidget::setFocus));
    connect(edFzFilter, &QLineEdit::returnPressed, btnFzFilter, qOverload<>(&QWidget::setFocus));
    connect(btnKmFilter, &QPushButton::clicked, this, &TfrmJcKjFz::filterChart);
    connect(btnFzFilter, &QPushButton::clicked, this, &TfrmJcKjFz::filterAux);
    connect(btnKmAdd, &QPushButton::clicked, this, &TfrmJcKjFz::addAccount);
    connect(btnKmDelete, &QPushButton::clicked, this, &TfrmJcKjFz::deleteAccount);
    connect(btnKmModify, &QPushButton::clicked, this, &TfrmJcKjFz::modifyAccount);
    connect(gridKm, &QTableView::doubleClicked, this, &TfrmJcKjFz::modifyAccount);
    // The right half follows the current account whether the mouse or the arrow keys moved it.
    connect(gridKm->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& i) { selectAccountRow(i.row()); });
    connect(btnFzAdd, &QPushButton::clicked, this, &TfrmJcKjFz::addAux);
    connect(btnFzDelete, &QPushButton::clicked, this, &TfrmJcKjFz::deleteAux);
    connect(btnFzModify, &QPushButton::clicked, this, &TfrmJcKjFz::modifyAux);
    connect(gridFz, &QTableView::doubleClicked, this, &TfrmJcKjFz::modifyAux);
    connect(btnShortcuts, &QPushButton::clicked, this, &TfrmJcKjFz::showShortcuts);
    connect(kinds, &QButtonGroup::idClicked, this, &TfrmJcKjFz::showAuxKind);
    connect(how, &QLabel::linkActivated, this, [this] {
        TfrmJcKjFzHow w(this);
        w.exec();
    });
    connect(example, &QLabel::linkActivated, this, [] { ShowHelp(201); });

    // Before a set is chosen, the chart grid shows its column headings with no rows and no text
    // source.
    chartModel_->setRows(ChartGridTexts::columns(), {}, {});
    chartModel_->applyLayout(gridKm);
    // Entry -1 starts the right half empty with no kind checked.
    showAuxKind(-1);

    LoadAccountSetPicker(registry_, cbZt, false, session_);
    // Nothing is chosen at first. Only a locked set that is found gets selected and loaded.
    cbZt->setCurrentIndex(-1);
    if (!lockedAccountSet.isEmpty()) {
        const int at = cbZt->findText(lockedAccountSet);
        if (at >= 0) {
            cbZt->setCurrentIndex(at);
            chooseAccountSet(at);
            // A found locked set also disables the combo, so the user cannot switch sets in this
            // window.
            cbZt->setEnabled(false);
        } else {
            // A paused or vanished set cannot be edited here: the user chooses another.
            ShowMessage(session_.prompt, kNoSet);
        }
    }
}

TfrmJcKjFz::~TfrmJcKjFz()
{
    // The models read the datasets through their text objects: detach them first.
    chartModel_->clear();
    // Both models are cleared, the chart first and then the auxiliary one, before the members they
    // read through are destroyed.
    auxModel_->clear();
}

void TfrmJcKjFz::chooseAccountSet(int index)
{
    // The grids are cleared before the context is replaced, so no model points at the previous
    // set's texts.
    clearGrids();
    set_ = AccountSetContext{};
    if (!registry_ || index < 0)
        return;
    SelectAccountSet(session_, *registry_, index, cbZt->itemText(index), set_);
    // When the selection gives no database, the combo goes back to showing no set.
    if (set_.dbname.isEmpty()) {
        cbZt->setCurrentIndex(-1);
        return;
    }
    lblRule->setText(QStringLiteral("( 编码规则：%1 )").arg(set_.kjgs));
    // An empty code makes reloadChart place the cursor on the first row.
    reloadChart(QString());
}

bool TfrmJcKjFz::haveAccountSet(const QString& refusal)
{
    // Both a database name and a loaded chart are needed. Otherwise the given refusal is shown.
    if (!set_.dbname.isEmpty() && chart_)
        return true;
    ShowMessage(session_.prompt, refusal);
    return false;
}

void TfrmJcKjFz::clearGrids()
{
    chartModel_->clear();
    chartTexts_.reset();
    chart_.reset();
    lblRule->clear();
    lblUse1->clear();
    lblUse2->clear();
    lblUsable->hide();
    // Entry -1 empties the auxiliary grid and unchecks every kind button.
    reloadAux(-1, QString());
    for (QAbstractButton* b : kinds->buttons())
        b->setEnabled(true);
}

void TfrmJcKjFz::reloadChart(const QString& currentCode)
{
    // The old position is the chart record under the cursor, taken before the model is cleared.
    const int oldRow = std::max(0, chartModel_->sourceRow(gridKm->currentIndex().row()));
    chartModel_->clear();
    chartTexts_.reset();
    // If the read fails, the message is shown and the grid stays empty.
    if (!ReadChart(chart_, set_.dbname)) {
        ShowMessage(session_.prompt, DbFailureText(set_.dbname, DbFailure::Other));
        return;
    }
    chartTexts_ = std::make_unique<ChartGridTexts>(*chart_);
    std::vector<int> rows(chart_->recordCount());
    std::iota(rows.begin(), rows.end(), 0);
    // The lambda keeps a raw pointer to the texts. It stays valid because every path that resets
    // chartTexts_ clears the model first.
    const ChartGridTexts* texts = chartTexts_.get();
    chartModel_->setRows(ChartGridTexts::columns(), std::move(rows),
                         [texts](int row, int column) { return texts->text(row, column); });
    chartModel_->applyLayout(gridKm);
    int row = -1;
    if (!currentCode.isEmpty())
        for (int i = 0; i < chart_->recordCount() && row < 0; ++i)
            if (chartTexts_->code(i) == currentCode)
                row = i;
    if (row < 0)
        row = std::min(oldRow, chartModel_->rowCount() - 1);
    if (row >= 0) {
        gridKm->setCurrentIndex(chartModel_->index(row, 1));
        gridKm->scrollTo(chartModel_->index(row, 1), QAbstractItemView::PositionAtCenter);
    }
    // The account picker reads the chart again next time.
    pickers_.selectKm.reload = true;
}

void TfrmJcKjFz::filterChart()
{
    if (!haveAccountSet(kNoValidSet))
        return;
    const QString text = edKmFilter->text().trimmed();
    // FilterChart returns chart record numbers. The model maps grid rows to them, which is why the
    // other methods go through sourceRow.
    const std::vector<int> rows = FilterChart(*chart_, text);
    const ChartGridTexts* texts = chartTexts_.get();
    chartModel_->setRows(ChartGridTexts::columns(), rows, [texts](int row, int column) { return texts->text(row, column); });
    // After filtering, the cursor goes to the first match, which also updates the right half.
    if (chartModel_->rowCount() > 0)
        gridKm->setCurrentIndex(chartModel_->index(0, 1));
}

void TfrmJcKjFz::showAuxKind(int entry)
{
    reloadAux(entry, QString());
}

// The entry decides which kind of auxiliary accounts is read. The name, when given, picks the row
// the cursor lands on.
void TfrmJcKjFz::reloadAux(int entry, const QString& currentName)
{
    auxModel_->clear();
    auxTexts_.reset();
    auxEntry_ = entry;
    // An entry with no button unchecks the group. Exclusivity is switched off for a moment,
    // because an exclusive group does not let its checked button be unchecked.
    if (QAbstractButton* b = kinds->button(entry))
        b->setChecked(true);
    else if (QAbstractButton* checked = kinds->checkedButton()) {
        kinds->setExclusive(false);
        checked->setChecked(false);
        kinds->setExclusive(true);
    }
    aux_.reset();
    // Accounts are read only with a set and a kind. A failed read shows a message, and the list
    // then stays empty.
    if (!set_.dbname.isEmpty() && entry >= 0 && !ReadAuxAccounts(aux_, set_.dbname, entry))
        ShowMessage(session_.prompt, DbFailureText(set_.dbname, DbFailure::Other));
    if (!aux_) {
        // No kind or no account set: an empty list.
        lblFzCount->setText(RecordCountText(0));
        return;
    }
    auxTexts_ = std::make_unique<AuxGridTexts>(*aux_, entry);
    std::vector<int> rows(aux_->recordCount());
    std::iota(rows.begin(), rows.end(), 0);
    const AuxGridTexts* texts = auxTexts_.get();
    auxModel_->setRows(auxTexts_->columns(), std::move(rows), [texts](int row, int column) { return texts->text(row, column); });
    auxModel_->applyLayout(gridFz);
    lblFzCount->setText(RecordCountText(auxModel_->rowCount()));
    // The name is compared after trimming, and the last match wins. Without a match the cursor
    // goes to the first row.
    int row = 0;
    if (!currentName.isEmpty())
        for (int i = 0; i < aux_->recordCount(); ++i)
            if (auxTexts_->name(i).trimmed() == currentName.trimmed())
                row = i;
    if (auxModel_->rowCount() > 0)
        gridFz->setCurrentIndex(auxModel_->index(row, 1));
}

void TfrmJcKjFz::filterAux()
{
    if (!haveAccountSet(kNoValidSet) || !aux_)
        return;
    // The filter matches the typed text against the py, wb and mc fields of the accounts of the
    // current kind.
    const std::vector<int> rows
        = PickFilter(*aux_, {QStringLiteral("py"), QStringLiteral("wb"), QStringLiteral("mc")}).matching(edFzFilter->text().trimmed());
    const AuxGridTexts* texts = auxTexts_.get();
    auxModel_->setRows(auxTexts_->columns(), rows, [texts](int row, int column) { return texts->text(row, column); });
    lblFzCount->setText(RecordCountText(auxModel_->rowCount()));
    if (auxModel_->rowCount() > 0)
        gridFz->setCurrentIndex(auxModel_->index(0, 1));
}

void TfrmJcKjFz::selectAccountRow(int gridRow)
{
    // The grid row is mapped to the chart record, so this also works while the chart is filtered.
    const int row = chartModel_->sourceRow(gridRow);
    if (!chartTexts_ || row < 0)
        return;
    const int property = chartTexts_->property(row);
    const QStringList caption = AccountUseCaption(chartTexts_->code(row), chartTexts_->name(row), property);
    lblUse1->setText(caption.value(0));
    lblUse2->setText(caption.value(1));
    // The account's property gives the auxiliary kind. A negative entry hides the "可用" mark and
    // empties the right half.
    const int entry = AuxEntryOfKind(property);
    lblUsable->setVisible(entry >= 0);
    reloadAux(entry, QString());
    // The kind follows the account until a dialog of the auxiliary accounts has run.
    for (QAbstractButton* b : kinds->buttons())
        b->setEnabled(false);
}

QString TfrmJcKjFz::currentCode() const
{
    const int row = chartModel_->sourceRow(gridKm->currentIndex().row());
    // The code is empty when there is no chart or no current row. modifyAccount and deleteAccount
    // then do nothing.
    return chartTexts_ && row >= 0 ? chartTexts_->code(row) : QString();
}

qint64 TfrmJcKjFz::currentAuxId() const
{
    const int row = auxModel_->sourceRow(gridFz->currentIndex().row());
    // The id is 0 when there is no current row. The auxiliary actions require an id above 0.
    return auxTexts_ && row >= 0 ? auxTexts_->id(row) : 0;
}

void TfrmJcKjFz::addAccount()
{
    // The dialog opens only with a set, a chart and the right granted by CheckRight.
    if (haveAccountSet(kNoSet) && CheckRight(session_, 30, 32))
        editAccount(int(ChartDialogMode::Add));
}

void TfrmJcKjFz::modifyAccount()
{
    if (haveAccountSet(kNoSet) && !currentCode().isEmpty() && CheckRight(session_, 30, 34))
        editAccount(int(ChartDialogMode::Modify));
}

void TfrmJcKjFz::editAccount(int mode)
{
    ChartAccount old;
    const int row = chartModel_->sourceRow(gridKm->currentIndex().row());
    // In Modify mode, old is filled from the current record, with hb normalised to 0 or 1. In Add
    // mode, or with no current row, old stays default.
    if (mode == int(ChartDialogMode::Modify) && row >= 0) {
        auto field = [&](const char* name) { return chart_->valueAt(row, chart_->fieldIndex(QLatin1String(name))); };
        old.dm = field("dm").toString();
        old.mc = field("mc").toString();
        old.bz = field("bz").toString();
        old.lb = field("lb").toInt();
        old.fx = field("fx").toInt();
        old.sx = field("sx").toInt();
        old.hb = field("hb").toInt() != 0 ? 1 : 0;
    }
    TfrmJcKm2S dialog(session_, set_, ChartDialogMode(mode), old, this);
    dialog.exec();
    if (!dialog.saved())
        return;
    // After a save, the chart is reread and the cursor placed on the saved code. The note about
    // code changes is then shown.
    reloadChart(dialog.savedCode());
    lblNote->setText(ChartCodeChangeNote());
    // Auxiliary accounts may have changed kind with the account's property.
    reloadAux(auxEntry_, QString());
}

void TfrmJcKjFz::deleteAccount()
{
    if (!haveAccountSet(kNoSet) || currentCode().isEmpty() || !CheckRight(session_, 30, 33))
        return;
    // Nothing is reloaded when DeleteAccount reports failure or the delete is refused.
    if (!DeleteAccount(session_, set_, currentCode(), nullptr))
        return;
    // The cursor stays on the same row number of the whole chart, or the last row.
    reloadChart(QString());
}

void TfrmJcKjFz::addAux()
{
    if (!haveAccountSet(kNoValidSet) || !CheckRight(session_, 30, 35))
        return;
    // A new auxiliary account starts with id 0 and the kind now shown.
    TfrmJcFz2S dialog(session_, set_, auxEntry_, 0, this);
    dialog.exec();
    // The result opens the kind buttons again and, after a save, shows the kind and name the
    // dialog reports.
    auxDialogRan(dialog.savedAny(), dialog.savedKindEntry(), dialog.savedName());
}

void TfrmJcKjFz::modifyAux()
{
    if (!haveAccountSet(kNoValidSet) || currentAuxId() <= 0 || !CheckRight(session_, 30, 37))
        return;
    TfrmJcFz2S dialog(session_, set_, auxEntry_, currentAuxId(), this);
    dialog.exec();
    auxDialogRan(dialog.savedAny(), dialog.savedKindEntry(), dialog.savedName());
}

void TfrmJcKjFz::deleteAux()
{
    if (!haveAccountSet(kNoValidSet) || currentAuxId() <= 0 || !CheckRight(session_, 30, 36))
        return;
    // The grid row is taken before the delete. Afterwards the cursor goes to the same row, or the
    // last one. For example, deleting row 5 of rows 0 to 5 leaves five rows and lands on row 4.
    const int row = gridFz->currentIndex().row();
    if (!DeleteAuxAccount(session_, set_.dbname, currentAuxId()))
        return;
    reloadAux(auxEntry_, QString());
    if (auxModel_->rowCount() > 0)
        gridFz->setCurrentIndex(auxModel_->index(std::min(row, auxModel_->rowCount() - 1), 1));
}

void TfrmJcKjFz::auxDialogRan(bool saved, int entry, const QString& name)
{
    // The kind buttons are enabled again after any auxiliary dialog, saved or not.
    for (QAbstractButton* b : kinds->buttons())
        b->setEnabled(true);
    if (saved)
        reloadAux(entry, name);
}

void TfrmJcKjFz::showShortcuts()
{
    if (set_.dbname.isEmpty()) {
        ShowMessage(session_.prompt, kNoSet);
        return;
    }
    QMenu menu(this);
    QAction* exportChart = menu.addAction(QStringLiteral("将会计科目导出到外部 Excel 文件"), this, &TfrmJcKjFz::exportChart);
    // Exporting the chart is offered only when the chart grid has at least two rows.
    exportChart->setEnabled(chartModel_->rowCount() >= 2);
    menu.addAction(QStringLiteral("将辅助科目导出到外部 Excel 文件"), this, &TfrmJcKjFz::exportAux);
    menu.addSeparator();
    menu.addAction(QStringLiteral("从其他账套导入辅助科目"), this, &TfrmJcKjFz::importFromOtherSet);
    // Four entries share this message.
    auto notBuilt = [this] { ShowMessage(session_.prompt, kNotBuiltMessage); };
    menu.addAction(QStringLiteral("从外部 Excel 文件导入辅助科目"), this, notBuilt);
    menu.addAction(QStringLiteral(".............................的格式说明"), this, notBuilt);
    menu.addAction(QStringLiteral("从外部 Excel 文件导入固定资产"), this, notBuilt);
    menu.addAction(QStringLiteral(".............................的格式说明"), this, notBuilt);
    menu.addSeparator();
    menu.addAction(QStringLiteral("批量录入固定资产的信息"), this, &TfrmJcKjFz::openBatchEntry);
    menu.addSeparator();
    menu.addAction(QStringLiteral("设置、或解除某些辅助科目只能被一个会计科目专用"), this, &TfrmJcKjFz::dedicate);
    // The menu opens at the button's top right corner.
    menu.exec(btnShortcuts->mapToGlobal(QPoint(btnShortcuts->width(), 0)));
}

void TfrmJcKjFz::exportChart()
{
    // Each export writes the grid as it is shown, so a filter in effect limits what is written.
    excel::ExportStringGrid(session_, gridKm, set_.mc + QStringLiteral("_会计科目.xls"), QStringLiteral("会计科目表"),
                            exportFolder_);
}

void TfrmJcKjFz::exportAux()
{
    excel::ExportStringGrid(session_, gridFz, set_.mc + QStringLiteral("_辅助科目.xls"), QStringLiteral("辅助科目表"),
                            exportFolder_);
}

void TfrmJcKjFz::importFromOtherSet()
{
    if (!haveAccountSet(kNoValidSet) || !CheckRight(session_, 30, 35))
        return;
    TfrmJcFz2FrmQtZT dialog(session_, set_, this);
    dialog.exec();
    // Afterwards the right half always rereads the 单位 kind, whether or not anything was imported.
    auxDialogRan(true, kUnitsEntry, QString());
}

void TfrmJcKjFz::dedicate()
{
    if (!haveAccountSet(kNoValidSet))
        return;
    TfrmJcKjFzFilt dialog(session_, set_, this);
    dialog.exec();
    // Afterwards the right half always rereads the 单位 kind.
    auxDialogRan(true, kUnitsEntry, QString());
}

void TfrmJcKjFz::openBatchEntry()
{
    // The batch window starts on this dialog's set. It may also be opened with none, from a
    // double-click, and its own choice of set does not come back here.
    TfrmJcFz2S_set_zj dialog(session_, pickers_, set_.mc, this);
    dialog.exec();
    // Only with a set does the right half switch to the 固定资产 kind and reread it.
    if (!set_.dbname.isEmpty())
        auxDialogRan(true, kAssetsEntry, QString());
}

void TfrmJcKjFz::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double-click on the free area of the window opens the batch entry of fixed assets.
    if (event->button() == Qt::LeftButton && childAt(event->pos()) == nullptr)
        openBatchEntry();
    else
        QDialog::mouseDoubleClickEvent(event);
}

} // namespace korvel
