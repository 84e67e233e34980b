#pragma once
// A voucher as the entry grid holds it: one row of 25 text cells per line, and the rules that
// read a row without a grid (whether a side is complete, what a typed code picks, what Space
// does in an amount cell).
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace korvel {

// The cells of one grid row. Empty cells of the numeric columns count as "0".
enum VoucherColumn {
    kColRowNo = 0,
    kColZy = 1,        // summary
    kColKjmc = 2,      // account name
    kColFzmc = 3,      // auxiliary account name
    kColJfje = 4,      // debit amount
    kColDfje = 5,      // credit amount
    kColKjdm = 6,      // account code
    kColSx = 7,        // the account's current property
    kColFzdm1 = 8,     // auxiliary account id
    kColFzsx = 9,      // the auxiliary account's current currency flag
    kColFzdm2 = 10,    // counterpart unit id
    kColQtxx1 = 11,    // bill type
    kColQtxx2 = 12,    // bill number
    kColJfsl = 13,
    kColJfdj = 14,
    kColDfsl = 15,
    kColDfdj = 16,
    kColBz = 17,       // "1": adjustment line
    kColId = 18,       // id of the stored line; empty for a new one
    kColModified = 19, // "*" once changed
    kColFzmc2 = 20,    // counterpart unit's name
    kColKjsxStored = 21,
    kColFzsxStored = 22,
    kColLb = 23,       // the account's category
    kColFx = 24,       // the account's direction
    kVoucherColumns = 25
};

struct VoucherLineCells {
    std::array<QString, kVoucherColumns> cells;
    QString& operator[](int column) { return cells[size_t(column)]; }
    const QString& operator[](int column) const { return cells[size_t(column)]; }
    // The cell as the rules read it: "0" for an empty numeric cell.
    QString text(int column) const;
    // The cell as a number (0 when empty or unparsable).
    double number(int column) const;
    bool modified() const { return cells[kColModified] == QLatin1String("*"); }
    void markModified() { cells[kColModified] = QStringLiteral("*"); }
};
using VoucherGrid = std::vector<VoucherLineCells>;

// Goods and fixed-asset cost (4, 14), journal (2) or a foreign-currency auxiliary account.
bool NeedsLineData(const VoucherLineCells& row);
// Whether the row's column (1–5) holds all it needs: the account, its auxiliary account, or
// the extra data of the debit (4) or credit (5) side.
bool LineSideComplete(const VoucherLineCells& row, int column);

// Debit and credit totals in cents: each cell rounded to the cent, unparsable cells 0.
struct VoucherTotals {
    long long debitCents = 0, creditCents = 0;
    bool balanced() const { return debitCents == creditCents; }
};
VoucherTotals SumVoucher(const VoucherGrid& grid);

// One last-level account as the entry window keeps it for typed codes and the picker's choice.
struct PostingAccount {
    QString dm, py, wb, mc;
    int lb = 0, fx = 0, sx = 0;
};
// The last-level accounts of an account set, in code order. Throws DbError.
std::vector<PostingAccount> ReadPostingAccounts(const QString& file);
// The account a typed text names: its first 20 bytes, trimmed and lower-cased, equal to a code,
// pinyin or wubi code, in the list's order. None when nothing matches or the text begins with a
// Chinese character (the picker is for names).
const PostingAccount* FindTypedAccount(const std::vector<PostingAccount>& accounts, const QString& typed);

// Puts an account on a row: columns 2–17 and 20–24 are cleared (amounts and auxiliary data
// too), then code, property (current and stored), category, direction and name are set, and
// the row is marked modified.
void PutAccount(VoucherLineCells& row, const PostingAccount& account);
// Puts an auxiliary account on a row: id, currency flag (current and stored) and name; the
// counterpart, bill data, quantities, prices and adjustment flag are cleared; marked modified.
void PutAuxiliaryAccount(VoucherLineCells& row, qint64 id, const QString& name, int sx);
// The row's auxiliary data reset (when its stored property was dropped from the account).
void ResetAuxiliaryData(VoucherLineCells& row);

// Space in an amount cell (4 or 5): an amount on this side with 0 on the other moves to the
// other side with its quantity and price; both sides 0 take the balancing amount on this side
// (column 4: credit − debit total, column 5: debit − credit). Returns the column the cursor
// goes to; nothing when the key does nothing (both sides hold amounts). Marks the row.
std::optional<int> SpaceInAmount(VoucherLineCells& row, int column, const VoucherTotals& totals);

// Before a row is appended: the first row (0-based) that has a name without a code or no
// account at all, with its message; nothing when every row is fine.
struct RowProblem {
    int row = -1;
    QString message;
};
std::optional<RowProblem> CheckRowsBeforeAppend(const VoucherGrid& grid);
// Appends a row after `current` has been left: it takes that row's summary and the modified
// marker; rows are numbered 1, 2, … again. Returns the new row's index.
int AppendVoucherRow(VoucherGrid& grid, int current);
// Writes the row numbers 1, 2, … into column 0.
void NumberVoucherRows(VoucherGrid& grid);

// The balancing form of a number in cells and messages: the shortest decimal text.
QString CellNumber(double value);

} // namespace korvel
