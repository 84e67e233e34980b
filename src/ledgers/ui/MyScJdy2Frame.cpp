/*
 * Builds and drives the layout that the balance list and summary windows share. BuildQueryWindow
 * creates the widgets inside the given dialog, which owns them, and returns their pointers by
 * value in QueryWindowParts. QueryGridModel stores no rows: it holds a GridSource whose functions
 * are called per cell, so whatever they read must outlive the source. The parts' methods mark the
 * stages of a load: clear empties the grid, selectAccountSet shows the heading and the loading
 * notice, and loaded or loadFailed hides that notice again.
 */
#include "ledgers/ui/MyScJdy2Frame.h"

#include "excel/ui/MyToXls.h"
#include "foundation/Prompt.h"
#include "frame/Navigation.h"
#include "frame/SelectAccountSet.h"
#include "widgets/AccountSetPickerUi.h"
#include "widgets/GridHelpers.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace korvel {

namespace {

QFrame* greyPanel(QWidget* parent)
{
    auto* panel = new QFrame(parent);
    // Without auto-fill a QFrame does not paint the palette's Window colour, so the grey would not
    // show.
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, QColor(211, 211, 211));
    panel->setPalette(pal);
    return panel;
}

} // namespace

QueryGridModel::QueryGridModel(const QStringList& heads, QObject* parent)
    : QAbstractTableModel(parent)
    , heads_(heads)
{
}

void QueryGridModel::show(GridSource source)
{
    // The reset brackets the swap so views drop cached rows and sizes before the new source
    // answers.
    beginResetModel();
    source_ = std::move(source);
    endResetModel();
}

// A flat table: only the invisible root has children.
int QueryGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : source_.rows; }

int QueryGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(heads_.size()); }

QVariant QueryGridModel::data(const QModelIndex& index, int role) const
{
    // Rows at or past source_.rows, which includes every row of an empty source, give no data;
    // columns come from heads_, so cell must answer any column below that count.
    if (!index.isValid() || index.row() >= source_.rows)
        return QVariant();
    if (role == Qt::DisplayRole)
        return source_.cell(index.row(), index.column());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue((source_.leftAligned(index.column()) ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter);
    return QVariant();
}

QVariant QueryGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    // QStringList::value gives an empty string for a section out of range.
    return heads_.value(section);
}

// checkedId is -1 when no button is checked, and std::max maps that to category 0.
BalanceCategory QueryWindowParts::category() const { return BalanceCategory(std::max(0, categories->checkedId())); }

void QueryWindowParts::loadAccountSets(const Session& s, DatasetVar& registry)
{
    LoadAccountSetPicker(registry, lstZt, true, s);
    lstZt->setCurrentRow(-1);
    // With five sets, for example, the caption reads 选择账套( 共 5 个).
    grpZt->setTitle(QStringLiteral("选择账套( 共 %1 个)").arg(lstZt->count()));
}

void QueryWindowParts::setColumnWidths(int columns, const std::function<int(int column)>& width)
{
    for (int c = 0; c < columns; ++c) {
        const int w = width(c);
        // A width of 0 hides the column, while a negative one leaves it shown at its current
        // width: widths 80, 0 and -1 show column 0 at 80, hide column 1 and leave column 2 as it
        // was.
        grid->setColumnHidden(c, w == 0);
        if (w > 0)
            grid->setColumnWidth(c, w);
    }
}

void QueryWindowParts::clear()
{
    model->show({});
    lblTotals->clear();
    lblNoData->show();
}

bool QueryWindowParts::selectAccountSet(const Session& s, DatasetVar& registry, int row, AccountSetContext& set)
{
    // Reset first, so on a false return the set is empty and its dbname blank.
    set = AccountSetContext{};
    if (!registry || row < 0)
        return false;
    SelectAccountSet(s, *registry, row, lstZt->item(row)->text(), set);
    if (set.dbname.isEmpty())
        return false;
    lblHeading->setText(QStringLiteral("%1(启用年月：%2.%3；记账年月：%4.%5)")
                            .arg(set.mc)
                            .arg(set.beginYear)
                            .arg(set.beginMonth)
                            .arg(set.jzYear)
                            .arg(set.jzMonth));
    lblLoading->show();
    // Paints the heading and the loading notice before the load blocks, without taking clicks in
    // the meantime.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return true;
}

void QueryWindowParts::loaded(GridSource source)
{
    lblLoading->hide();
    lblTotals->clear();
    // The no-data notice appears only for zero rows; model->show comes last so the notices are
    // already set.
    lblNoData->setVisible(source.rows == 0);
    model->show(std::move(source));
}

void QueryWindowParts::loadFailed(const Session& s, const QString& file, const DbError& e)
{
    lblLoading->hide();
    lblNoData->hide();
    ShowMessage(s.prompt, DbFailureText(file, e.kind));
}

void QueryWindowParts::drillDown(const Session& s, const LedgerDrillDownHook& open, const AccountSetContext& set,
                                 const std::optional<LedgerDrillDown>& target, QDialog* window)
{
    if (!target)
        return;
    // A cell with a target but no hook gives the not-built message instead of opening anything.
    if (!open) {
        ShowMessage(s.prompt, kNotBuiltMessage);
        return;
    }
    open(set, *target, window);
}

