/*
 * Shows the opening balances of one account set for a year in a read-only grid. The user enters a
 * year, picks a view with the radio buttons and then picks an account set in the list.
 * chooseAccountSet loads the rows with LoadOpeningList, sums them into totals_ and hands data_ to
 * OpeningListModel. That model keeps only a pointer to data_ and composes each cell's text when
 * the grid asks for it. Changing the year or the view only clears the grid, so nothing loads again
 * until the set is clicked. A click on a cell shows its column total, a right-click copies its
 * text, and 导出到Excel writes the grid to a file.
 */
#include "basics/ui/MyScNcYe2.h"

#include "excel/ui/MyToXls.h"
#include "foundation/MyCheckInput.h"
#include "foundation/Prompt.h"
#include "frame/SelectAccountSet.h"
#include "widgets/AccountSetPickerUi.h"
#include "widgets/GridHelpers.h"
#include "widgets/LineEditChecks.h"

#include <QAbstractTableModel>
#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace korvel {

// The rows of the view as the grid shows them, texts composed per cell.
class OpeningListModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    // The model keeps a pointer to the data, not a copy, so callers detach it with show(nullptr,
    // …) before they replace or destroy what it points at; clearGrid and the destructor both do
    // this.
    void show(const OpeningListData* data, OpeningListView view)
    {
        beginResetModel();
        data_ = data;
        view_ = view;
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        // A detached model reports zero rows, so the grid shows only its heads.
        return parent.isValid() || !data_ ? 0 : int(data_->rows.size());
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : kOpeningListColumns; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || !data_)
            return QVariant();
        if (role == Qt::DisplayRole)
            return OpeningListCell(*data_, view_, index.row(), index.column());
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue((OpeningListColumnLeftAligned(index.column()) ? Qt::AlignLeft : Qt::AlignHCenter)
                                       | Qt::AlignVCenter);
        return QVariant();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return QVariant();
        // QStringList::value gives an empty string for a section beyond the list, so extra columns
        // get a blank head instead of an out-of-range read.
        return heads_.value(section);
    }

private:
    const OpeningListData* data_ = nullptr;
    OpeningListView view_ = OpeningListView::Aux;
    // The heads are read once, when the model is built; only the data pointer and the view change
    // afterwards.
    const QStringList heads_ = OpeningListHeaders();
};

TfrmScNcYe2::TfrmScNcYe2(const Session& session, QWidget* parent)
    : QDialog(parent)
    , session_(session)
{
    setWindowTitle(QStringLiteral("初始余额表"));
    resize(1100, 640);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("时间区段："), this));
    edtYear = new QLineEdit(this);
    edtYear->setMaxLength(4);
    edtYear->setFixedWidth(60);
    InstallKeyFilter(edtYear, KeyKind::Digits);
    top->addWidget(edtYear);
    top->addWidget(new QLabel(QStringLiteral("年"), this));
    top->addSpacing(20);
    top->addWidget(new QLabel(QStringLiteral("科目类别："), this));
    views = new QButtonGroup(this);
    const QStringList names = OpeningListViewNames();
    for (int i = 0; i < names.size(); ++i) {
        auto* r = new QRadioButton(names[i], this);
        views->addButton(r, i);
        top->addWidget(r);
    }
    // The checked button starts on Aux, the same view as the model's default view_.
    views->button(int(OpeningListView::Aux))->setChecked(true);
    chkMonth = new QCheckBox(QStringLiteral("显示账套启用月月初数据"), this);
    // The box stays hidden until a loaded set's start year matches the entered year. layoutColumns
    // counts it as ticked only while it is visible.
    chkMonth->hide();
    top->addWidget(chkMonth);
    top->addStretch(1);
    layout->addLayout(top);

    auto* middle = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("选择账套"), this));
    lstZt = new QListWidget(this);
    lstZt->setMaximumWidth(200);
    left->addWidget(lstZt);
    middle->addLayout(left);
    auto* right = new QVBoxLayout;
    lblHeading = new QLabel(QStringLiteral("当前帐套"), this);
    right->addWidget(lblHeading);
    grid = new QTableView(this);
    model_ = new OpeningListModel(this);
    grid->setModel(model_);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(kOpeningListRowHeight);
    grid->setWordWrap(false);
    grid->setToolTip(displayText(QStringLiteral("点击某格子可显示该栏合计数；\r\r右击某格子可将该格子内容复制到粘贴板")));
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    right->addWidget(grid, 1);
    lblTotals = new QLabel(this);
    right->addWidget(lblTotals);
    middle->addLayout(right, 1);
    layout->addLayout(middle, 1);

    auto* foot = new QHBoxLayout;
    foot->addWidget(new QLabel(QStringLiteral("  注：更改时间/科目类别后，须点击帐套才生效"), this));
    foot->addStretch(1);
    btnExport = new QPushButton(QStringLiteral("导出到Excel"), this);
    btnExit = new QPushButton(QStringLiteral("退出"), this);
    for (QPushButton* b : {btnExport, btnExit}) {
        b->setAutoDefault(false);
        foot->addWidget(b);
    }
    layout->addLayout(foot);

    // A click on the set shows it again after the year or the view changed.
    connect(lstZt, &QListWidget::currentRowChanged, this, &TfrmScNcYe2::chooseAccountSet);
    // A click on the row that is already current emits no currentRowChanged, so itemClicked is
    // what reloads it after the year or the view changed.
    connect(lstZt, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { chooseAccountSet(lstZt->row(item)); });
    connect(edtYear, &QLineEdit::editingFinished, this, &TfrmScNcYe2::yearLeft);
    // A new view only empties the grid and sets its column layout; rows for it are read at the
    // next click on a set.
    connect(views, &QButtonGroup::idClicked, this, &TfrmScNcYe2::clearGrid);
    connect(chkMonth, &QCheckBox::toggled, this, &TfrmScNcYe2::layoutColumns);
    connect(grid, &QTableView::clicked, this, [this](const QModelIndex& i) { clickCell(i.column()); });
    connect(grid, &QTableView::customContextMenuRequested, this, [this](const QPoint& at) {
        const QModelIndex i = grid->indexAt(at);
        if (i.isValid())
            CopyCellToClipboard(session_.prompt, i.data().toString());
    });
    connect(btnExport, &QPushButton::clicked, this, [this] {
        // Until a set has loaded, set_.dbname is empty and the export does nothing.
        if (set_.dbname.isEmpty())
            return;
        // The grid's heads are the column names the opening-balance import reads.
        excel::ExportStringGrid(session_, grid, set_.mc + QStringLiteral("_初始余额表.xls"), QString(), exportFolder_);
    });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);

    LoadAccountSetPicker(registry_, lstZt, true, session_);
    // With no current row, nothing loads until the user chooses a set.
    lstZt->setCurrentRow(-1);
    layoutColumns();
}

