/*
 * Describes a registered account set as text lines and finds a registry row by name.
 * AccountSetStatusLines reads the current row of a registry Dataset, checks whether the database
 * and report-definition files exist in the data root, and shows the preset entry CreateAccountSet
 * stores in eMail after "ZD=". LocateAccountSet moves the dataset's cursor and leaves it on the
 * match.
 */
#include "datastore/AccountSetStatus.h"

#include "foundation/AppContext.h"
#include "database/Dataset.h"
#include "database/MyDBUtils.h"

#include <QFileInfo>

namespace korvel {

// For example, id 8 gives "cw8.mdb".
QString AccountSetFileName(qint64 id) { return QStringLiteral("cw%1.mdb").arg(id); }

QString ReportDefinitionPath(const Session& s, qint64 id) { return s.app.dataRoot + ReportDefinitionFileName(id); }

QStringList AccountSetStatusLines(const Session& s, const Dataset& r)
{
    const auto t = [&r](const char* field) { return r.text(QString::fromLatin1(field)); };
    const QString root = s.app.dataRoot;
    QStringList lines;
    lines << QStringLiteral("账套名称：") + t("mc");
    lines << QStringLiteral("编码规则：") + t("kjgs");
    lines << QStringLiteral("启用年月：") + t("beginYear") + QStringLiteral("年") + t("beginMonth") + QStringLiteral("月");
    lines << QStringLiteral("记账年月：") + t("jzYear") + QStringLiteral("年") + t("jzMonth") + QStringLiteral("月");
    const QString system = t("eMail").trimmed();
    // Up to 50 characters after the "ZD=" prefix are shown; any other eMail text shows as unknown.
    lines << (system.startsWith(QStringLiteral("ZD="))
                  ? QStringLiteral("所用制度：【") + system.mid(3, 50) + QStringLiteral("】")
                  : QStringLiteral("所用制度：【未知】"));
    lines << QStringLiteral("数据库名：") + root + t("dbname");
    // Existence is checked through the app's dataFile path, while the line above shows root plus
    // dbname.
    lines << (AccountSetDbExists(s.app.dataFile(t("dbname")), &s.prompt) ? QStringLiteral("         ( 该文件存在 )")
                                                    : QStringLiteral("         ( 该文件不存在 )"));
    lines << QStringLiteral("         ( ver：bbMode=") + t("bbMode") + QStringLiteral(" )");
    lines << (r.boolean(QStringLiteral("pause")) ? QStringLiteral("账套状态：暂停") : QStringLiteral("账套状态：有效"));
    lines << QString();
    lines << QStringLiteral("单位主管：") + t("dwzg");
    lines << QStringLiteral("会计主管：") + t("dwkj");
    lines << QStringLiteral("审核  人：") + t("dwsh");
    lines << QStringLiteral("记账  人：") + t("dwjz");
    lines << QString();
    lines << QStringLiteral("单位名称：") + t("dwmc");
    lines << QStringLiteral("地    址：") + t("address");
    lines << QStringLiteral("邮    编：") + t("post");
    lines << QStringLiteral("电    话：") + t("tel");
    lines << QStringLiteral("传    真：") + t("fax");
    lines << QStringLiteral("开户  行：") + t("bankDetail");
    lines << QStringLiteral("账    号：") + t("bankNumber");
    lines << QStringLiteral("备    注：") + t("bz");
    lines << QString();
    // The workbook path is built from the row's id, not from its bbXls column.
    const QString report = ReportDefinitionPath(s, r.integer(QStringLiteral("id")));
    lines << QStringLiteral("报表定义：") + report;
    lines << (QFileInfo::exists(report) ? QStringLiteral("          ( 该文件存在 )")
                                        : QStringLiteral("          ( 该文件不存在 )"));
    return lines;
}

// Scans from the first row. On a match the cursor stays on that row; otherwise it ends at eof. The
// case-insensitive compare does not trim, unlike AccountSetNameTaken.
bool LocateAccountSet(Dataset& registry, const QString& name)
{
    for (registry.first(); !registry.eof(); registry.next())
        if (registry.text(QStringLiteral("mc")).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace korvel
