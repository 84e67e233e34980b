/*
 * Replaces an account set's report definition file. LoadChartSystems lists the template database's
 * systems, and ReportSourceFile resolves where the chosen source's definition lives.
 * ImportReportDefinition then checks in a fixed order: a selection was made, it is not the target
 * itself, the source file exists, the user confirms, the password matches and the account code
 * rules (kjgs) agree. Only after all of that does it copy the file. Each refusal shows one message
 * and returns false. Two helpers give the form its explanation text and the line naming the system
 * used before.
 */
#include "reports/ReportImport.h"

#include "database/Dataset.h"
#include "foundation/Prompt.h"
#include "foundation/ReportFileNames.h"
#include "frame/Operators.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace korvel {

namespace {

// The target's name is put in brackets between fixed lines. It is shown when the two kjgs values
// differ.
QString structureRefusal(const QString& target)
{
    return QStringLiteral("要导入的报表定义表　与　\n账套【") + target + QStringLiteral("】") + QStringLiteral("\n") + QStringLiteral("\n")
        + QStringLiteral("的科目规则完全不同，以后据之生成的报表将无法准确。") + QStringLiteral("\n") + QStringLiteral("\n")
        + QStringLiteral("所以没有导入！");
}

// This dereferences the chosen system or account set. ImportReportDefinition calls it only after
// checking that the one matching source.kind is set. The chart-system text adds steps for
// restoring the file.
QString missingRefusal(const ReportImportSource& source)
{
    if (source.kind == ReportSourceKind::ChartSystem)
        return QStringLiteral("会计制度【") + source.system->mc + QStringLiteral("】所对应的报表定义表不存在！") + QStringLiteral("\n")
            + QStringLiteral("无法导入！") + QStringLiteral("\n") + QStringLiteral("\n") + QStringLiteral("处理方法：") + QStringLiteral("\n")
            + QStringLiteral("重新用最新版本的Vardel财务安装及升级软件，升级一下，") + QStringLiteral("\n")
            + QStringLiteral("即可恢复该文件，而后，再运行此处！");
    return QStringLiteral("账套【") + source.accountSet->mc + QStringLiteral("】所对应的报表定义表不存在！") + QStringLiteral("\n")
        + QStringLiteral("无法导入！");
}

// Writes the source's bytes to a temporary file in the target's folder and renames it over the
// target, so that a failure leaves the old definition as it was.
bool replaceWithCopy(const QString& from, const QString& target)
{
    // The whole source is read into memory first, so a read failure returns before the target is
    // touched.
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = source.readAll();
    if (source.error() != QFileDevice::NoError)
        return false;
    // QSaveFile writes to a separate file and replaces the target only on commit().
    // cancelWriting() makes sure a short write never reaches the target.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

} // namespace

QString ChartSystem::entryText() const { return QString::number(zdbh) + QLatin1Char(' ') + mc; }

// Any DbError returns nullopt rather than a list. Rows keep the template's xh order, and the text
// fields are trimmed.
std::optional<std::vector<ChartSystem>> LoadChartSystems(const Session& s)
{
    try {
        Dataset ds(s.app.templateDb(), QStringLiteral("select * from zdGL0 order by xh "));
        std::vector<ChartSystem> systems;
        for (ds.first(); !ds.eof(); ds.next())
            systems.push_back({static_cast<int>(ds.integer(QStringLiteral("zdbh"))), ds.text(QStringLiteral("mc")).trimmed(),
                               ds.text(QStringLiteral("kjgs")).trimmed(), ds.text(QStringLiteral("bbXls")).trimmed()});
        return systems;
    } catch (const DbError&) {
        return std::nullopt;
    }
}

QString ReportSourceFile(const Session& s, const ReportImportSource& source)
{
    // An account set's definition is always dataRoot plus the file name derived from its id, with
    // no database text involved.
    if (source.kind == ReportSourceKind::AccountSet)
        return source.accountSet ? s.app.dataRoot + ReportDefinitionFileName(source.accountSet->id) : QString();
    if (!source.system)
        return QString();
    // Database text never names a path: only a bare file name of the data root is read.
    const QString name = source.system->bbXls;
    // For example, "a/b.xlsx", "..\\x.xlsx", "." and ".." give an empty path, while "x.xlsx" gives
    // dataRoot + "x.xlsx".
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || QFileInfo(name).fileName() != name || name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    return s.app.dataRoot + name;
}

bool ImportReportDefinition(const Session& s, const AccountSetContext& target, const ReportImportSource& source)
{
    if (source.kind == ReportSourceKind::ChartSystem && !source.system) {
        ShowMessage(s.prompt, QStringLiteral("请先选择一个会计制度！"));
        return false;
    }
    if (source.kind == ReportSourceKind::AccountSet && !source.accountSet) {
        ShowMessage(s.prompt, QStringLiteral("请先选择一个账套！"));
        return false;
    }
    // Ids are compared, so importing from the target itself is refused before any file is looked
    // at.
    if (source.kind == ReportSourceKind::AccountSet && source.accountSet->id == target.id) {
        ShowMessage(s.prompt, QStringLiteral("不能选择自身账套！"));
        return false;
    }
    const QString from = ReportSourceFile(s, source);
    // An empty path from a rejected name, a missing file and a directory all get the same
    // missing-definition message.
    if (from.isEmpty() || !QFileInfo(from).isFile()) {
        ShowMessage(s.prompt, missingRefusal(source));
        return false;
    }
    // The question and password come only after the file is known to exist, so the user is never
    // asked about an import that cannot happen.
    if (!AskYesNo(s.prompt, QStringLiteral("确实要导入，并覆盖吗？")))
        return false;
    if (!ConfirmPassword(s, QStringLiteral("密码确认"), QStringLiteral("请输入你的密码(即进入本软件时【操作员登录】界面的密码)  "))) {
        ShowMessage(s.prompt, QStringLiteral("密码不符，不能修改！"));
        return false;
    }
    // The source's system or account set is known to be set at this point because of the checks
    // above. Both sides are trimmed before comparing, so trailing blanks do not cause a refusal.
    const QString kjgs = source.kind == ReportSourceKind::ChartSystem ? source.system->kjgs : source.accountSet->kjgs;
    if (kjgs.trimmed() != target.kjgs.trimmed()) {
        ShowMessage(s.prompt, structureRefusal(target.mc));
        return false;
    }
    const bool done = replaceWithCopy(from, s.app.dataRoot + ReportDefinitionFileName(target.id));
    ShowMessage(s.prompt, done ? QStringLiteral("导入成功！") : QStringLiteral("导入失败！"));
    return done;
}

QStringList ReportImportExplanation()
{
    return {QStringLiteral("●什么是[报表定义/设计表]？"),
            QStringLiteral("　每个账套都有一个报表定义表(电子表格文件)，其中设计了该账套的全部报表，"),
            QStringLiteral("　每月[期末处理]时，系统据之生成当月的实际报表。"),
            QStringLiteral(""),
            QStringLiteral("●本功能的作用："),
            QStringLiteral("　用某一会计制度所配的报表定义表，或另一个账套的报表定义表，"),
            QStringLiteral("　替换当前账套的报表定义表，以便恢复丢失的、或重新开始设计。"),
            QStringLiteral("　要导入的报表定义表，其科目编码规则须与当前账套的完全相同。"),
            QStringLiteral(""),
            QStringLiteral("●注意："),
            QStringLiteral("　导入后，当前账套原有的报表定义表将被覆盖，"),
            QStringLiteral("　如果你对该账套作了自己的设计，也会被覆盖。")};
}

// For example, " ZD=Cash " gives "Cash". A bare "ZD=" gives an empty name rather than the unknown
// text. The prefix check is case-sensitive, so "zd=X" gives the unknown text.
QString PreviousSystemLine(const QString& eMail)
{
    const QString text = eMail.trimmed();
    const QString system = text.startsWith(QStringLiteral("ZD=")) ? text.mid(3).trimmed() : QStringLiteral("未知");
    return QStringLiteral("【原来所用制度：") + system + QStringLiteral("】");
}

} // namespace korvel
