#pragma once
// The list of a year's opening balances (初始余额表): its three views, the grid's columns, cell
// texts and the column totals.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace korvel {

enum class OpeningListView { General, Detail, Aux };  // 总帐科目, 明细科目, 辅助科目 (the default)

// The choice texts, in the order of the enum.
QStringList OpeningListViewNames();
// The stored query of a view: YE_NC_kmzz1, YE_NC_kmmx1 or YE_NC_kmfz1.
QString OpeningListQuery(OpeningListView view);

// One record of the view's query: column names as the query gives them, and the values.
struct OpeningListData {
    QStringList columns;
    std::vector<QVariantList> rows;
};
// Runs the view's query with "0", "z" and the year on the file; throws DbError.
OpeningListData LoadOpeningList(const QString& file, OpeningListView view, int year);

// The grid: 14 columns, 30-pixel rows.
inline constexpr int kOpeningListColumns = 14;
inline constexpr int kOpeningListRowHeight = 30;
enum OpeningListColumn {
    OlRowNo, OlYear, OlCode, OlName, OlAuxName, OlDirection, OlNcJE, OlNcSL, OlJfjeLJ, OlDfjeLJ, OlJE, OlJfslLJ,
    OlDfslLJ, OlSL
};
// The heads are also the column names the opening-balance import reads, so an exported 辅助科目
// view with the month columns can be imported again.
QStringList OpeningListHeaders();
// Width of a column; 0 when the column is hidden in this view with the check box as given.
int OpeningListColumnWidth(int column, OpeningListView view, bool showMonthColumns);
bool OpeningListColumnIsQuantity(int column);
// Columns 1 to 4 (年, code, name, auxiliary name) are left-aligned, the others centred.
bool OpeningListColumnLeftAligned(int column);

// The text of a cell (row: 0-based record): the figures only when non-zero, amounts "%12.2n" and
// quantities "%14.4n" (grouped by thousands).
QString OpeningListCell(const OpeningListData& data, OpeningListView view, int row, int column);

// Debit-normal and credit-normal year-opening and month-opening totals, accumulated debit and
// credit over all rows; each a sum of rounded cents.
struct OpeningListTotals {
    double ncDebit = 0, ncCredit = 0, jeDebit = 0, jeCredit = 0, jfLJ = 0, dfLJ = 0;
};
OpeningListTotals OpeningListSum(const OpeningListData& data);
// The totals line for a click on a column: "本列借方合计=…\n本列贷方合计=…" for 年初余额 and
// 月初余额, "本列合计=…" for the accumulations, empty for the others.
QString OpeningListTotalText(const OpeningListTotals& t, int column);

} // namespace korvel
