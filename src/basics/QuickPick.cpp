/*
 * Holds the rules of the pick dialogs that need no window. Typed text filters rows by a
 * case-folded substring search. PickTextMatches folds one row's texts on each call, while
 * PickFilter folds every searched cell of a dataset once; both test through anyHolds.
 * PickListModel shows the record indices returned by matching as grid rows, after setColumns has
 * fixed the columns. Select2Memory decides whether the last filter and cursor can be reused, and
 * TakeFirstUseHint records in the ini file that the help has been shown.
 */
#include "basics/QuickPick.h"

#include "frame/Navigation.h"

#include "foundation/Prompt.h"
#include "foundation/Settings.h"

#include <QFileInfo>

namespace korvel {

namespace {

// The rule of PickTextMatches on texts folded before: t is the typed text trimmed and folded.
bool anyHolds(const QString& t, const QString* folded, int n)
{
    // An empty typed text lets every row through; otherwise a row passes when any folded text
    // contains it as a plain substring.
    if (t.isEmpty())
        return true;
    for (int k = 0; k < n; ++k)
        if (folded[k].contains(t))
            return true;
    return false;
}

} // namespace

bool PickOffersChartEditor(const PickRequest& r)
{
    // Decided from the query text alone: any query naming fzkmGL, in any case, gets the 增加 button.
    return r.query.contains(QStringLiteral("fzkmGL"), Qt::CaseInsensitive);
}

bool PickTextMatches(const QString& typed, const QStringList& texts)
{
    QStringList folded;
    // Folds every text on each call; to filter a whole list on each keystroke, PickFilter keeps
    // the folded texts instead.
    for (const QString& s : texts)
        folded << s.toCaseFolded();
    return anyHolds(typed.trimmed().toCaseFolded(), folded.constData(), static_cast<int>(folded.size()));
}

PickFilter::PickFilter(const Dataset& rows, const QStringList& columns)
{
    std::vector<int> fields;
    for (const QString& c : columns)
        if (!c.isEmpty() && rows.hasField(c))
            fields.push_back(rows.fieldIndex(c));
    rows_ = rows.recordCount();
    width_ = static_cast<int>(fields.size());
    folded_.reserve(static_cast<size_t>(rows_) * width_);
    for (int r = 0; r < rows_; ++r)
        for (int f : fields)
            folded_.push_back(rows.valueAt(r, f).toString().toCaseFolded());
}

std::vector<int> PickFilter::matching(const QString& typed) const
{
    std::vector<int> out;
    out.reserve(rows_);
    // Trimmed and folded once per call rather than once per row.
    const QString t = typed.trimmed().toCaseFolded();
    for (int r = 0; r < rows_; ++r)
        if (anyHolds(t, folded_.data() + static_cast<size_t>(r) * width_, width_))
            out.push_back(r);
    return out;
}

bool Select2MemoryStale(const Select2Memory& m, const PickRequest& r, const QString& listKind)
{
    if (m.database != r.database || m.contextKey != r.contextKey)
        return true;
    // For the voucher line's auxiliary account, a changed kind alone makes the memory stale, even
    // for the same database and context.
    return r.contextKey == QLatin1String("pzsr_fz") && m.kind != listKind;
}

void ForgetSelect2Memory(Select2Memory& m)
{
    m.filterText.clear();
    m.kind.clear();
    m.topRow = 0;
    m.currentRow = 0;
}

bool ReadAccountsToPick(DatasetVar& rows, const QString& database)
{
    return OpenQuery(rows, database, QStringLiteral("select * from kjkmEndALL_sx"));
}

QString ChartUnreadableMessage(const QString& database)
{
    // Only the file name, without its directory, appears in the message.
    return QStringLiteral("无法读取科目表(") + QFileInfo(database).fileName() + QStringLiteral(")！");
}

bool TakeFirstUseHint(const QString& ini, const QString& key, bool demonstrationRunning)
{
    // During a demonstration the key is neither checked nor written, so the hint still appears on
    // the first use outside it.
    if (demonstrationRunning || SettingExists(ini, QStringLiteral("First"), key))
        return false;
    // The key is written before true is returned, so each key's hint is shown once per ini file.
    WriteSetting(ini, QStringLiteral("First"), key, QStringLiteral("1"));
    return true;
}

QString SelectKmHelpText()
{
    return QStringLiteral(" ● 你可以在输入框中输入与[名称]栏对应的拼音码、五笔码、代码。\n"
                          "    系统将自动过滤，以便快速选择。    \n"
                          " ● 拼音码由[名称]中每个汉字的拼音的第一个字符组成，    \n"
                          "    如：北京的拼音码为 BJ。五笔码亦类似。\n"
                          " ● 可以使用 ↑、↓、PgUp、PgDn键来移动。\n"
                          " ● 回车即确认，Esc即取消。");
}

QString Select2HelpText()
{
    return QStringLiteral(" ● 你可以在输入框中输入与[名称]栏对应的拼音码、五笔码、\n"
                          "    代码(如果有的话)。系统将自动过滤，以便快速选择。    \n"
                          " ● 拼音码由[名称]中每个汉字的拼音的第一个字符组成，    \n"
                          "    如：北京的拼音码为 BJ。五笔码亦类似。\n"
                          " ● 可以使用 ↑、↓、PgUp、PgDn键来移动。\n"
                          " ● 回车即确认，Esc即取消。");
}

bool OpenChartEditor(const PickerState& state, const Session& session, QWidget* parent, const QString& accountSetName)
{
    if (state.chartEditor)
        return state.chartEditor(session, parent, accountSetName);
    // Without a registered opener the user is told the function is not available, and false
    // reports that nothing ran.
    ShowMessage(session.prompt, kNotBuiltMessage);
    return false;
}

void PickListModel::setColumns(const std::vector<PickColumn>& columns)
{
    beginResetModel();
    columns_ = columns;
    // The field indices belonged to the old columns, so the rows and source are dropped too;
    // setRows must follow before the grid shows data.
    fieldIndex_.assign(columns_.size(), -1);
    rows_.clear();
    source_ = nullptr;
    endResetModel();
}

void PickListModel::setRows(const Dataset* source, std::vector<int> rows)
{
    beginResetModel();
    source_ = source;
    // A null source empties the rows, whatever list is given. The dataset is only pointed to, so
    // it has to stay alive while the model shows it.
    rows_ = source ? std::move(rows) : std::vector<int>();
    for (size_t c = 0; c < columns_.size(); ++c)
        fieldIndex_[c] = source && !columns_[c].rowNumber && !columns_[c].field.isEmpty()
            ? source->fieldIndex(columns_[c].field) : -1;
    endResetModel();
}

int PickListModel::datasetRow(int gridRow) const
{
    // Maps a grid row to its dataset record; -1 outside the shown rows.
    return gridRow >= 0 && gridRow < static_cast<int>(rows_.size()) ? rows_[gridRow] : -1;
}

int PickListModel::columnOf(const QString& field) const
{
    for (size_t c = 0; c < columns_.size(); ++c)
        if (!field.isEmpty() && !columns_[c].rowNumber && columns_[c].field.compare(field, Qt::CaseInsensitive) == 0)
            return static_cast<int>(c);
    return -1;
}

int PickListModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: items have no children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int PickListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant PickListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !source_ || role != Qt::DisplayRole)
        return QVariant();
    const size_t c = static_cast<size_t>(index.column());
    if (columns_[c].rowNumber)
        return index.row() + 1;
    const int f = fieldIndex_[c];
    // Every value is shown as text, and only the display role returns data.
    return f < 0 ? QVariant() : QVariant(source_->valueAt(rows_[index.row()], f).toString());
}

QVariant PickListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= static_cast<int>(columns_.size()))
        return QVariant();
    if (role == Qt::DisplayRole)
        return columns_[section].title;
    // Headers are centred; vertical headers return nothing.
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignCenter);
    return QVariant();
}

Qt::ItemFlags PickListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || columns_[index.column()].rowNumber)
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace korvel
