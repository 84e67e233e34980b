/*
 * Wraps Connection and Dataset in calls that report failure by their return value and, where a
 * Prompt is given, by a message to the user. Most catch DbError and return false, nullopt or the
 * failure's kind instead; ExecuteSql and ExecuteSqlOn let a failing statement's DbError through.
 * Most calls open a connection to the file only for their own duration, while those taking a
 * ConnectionVar or DatasetVar leave what they opened in that variable for the caller.
 */
#include "database/MyDBUtils.h"

#include "foundation/Prompt.h"
#include "database/StoredQueries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace korvel {

// Resets var first, so a failed open leaves it empty instead of holding the earlier connection.
bool OpenConnection(ConnectionVar& var, const QString& file)
{
    var.reset();
    try {
        var = std::make_unique<Connection>(file);
        return true;
    } catch (const DbError&) {
        return false;
    }
}

void CloseConnection(ConnectionVar& var, bool destroy)
{
    // A connection object here is open for its whole life: closing it is destroying it.
    Q_UNUSED(destroy);
    var.reset();
}

// Returns false only when the file cannot be opened; a failing statement throws DbError to the
// caller, and the connection closes on return either way.
bool ExecuteSql(const QString& file, const QString& statement, const Params& params)
{
    ConnectionVar c;
    if (!OpenConnection(c, file))
        return false;
    c->exec(statement, params);
    return true;
}

// Like ExecuteSql, but the opened connection stays in var, also when the statement throws.
bool ExecuteSqlOn(ConnectionVar& var, const QString& file, const QString& statement, const Params& params)
{
    if (!OpenConnection(var, file))
        return false;
    var->exec(statement, params);
    return true;
}

bool ExecuteCommand(const QString& file, const QString& statement, const Params& params)
{
    try {
        return ExecuteSql(file, statement, params);
    } catch (const DbError&) {
        return false;
    }
}

// An empty list returns false without a message. Blank statements are skipped and the rest run in
// one transaction, so any failure rolls all of them back; an empty message is not shown.
bool ExecuteBatch(const QString& file, const QStringList& statements, Prompt& prompt, const QString& failureMessage,
                  const QString& successMessage)
{
    if (statements.isEmpty())
        return false;
    auto report = [&prompt](const QString& m) {
        if (!m.isEmpty())
            ShowMessage(prompt, m);
    };
    ConnectionVar c;
    if (!OpenConnection(c, file)) {
        report(failureMessage);
        return false;
    }
    try {
        c->begin();
        for (const QString& s : statements)
            if (!s.trimmed().isEmpty())
                c->exec(s);
        c->commit();
    } catch (const DbError&) {
        c->rollback();
        report(failureMessage);
        return false;
    }
    report(successMessage);
    return true;
}

std::optional<qint64> CountRecords(const QString& file, const QString& statement, const Params& params)
{
    try {
        Connection c(file);
        // The statement becomes a subquery; the newline before the closing parenthesis keeps that
        // parenthesis out of a trailing -- comment in the statement.
        return c.scalar(QStringLiteral("SELECT count(*) FROM (") + statement + QStringLiteral("\n)"), params)
            .toLongLong();
    } catch (const DbError&) {
        return std::nullopt;
    }
}

// failure is written only when the query fails, so the caller's starting value stays on success.
bool OpenQuery(DatasetVar& var, const QString& file, const QString& statement, const Params& params, DbFailure* failure)
{
    var.reset();
    try {
        var = std::make_unique<Dataset>(file, statement, params);
        return true;
    } catch (const DbError& e) {
        if (failure)
            *failure = e.kind;
        return false;
    }
}

void CloseQuery(DatasetVar& var, bool destroy)
{
    // The snapshot holds no connection; closing it is destroying it.
    Q_UNUSED(destroy);
    var.reset();
}

namespace {

// Looks the name up without regard to case; sqlite_master does not list itself, so that name
// counts as present.
bool tableOn(const Connection& c, const QString& table)
{
    return !c.scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' AND name=?1 COLLATE NOCASE"),
                     {table})
                .isNull()
        || table.compare(QLatin1String("sqlite_master"), Qt::CaseInsensitive) == 0;
}

} // namespace

bool TableExists(const QString& file, const QString& table)
{
    ConnectionVar c;
    return TableExistsOn(c, file, table);
}

bool TableExistsOn(ConnectionVar& var, const QString& file, const QString& table)
{
    if (!OpenConnection(var, file))
        return false;
    try {
        return tableOn(*var, table);
    } catch (const DbError&) {
        return false;
    }
}

bool FieldExists(ConnectionVar& var, const QString& file, const QString& table, const QString& field)
{
    if (!OpenConnection(var, file))
        return false;
    try {
        return !var->scalar(QStringLiteral("SELECT 1 FROM pragma_table_info(?1) WHERE name=?2 COLLATE NOCASE"),
                            {table, field})
                    .isNull();
    } catch (const DbError&) {
        return false;
    }
}

