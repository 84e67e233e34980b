#pragma once
// Vouchers in the books (pzGL): reading one, numbering within a month, and the one writer of
// voucher lines — saving, deleting and moving numbers, each in one transaction.
#include "foundation/AppContext.h"
#include "vouchers/VoucherRules.h"

#include <optional>
#include <vector>

namespace korvel {

struct VoucherHeader {
    int year = 0, month = 0, day = 0, pzh = 0, fjs = 0;
    bool operator==(const VoucherHeader&) const = default;
};

struct VoucherPeople {
    QString zd, zg, jz, sh;  // maker, head, bookkeeper, auditor
};

// A voucher as read: header and people of its first line, its lines as grid rows (names, current
// properties, category and direction looked up; no modified marker), and a fingerprint of the
// stored lines that a save or delete compares to see whether someone else changed them since.
struct LoadedVoucher {
    VoucherHeader header;  // the number asked for even when it has no lines
    VoucherPeople people;
    bool isAuto = false;
    VoucherGrid grid;
    QString fingerprint;
    bool exists() const { return !grid.empty(); }
};

// entryOrder: lines by XhInPzh, id (run parameter PZOrder "0"), else by dfje, jfje, id.
// Throws DbError.
LoadedVoucher LoadVoucher(const QString& file, int year, int month, int pzh, bool entryOrder);
// Whether the lines are shown in entry order (cw.ini RunParams PZOrder "0", the default).
bool VoucherLinesInEntryOrder(const QString& settingsFile);

// The highest voucher number of a month, 0 when it has none. Throws DbError.
int HighestVoucherNumber(const QString& file, int year, int month);
// The number a new voucher is offered: current + 1 when current is not below the month's highest,
// current when the month has none or current lies below it (the caller asks about inserting).
int OfferedVoucherNumber(const QString& file, int year, int month, int current);

// The maker dialog's choice, when it was confirmed while modifying.
struct MakerChoice {
    bool refreshPeople = true;  // head, bookkeeper, auditor from the account set
    bool replaceMaker = true;   // maker becomes the current operator
};

// What a save is given: the header as typed, the lines, and what the window knows of the
// voucher being changed.
struct VoucherDraft {
    EditState state = EditState::Adding;
    VoucherHeader header;
    VoucherGrid grid;
    bool dirty = false;
    bool nextFreeNumber = false;  // adding: the number is the month's highest + 1, taken at write
    bool insertBefore = false;    // adding: numbers >= header.pzh move up by one in the same write
    LoadedVoucher loaded;         // modifying: the voucher as loaded
    std::optional<MakerChoice> maker;
};

// Why an automatic voucher is not changed by hand.
inline const QString kAutoNotChangeable = QStringLiteral(
    "本号凭证为系统自动产生的，不能修改！\n\n注：在运行[日常业务]-[期末处理]时，系统将：\n    1)自动删除这些自动产生的凭证，\n"
    "      同时重新产生新的自动凭证；\n    2)对自动凭证重新编号。");

enum class SaveResult {
    Saved,
    NothingChanged,  // "没有修改，不必保存！"
    Incomplete,      // a single row without account: "凭证不完整：只有一行，没有保存！"
    Refused,         // a rule, a question answered No, a right, or the database refused
};
struct SaveOutcome {
    SaveResult result = SaveResult::Refused;
    CellRef at;                // the offending cell of a refusal, when it has one
    QString message;           // the refusal as said
    int pzh = 0;               // the number written
    std::vector<qint64> ids;   // the ids of the lines, in grid order
};

// The save sequence: header checks and reminders, the rules, then one BEGIN IMMEDIATE
// transaction that re-tests the number, checks that the voucher as loaded is still as it was
// and that every code is a last-level account and every auxiliary account exists, moves later
// numbers up when inserting, and deletes, rewrites and appends the lines. Messages and questions
// go to s.prompt; success is not said (the caller reloads and says "保存成功！"). The grid's
// rewritten cells (rounding) are kept in draft.grid. Rights 52 (adding) and 55/56 (modifying)
// are checked here too.
SaveOutcome SaveVoucher(const Session& s, const AccountSetContext& set, VoucherDraft& draft);

// Fills the looked-up cells of rows given by code and ids (account name, property, category,
// direction; auxiliary and counterpart names and currency flag): for rows that do not come from
// the grid. The message naming the code or id that is not usable, empty when all are.
QString CompleteRowsFromCodes(const QString& file, VoucherGrid& grid);

enum class DeleteResult { Deleted, Cancelled, Refused, Empty };
// Deletes the voucher as loaded: right 53 (own) or 54 (another maker's), the question
// "确实要删除本笔凭证吗？", the reminder for an automatic voucher, then all its lines in one
// transaction (refused when they changed since loading), and "删除完毕！". Empty (after the
// question) when the number has no lines: the caller may offer to close the gap.
DeleteResult DeleteVoucher(const Session& s, const AccountSetContext& set, const LoadedVoucher& loaded);

// Moves the numbers >= pzh of a month up or down by one in one statement, and says
// "凭证号移动成功！" or "凭证号没有被移动！". Down is refused when number pzh has lines or is 1 with
// nothing to close. False when nothing moved.
bool ShiftVoucherNumbers(const Session& s, const QString& file, int year, int month, int pzh, bool up);

// One row of a month's voucher list.
struct VoucherSummary {
    int pzh = 0, day = 0, fjs = 0;
    QString firstSummary, maker;
    long long debitCents = 0, creditCents = 0;
    bool isAuto = false;
};
std::vector<VoucherSummary> ListVouchers(const QString& file, int year, int month);

} // namespace korvel
