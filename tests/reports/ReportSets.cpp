/*
 * Sets up a temporary data root with five registered account sets and gives tests access to their
 * files and to the logged-in operator. The constructor copies the pristine working database once
 * per set into cw<id>.mdb and adds a matching row to ztGL in cwSys.mdb. set() later rebuilds a
 * set's context from the same kSets table, so the registry and the returned contexts agree only
 * while both read kSets.
 */
#include "ReportSets.h"

#include "database/Database.h"
#include "foundation/ReportFileNames.h"
#include "frame/Operators.h"
#include "support/TestSession.h"

#include <QFile>
#include <stdexcept>

namespace korvel::test {

namespace {

// In the registry row, hidden goes to IsSelect and paused goes to pause, each as 1 or 0.
struct SetRow {
    int id;
    const char16_t* mc;
    const char16_t* kjgs;
    const char16_t* eMail;
    bool paused, hidden;
};

constexpr SetRow kSets[] = {
    {1, u"甲公司", u"4222", u"ZD=1 小企业会计准则(2013)", false, false},
    {2, u"乙公司", u"4222", u"", false, false},
    {3, u"丙公司", u"4333", u"", false, false},
    {4, u"丁公司", u"4222", u"", true, false},
    {5, u"戊公司", u"4222", u"", false, true},
};

} // namespace

ReportSets::ReportSets()
{
    Connection sys(root_.file(QStringLiteral("cwSys.mdb")));
    for (const SetRow& r : kSets) {
        const QString db = QStringLiteral("cw%1.mdb").arg(r.id);
        copyPristine(QStringLiteral("cwWrk.mdb"), root_.file(db));
        // ?1 is bound twice, so each set's id also becomes its xh.
        sys.exec(QStringLiteral("insert into ztGL (id, mc, xh, IsSelect, pause, beginYear, beginMonth, jzYear, jzMonth, kjgs, eMail, "
                                "bbMode, dbname, bbXls) values (?1, ?2, ?1, ?3, ?4, 2024, 1, 2024, 1, ?5, ?6, 82, ?7, ?8)"),
                 {r.id, QString::fromUtf16(r.mc), r.hidden ? 1 : 0, r.paused ? 1 : 0, QString::fromUtf16(r.kjgs),
                  QString::fromUtf16(r.eMail), db, ReportDefinitionFileName(r.id)});
    }
}

AccountSetContext ReportSets::set(int id) const
{
    for (const SetRow& r : kSets)
        if (r.id == id) {
            AccountSetContext c;
            c.id = id;
            c.mc = QString::fromUtf16(r.mc);
            c.dbname = root_.file(QStringLiteral("cw%1.mdb").arg(id));
            c.kjgs = QString::fromUtf16(r.kjgs);
            return c;
        }
    // An id outside kSets is a mistake in the test setup, so it throws instead of returning an
    // empty context.
    throw std::logic_error("no such account set");
}

QString ReportSets::definitionPath(int id) const { return root_.file(ReportDefinitionFileName(id)); }

void ReportSets::writeFile(const QString& path, const QByteArray& bytes) const
{
    QFile f(path);
    // A short write counts as a failure, so a partly written file is reported rather than passing
    // silently.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

QByteArray ReportSets::bytes(const QString& path) const
{
    QFile f(path);
    // A file that cannot be opened yields an empty array, which looks the same as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void ReportSets::logInWithPassword(const QString& password) const
{
    testContext().userName = QStringLiteral("测试员");
    // If hashing yields no value, the stored hash is left empty.
    testContext().userPasswordHash = HashPassword(NormalizePassword(password)).value_or(QString());
}

} // namespace korvel::test
