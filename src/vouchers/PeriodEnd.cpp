/*
 * Closes a month for one or more account sets. RunPeriodEnd calls ClosePeriod for each id in turn,
 * collecting the outcomes and memo lines and reporting progress. ClosePeriod reads the set's
 * registry row and lets Validate refuse. Then, in one transaction on the books with the system
 * database attached, it writes the automatic vouchers, the optional renumbering, December's
 * opening rows, the month report and the new bookkeeping period. The report file is placed only
 * after the commit, and any DbError inside the transaction leaves the set unchanged and marks it
 * failed.
 */
#include "vouchers/PeriodEnd.h"

#include "database/Database.h"
#include "database/MyDBUtils.h"
#include "database/StoredQueries.h"
#include "foundation/Prompt.h"
#include "foundation/ReportFileNames.h"
#include "foundation/Rounding.h"
#include "frame/Operators.h"
#include "vouchers/RenumberVouchers.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <optional>

namespace korvel {

namespace {

const QString kEmpty;

// The registry row as it stands when the set's turn comes (dbname unresolved: empty means none).
std::optional<AccountSetContext> ReadRegistryRow(const Session& s, qint64 id)
{
    // Opens its own connection to the system database; a missing row gives nullopt, and a database
    // failure reaches the caller as DbError.
    Connection sys(s.app.systemDb());
    Statement st(sys,
                 QStringLiteral("select mc, dbname, dwmc, dwzg, dwkj, dwjz, dwsh, beginYear, beginMonth, jzYear, jzMonth "
                                "from ztGL where id = ?1"),
                 {id});
    if (!st.step())
        return std::nullopt;
    AccountSetContext a;
    a.id = static_cast<int>(id);
    a.mc = st.value(0).toString();
    a.dbname = st.value(1).toString().trimmed();
    a.dwmc = st.value(2).toString();
    a.dwzg = st.value(3).toString();
    a.dwkj = st.value(4).toString();
    a.dwjz = st.value(5).toString();
    a.dwsh = st.value(6).toString();
    a.beginYear = st.value(7).toInt();
    a.beginMonth = st.value(8).toInt();
    a.jzYear = st.value(9).toInt();
    a.jzMonth = st.value(10).toInt();
    return a;
}

// Passes everything on to the operator, noting whether a password question was cancelled, so the
// refusal can say which of the two happened.
class CancelWatch final : public Prompt {
public:
    // Only askPassword is watched, and each call overwrites cancelled, so the flag reflects the
    // last question asked.
    explicit CancelWatch(Prompt& inner)
        : inner_(inner)
    {
    }
    bool cancelled = false;
    void message(const QString& text) override { inner_.message(text); }
    bool askYesNo(const QString& text) override { return inner_.askYesNo(text); }
    std::optional<QString> askText(const QString& c, const QString& l, const QString& i) override { return inner_.askText(c, l, i); }
    std::optional<QString> askPassword(const QString& caption, const QString& label) override
    {
        auto answer = inner_.askPassword(caption, label);
        cancelled = !answer;
        return answer;
    }

private:
    Prompt& inner_;
};

// The refusals before anything is opened; empty when the set may be closed.
QString Validate(const Session& s, const AccountSetContext& a, const PeriodEndRequest& r, QStringList& memo)
{
    const int y = r.year, m = r.month;
    // Together with the check against the bookkeeping period below, this keeps the requested month
    // between the set's starting month and its bookkeeping period, both inclusive.
    if (ComparePeriods(y, m, a.beginYear, a.beginMonth) > 0) {
        memo << kEmpty << QStringLiteral("　▲错误：") << QStringLiteral("　　你在右侧所输入的年月不能小于该账套的启用年月！")
             << QStringLiteral("　　小于启用年月就无法处理，所以本次没有处理！") << kEmpty << QStringLiteral("　　处理方法：")
             << QStringLiteral("　　请重新正确输入右侧的年月，然后再处理。");
        return QStringLiteral("你在右侧所输入的年月不能小于该账套的启用年月！");
    }
    // A month in an earlier year needs the password unless the bookkeeping month is before 6 and
    // the requested month is after 6. For example, with bookkeeping month 3 of year Y, month 8 of
    // Y−1 passes freely but month 5 of Y−1 asks.
    if (y < a.jzYear && (a.jzMonth >= 6 || m <= 6)) {
        CancelWatch watch(s.prompt);
        // This session shares the application but asks through the watch, so a false answer from
        // ConfirmPassword can be told apart as cancelled or wrong.
        const Session asking{s.app, watch};
        if (!ConfirmPassword(asking, QStringLiteral("请再次确认！"), QStringLiteral("你要处理的月份比较早，为防止误操作，请输入你的登录密码："))) {
            if (watch.cancelled) {
                memo << kEmpty << QStringLiteral("　△提示：本次没有处理！") << kEmpty;
                return QStringLiteral("本次没有处理！");
            }
            memo << kEmpty << QStringLiteral("　△提示：要求确认的密码不符，没有处理！") << kEmpty;
            return QStringLiteral("要求确认的密码不符，没有处理！");
        }
    }
    if (ComparePeriods(y, m, a.jzYear, a.jzMonth) < 0) {
        memo << kEmpty << QStringLiteral("　▲错误：") << QStringLiteral("　　你在右侧所输入的年月不能大于左侧账套后面所显示的记账年月！")
             << QStringLiteral("　　所以本次没有处理！") << kEmpty << QStringLiteral("　　处理方法：")
             << QStringLiteral("　　请重新正确输入右侧的年月，然后再处理。")
             << QStringLiteral("　　如：可以输入　%1年%2月").arg(a.jzYear).arg(a.jzMonth);
        return QStringLiteral("你在右侧所输入的年月不能大于左侧账套后面所显示的记账年月！");
    }
    // The database checks come last, so the period refusals above are shown even for a set without
    // a file.
    if (a.dbname.isEmpty()) {
        memo << kEmpty << QStringLiteral("　▲严重错误：账套没有对应的数据库！") << QStringLiteral("　　处理方法：（严重！无法处理）！");
        return QStringLiteral("账套没有对应的数据库！");
    }
    if (!AccountSetDbExists(s.app.dataFile(a.dbname), nullptr)) {
        memo << kEmpty << QStringLiteral("　▲严重错误：账套对应的数据库不存在！") << QStringLiteral("　　处理方法：（严重！无法处理）！");
        return QStringLiteral("账套对应的数据库不存在！");
    }
    return QString();
}

const QStringList kNoMonetaryAccounts{QStringLiteral("　▲错误："),
                                      QStringLiteral("　　你没有选择货币性代码(即现金/银行存款等科目)"),
                                      QStringLiteral("　　这样无法生成现金流量报表。"),
                                      QStringLiteral("　　若有类似[流入/流出]公式则以零替代。"),
                                      QString(),
                                      QStringLiteral("　　处理方法："),
                                      QStringLiteral("　　在[基础设置]－[会计科目设置]中，"),
                                      QStringLiteral("　　将现金、银行存款等科目的货币属性设为：是。")};

// Replaces next year's opening rows by the closing balances of year; returns the rows written.
int WriteNextYearOpening(Connection& books, int year)
{
    // Deleting first lets December be closed again without doubling next year's opening rows.
    books.exec(QStringLiteral("delete from yeGL where year = ?1"), {year + 1});
    // Nc6 is a stored query expanded against this file and bound to the year being closed.
    Statement balances(books, ExpandStoredQueries(books, QStringLiteral("select kjdm, fzdm1, kjsx, fzsx, ncJE, ncSL, JE, SL from Nc6")),
                       {year});
    Statement insert(books, QStringLiteral("insert into yeGL (year, month, kjdm, fzdm1, kjsx, fzsx, ncJE, ncSL, JE, SL) "
                                           "values (?1, 1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)"));
    int rows = 0;
    while (balances.step()) {
        const double ncJE = RoundAmount(balances.value(4).toDouble()), ncSL = RoundQuantity(balances.value(5).toDouble());
        const double je = RoundAmount(balances.value(6).toDouble()), sl = RoundQuantity(balances.value(7).toDouble());
        // Rows whose four figures all round to zero are not written, and the count returned leaves
        // them out.
        if (ncJE == 0 && ncSL == 0 && je == 0 && sl == 0)
            continue;
        insert.rebind({year + 1, balances.value(0), balances.value(1), balances.value(2), balances.value(3), ncJE, ncSL, je, sl});
        insert.step();
        ++rows;
    }
    return rows;
}

// A Busy failure gets the advice to make the other users leave; any other failure shows its own
// message and points to the voucher check.
QStringList FailureLines(const DbError& e)
{
    QStringList lines{kEmpty, QStringLiteral("　▲错误：期末处理没有完成，本账套的数据没有任何改变。")};
    if (e.kind == DbFailure::Busy)
        lines << QStringLiteral("　　账套数据正被他人使用，等候后仍未能处理。") << kEmpty << QStringLiteral("　　处理方法：")
              << QStringLiteral("　　请检查是否有他人打开了数据或同时运行该功能，") << QStringLiteral("　　请其退出，然后再运行此处功能。");
    else
        lines << QStringLiteral("　　") + QString::fromUtf8(e.what()) << kEmpty << QStringLiteral("　　处理方法：")
              << QStringLiteral("　　先去[日常业务]－[凭证检查]处进行检查，再运行本处。");
    return lines;
}

} // namespace

QString PeriodEndStatusName(PeriodEndStatus status)
{
    switch (status) {
    case PeriodEndStatus::Ok:
        return QStringLiteral("ok");
    case PeriodEndStatus::Skipped:
        return QStringLiteral("skipped");
    case PeriodEndStatus::Failed:
        // Failed breaks out to the shared return, which also answers for any value outside the
        // enumeration.
        break;
    }
    return QStringLiteral("failed");
}

QStringList PeriodEndIntroduction()
{
    return {kEmpty,
            QStringLiteral("●在这里，系统将自动按顺序完成以下流程："),
            kEmpty,
            QStringLiteral("　1)根据[基础设置]-[期末凭证设置]中的设置自动产生结转凭证；"),
            QStringLiteral("　　如果不想让系统自动运行之，则可在[期末凭证设置]中暂停之；"),
            QStringLiteral("　2)如果是12月份，则自动产生下一年度初始余额；"),
            QStringLiteral("　3)根据[基础设置]-[报表设计]中的设置自动产生报表；"),
            QStringLiteral("　4)如果成功，则[记账年月]变成下一个月份。"),
            kEmpty,
            QStringLiteral("●说明："),
            kEmpty,
            QStringLiteral("1)左边账套名称后面的[记账年月]是指输入凭证时的默认年月；"),
            QStringLiteral("　　　只是让你看，不用去管它！"),
            QStringLiteral("　右边的年、月是指你现在要处理的年月；需要手工输入；"),
            kEmpty,
            QStringLiteral("2)每次[期末处理]完一个月份，[记账年月]就往后挪一个月，即："),
            QStringLiteral("　处理完5月份，[记账年月]就变成了6月份，"),
            QStringLiteral("　处理完6月份，[记账年月]就变成了7月份，"),
            QStringLiteral("　、、、、、、以此类推；"),
            QStringLiteral("　如果再去处理了5月份，则[记账年月]就又变成了6月份。"),
            kEmpty,
            QStringLiteral("　处理完毕后，这个[记账年月]就会显示在左边账套名称后面的"),
            QStringLiteral("　　　　　　　[记账年月]里(取代当前的)。"),
            kEmpty,
            QStringLiteral("3)[记账年月]的作用就是："),
            QStringLiteral("　当进入[凭证输入]时，[记账年月]自动作为凭证的年月，"),
            QStringLiteral("　这样就不需要每次输入凭证的年月(当然还可以更改为别的年月)。"),
            kEmpty,
            QStringLiteral("4)右边年、月可以小于、或等于左边账套名称后面的[记账年月]，"),
            QStringLiteral("　　　但不能大于左边账套名称后面的[记账年月]。"),
            QStringLiteral("　如果要处理的年月大于左边账套名称后面的[记账年月]，"),
            QStringLiteral("　　　那么可以从这个[记账年月]逐月处理到现在的年月。"),
            kEmpty,
            QStringLiteral("5)本处期末处理后，如果你又增、删、改了以前月份的凭证，那么："),
            QStringLiteral("　只要从那个月份开始，逐月进行“期末处理”即可。"),
            QStringLiteral("　　　　(处理前不必手工清除那些系统自动结转的凭证)，"),
            QStringLiteral("　　　　(系统会自动先删除、再重新生成那些自动凭证)。"),
            kEmpty,
            QStringLiteral("6)处理完毕，即可在[数据输出]-[会计报表]中查询打印报表。"),
            kEmpty};
}

PeriodEndOutcome ClosePeriod(const Session& s, qint64 id, const PeriodEndRequest& r, const PeriodEndProgress& progress)
{
    QElapsedTimer clock;
    clock.start();
    PeriodEndOutcome out;
    out.id = id;
    // Every return goes through finish, which stamps the status, reason and elapsed seconds and
    // returns a copy of out.
    const auto finish = [&](PeriodEndStatus status, const QString& reason) {
        out.status = status;
        out.reason = reason;
        out.seconds = clock.elapsed() / 1000.0;
        return out;
    };

    std::optional<AccountSetContext> row;
    try {
        row = ReadRegistryRow(s, id);
    } catch (const DbError& e) {
        out.memo << FailureLines(e);
        return finish(PeriodEndStatus::Failed, QString::fromUtf8(e.what()));
    }
    // A missing registry row is skipped rather than failed, because nothing was attempted.
    if (!row) {
        out.memo << kEmpty << QStringLiteral("　▲严重错误：账套没有登记！");
        return finish(PeriodEndStatus::Skipped, QStringLiteral("账套没有登记！"));
    }
    const AccountSetContext& a = *row;
    out.set = a.mc;
    // The current bookkeeping period is recorded first, so a skipped or failed set reports its
    // period unchanged.
    out.period = {a.jzYear, a.jzMonth};
    out.memo << kEmpty << QStringLiteral("●账套之：") + a.mc;
    const QString refused = Validate(s, a, r, out.memo);
    if (!refused.isEmpty())
        return finish(PeriodEndStatus::Skipped, refused);

    const QString file = s.app.dataFile(a.dbname);
    std::optional<MonthReport> report;
    try {
        Connection books(file);
        // The registry row moves in the same commit as the books.
        Statement(books, QStringLiteral("attach database ?1 as sys"), {s.app.systemDb()}).step();

        ReportContext context;
        context.database = file;
        context.dwmc = a.dwmc, context.dwzg = a.dwzg, context.dwkj = a.dwkj;
        context.year = r.year, context.month = r.month;
        context.m1 = 1, context.m2 = r.month;
        context.beginYear = a.beginYear, context.beginMonth = a.beginMonth;

        // Without a definition, BuildMonthReport still runs once, outside the transaction, only
        // for its log lines; later the report is built only when the file exists.
        const bool hasDefinition = QFileInfo::exists(s.app.dataRoot + ReportDefinitionFileName(id));
        if (!hasDefinition)  // says the definition is missing, and writes nothing
            out.memo << BuildMonthReport(books, context, id, s.app.dataRoot, s.app.reportRoot).result().log;

        // Everything from here to the commit is one transaction; leaving this block by an
        // exception without the commit is what rolls the set back.
        Transaction t(books);
        context.monetaryCodes = ReadMonetaryCodes(books);
        // Having no monetary accounts only adds a warning; the closing goes on.
        if (context.monetaryCodes.isEmpty())
            out.memo << kNoMonetaryAccounts;

        AutoVoucherResult vouchers;
        try {
            vouchers = GenerateAutomaticVouchers(books, context, {s.app.userName, a.dwsh, a.dwjz, a.dwzg}, progress);
        } catch (const DbError&) {
            out.memo << AutoVoucherFailureLines();
            throw;
        }
        out.autoVouchers = vouchers.vouchers;
        out.memo << vouchers.memo;

        // Renumbering runs after the automatic vouchers are written and on the same connection, so
        // those vouchers are numbered too; renumbered is set only when some number changed.
        if (r.renumber && RenumberVouchers(books, r.year, r.month, false)) {
            out.renumbered = true;
            out.memo << QStringLiteral("☆%1月份的凭证号已经重排。").arg(r.month);
        }
        if (r.month == 12)
            out.openingRows = WriteNextYearOpening(books, r.year);
        // The report is built inside the transaction so it sees the new vouchers and opening rows,
        // but it is held in report until after the commit.
        if (hasDefinition)
            report.emplace(BuildMonthReport(books, context, id, s.app.dataRoot, s.app.reportRoot, progress));

        // Month 12 of year Y moves to month 1 of Y+1; any other month moves to the next month of
        // the same year.
        const Period next = r.month == 12 ? Period{r.year + 1, 1} : Period{r.year, r.month + 1};
        // Through the attached sys schema, the registry update joins the same commit; anything
        // other than one changed row throws and undoes the whole closing.
        if (books.exec(QStringLiteral("update sys.ztGL set jzYear = ?1, jzMonth = ?2 where id = ?3"), {next.year, next.month, id}) != 1)
            throw DbError("the account set is no longer registered");
        t.commit();
        // The period is set only after the commit, so a failure leaves the period recorded at the
        // start.
        out.period = next;
    } catch (const DbError& e) {
        out.memo << FailureLines(e);
        // A Busy failure gets a short reason; other errors give their own message.
        return finish(PeriodEndStatus::Failed,
                      e.kind == DbFailure::Busy ? QStringLiteral("账套数据正被他人使用") : QString::fromUtf8(e.what()));
    }
    // The report is put in place only after the commit, and its log is then added to the memo.
    if (report) {
        report->place();
        out.report = report->result();
        out.memo << out.report.log;
    }
    return finish(PeriodEndStatus::Ok, QString());
}

PeriodEndRun RunPeriodEnd(const Session& s, const QList<qint64>& ids, const PeriodEndRequest& r, const PeriodEndProgress& overall,
                          const PeriodEndProgress& part, const PeriodEndMemo& memo)
{
    PeriodEndRun run;
    // With no ids the operator is told, and an empty run comes back without the closing lines.
    if (ids.isEmpty()) {
        ShowMessage(s.prompt, QStringLiteral("请勾选账套，可以多选。"));
        return run;
    }
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < ids.size(); ++i) {
        // Overall progress is reported before each set, as the number of sets done so far out of
        // all.
        if (overall)
            overall(QStringLiteral("总进程："), i, static_cast<int>(ids.size()));
        PeriodEndOutcome one = ClosePeriod(s, ids[i], r, part);
        // One failed set marks the whole run failed, but the later sets are still closed.
        run.failed = run.failed || one.status == PeriodEndStatus::Failed;
        run.memo << one.memo;
        run.sets << std::move(one);
        if (memo)
            memo(run.memo);
    }
    run.memo << kEmpty << QStringLiteral("△提示：如果没有提示错误，") << QStringLiteral("　　　　则可以在[数据输出]-[会计报表]中查看报表了。")
             << kEmpty << QStringLiteral("　　　　如果再发现以前月份有错，可以再去增/删/改以前的凭证，")
             << QStringLiteral("　　　　然后只要再做一下这里的〖期末处理〗即可。")
             << QStringLiteral("　　　（从增/删/改的那个月份开始，一直做到现在的月份）") << kEmpty;
    if (r.month == 12)
        run.memo << QStringLiteral("　　　　处理完第12月份后，如果没有错误，")
                 << QStringLiteral("　　　　就可以直接做下年度的凭证了，而不需要再做其它任何事情了！");
    // Both bars end full: the overall bar at ids.size() of ids.size(), and the part bar at 1 of 1.
    if (overall)
        overall(QStringLiteral("总进程："), static_cast<int>(ids.size()), static_cast<int>(ids.size()));
    if (part)
        part(QStringLiteral("分进程："), 1, 1);
    run.seconds = clock.elapsed() / 1000.0;
    run.memo << kEmpty << kEmpty << QStringLiteral("---------- 本次处理共耗时：%1 秒 ----------").arg(run.seconds, 0, 'f', 1);
    if (memo)
        memo(run.memo);
    // The final message only says whether any set failed; the details are in the memo.
    ShowMessage(s.prompt, run.failed ? QStringLiteral("期末处理没有全部完成：有账套处理失败，数据没有改变，请看界面上的说明。")
                                     : QStringLiteral("期末处理已经完成，请看界面上的说明。"));
    return run;
}

} // namespace korvel
