/*
 * Builds a month's report in steps: check that the account set's definition file exists, read it,
 * log a warning if it is blank, copy its bytes into a temporary file in the report folder,
 * evaluate its formulas into that copy through a ReportFunctions run, make the first sheet active
 * and set permissions. The result is a MonthReport that holds the work file until place() renames
 * it over the month's report. Every failure goes through Failed, which clears the sheets and adds
 * the error to the log, so the earlier report stays untouched. GenerateMonthReport is simply build
 * followed by place.
 */
#include "reports/ReportGeneration.h"

#include "database/Database.h"
#include "excel/XlsxPatcher.h"
#include "excel/XlsxReader.h"
#include "foundation/ReportFileNames.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>

namespace korvel {

namespace {

// What the period-end log says when the definition is missing or blank.
QStringList DefinitionLines(const QString& dataRoot, const QString& name, bool blank)
{
    // The blank flag changes only the third line. A missing definition gets the opposite wording
    // from a blank one. The lines are indented with full-width spaces to match the rest of the
    // period-end log.
    return {QStringLiteral("　▲错误："),
            QStringLiteral("　　报表定义表：") + dataRoot + name,
            blank ? QStringLiteral("　　内容空白！所以本月生成的报表也将是空白的。")
                  : QStringLiteral("　　不存在！所以本月报表没有生成。"),
            QString(),
            QStringLiteral("　　说明："),
            QStringLiteral("　　在创建账套时，系统都会为每个账套配上一个报表定义表，"),
            QStringLiteral("　　每次期末处理时，都会根据报表定义表来生成实际的报表，"),
            QStringLiteral("　　如果没有报表定义表，就无法生成实际的报表，"),
            QStringLiteral("　　如果报表定义表空白，生成实际的报表也会是空白的。"),
            QString(),
            QStringLiteral("　　错误产生原因："),
            QStringLiteral("　　手工拷贝软件到另一个位置时漏掉了：") + name,
            QStringLiteral("　　或其他原因导致这个文件丢失。"),
            QString(),
            QStringLiteral("　　处理方法："),
            QStringLiteral("　　进入[基础设置－报表设计]、点击[从别处导入]，"),
            QStringLiteral("　　这样即可恢复它。"),
            QString()};
}

// A cell counts as content when its trimmed text is non-empty or it holds a formula. A cell
// containing only spaces is blank, and a book with no sheets or no cells is blank.
bool IsBlank(const excel::XlsxBook& book)
{
    for (const excel::XlsxSheet& sheet : book.sheets) {
        for (const auto& [at, cell] : sheet.cells) {
            if (!sheet.text(at.first, at.second).trimmed().isEmpty() || !sheet.formula(at.first, at.second).isEmpty())
                return false;
        }
    }
    return true;
}

// Takes r by value so that lines already logged, such as the blank-definition text, are kept and
// the failure lines are added after them. Clearing the sheets means a failed result never reports
// formula cells.
ReportGeneration Failed(ReportGeneration r, const QString& output, const QString& why)
{
    r.written = false;
    r.sheets.clear();
    r.error = QStringLiteral("本月报表没有生成：") + why;
    r.log << QStringLiteral("　▲错误：") << QStringLiteral("　　") + r.error
          << QStringLiteral("　　原有的报表 ") + QFileInfo(output).fileName() + QStringLiteral(" 没有改动。") << QString();
    return r;
}

} // namespace

// output moves into output_ and result_.output is emptied, so result().output stays empty until
// place() has actually put the file there.
MonthReport::MonthReport(ReportGeneration result, std::unique_ptr<QTemporaryFile> work)
    : result_(std::move(result))
    , output_(result_.output)
    , work_(std::move(work))
{
    result_.output.clear();
}

MonthReport::MonthReport(MonthReport&&) noexcept = default;
MonthReport::~MonthReport() = default;

bool MonthReport::place()
{
    if (!work_)
        return false;
    // After a successful rename, resetting work_ removes nothing: the temporary file's
    // auto-removal targets the old name, which no longer exists.
    if (std::rename(QFile::encodeName(work_->fileName()).constData(), QFile::encodeName(output_).constData()) != 0) {
        // On failure the result becomes a Failed one, and resetting work_ deletes the work file,
        // so nothing is left in the report folder.
        result_ = Failed(result_, output_, QStringLiteral("无法写入 ") + output_);
        work_.reset();
        return false;
    }
    work_.reset();
    result_.written = true;
    result_.output = output_;
    return true;
}

MonthReport BuildMonthReport(const Connection& books, const ReportContext& context, qint64 id, const QString& dataRoot,
                             const QString& reportFolder, const GenerationProgress& progress)
{
    ReportGeneration r;
    const QString name = ReportDefinitionFileName(id);
    const QString definition = dataRoot + name;
    const QString output = reportFolder + GeneratedReportFileName(id, context.year, context.month);
    // A missing definition returns without Failed: the log holds only the long explanation, and
    // there is no work file, so place() returns false.
    if (!QFileInfo::exists(definition)) {
        r.log = DefinitionLines(dataRoot, name, false);
        r.error = QStringLiteral("报表定义表 ") + definition + QStringLiteral(" 不存在！所以本月报表没有生成。");
        return MonthReport(r);
    }
    QString error;
    const auto read = excel::ReadXlsx(definition, &error);
    if (!read)
        return MonthReport(Failed(r, output, QStringLiteral("报表定义表无法读取：") + error));
    // A blank definition is only logged; generation continues and produces a blank report.
    if (IsBlank(*read))
        r.log = DefinitionLines(dataRoot, name, true);

    // Built under a name no listing shows; it replaces the month's report only once complete.
    auto work = std::make_unique<QTemporaryFile>(reportFolder + QStringLiteral("~") + QFileInfo(output).completeBaseName()
                                                 + QStringLiteral("_XXXXXX.tmp"));
    // The copy succeeds only if the whole file was written (the count equals the source size) and
    // flushed. Any failed step ends with the folder message.
    QFile source(definition);
    if (!work->open() || !source.open(QIODevice::ReadOnly) || work->write(source.readAll()) != source.size() || !work->flush())
        return MonthReport(Failed(r, output, QStringLiteral("无法在 ") + reportFolder + QStringLiteral(" 中写入文件")));
    work->close();
    source.close();

    // ReportFunctions reads the period's result sets when it is constructed and can throw DbError.
    // It therefore sits inside the try, and the exception's text becomes the error.
    try {
        ReportFunctions functions(books, context);
        // Sheets are counted from zero here but captioned from one, so sheet 0 shows as "报表1：".
        const auto step = [&](int sheet, int done, int total) {
            if (progress)
                progress(QStringLiteral("报表%1：").arg(sheet + 1), done, total);
        };
        error = ApplyReportFormulas(functions.caller(), SequenceSource{&books, context.year}, work->fileName(), step, &r.sheets);
    } catch (const DbError& e) {
        error = QString::fromStdString(e.what());
    }
    if (!error.isEmpty())
        return MonthReport(Failed(r, output, error));

    excel::XlsxPatcher first;
    // The workbook is saved again only when another sheet is active. One that already opens on
    // sheet 0 is not rewritten.
    if (!first.open(work->fileName()) || (first.activeSheet() > 0 && (!first.setActiveSheet(0) || !first.save())))
        return MonthReport(Failed(r, output, first.error()));
    first.close();
    // Owner read and write, group and others read only. The return value is not checked, so a
    // failure here does not stop the report.
    QFile::setPermissions(work->fileName(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    // output is set only on the successful path; MonthReport's constructor moves it into output_
    // for place().
    r.output = output;
    return MonthReport(r, std::move(work));
}

ReportGeneration GenerateMonthReport(const Connection& books, const ReportContext& context, qint64 id,
                                     const QString& dataRoot, const QString& reportFolder, const GenerationProgress& progress)
{
    // When the build failed there is no work file, so place() returns false without touching the
    // result, and the build's error and log come back as they were.
    MonthReport report = BuildMonthReport(books, context, id, dataRoot, reportFolder, progress);
    report.place();
    return report.result();
}

} // namespace korvel
