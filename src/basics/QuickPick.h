#pragma once
// What the quick-pick dialogs decide, without the windows: the request a caller fills, the
// filter on the typed text, the remembered state between picks, the list model shown in the
// grid and the first-use hint.
#include "database/MyDBUtils.h"
#include "foundation/AppContext.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <functional>
#include <vector>

class QWidget;

namespace korvel {

class Prompt;

// What a caller hands to the generic picker (TfrmSelect2) before showing it.
struct PickRequest {
    QString database;        // account-set file or "cwSys.mdb"
    QString query;           // SQL text, stored-query names used as tables
    QString param1, param2;  // values ?1 and ?2 of the query; empty when it has none
    QString codeColumn;      // shown as 代码 and identifying the chosen row; empty: no codes
    QString pinyinColumn = QStringLiteral("py");
    QString wubiColumn = QStringLiteral("wb");
    QString nameColumn = QStringLiteral("mc");
    QString propertyColumn;  // shown as 属性 when set
    QString kindColumn;      // shown as 类别 when set; its value is remembered with the pick
    QString contextKey;      // the calling place: "pzsr_zy", "pzsr_fz", "pzsr_rjz", "fzkm_zj", "other"
    QString accountSetName;  // account set whose chart editor the 增加 button opens
};

// Whether the picker offers 增加 (the chart editor): only for lists of auxiliary accounts.
bool PickOffersChartEditor(const PickRequest& r);

// Whether a row passes: one of its texts holds the typed text (trimmed), without regard to
// case. Every row passes an empty text. "%" and "_" are plain characters.
bool PickTextMatches(const QString& typed, const QStringList& texts);

// The searched texts of a list, folded once, so that filtering on every keystroke stays quick.
class PickFilter {
public:
    PickFilter() = default;
    // columns: the searched columns; empty names and columns the rows lack are left out.
    PickFilter(const Dataset& rows, const QStringList& columns);
    int rowCount() const { return rows_; }
    // The rows that pass, in their order.
    std::vector<int> matching(const QString& typed) const;

private:
    int rows_ = 0;
    int width_ = 0;
    std::vector<QString> folded_;  // row-major: width_ texts per row
};

// State the generic picker keeps between picks: a new pick for the same list starts from the
// last filter and cursor.
struct Select2Memory {
    QString database, contextKey, kind, filterText;
    int topRow = 0, currentRow = 0;  // grid rows, 0-based
};
// Whether the memory does not belong to this request: another database or context or, for
// the voucher line's auxiliary account ("pzsr_fz"), a list of another kind (listKind: the kind
// value of the list's current row).
bool Select2MemoryStale(const Select2Memory& m, const PickRequest& r, const QString& listKind);
// Clears filter and kind and puts the rows back on the first.
void ForgetSelect2Memory(Select2Memory& m);

// State of the account picker: rows of the last pick, and whether the chart is to be read again
// (set by callers whenever it may have changed: another account set, the chart editor run).
struct SelectKmMemory {
    int topRow = 0, currentRow = 0;
    bool reload = true;
};

// The account picker's list: the last-level accounts of the account set's database with their
// codes, names and properties. False when the chart cannot be read; rows is then empty.
bool ReadAccountsToPick(DatasetVar& rows, const QString& database);
// What the account picker says then.
QString ChartUnreadableMessage(const QString& database);

// The picker's first-use help: shown while the cw.ini key of [First] is absent and no guided
// demonstration runs; true means show it now, and the key has been written "1".
bool TakeFirstUseHint(const QString& iniFile, const QString& key, bool demonstrationRunning);

inline const QString kPickInputHint =
    QStringLiteral("←在此输入拼音码、或五笔码、或代码、或名称之一部分；回车确认，ESC 取消");
QString SelectKmHelpText();
QString Select2HelpText();

// The "增加" buttons of the pickers open the chart-of-accounts editor for an account set
// through this one seam; it returns whether the editor ran (the lists may then have changed).
using ChartEditorOpener = std::function<bool(const Session& session, QWidget* parent, const QString& accountSetName)>;

// What the pick dialogs keep from one pick to the next, and the way to the chart editor: one per
// session, owned by whoever opens the pickers (the shell; a test its own).
struct PickerState {
    Select2Memory select2;
    SelectKmMemory selectKm;
    ChartEditorOpener chartEditor;  // set by whoever registers the editor
};
// Runs the state's chart editor; without one, says that the function is not available yet.
bool OpenChartEditor(const PickerState& state, const Session& session, QWidget* parent, const QString& accountSetName);

// One column of a pick grid: its title, width in pixels and field, or the row number.
struct PickColumn {
    QString title;
    int width = 60;
    QString field;
    bool rowNumber = false;
};

// The filtered rows of a dataset as the pick grid shows them. The row-number column is neither
// enabled nor selectable, so the cursor never rests on it.
class PickListModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    void setColumns(const std::vector<PickColumn>& columns);
    const std::vector<PickColumn>& columns() const { return columns_; }
    // Shows these rows of the dataset (nullptr: none).
    void setRows(const Dataset* source, std::vector<int> rows);
    int datasetRow(int gridRow) const;
    // The grid column of a field; -1 when not shown.
    int columnOf(const QString& field) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    const Dataset* source_ = nullptr;
    std::vector<PickColumn> columns_;
    std::vector<int> fieldIndex_;  // per column: the dataset field, -1 for none
    std::vector<int> rows_;
};

} // namespace korvel
