#pragma once
// 科目借贷余一览表: per account (or account and auxiliary account) of one month the year opening,
// the month's and the year's movements and the month-end balance; the grid's columns and cell
// texts, the column totals, the account filter and the drill-down into the detail ledger.
// Figures are kept in cents (quantities in ten-thousandths), so that every total and every
// figure derived from them adds up to the cells shown.
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace korvel {

enum class BalanceCategory { General, Detail, Aux }; // 总帐科目, 明细科目, 辅助科目 (the default)

// The radio-button texts, in the order of the enum.
QStringList BalanceCategoryNames();

// The figures of a row, in the order of the grid's amount columns.
enum BalanceFigure { BfOpening, BfDebitMonth, BfCreditMonth, BfDebitYear, BfCreditYear, BfClosing, kBalanceFigures };

struct BalanceRow {
    QString code, name, auxName;
    qint64 auxId = 0;           // fzdm1; 0 in the account categories
    int direction = 0;          // 0 debit, 1 credit
    bool hasChildren = false;   // a level-1 account with sub-accounts (总帐科目)
    std::array<qint64, kBalanceFigures> cents{};  // balances signed to the direction
    std::array<qint64, kBalanceFigures> units{};  // quantities (辅助科目 only), 1/10000
};

struct BalanceList {
    BalanceCategory category = BalanceCategory::Aux;
    int year = 0, month = 0;
    bool sortByAux = false;
    std::vector<BalanceRow> rows;  // as the query gave them
    std::vector<int> shown;        // indexes into rows: all of them, or those the filter lets through
};

// Runs the category's stored query (JDY_YM_kmzz2, JDY_YM_kmmx2 or JDY_YM_Kmfz6) on the file for the
// month, over every account; in the auxiliary category optionally ordered by auxiliary-account
// name, then code. Throws DbError: a failure is never an empty list.
BalanceList LoadBalanceList(const QString& file, BalanceCategory category, int year, int month, bool sortByAux);

// The level-1 accounts that have sub-accounts: their rows drill down into a rolled-up ledger.
// Throws DbError.
QSet<QString> LevelOneParents(const QString& file);

// The grid: 17 columns, 35-pixel rows.
inline constexpr int kBalanceColumns = 17;
inline constexpr int kBalanceRowHeight = 35;
enum BalanceColumn {
    BlRowNo, BlCode, BlName, BlAux, BlDirection, BlOpening, BlDebitMonth, BlCreditMonth, BlDebitYear, BlCreditYear,
    BlClosing, BlQtyOpening, BlQtyDebitMonth, BlQtyCreditMonth, BlQtyDebitYear, BlQtyCreditYear, BlQtyClosing
};
QStringList BalanceListHeaders();
// 0 when the column is hidden in this category with the quantity check box as given.
int BalanceListColumnWidth(int column, BalanceCategory category, bool quantities);
bool BalanceListColumnLeftAligned(int column);
// Columns that stay in place while the grid scrolls sideways: with "锁定科目列" the row number,
// code, name and (auxiliary category) auxiliary name, else the row number alone.
int BalanceListFrozenColumns(BalanceCategory category, bool lockAccounts);

// A cell of shown row r: the figures only when not 0, amounts "%12.2n", quantities "%14.4n".
QString BalanceListCell(const BalanceList& list, int r, int column);
const BalanceRow& BalanceShownRow(const BalanceList& list, int r);

// Column totals over the shown rows, in cents: the year opening and the month-end balance split by
// the rows' direction, the four movements summed.
struct BalanceTotals {
    qint64 openingDebit = 0, openingCredit = 0, closingDebit = 0, closingCredit = 0;
    qint64 debitMonth = 0, creditMonth = 0, debitYear = 0, creditYear = 0;
};
BalanceTotals BalanceListSum(const BalanceList& list);
// The totals line for a click on a column: "本列借方合计=…\n本列贷方合计=…" for 年初余额 and 月末余额,
// "本列合计=…" for the movements, empty for the others.
QString BalanceTotalText(const BalanceTotals& t, int column);

// The account filter ("科目过滤").
inline const QString kFilterTooFewRows = QStringLiteral("没有数据或数据太少！");
inline const QString kFilterTooLong = QStringLiteral("勾选了太多的科目，无法过滤！");
// Whether the filter may be offered: more than two shown rows.
bool BalanceFilterAllowed(const BalanceList& list);
struct BalanceFilterChoice {
    QString code, text;  // text: the code padded to 20 characters, then the name
};
// Every account of the result once, by code.
std::vector<BalanceFilterChoice> BalanceFilterChoices(const BalanceList& list);
// Shows only the rows of the ticked codes; nothing ticked shows every row again. A choice whose
// filter would run to 800 characters or more (one term "(科目代码 = 'code')" per code, or
// "(kjdm = 'code')" in the auxiliary category, joined by " or ") is refused: false, and the list
// stays as it was.
bool ApplyBalanceFilter(BalanceList& list, const QStringList& codes);

// What a double click on a shown row opens: the detail ledger of the account, or of the auxiliary
// account when the click is on the auxiliary column of the auxiliary category (found by its id,
// never by its name). Nothing for a row without code.
struct LedgerDrillDown {
    QString code, name;
    qint64 auxId = 0;  // 0: the account's ledger over all its auxiliary accounts
    QString auxName;
    int year = 0, month = 0;
    bool rolledUp = false;  // a level-1 account with sub-accounts: its ledger totalled over them
};
std::optional<LedgerDrillDown> BalanceDrillDown(const BalanceList& list, int r, int column);

} // namespace korvel
