/*
 * Lists, opens and deletes an account set's generated report workbooks, and creates or opens its
 * report definition workbook. Every generated-report operation first checks the name with
 * `IsGeneratedReportOf`. Full paths are made by appending the bare name directly to `reportRoot`
 * or `dataRoot`, so those roots must end with a separator.
 */
#include "reports/ReportFiles.h"

#include "excel/Spreadsheet.h"
#include "excel/XlsxWriter.h"
#include "foundation/Prompt.h"
#include "foundation/ReportFileNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace korvel {

namespace {

const QString kExtension = QStringLiteral(".xlsx");

// For example, id 7 gives "报表_帐套7_".
QString reportPrefix(qint64 id) { return QStringLiteral("报表_帐套") + QString::number(id) + QLatin1Char('_'); }

} // namespace

bool IsGeneratedReportOf(qint64 id, const QString& fileName)
{
    const QString prefix = reportPrefix(id);
    // Besides the prefix and extension, the name must contain no path separator of either kind.
    // `QFileInfo` must also see it as a bare file name.
    return fileName.startsWith(prefix) && fileName.endsWith(kExtension)
        && fileName.size() >= prefix.size() + kExtension.size() && !fileName.contains(QLatin1Char('/'))
        && !fileName.contains(QLatin1Char('\\')) && QFileInfo(fileName).fileName() == fileName;
}

QStringList GeneratedReports(const Session& s, qint64 id, ReportOrder order)
{
    QStringList names;
    const QDir folder(s.app.reportRoot);
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden))
        if (IsGeneratedReportOf(id, name))
            names << name;
    // Sorted by QString comparison, that is by UTF-16 code units. Newest first is simply that
    // order reversed.
    std::sort(names.begin(), names.end());
    if (order == ReportOrder::NewestFirst)
        std::reverse(names.begin(), names.end());
    return names;
}

bool OpenGeneratedReport(const Session& s, qint64 id, const QString& fileName)
{
    if (fileName.isEmpty()) {
        ShowMessage(s.prompt, kChooseReport);
        return false;
    }
    // A name that belongs to another set, or that contains a path, is refused without any message.
    if (!IsGeneratedReportOf(id, fileName))
        return false;
    return excel::OpenWorkbookInDesktop(s, s.app.reportRoot + fileName);
}

bool DeleteGeneratedReport(const Session& s, qint64 id, const QString& fileName)
{
    if (fileName.isEmpty()) {
        ShowMessage(s.prompt, kChooseReport);
        return false;
    }
    if (!AskYesNo(s.prompt, QStringLiteral("确实要删除当前所选中的报表吗？")))
        return false;
    // Only a workbook of this set, by its bare name in the report folder, is ever removed.
    const bool deleted = IsGeneratedReportOf(id, fileName) && QFile::remove(s.app.reportRoot + fileName);
    // The same failure message covers a refused name and a failed removal.
    ShowMessage(s.prompt, deleted ? QStringLiteral("删除成功！") : QStringLiteral("删除失败！"));
    return deleted;
}

std::optional<QString> EnsureReportDefinition(const Session& s, qint64 id)
{
    const QString path = s.app.dataRoot + ReportDefinitionFileName(id);
    // An existing file is returned as it is, without checking its contents.
    if (QFileInfo::exists(path))
        return path;
    // The writer saves to a temporary file beside the target and renames it into place.
    excel::XlsxWriter book(path);
    // A negative sheet index or a failed save both count as failure, and the writer's error text
    // is shown.
    if (book.addSheet(QStringLiteral("Sheet1")) < 0 || !book.save()) {
        ShowMessage(s.prompt, QStringLiteral("无法创建报表定义表：") + path + QLatin1Char('\n') + book.error());
        return std::nullopt;
    }
    return path;
}

bool StartReportDesign(const Session& s, const AccountSetContext& set)
{
    // Both a positive id and a database name are required before anything is created or opened.
    if (set.id <= 0 || set.dbname.isEmpty()) {
        ShowMessage(s.prompt, QStringLiteral("请选择一个账套！"));
        return false;
    }
    const auto path = EnsureReportDefinition(s, set.id);
    return path && excel::OpenWorkbookInDesktop(s, *path);
}

} // namespace korvel
