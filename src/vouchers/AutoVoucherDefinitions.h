#pragma once
// The definitions of the automatic period-end vouchers (pzAutoMcGL2 heads, pzAutoDyGL2 lines) as
// the settings windows keep them: the list with its texts, one definition with its lines, and
// saving, deleting and re-ordering them, each write in one transaction.
#include "foundation/AppContext.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace korvel {

// The four kinds of definition, as LB stores them (its first character).
enum AutoVoucherType { kAutoUserDefined = 0, kAutoCostOfSales = 1, kAutoCarryForward = 2, kAutoDepreciation = 3 };

// Names as the list shows them; out-of-range values give "".
QString AutoVoucherTypeName(int type);     // "自定义类", "商品销售成本结转类", "通用结转类", "计提折旧类"
QString AutoVoucherWhenName(int iWhen);    // "每月末", "每季度末", "年末", "暂停"
QString AutoVoucherAmountName(int toUseYe);  // "余额", "发生额", "上月余额"

// One row of the list, in generation order (xh, LB, bh).
struct AutoVoucherListRow {
    qint64 id = 0;
    int xh = 0, bh = 0, type = -1, iWhen = 0;
    QString typeName, zy0, whenName;
    QString amountName;  // 结转内容: carry-forwards only
    QString target;      // 结转到: toKjdm + " 的借方"/" 的贷方", carry-forwards only
};
// Throws DbError.
std::vector<AutoVoucherListRow> ReadAutoVoucherList(const QString& file);

// A user-defined voucher's line as the editor's grid holds it.
struct AutoVoucherLine {
    QString zy, kjdm;
    qint64 fzdm1 = 0;
    QString jfje, dfje;  // a number, "?" + formula, or "平衡数"
    bool operator==(const AutoVoucherLine&) const = default;
};

// One definition. Choices not made are -1.
struct AutoVoucherDefinition {
    qint64 id = 0;  // 0: not stored yet
    int bh = 0;
    int type = -1;
    QString zy0;
    int fjs = 0;
    int iWhen = 0;
    // user-defined: the grid's rows, empty ones included
    std::vector<AutoVoucherLine> lines;
    // cost of sales: inventory, revenue and cost accounts; unit price 0 moving average, 1 last month's
    QString kmSp, kmSr, kmCb;
    int kmDj = 0;
    // carry-forward: the from-accounts, the receiving account, its side and what is carried
    QStringList fromKjdm;
    QString toKjdm;
    int toKjfx = -1, toUseYe = -1;
    // depreciation: bz "0", assets as they stood at the end of the previous month
    bool assetsOfLastMonth = true;
};

// The definition with bh, lines in their order; nothing when there is none. Throws DbError.
std::optional<AutoVoucherDefinition> ReadAutoVoucherDefinition(const QString& file, int bh);

// A last-level account as the editor's lists offer it.
struct AutoVoucherAccount {
    QString dm, mc;
    int lb = 0, sx = 0;
};
// The last-level accounts in code order. Throws DbError.
std::vector<AutoVoucherAccount> ReadAutoVoucherAccounts(const QString& file);
// The names of the auxiliary accounts by id. Throws DbError.
QHash<qint64, QString> ReadAuxiliaryNames(const QString& file);
// "code padded to 20 characters" + name: how the editor's account lists show one.
QString AutoVoucherAccountText(const AutoVoucherAccount& a);

// The line the carry-forward panel previews: "　借：" + to + "　　贷：(左侧打勾的转出方科目)" or the
// other way round; empty while no side is chosen.
QString CarryForwardPreview(const QString& toAccountText, int toKjfx);

struct AutoVoucherSaveOutcome {
    bool saved = false;
    int row = 0;  // user-defined: the 1-based grid row a refusal names, 0 for none
};

// 保存: right 30/41, then the checks in their order, each refusal said through s.prompt and
// nothing written; then one transaction that adds the definition (xh 0, bh the highest + 1) or,
// when d.id is set, rewrites its head and replaces its lines; "保存成功！" after the commit, or
// "保存失败！" with nothing changed. The kept rows of a user-defined grid are those up to the last
// row with an account and a formula; an empty line summary stores the voucher summary. On success
// d carries the stored id and bh.
AutoVoucherSaveOutcome SaveAutoVoucherDefinition(const Session& s, const QString& file, AutoVoucherDefinition& d);

class Connection;
// Why the definition as stored could not be saved as it stands (the first of the checks 保存 makes);
// empty when it could. Throws DbError.
QString AutoVoucherDefinitionFault(const Connection& c, const AutoVoucherDefinition& d);

// 删除: right 30/42, the question naming the summary, then the head and its lines in one
// transaction, "删除成功！". False when refused, not confirmed or failed (said).
bool DeleteAutoVoucherDefinition(const Session& s, const QString& file, qint64 id, int bh, const QString& zy0);

// 保存排序: xh = 1, 2, … in the order of the ids given, in one transaction, "新的排序已生效。".
bool SaveAutoVoucherOrder(const Session& s, const QString& file, const std::vector<qint64>& idsInOrder);

} // namespace korvel
