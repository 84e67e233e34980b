/*
 * Reads, checks and writes the operator table urGL in the system database, and hashes and checks
 * passwords with libsodium. Most functions here load the whole table through LoadOperators, decide
 * on that normalized list, and only then run one insert, update or delete keyed by
 * lower(trim(bh)), so stored codes match whatever their case or padding. CheckLogin runs its
 * refusals in order and shows the first one; LogIn then copies the operator into AppContext, and
 * ConfirmPassword later checks against the hash kept there. New passwords and changed ones both go
 * through storedPassword, so an empty password is stored empty and a failed hash stores nothing.
 */
#include "frame/Operators.h"

#include "foundation/AppContext.h"
#include "foundation/Prompt.h"
#include "foundation/MyCheckInput.h"
#include "frame/Rights.h"
#include "database/MyDBUtils.h"

#include <sodium.h>

namespace korvel {

namespace {

// Whether any account set names this operator as the maker of a voucher.
bool isMakerOfVouchers(const Session& s, const QString& name)
{
    DatasetVar sets;
    // If the list of account sets cannot be read, the answer is "yes", so a rename is refused
    // rather than allowed blindly.
    if (!OpenQuery(sets, s.app.systemDb(), QStringLiteral("select dbname from ztGL")))
        return true;  // cannot tell: keep the name
    for (; !sets->eof(); sets->next()) {
        const QString db = sets->text(QStringLiteral("dbname")).trimmed();
        // Blank database names and account sets whose data file is not there are skipped, so they
        // can never block a rename.
        if (db.isEmpty() || !AccountSetDbExists(s.app.dataFile(db), nullptr))
            continue;
        // A count that fails (no value) also counts as "maker", for the same reason as above.
        // "limit 1" stops the query at the first voucher found.
        const auto n = CountRecords(db, QStringLiteral("select id from pzGL where zdRen = ?1 limit 1"), {name});
        if (!n || *n > 0)
            return true;
    }
    return false;
}

} // namespace

std::vector<Operator> LoadOperators(const Session& s, bool* readable, OperatorOrder order)
{
    std::vector<Operator> ops;
    DatasetVar ds;
    // With Code or Name, rows sort by their GBK bytes. rowid breaks ties, so equal keys keep table
    // order.
    const QString orderBy = order == OperatorOrder::Code ? QStringLiteral("bh collate gbk, rowid")
        : order == OperatorOrder::Name                   ? QStringLiteral("mc collate gbk, rowid")
                                                         : QStringLiteral("rowid");
    const bool ok = OpenQuery(ds, s.app.systemDb(), QStringLiteral("select * from urGL order by ") + orderBy);
    // readable is set before the early return, so callers can tell an unreadable table from an
    // empty one.
    if (readable)
        *readable = ok;
    if (!ok)
        return ops;
    // Codes and names are normalized on reading so they compare equal to normalized typed text. mm
    // is only trimmed, because it holds a hash.
    for (; !ds->eof(); ds->next())
        ops.push_back({NormalizeOperatorText(ds->text(QStringLiteral("bh"))),
                       NormalizeOperatorText(ds->text(QStringLiteral("mc"))),
                       ds->text(QStringLiteral("mm")).trimmed(), ds->boolean(QStringLiteral("IsAdmin")),
                       ds->text(QStringLiteral("qx"))});
    return ops;
}

std::optional<Operator> FindOperator(const std::vector<Operator>& ops, const QString& code)
{
    // The typed code is normalized the same way, so " ADM " finds the stored "adm". The first
    // match wins.
    const QString c = NormalizeOperatorText(code);
    for (const Operator& op : ops)
        if (op.bh == c)
            return op;
    return std::nullopt;
}

QString NormalizeOperatorText(const QString& typed) { return typed.trimmed().toLower(); }

// For example "  Secret12345 " becomes "secret1234".
QString NormalizePassword(const QString& typed) { return NormalizeOperatorText(typed).left(10); }

std::optional<QString> HashPassword(const QString& normalized)
{
    // An empty password gives an engaged empty string, which is kept apart from std::nullopt, the
    // failure result.
    if (normalized.isEmpty())
        return QString();
    if (sodium_init() < 0)
        return std::nullopt;
    const QByteArray pw = normalized.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // On success, out holds a NUL-terminated ASCII string that carries the algorithm, its limits
    // and the salt, so it verifies later on its own.
    if (crypto_pwhash_str(out, pw.constData(), pw.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        return std::nullopt;
    return QString::fromLatin1(out);
}

bool PasswordMatches(const QString& hash, const QString& normalized)
{
    // An empty hash means "no password": only an empty answer matches it.
    if (hash.isEmpty())
        return normalized.isEmpty();
    if (sodium_init() < 0)
        return false;
    const QByteArray h = hash.toLatin1();
    const QByteArray pw = normalized.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), pw.constData(), pw.size()) == 0;
}

std::optional<Operator> CheckLogin(const Session& s, const QString& code, const QString& password)
{
    bool readable = false;
    const auto ops = LoadOperators(s, &readable);
    // Unreadable is checked first, so a database failure never shows the "no operators" message.
    if (!readable) {
        ShowMessage(s.prompt, kOperatorsUnreadable);
        return std::nullopt;
    }
    if (ops.empty()) {
        ShowMessage(s.prompt, QStringLiteral("系统中没有操作员，请点击[操作员管理]增加。"));
        return std::nullopt;
    }
    if (NormalizeOperatorText(code).isEmpty()) {
        ShowMessage(s.prompt, QStringLiteral("请输入操作员代号。"));
        return std::nullopt;
    }
    // FindOperator normalizes the code itself, so the raw text is passed on.
    const auto op = FindOperator(ops, code);
    if (!op) {
        ShowMessage(s.prompt, QStringLiteral("没有该操作员！"));
        return std::nullopt;
    }
    // The password is normalized before checking, so case, padding and characters after the tenth
    // never matter.
    if (!PasswordMatches(op->mm, NormalizePassword(password))) {
        ShowMessage(s.prompt, QStringLiteral("密码错误！"));
        return std::nullopt;
    }
    return op;
}

void LogIn(const Session& s, const Operator& op)
{
    // No checks are made here; the caller must have passed CheckLogin. The hash is kept, not the
    // typed text, for ConfirmPassword.
    AppContext& ctx = s.app;
    ctx.userName = op.mc;
    ctx.userPasswordHash = op.mm;
    ctx.userIsAdmin = op.isAdmin;
    ctx.userRights = op.qx;
}

namespace {

// The one rule for every password that is stored: an empty one stays empty, any other must come
// back from the hasher as a non-empty hash.
std::optional<QString> storedPassword(const QString& typed, PasswordHasher hash)
{
    const QString normalized = NormalizePassword(typed);
    if (normalized.isEmpty())
        return QString();
    const auto h = hash(normalized);
    // A hasher that returns empty for a non-empty password is treated as a failure, so a password
    // can never end up stored as "none".
    if (!h || h->isEmpty())
        return std::nullopt;
    return h;
}

} // namespace

bool ChangePassword(const Session& s, const QString& code, const QString& newPassword, PasswordHasher hash)
{
    const auto mm = storedPassword(newPassword, hash);
    if (!mm)
        return false;
    // The code is matched on lower(trim(bh)), so rows stored with other case or spaces are still
    // found.
    return ExecuteCommand(s.app.systemDb(), QStringLiteral("update urGL set mm = ?1 where lower(trim(bh)) = ?2"), {*mm, NormalizeOperatorText(code)});
}

bool MayManageOperators(const Session& s, const QString& code, const QString& password)
{
    // An unreadable table is not an empty one: it opens nothing.
    bool readable = false;
    const auto ops = LoadOperators(s, &readable);
    if (!readable) {
        ShowMessage(s.prompt, kOperatorsUnreadable);
        return false;
    }
    // With zero operators, or one operator without a password, management opens with no login at
    // all. For example, a single "adm" with empty mm returns true whatever is typed.
    const bool anyPassword = std::any_of(ops.begin(), ops.end(), [](const Operator& o) { return !o.mm.isEmpty(); });
    if (ops.size() <= 1 && !anyPassword)
        return true;
    const auto op = CheckLogin(s, code, password);
    if (!op)
        return false;
    if (!op->isAdmin) {
        ShowMessage(s.prompt, QStringLiteral("对不起，您不是管理员身份，无法进入。\n\n注：是否管理员身份，可由具有管理员身份的操作员\n\n"
                                   "　　进入登录界面的【操作员管理】处查看。"));
        return false;
    }
    return true;
}

bool SaveOperator(const Session& s, const QString& originalCode, const QString& code, const QString& name, const QString& password,
                  const QString& passwordAgain, bool isAdmin, PasswordHasher hash)
{
    const QString bh = NormalizeOperatorText(code);
    const QString mc = NormalizeOperatorText(name);
    const bool adding = originalCode.isEmpty();
    if (bh.isEmpty() || mc.isEmpty()) {
        ShowMessage(s.prompt, QStringLiteral("代号与名称必须输入"));
        return false;
    }
    const QString none = QStringLiteral("-1");
    if (!CheckText(s.prompt, QStringLiteral("代号"), bh, KeyKind::Any, -1, -1, none, none)
        || !CheckText(s.prompt, QStringLiteral("名称"), mc, KeyKind::Any, -1, -1, none, none))
        return false;
    // The repeated password is checked only when adding, because a modification never changes mm
    // (see the update below).
    if (adding && NormalizePassword(password) != NormalizePassword(passwordAgain)) {
        ShowMessage(s.prompt, QStringLiteral("两次密码不符"));
        return false;
    }
    bool readable = false;
    const auto ops = LoadOperators(s, &readable);
    // When modifying, the original code must still exist, or nothing is saved.
    const auto self = adding ? std::nullopt : FindOperator(ops, originalCode);
    if (!readable || (!adding && !self)) {
        ShowMessage(s.prompt, QStringLiteral("保存失败！"));
        return false;
    }
    for (const Operator& o : ops) {
        // The operator being edited is skipped, so keeping his own code or name is not a
        // duplicate.
        if (self && o.bh == self->bh)
            continue;
        if (o.bh == bh || o.mc == mc) {
            ShowMessage(s.prompt, QStringLiteral("代号和名称不能与现有用户重复！"));
            return false;
        }
    }
    // Vouchers name their maker by name: renaming him would orphan them.
    if (self && self->mc != mc && isMakerOfVouchers(s, self->mc)) {
        ShowMessage(s.prompt, QStringLiteral("操作员【") + self->mc + QStringLiteral("】已在账套中填制了凭证，不能改名！"));
        return false;
    }
    const int admins = static_cast<int>(std::count_if(ops.begin(), ops.end(), [](const Operator& o) { return o.isAdmin; }));
    // The first operator of an empty table is forced to be an administrator. So is the only
    // administrator while he is edited, even with the box unticked.
    if (ops.empty() || (self && self->isAdmin && admins <= 1))
        isAdmin = true;
    // On modify this empty value is only a placeholder; the update below never writes mm.
    const auto mm = adding ? storedPassword(password, hash) : std::optional<QString>(QString());
    if (!mm) {
        ShowMessage(s.prompt, QStringLiteral("保存失败！密码无法加密。"));
        return false;
    }
    // A new operator gets qx '', which grants every right, since a missing character counts as
    // granted.
    const bool saved = adding
        ? ExecuteCommand(s.app.systemDb(), QStringLiteral("insert into urGL (bh, mc, mm, IsAdmin, qx) values (?1, ?2, ?3, ?4, '')"),
                         {bh, mc, *mm, isAdmin})
        : ExecuteCommand(s.app.systemDb(), QStringLiteral("update urGL set bh = ?1, mc = ?2, IsAdmin = ?3 where lower(trim(bh)) = ?4"),
                         {bh, mc, isAdmin, self->bh});
    if (!saved)
        ShowMessage(s.prompt, QStringLiteral("保存失败！"));
    return saved;
}

bool DeleteOperator(const Session& s, const QString& code)
{
    bool readable = false;
    const auto ops = LoadOperators(s, &readable);
    if (!readable) {
        ShowMessage(s.prompt, kOperatorsUnreadable);
        return false;
    }
    const auto op = FindOperator(ops, code);
    // An unknown code refuses without a message.
    if (!op)
        return false;
    const int admins = static_cast<int>(std::count_if(ops.begin(), ops.end(), [](const Operator& o) { return o.isAdmin; }));
    if (op->isAdmin && admins <= 1) {
        ShowMessage(s.prompt, QStringLiteral("必须始终保持至少一个管理员，不能删除最后一个管理员！"));
        return false;
    }
    // LogIn stores the name as userName, so the logged-in operator is recognised by name.
    if (op->mc == s.app.userName) {
        ShowMessage(s.prompt, QStringLiteral("不能删除正在使用本软件的操作员！"));
        return false;
    }
    // The question is asked only after every refusal has passed.
    if (!AskYesNo(s.prompt, QStringLiteral("确实要删除操作员【") + op->mc + QStringLiteral("】吗？")))
        return false;
    if (!ExecuteCommand(s.app.systemDb(), QStringLiteral("delete from urGL where lower(trim(bh)) = ?1"), {op->bh})) {
        ShowMessage(s.prompt, QStringLiteral("删除失败！"));
        return false;
    }
    return true;
}

bool SaveRights(const Session& s, const QString& code, const QString& rights)
{
    // PadRights cuts or fills the string to 120 characters before storing.
    return ExecuteCommand(s.app.systemDb(), QStringLiteral("update urGL set qx = ?1 where lower(trim(bh)) = ?2"),
                          {PadRights(rights), NormalizeOperatorText(code)});
}

bool ConfirmPassword(const Session& s, const QString& caption, const QString& label, bool exact)
{
    const auto typed = s.prompt.askPassword(caption, label);
    // A cancelled dialog gives no value and counts as a failed confirmation.
    if (!typed)
        return false;
    // Without exact, the answer is cut to 10 characters and lower-cased but not trimmed, unlike
    // NormalizePassword.
    const QString answer = exact ? *typed : typed->left(10).toLower();
    return PasswordMatches(s.app.userPasswordHash, answer);
}

} // namespace korvel
