#pragma once
// Editing the chart of accounts: adding, modifying and deleting accounts and changing their
// properties, with the moves of voucher lines (pzGL) and opening rows (yeGL) that keep the
// postings on codes the chart holds. Every change that writes more than one row runs in one transaction; "成功" is said
// only after the commit, and on any failure nothing is written and "更新失败！原因如下：\n\n" +
// the reason is shown. Rights are checked by the caller (the window or korvel-cli).
#include "basics/ChartRules.h"
#include "database/MyDBUtils.h"
#include "foundation/AppContext.h"

#include <QStringList>
#include <functional>
#include <optional>

namespace korvel {

enum class ChartDialogMode { Add = 0, Modify = 2 };

// Whether voucher lines or opening rows carry the code. mode 0: the code itself; 1: its parent
// (by kjgs when given, else the longest code of the chart that begins the code); -1: its
// descendants only; -2: the code and its descendants. Throws DbError.
bool IsAccountUsed(Connection& c, const QString& code, int mode, const QString& kjgs = QString());

// Leaf flags (mj): an account is a leaf unless another code begins with its code and is longer.
// Only rows whose flag changes are written; each is added to changed as "code mj=0|1". They run
// on the caller's connection, inside its transaction. Throw DbError.
void RefreshLeafFlag(Connection& c, const QString& code, QStringList* changed = nullptr);
// Every account under the level-1 ancestor top (top itself included).
void RefreshLeafFlagsUnder(Connection& c, const QString& top, QStringList* changed = nullptr);
// Every account of the chart.
void RefreshAllLeafFlags(Connection& c, QStringList* changed = nullptr);

// How the editing asks what needs more than yes or no; yes/no confirmations go through
// Session::prompt. An empty function answers no / nothing.
struct ChartQuestions {
    // TfrmJcKm2S_addNextKjdm: adding under a used account moves its data into the new account.
    std::function<bool(const QString& title)> confirmMoveToChild;
    // TfrmJcKm2S_sel1FzID: the auxiliary account (id) earlier rows of a used account land on;
    // choices: "select id,bh,mc,sx from fzkmGL where <kind> order by mc".
    std::function<std::optional<qint64>(const QString& title, const Dataset& choices)> chooseAuxAccount;
};

// What a change did, for the window's help panel and the command line.
struct ChartChangeReport {
    int movedPzGL = 0, movedYeGL = 0, deletedAccounts = 0;
    QStringList leafFlagsChanged;  // "code mj=0|1"
    QStringList notes;             // rows rewritten, auxiliary accounts moved, cards to review …
};

// The help panel's note after an added or changed code.
QString ChartCodeChangeNote();

// "保存" of the account dialog. old: the row as it was when the dialog opened (ignored when adding);
// edited: the dialog's values. On success savedCode is the code written and the success message
// has been shown (after the commit); on failure or refusal its message has been shown and false
// is returned with nothing written.
bool SaveAccount(const Session& s, const AccountSetContext& set, ChartDialogMode mode, const ChartAccount& old,
                 const ChartAccount& edited, const ChartQuestions& q, ChartChangeReport* report, QString* savedCode);

// "删除": confirmation, the move of a used only child's rows back to its parent, the delete of the
// account and its subtree, the parent's leaf flag, the dedications (flMC) to removed codes.
bool DeleteAccount(const Session& s, const AccountSetContext& set, const QString& code, ChartChangeReport* report);

// The stored row of a code; nullopt when the chart has none. Throws DbError.
std::optional<ChartAccount> ReadAccount(Connection& c, const QString& code);

// The chart as the editor shows it: "select * from kjkmGL order by dm" (codes compared as text).
// False (rows empty) when it cannot be read.
bool ReadChart(DatasetVar& rows, const QString& file);
// The rows (indexes into rows) whose dm, py, wb or mc holds the trimmed text; all for an empty text.
std::vector<int> FilterChart(const Dataset& rows, const QString& text);

} // namespace korvel