// The model is a child of the dialog, and Qt destroys children only after the members, so data_ is
// gone first; detaching here keeps the model from pointing at destroyed rows.
TfrmScNcYe2::~TfrmScNcYe2() { model_->show(nullptr, OpeningListView::Aux); }

// The other items are hidden, not removed, so row numbers still match the registry rows that
// SelectAccountSet reads. With the field read-only, yearLeft ignores the field from then on.
void TfrmScNcYe2::restrictTo(const QString& accountSetName, int year)
{
    edtYear->setText(QString::number(year));
    edtYear->setReadOnly(true);
    for (int r = lstZt->count() - 1; r >= 0; --r)
        lstZt->item(r)->setHidden(lstZt->item(r)->text() != accountSetName);
}

// checkedId() is -1 when no button is checked; clamping it turns that case into the view with id
// 0.
OpeningListView TfrmScNcYe2::view() const { return OpeningListView(std::max(0, views->checkedId())); }

void TfrmScNcYe2::clearGrid()
{
    // The model is detached before data_ is reset, so it never points at rows that are being
    // replaced.
    model_->show(nullptr, view());
    data_ = OpeningListData{};
    totals_ = OpeningListTotals{};
    lblTotals->clear();
    layoutColumns();
}

void TfrmScNcYe2::yearLeft()
{
    if (edtYear->isReadOnly())
        return;
    // A year that fails the check keeps the focus and leaves the grid and the month box as they
    // were.
    if (!CheckTextRange(session_.prompt, QStringLiteral("年"), edtYear->text(), 4, 4, QStringLiteral("-1"), QStringLiteral("-1"))) {
        edtYear->setFocus();
        return;
    }
    clearGrid();
    // The month box is offered only for a loaded set whose start year is the year just entered.
    chkMonth->setVisible(!set_.dbname.isEmpty() && edtYear->text().toInt() == set_.beginYear);
}

void TfrmScNcYe2::layoutColumns()
{
    // A ticked box that was later hidden by a change of year does not affect the widths.
    const bool month = chkMonth->isVisible() && chkMonth->isChecked();
    for (int c = 0; c < kOpeningListColumns; ++c) {
        const int width = OpeningListColumnWidth(c, view(), month);
        // A width of 0 from OpeningListColumnWidth means the column is not part of this view or
        // month setting, so it is hidden instead of drawn narrow.
        grid->setColumnHidden(c, width == 0);
        if (width > 0)
            grid->setColumnWidth(c, width);
    }
}

void TfrmScNcYe2::chooseAccountSet(int row)
{
    // The grid and the set are cleared first, so any early return below leaves an empty grid and
    // no set.
    clearGrid();
    set_ = AccountSetContext{};
    // row is -1 when the list has no current row, as set up at construction.
    if (!registry_ || row < 0)
        return;
    SelectAccountSet(session_, *registry_, row, lstZt->item(row)->text(), set_);
    // An empty dbname after SelectAccountSet means the set could not be selected, so nothing
    // loads.
    if (set_.dbname.isEmpty())
        return;
    // A year that is not four characters long is replaced by the set's start year, for example
    // when the field is still empty at the first pick.
    if (edtYear->text().size() != 4)
        edtYear->setText(QString::number(set_.beginYear));
    lblHeading->setText(QStringLiteral("%1(启用年月：%2.%3；记账年月：%4.%5)")
                            .arg(set_.mc)
                            .arg(set_.beginYear)
                            .arg(set_.beginMonth)
                            .arg(set_.jzYear)
                            .arg(set_.jzMonth));
    chkMonth->setVisible(edtYear->text().toInt() == set_.beginYear);
    try {
        data_ = LoadOpeningList(set_.dbname, view(), edtYear->text().toInt());
    } catch (const DbError& e) {
        // On a read failure the message is shown and the grid stays as clearGrid left it, while
        // set_ keeps the chosen set.
        ShowMessage(session_.prompt, DbFailureText(set_.dbname, e.kind));
        return;
    }
    // The totals are computed once per load, so a cell click only looks them up.
    totals_ = OpeningListSum(data_);
    model_->show(&data_, view());
    layoutColumns();
}

// totals_ is the empty value after clearGrid, so a click then shows whatever OpeningListTotalText
// gives for empty totals.
void TfrmScNcYe2::clickCell(int column) { lblTotals->setText(OpeningListTotalText(totals_, column)); }

} // namespace korvel