// Looks in turn at user tables, views and the names in the stored-query table; a StoredQuery kind
// skips tables, and a Table kind stops after them. Internal sqlite_ tables and the stored-query
// table itself are not user tables, and _ is escaped because LIKE takes it as any one character.
// failure becomes NotAccountSet only when a stored query is asked for and the file has no
// stored-query table.
bool ObjectExists(const QString& file, const QString& name, ObjectKind kind, std::optional<DbFailure>* failure)
{
    try {
        Connection c(file);
        const QString userTables = QStringLiteral(
            "SELECT 1 FROM sqlite_master WHERE type='table' AND name=?1 COLLATE NOCASE "
            "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' AND name<>'%1' COLLATE NOCASE")
                                       .arg(QString::fromLatin1(kQueryCatalogue));
        const QString views = QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='view' AND name=?1 COLLATE NOCASE");
        const bool table = kind != ObjectKind::StoredQuery && !c.scalar(userTables, {name}).isNull();
        if (table)
            return true;
        if (kind == ObjectKind::Table)
            return false;
        if (!c.scalar(views, {name}).isNull())
            return true;
        if (!tableOn(c, QString::fromLatin1(kQueryCatalogue))) {
            if (failure && kind == ObjectKind::StoredQuery)
                *failure = DbFailure::NotAccountSet;
            return false;
        }
        return !c.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE name=?1").arg(QString::fromLatin1(kQueryCatalogue)),
                         {name})
                    .isNull();
    } catch (const DbError& e) {
        if (failure)
            *failure = e.kind;
        return false;
    }
}

QString DbFailureText(const QString& file, DbFailure kind)
{
    // Only the file name, not its folder, goes into the message.
    const QString name = QFileInfo(file).fileName();
    switch (kind) {
    case DbFailure::Busy:
        return QStringLiteral("数据库 ") + name + QStringLiteral(" 正被其他程序使用(busy)，请稍后再试！");
    case DbFailure::Damaged:
        return QStringLiteral("数据库 ") + name + QStringLiteral(" 已损坏(damaged)！");
    case DbFailure::NotAccountSet:
        return QStringLiteral("文件 ") + name + QStringLiteral(" 不是账套数据库(not an account-set database)！");
    case DbFailure::Other:
        break;
    }
    return QStringLiteral("无法读取数据库 ") + name + QStringLiteral("！");
}

// Gives the kind that kept the file from opening, Damaged when quick_check does not answer ok, and
// nothing when the file is usable.
std::optional<DbFailure> DatabaseProblem(const QString& file)
{
    try {
        Connection c(file);
        if (c.scalar(QStringLiteral("PRAGMA quick_check")).toString() != QLatin1String("ok"))
            return DbFailure::Damaged;
        return std::nullopt;
    } catch (const DbError& e) {
        return e.kind;
    }
}

bool CompactDatabase(const QString& path, Prompt* prompt)
{
    const QString work = path + QStringLiteral(".bak");
    bool ok = false;
    if (!QFileInfo::exists(path)) {
        if (prompt)
            ShowMessage(*prompt, QStringLiteral("要压缩的文件<") + path + QStringLiteral(">不存在！"));
    } else {
        // VACUUM INTO needs a target that is missing or empty, so an old .bak is removed first.
        QFile::remove(work);
        try {
            {
                // The inner braces close the source connection before the copy is opened and the
                // file renamed.
                Connection c(path);
                c.exec(QStringLiteral("VACUUM INTO ?1"), {work});
            }
            auto copy = Connection::create(work);
            // Only an integrity_check answering ok lets the copy replace the original.
            ok = copy->scalar(QStringLiteral("PRAGMA integrity_check")).toString() == QLatin1String("ok");
        } catch (const DbError&) {
            ok = false;
        }
        // The original is replaced only by a checked copy, in one rename.
        ok = ok && std::rename(work.toLocal8Bit().constData(), path.toLocal8Bit().constData()) == 0;
        // After a successful rename no file is left at work; otherwise this discards the copy.
        QFile::remove(work);
    }
    // The outcome message is shown whether or not the file existed, so a missing file gets two
    // messages.
    if (prompt)
        ShowMessage(*prompt, QStringLiteral("数据库<") + path + (ok ? QStringLiteral(">压缩修复成功！") : QStringLiteral(">压缩修复失败！")));
    return ok;
}

bool AccountSetDbExists(const QString& path, Prompt* prompt)
{
    // The path is trimmed before the check, and a blank path fails.
    if (!path.trimmed().isEmpty() && QFileInfo::exists(path.trimmed()))
        return true;
    if (prompt)
        ShowMessage(*prompt, QStringLiteral("账套所对应的数据库不存在!"));
    return false;
}

// Fills names with the mc field of each row in xh,id order, then puts the cursor back on the first
// row, so entry k of names is row k of var. includePaused drops the condition on pause.
bool LoadAccountSetPicker(DatasetVar& var, QStringList& names, bool includePaused, const QString& systemDb,
                          Prompt& prompt)
{
    names.clear();
    CloseQuery(var, true);
    const QString sql = includePaused
        ? QStringLiteral("select * from ztGL where (not IsSelect) order by xh,id")
        : QStringLiteral("select * from ztGL where (not IsSelect) and (not pause) order by xh,id");
    DbFailure failure = DbFailure::Other;
    if (!OpenQuery(var, systemDb, sql, {}, &failure)) {
        // A failure of kind Other shows kRegistryUnreadable alone; any other kind adds its own
        // text on a second line.
        ShowMessage(prompt, failure == DbFailure::Other ? kRegistryUnreadable
                                                        : kRegistryUnreadable + QLatin1Char('\n') + DbFailureText(systemDb, failure));
        return false;
    }
    if (!var->isEmpty()) {
        for (var->first(); !var->eof(); var->next())
            names << var->text(QStringLiteral("mc"));
        var->first();
        return true;
    }
    // With no rows, var stays open on the empty dataset and false is returned after a message
    // chosen by includePaused.
    ShowMessage(prompt, includePaused
                    ? QStringLiteral("系统中没有帐套！\n\n请在[帐套管理]-[创建帐套]中增加！")
                    : QStringLiteral("系统中没有帐套  或 \n\n帐套被暂停而无法更改其中的数据！\n\n注：可在[帐套管理]-[创建帐套]中增加帐套；\n　　可在[帐套管理]-[删除或暂停帐套]中恢复被暂停的帐套。"));
    return false;
}

} // namespace korvel
