/*
 * Quick pick over rows described by the caller's `request`: a database, a query with two
 * parameters and the names of the columns to show and search. showEvent reads the rows again only
 * when those four values differ from listKey_. It then restores the filter and cursor saved in
 * pickers_.select2, unless Select2MemoryStale judges them stale. remember saves that state on a
 * confirmed pick, and 增加 opens the chart editor and then reads the list again.
 */
#include "basics/ui/MySelect2.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace korvel {

TfrmSelect2::TfrmSelect2(const Session& session, PickerState& pickers, QWidget* parent)
    : PickDialog(session, pickers, parent, QStringLiteral("增加"), Select2HelpText())
{
    setWindowTitle(QStringLiteral("选择"));
    resize(720, 480);
}

void TfrmSelect2::forgetList()
{
    dropList();
    // An empty key never equals the request's values, so the next showEvent reads the list again.
    listKey_.clear();
}

void TfrmSelect2::loadList()
{
    const PickRequest& r = request;
    DatasetVar rows;
    OpenQuery(rows, r.database, r.query, {r.param1, r.param2});
    // The row-number column comes first and has no field. The code, property and kind columns
    // appear only when the request names them, so a column's position varies and entryColumn looks
    // up the pinyin column by field name.
    std::vector<PickColumn> columns{{QStringLiteral("行号"), 30, QString(), true}};
    if (!r.codeColumn.isEmpty())
        columns.push_back({QStringLiteral("代码"), 60, r.codeColumn});
    columns.push_back({QStringLiteral("拼音"), 60, r.pinyinColumn});
    columns.push_back({QStringLiteral("五笔"), 60, r.wubiColumn});
    columns.push_back({QStringLiteral("名称"), 280, r.nameColumn});
    if (!r.propertyColumn.isEmpty())
        columns.push_back({QStringLiteral("属性"), 95, r.propertyColumn});
    if (!r.kindColumn.isEmpty())
        columns.push_back({QStringLiteral("类别"), 95, r.kindColumn});
    // When the query produced no dataset the key stays empty, so the next showing tries again
    // instead of keeping an empty list.
    listKey_ = rows ? QStringList{r.database, r.query, r.param1, r.param2} : QStringList();
    setList(std::move(rows), columns, {r.codeColumn, r.pinyinColumn, r.wubiColumn, r.nameColumn});
}

QString TfrmSelect2::kindOfRow(int datasetRow) const
{
    if (!ds_ || request.kindColumn.isEmpty() || datasetRow < 0 || datasetRow >= ds_->recordCount())
        return QString();
    const int f = ds_->fieldIndex(request.kindColumn);
    // A kind column that the query does not return gives an empty kind instead of failing.
    return f < 0 ? QString() : ds_->valueAt(datasetRow, f).toString();
}

int TfrmSelect2::entryColumn() const
{
    const int c = model()->columnOf(request.pinyinColumn);
    // Column 1 is used when the pinyin column is not in the grid.
    return c >= 0 ? c : firstColumn();
}

int TfrmSelect2::firstColumn() const { return 1; }

void TfrmSelect2::showEvent(QShowEvent* event)
{
    const PickRequest& r = request;
    btnAdd->setVisible(PickOffersChartEditor(r));
    if (listKey_ != QStringList{r.database, r.query, r.param1, r.param2})
        loadList();
    Select2Memory& m = pickers_.select2;
    // The kind of the row ds_ is positioned on is compared with the saved memory; a null ds_
    // passes -1, which kindOfRow turns into an empty kind.
    if (Select2MemoryStale(m, r, kindOfRow(ds_ ? ds_->recNo() : -1)))
        ForgetSelect2Memory(m);
    {
        // Blocking textChanged stops applyFilter from running on the restored text here; it runs
        // once, explicitly, just below.
        const QSignalBlocker quiet(edtInput);
        edtInput->setText(m.filterText);
    }
    applyFilter();
    PickDialog::showEvent(event);
    focusInput();
    showRows(m.topRow, m.currentRow);
    // No guided demonstration exists yet that could be running.
    if (TakeFirstUseHint(session_.app.settingsFile(), QStringLiteral("First_select_fz"), false))
        showHelpInRed();
}

void TfrmSelect2::remember(int datasetRow)
{
    Select2Memory& m = pickers_.select2;
    m.database = request.database;
    m.contextKey = request.contextKey;
    m.kind = kindOfRow(datasetRow);
    m.filterText = edtInput->text();
    m.topRow = topRow();
    m.currentRow = currentRow();
}

void TfrmSelect2::addClicked()
{
    if (!OpenChartEditor(pickers_, session_, this, request.accountSetName))
        return;
    Q_EMIT auxiliaryAccountsMayHaveChanged();
    // The editor may have added the very row the user is looking for; the typed filter stays.
    loadList();
    focusInput();
}

} // namespace korvel
