/*
 * Upgrades an account-set database's stored queries, triggers and totals tables from the mould
 * file kept in the same folder. definitionsVersion sorts a connection into "not an account set",
 * "no version recorded" (0) or a recorded version. RefreshOutdatedDefinitions compares the
 * target's version with the mould's and reads the mould's definitions while the mould connection
 * is open. It then applies them with replaceDefinitions inside one transaction and resets the
 * catalogue cache. setVersion keeps the single version row that both stamping and replacing write.
 */
#include "books/BooksDefinitions.h"

#include "database/Database.h"
#include "database/StoredQueries.h"
#include "books/TotalsCheck.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace korvel {

namespace {

const QString kMould = QStringLiteral("cwWrk.mdb");

// The version a books database records; 0 before versions were recorded. Empty for a database
// that is no account set.
std::optional<int> definitionsVersion(const Connection& c)
{
    // One pass over sqlite_master counts the four tables an account set must have and whether
    // sysDefinitions exists; if any of the four is missing the result is empty.
    Statement kind(c, QStringLiteral("SELECT count(*) FILTER (WHERE name IN ('sysQueries', 'pzGL', 'pzSum', 'pzYear')),"
                                     " count(*) FILTER (WHERE name = 'sysDefinitions')"
                                     " FROM sqlite_master WHERE type = 'table'"));
    if (!kind.step() || kind.value(0).toInt() != 4)
        return std::nullopt;
    if (kind.value(1).toInt() == 0)
        return 0;
    Statement version(c, QStringLiteral("SELECT max(version) FROM sysDefinitions"));
    return version.step() ? version.value(0).toInt() : 0;
}

void setVersion(Connection& c, int version)
{
    // Emptying the table first keeps exactly one row, so max(version) reads the value just
    // written.
    c.execScript(QStringLiteral("CREATE TABLE IF NOT EXISTS sysDefinitions (version INTEGER NOT NULL);"
                                "DELETE FROM sysDefinitions"));
    Statement(c, QStringLiteral("INSERT INTO sysDefinitions (version) VALUES (?1)"), {version}).step();
}

struct Definitions {
    int version = 0;
    std::vector<std::pair<QString, QString>> queries;
    QStringList tables;    // pzSum, pzYear and their indexes
    QStringList triggers;
};

Definitions readDefinitions(const Connection& mould, int version)
{
    Definitions d;
    d.version = version;
    Statement queries(mould, QStringLiteral("SELECT name, sql FROM ") + QString::fromLatin1(kQueryCatalogue));
    while (queries.step())
        d.queries.emplace_back(queries.value(0).toString(), queries.value(1).toString());
    Statement schema(mould, QStringLiteral("SELECT type, sql FROM sqlite_master WHERE sql IS NOT NULL AND"
                                           " (type = 'trigger' OR tbl_name IN ('pzSum', 'pzYear'))"
                                           " ORDER BY type = 'trigger', type = 'index', rowid"));
    while (schema.step())
        (schema.value(0).toString() == QLatin1String("trigger") ? d.triggers : d.tables) << schema.value(1).toString();
    return d;
}

void replaceDefinitions(Connection& c, const Definitions& d)
{
    Statement(c, QStringLiteral("DELETE FROM ") + QString::fromLatin1(kQueryCatalogue)).step();
    Statement insert(c, QStringLiteral("INSERT INTO ") + QString::fromLatin1(kQueryCatalogue)
                            + QStringLiteral(" (name, sql) VALUES (?1, ?2)"));
    for (const auto& [name, sql] : d.queries) {
        insert.rebind({name, sql});
        insert.step();
    }
    // Trigger names are collected in a closed scope so the catalogue query is finished before any
    // DROP changes sqlite_master; every trigger in the database is dropped, not only those on the
    // totals tables.
    QStringList triggers;
    {
        Statement st(c, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger'"));
        while (st.step())
            triggers << st.value(0).toString();
    }
    for (const QString& name : triggers)
        c.execScript(QStringLiteral("DROP TRIGGER \"%1\"").arg(QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\""))));
    c.execScript(QStringLiteral("DROP TABLE IF EXISTS pzSum; DROP TABLE IF EXISTS pzYear"));
    // Tables and indexes run before triggers, keeping the order readDefinitions produced.
    for (const QString& sql : d.tables + d.triggers)
        c.execScript(sql);
    // The totals tables were just recreated empty, so they are refilled before the new version is
    // recorded.
    RebuildTotals(c);
    setVersion(c, d.version);
}

} // namespace

void StampDefinitionsVersion(Connection& c) { setVersion(c, kBooksDefinitionsVersion); }

void RefreshOutdatedDefinitions(Connection& c)
{
    const auto version = definitionsVersion(c);
    if (!version || *version >= kBooksDefinitionsVersion)
        return;
    const QFileInfo file(c.file());
    const QFileInfo mouldFile(file.absoluteDir().filePath(kMould));
    // Nothing to do without a mould, or when the database being opened is the mould itself.
    if (!mouldFile.exists() || mouldFile.canonicalFilePath() == file.canonicalFilePath())
        return;
    Definitions d;
    {
        // The scope closes the mould connection before the target's transaction begins.
        const Connection mould(mouldFile.absoluteFilePath());
        const auto mouldVersion = definitionsVersion(mould);
        // The mould must itself be an account set with a higher version than the target.
        if (!mouldVersion || *mouldVersion <= *version)
            return;
        d = readDefinitions(mould, *mouldVersion);
    }
    c.begin();
    try {
        // Another connection may have refreshed it meanwhile.
        if (definitionsVersion(c).value_or(0) < d.version)
            replaceDefinitions(c, d);
        c.commit();
    } catch (...) {
        c.rollback();
        throw;
    }
    // Runs after a successful commit, whether or not replacement happened, so cached catalogue
    // entries built from the old stored queries are not reused.
    c.catalogueCache().reset();
}

} // namespace korvel