void QueryWindowParts::sendWorkbook(const Session& s, bool exportToFile, const QString& fileName, const WorkbookWriter& write,
                                    QString& folder)
{
    // The loading notice stays up during the whole preview or export; the export happens only when
    // a folder is chosen.
    lblLoading->show();
    if (!exportToFile)
        PreviewBalanceWorkbook(s, fileName, write);
    else if (excel::BrowseForFolder(QStringLiteral("请选择数据要导出的文件夹"), folder))
        ExportBalanceWorkbook(s, folder, fileName, write);
    lblLoading->hide();
}

QueryWindowParts BuildQueryWindow(QDialog* w, const Session& s, const QString& title, const QStringList& heads,
                                  const QString& gridHint)
{
    QueryWindowParts p;
    w->setWindowTitle(title);
    w->resize(1180, 700);
    auto* layout = new QVBoxLayout(w);
    p.lblTitle = new QLabel(title, w);
    QFont big = p.lblTitle->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    p.lblTitle->setFont(big);
    p.lblTitle->setAlignment(Qt::AlignCenter);
    layout->addWidget(p.lblTitle);

    p.panTop = greyPanel(w);
    auto* top = new QHBoxLayout(p.panTop);
    p.periodRow = new QHBoxLayout;
    top->addLayout(p.periodRow);
    top->addSpacing(20);
    // Radio ids are the indices into BalanceCategoryNames, and category() casts the id to
    // BalanceCategory, so the names' order must follow the enum's values.
    p.categories = new QButtonGroup(w);
    const QStringList names = BalanceCategoryNames();
    for (int i = 0; i < names.size(); ++i) {
        auto* r = new QRadioButton(names[i], p.panTop);
        p.categories->addButton(r, i);
        top->addWidget(r);
    }
    // The auxiliary category is chosen at start, with quantities shown.
    p.categories->button(int(BalanceCategory::Aux))->setChecked(true);
    p.chkQuantities = new QCheckBox(QStringLiteral("显示数量及外币(以☆表示)"), p.panTop);
    p.chkQuantities->setChecked(true);
    top->addWidget(p.chkQuantities);
    p.optionRow = new QHBoxLayout;
    top->addLayout(p.optionRow);
    top->addStretch(1);
    layout->addWidget(p.panTop);

    auto* middle = new QHBoxLayout;
    p.grpZt = new QGroupBox(w);
    auto* left = new QVBoxLayout(p.grpZt);
    p.lstZt = new QListWidget(p.grpZt);
    left->addWidget(p.lstZt);
    p.grpZt->setFixedWidth(200);
    middle->addWidget(p.grpZt);
    auto* right = new QVBoxLayout;
    p.lblHeading = new QLabel(w);
    right->addWidget(p.lblHeading);
    p.grid = new QTableView(w);
    p.grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    p.grid->verticalHeader()->hide();
    p.grid->setWordWrap(false);
    p.grid->setToolTip(displayText(gridHint));
    p.grid->setContextMenuPolicy(Qt::CustomContextMenu);
    p.model = new QueryGridModel(heads, w);
    p.grid->setModel(p.model);
    // A right-click copies the trimmed text of the cell under the pointer, and a click on blank
    // space copies nothing; the lambda keeps a reference to s.prompt, so the Session passed in
    // must outlive the window.
    QObject::connect(p.grid, &QTableView::customContextMenuRequested, w, [grid = p.grid, &prompt = s.prompt](const QPoint& at) {
        const QModelIndex i = grid->indexAt(at);
        if (i.isValid())
            CopyCellToClipboard(prompt, i.data().toString().trimmed());
    });
    right->addWidget(p.grid, 1);
    p.lblNoData = new QLabel(kNoDataNotice, w);
    p.lblNoData->setStyleSheet(QStringLiteral("color: red"));
    right->addWidget(p.lblNoData);
    p.lblLoading = new QLabel(QStringLiteral("正在读取数据，请稍候……"), w);
    p.lblLoading->hide();
    right->addWidget(p.lblLoading);
    p.lblTotals = new QLabel(w);
    right->addWidget(p.lblTotals);
    middle->addLayout(right, 1);
    layout->addLayout(middle, 1);

    auto* bottom = greyPanel(w);
    auto* foot = new QHBoxLayout(bottom);
    foot->addWidget(new QLabel(QStringLiteral("  注：更改时间/科目类别后，须点击账套才生效"), bottom));
    foot->addStretch(1);
    p.buttonRow = new QHBoxLayout;
    foot->addLayout(p.buttonRow);
    p.btnPreview = new QPushButton(QStringLiteral("预览及打印"), bottom);
    p.btnExport = new QPushButton(QStringLiteral("导出到Excel"), bottom);
    p.btnExit = new QPushButton(QStringLiteral("退出"), bottom);
    // No footer button becomes the dialog's default, so Enter in the list or grid does not press
    // one.
    for (QPushButton* b : {p.btnPreview, p.btnExport, p.btnExit}) {
        b->setAutoDefault(false);
        foot->addWidget(b);
    }
    layout->addWidget(bottom);
    QObject::connect(p.btnExit, &QPushButton::clicked, w, &QDialog::reject);
    return p;
}

} // namespace korvel
