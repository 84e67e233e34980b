/*
 * Exercises the report formula engine: text normalisation, arithmetic reduction, single formulas
 * evaluated through a pluggable function caller, row sequences read from a test book's database,
 * and the filling of formula cells in an xlsx workbook. A fake caller with fixed answers stands in
 * for the financial functions, so every expected value is a plain number or an echo of the
 * arguments it received. Sequence evaluation and workbook filling also take a SequenceSource built
 * from a Book, so their rows come from real account and auxiliary records for 2024. The workbook
 * test writes a file with XlsxWriter, fills it in place with ApplyReportFormulas and reads it back
 * to check each cell.
 */
#include "reports/ReportFormula.h"

#include "excel/XlsxReader.h"
#include "excel/XlsxWriter.h"
#include "support/Book.h"
#include "support/QtPrint.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <stdexcept>

using namespace korvel;
using korvel::test::Book;

namespace {

// Stands in for the financial data functions: a few amounts and texts, a failing call, and the
// sequences' per-row values ("名" and the row key), so the evaluator can be seen on its own.
bool FakeFunctions(const QString& name, const QStringList& args, QString& value)
{
    // Function names arrive upper-cased. CW answers 1500 for 1001, 2500 for 1002 and 0 otherwise,
    // but succeeds only when the second argument is exactly "6", so cw(1001,2*3) giving 1500 shows
    // the product was reduced before the call.
    if (name == QLatin1String("CW")) {
        const QString code = args.value(0);
        value = code == QLatin1String("1001") ? QStringLiteral("1500") : code == QLatin1String("1002") ? QStringLiteral("2500") : QStringLiteral("0");
        return args.value(1) == QLatin1String("6");
    }
    // SMALL, BIG and NEG probe number formatting at the extremes and the handling of signs; the
    // other texts are not numbers, so arithmetic next to them stays text.
    static const std::map<QString, QString> kTexts = {
        {QStringLiteral("年"), QStringLiteral("2024年.")},       {QStringLiteral("单位会计"), QStringLiteral("张三")},
        {QStringLiteral("会计"), QStringLiteral("李四")},         {QStringLiteral("SMALL"), QStringLiteral("0.00001")},
        {QStringLiteral("BIG"), QStringLiteral("100000000000000000000")}, {QStringLiteral("NEG"), QStringLiteral("-300")}};
    if (const auto it = kTexts.find(name); it != kTexts.end()) {
        value = it->second;
        return true;
    }
    if (name == QLatin1String("FAIL"))
        return false;
    // Because the value echoes 名 plus the arguments joined by |, the expected rows show which
    // arguments the sequence evaluator passed for each row.
    if (name.contains(QStringLiteral("序列"))) {
        value = QStringLiteral("名") + args.join(u'|');
        return true;
    }
    value.clear();  // a name no function has
    return true;
}

const ReportFunctionCaller kFake = FakeFunctions;

} // namespace

TEST(ReportFormula, EvaluatesSingleFormulas)
{
    // This is the error for an operator directly followed by a forbidden one. 2*-3 hits it, while
    // 5--3 gives 2 because a run of signs collapses to one minus during normalising, giving 5-3.
    const QString kPairs = QStringLiteral("非法字串：\r(*  (/  *)  /)  +)  -)  +*  +/  -*  -/  *+  *-  */  /+  /-  /*");
    struct Case {
        QString formula, value, error;
    };
    // Worked outcomes: 10/0 gives 0 rather than an error. After a text value the numeric tail is
    // reduced on its own, so 年()-5+7 ends in +2 and 年()+5-5 drops the tail. An unknown name or an
    // empty formula gives an empty value. One failed call turns the whole value into 函数计算出错！ with
    // no error set.
    const Case cases[] = {
        {QStringLiteral("cw(1001,6)+cw(1002,6)+100"), QStringLiteral("4100"), {}},
        {QStringLiteral("cw(1001,2*3)"), QStringLiteral("1500"), {}},  // * reduced inside an argument list
        {QStringLiteral("（1+2）×3"), QStringLiteral("9"), {}},
        {QStringLiteral("[１＋２] × {3－1}"), QStringLiteral("6"), {}},
        {QStringLiteral("2*(3+4)-10/4"), QStringLiteral("11.5"), {}},
        {QStringLiteral("1+2*3-4/2"), QStringLiteral("5"), {}},
        {QStringLiteral("-5+3"), QStringLiteral("-2"), {}},
        {QStringLiteral("3-(2-7)"), QStringLiteral("8"), {}},
        {QStringLiteral("6/(1-3)"), QStringLiteral("-3"), {}},
        {QStringLiteral("10/0"), QStringLiteral("0"), {}},
        {QStringLiteral("5--3"), QStringLiteral("2"), {}},
        {QStringLiteral("100+neg()"), QStringLiteral("-200"), {}},
        {QStringLiteral("100-neg()"), QStringLiteral("400"), {}},
        {QStringLiteral("2*neg()"), QStringLiteral("-600"), {}},
        {QStringLiteral("1/100000"), QStringLiteral("0.00001"), {}},
        {QStringLiteral("small()*1"), QStringLiteral("0.00001"), {}},
        {QStringLiteral("10000000000*10000000000"), QStringLiteral("100000000000000000000"), {}},
        {QStringLiteral("big()+0"), QStringLiteral("100000000000000000000"), {}},
        {QStringLiteral(""), QStringLiteral(""), {}},
        {QStringLiteral("nosuch(1,2)"), QStringLiteral(""), {}},
        {QStringLiteral("年()"), QStringLiteral("2024年."), {}},
        {QStringLiteral("年()*2"), QStringLiteral("2024年.*2"), {}},
        {QStringLiteral("年()+5-5"), QStringLiteral("2024年."), {}},
        {QStringLiteral("年()-5+7"), QStringLiteral("2024年.+2"), {}},
        {QStringLiteral("单位会计()+会计()"), QStringLiteral("张三+李四"), {}},
        {QStringLiteral("cw(1001,6)+fail()+cw(1002,6)"), QStringLiteral("函数计算出错！"), {}},
        {QStringLiteral("2*-3"), {}, kPairs},
        {QStringLiteral("cw(1001,6)*-1"), {}, kPairs},
        {QStringLiteral("(1+2"), {}, QStringLiteral("括号不匹配")},
        {QStringLiteral("(1)2"), {}, QStringLiteral("非法字串：\r)2")},
    };
    for (const Case& c : cases) {
        const FormulaValue v = EvaluateFormula(kFake, c.formula);
        EXPECT_EQ(v.value, c.value) << c.formula.toStdString();
        EXPECT_EQ(v.error, c.error) << c.formula.toStdString();
    }
}

// The caller receives the name upper-cased and the arguments with their double or single quotes
// removed. An empty argument stays as an empty entry, and a call without arguments passes an empty
// list.
TEST(ReportFormula, PassesCallsOnWithTheirArguments)
{
    QString name;
    QStringList args;
    const ReportFunctionCaller record = [&](const QString& n, const QStringList& a, QString& value) {
        name = n;
        args = a;
        value = QStringLiteral("v");
        return true;
    };
    QString value;
    ASSERT_TRUE(CallReportFunction(record, QStringLiteral("fzje(\"1122\",'甲',,6)"), value));
    EXPECT_EQ(name, QStringLiteral("FZJE"));
    EXPECT_EQ(args, QStringList({QStringLiteral("1122"), QStringLiteral("甲"), QString(), QStringLiteral("6")}));
    EXPECT_EQ(value, QStringLiteral("v"));
    ASSERT_TRUE(CallReportFunction(record, QStringLiteral("年()"), value));
    EXPECT_TRUE(args.isEmpty());

    // An exception from the caller is caught: the call reports false and the value is cleared,
    // even though the caller wrote half before throwing.
    const ReportFunctionCaller throwing = [](const QString&, const QStringList&, QString& value) -> bool {
        value = QStringLiteral("half");
        throw std::runtime_error("boom");
    };
    EXPECT_FALSE(CallReportFunction(throwing, QStringLiteral("cw(1001,6)"), value));
    EXPECT_TRUE(value.isEmpty());
}

TEST(ReportFormula, NormalisesAndReducesText)
{
    // Full-width digits, brackets, comma and operators become ASCII, spaces go, runs of signs
    // collapse to one, doubled * and / become single, and curly quotes become straight.
    EXPECT_EQ(NormaliseFormula(QStringLiteral(" cw（１００１，６） ＋－ 5 ++-+ 2 ** 3 // 1 “a” ‘b’")),
              QStringLiteral("cw(1001,6)-5-2*3/1\"a\"'b'"));
    QString text = QStringLiteral("cw(1001,1+2)+(4*5)");
    // The + inside a function's argument list is left as written while the bracketed product
    // becomes 20; a * inside arguments, as in cw(1001,2*3), is reduced.
    ASSERT_TRUE(ReduceArithmetic(text));
    EXPECT_EQ(text, QStringLiteral("cw(1001,1+2)+20"));
    text = QStringLiteral("1e200*1e200");  // no exponent is read: names, not numbers
    EXPECT_TRUE(ReduceArithmetic(text));
    // 10^200 times 10^200 is 10^400, past the largest double (about 1.8×10^308), so the reduction
    // fails and evaluation reports 四则运算出现错误.
    text = u'1' + QString(200, u'0') + QStringLiteral("*1") + QString(200, u'0');
    EXPECT_FALSE(ReduceArithmetic(text));  // overflow
    EXPECT_EQ(EvaluateFormula(kFake, text).error, QStringLiteral("四则运算出现错误"));

    // The kinds come back in a fixed order, Auxiliary before Account, not in their order in the
    // text; the full-width ２ suffix selects Auxiliary2.
    EXPECT_EQ(SequenceKindsOf(QStringLiteral("cw(1001,6)")), QList<SequenceKind>());
    EXPECT_EQ(SequenceKindsOf(QStringLiteral("辅助科目名称序列(户头)")), QList<SequenceKind>{SequenceKind::Auxiliary});
    EXPECT_EQ(SequenceKindsOf(QStringLiteral("辅助科目名称序列２(过滤科目=1122)")), QList<SequenceKind>{SequenceKind::Auxiliary2});
    EXPECT_EQ(SequenceKindsOf(QStringLiteral("会计科目名称序列()+辅助科目名称序列(户头)")),
              QList<SequenceKind>({SequenceKind::Auxiliary, SequenceKind::Account}));
}

TEST(ReportFormula, DeepNestingAndGarbageAlwaysReturn)
{
    // 600 levels make 1201 characters, past the 1000 that are kept, so closing brackets are lost;
    // 400 levels make 801 characters and evaluate to 7.
    const QString deep = QString(600, u'(') + u'1' + QString(600, u')');
    EXPECT_EQ(EvaluateFormula(kFake, deep).error, QStringLiteral("括号不匹配"));  // cut at 1000 characters
    EXPECT_EQ(EvaluateFormula(kFake, QString(400, u'(') + u'7' + QString(400, u')')).value, QStringLiteral("7"));

    const QString alphabet = QStringLiteral("0123456789..++--**//(())（）×＋－，,? ？cw年会计序列单位=\"'ae");
    // A fixed seed gives the same 4000 texts, each up to 79 characters long, on every run. No text
    // may yield both a value and an error, and normalising and reducing must return; their results
    // are ignored.
    std::mt19937 random(20261213);
    for (int n = 0; n < 4000; ++n) {
        QString text;
        const int length = int(random() % 80);
        for (int i = 0; i < length; ++i)
            text.append(alphabet.at(int(random() % alphabet.size())));
        const FormulaValue v = EvaluateFormula(kFake, text);
        EXPECT_TRUE(v.error.isEmpty() || v.value.isEmpty()) << text.toStdString();
        QString reduced = NormaliseFormula(text);
        ReduceArithmetic(reduced);
    }
}

TEST(ReportFormula, SequencesReadTheirRowsFromTheBooks)
{
    Book book;
    book.account({QStringLiteral("5602"), QStringLiteral("管理费用"), 4, 0, 0, false});
    book.account({QStringLiteral("560201"), QStringLiteral("工资"), 4, 0, 0, false});
    book.account({QStringLiteral("56020101"), QStringLiteral("基本工资"), 4});
    book.account({QStringLiteral("560202"), QStringLiteral("办公费"), 4});
    book.account({QStringLiteral("5603"), QStringLiteral("财务费用"), 4});
    book.account({QStringLiteral("1122"), QStringLiteral("应收账款"), 0, 0, 1});
    // There are three auxiliary records of kind 1; 丙 is only posted in 2021, so no 2024 sequence
    // lists it.
    const qint64 first = book.aux(1, QStringLiteral("甲"));
    const qint64 second = book.aux(1, QStringLiteral("乙"));
    const qint64 old = book.aux(1, QStringLiteral("丙"));
    book.opening({2024, 1, QStringLiteral("1122"), first, 10});
    book.line({2024, 3, 1, 1, QStringLiteral("1122"), 5, 0, second});
    book.line({2021, 3, 1, 1, QStringLiteral("1122"), 5, 0, old});  // too long ago
    const SequenceSource source{&book.db(), 2024};

    struct Case {
        SequenceKind kind;
        QString formula;
        QStringList rows;
        QString error;
    };
    const QString a = QString::number(first), b = QString::number(second);
    // 取数级别=2 under 5602 yields 560201 and 560202, not 56020101. An amount sequence passes each row
    // key followed by its remaining arguments, and text after the call, such as +1, stays in the
    // row. No matching account gives no rows, but an auxiliary sequence with no rows gives one
    // empty row.
    const Case cases[] = {
        {SequenceKind::Account, QStringLiteral("会计科目名称序列(过滤科目=5602,取数级别=2)"),
         {QStringLiteral("名560201"), QStringLiteral("名560202")}, {}},
        {SequenceKind::Account, QStringLiteral("会计科目金额序列(过滤科目＝560201)+1"), {QStringLiteral("名56020101|6|0+1")}, {}},
        {SequenceKind::Account, QStringLiteral("会计科目名称序列(过滤科目=9999)"), {}, {}},
        {SequenceKind::Auxiliary, QStringLiteral("辅助科目名称序列(户头)"), {QStringLiteral("名") + a, QStringLiteral("名") + b}, {}},
        {SequenceKind::Auxiliary, QStringLiteral("辅助科目名称序列(户头,1,1122)"), {QStringLiteral("名") + a}, {}},
        {SequenceKind::Auxiliary, QStringLiteral("辅助科目名称序列(户头,,2221)"), {QString()}, {}},  // no rows: one empty
        {SequenceKind::Auxiliary, QStringLiteral("辅助科目名称序列(部门)"), {QString()}, {}},
        {SequenceKind::Auxiliary, QStringLiteral("辅助科目金额序列(1122,6)"),
         {QStringLiteral("名") + a + QStringLiteral("|1122|6"), QStringLiteral("名") + b + QStringLiteral("|1122|6")}, {}},
        {SequenceKind::Auxiliary, QStringLiteral("辅助科目金额序列(1122)"), {}, QStringLiteral("参数太少")},
        {SequenceKind::Auxiliary2, QStringLiteral("辅助科目金额序列2(过滤科目=1122或2202,过滤年份=1,取数代号=3)"),
         {QStringLiteral("名") + a + QStringLiteral("|z|3|0"), QStringLiteral("名") + b + QStringLiteral("|z|3|0")}, {}},
        {SequenceKind::Auxiliary2, QStringLiteral("辅助科目名称序列2(过滤行数=1)"), {QStringLiteral("名") + a}, {}},
        {SequenceKind::Auxiliary2, QStringLiteral("辅助科目名称序列2(过滤年份=0)"), {QString()}, {}},
        {SequenceKind::Account, QStringLiteral("会计科目名称序列((过滤科目=5602)"), {}, QStringLiteral("括号不匹配")},
    };
    for (const Case& c : cases) {
        // 3000 is the row capacity; a capacity of 0 is refused with （传入错误！）.
        const SequenceValues v = EvaluateSequence(kFake, source, c.kind, c.formula, 3000);
        EXPECT_EQ(v.rows, c.rows) << c.formula.toStdString();
        EXPECT_EQ(v.error, c.error) << c.formula.toStdString();
    }
    EXPECT_EQ(EvaluateSequence(kFake, source, SequenceKind::Account, QStringLiteral("会计科目名称序列()"), 0).error,
              QStringLiteral("（传入错误！）"));

    // With capacity 2 and two matching rows, progress is reported before the first row and after
    // each row, as (0,2), (1,2) and (2,2), encoded here as done*10+total.
    QList<int> steps;
    QString caption;
    const SequenceValues v = EvaluateSequence(
        kFake, source, SequenceKind::Account, QStringLiteral("会计科目名称序列(过滤科目=5602)"), 2,
        [&](int done, int total, const QString& text) {
            steps.append(done * 10 + total);
            caption = text;
        });
    EXPECT_EQ(v.rows.size(), 2);  // the capacity
    EXPECT_EQ(steps, QList<int>({2, 12, 22}));
    EXPECT_EQ(caption, QStringLiteral("↑　正在提取：会计科目名称序列(过滤科目=5602)"));
}

TEST(ReportFormula, FillsTheFormulaCellsOfAWorkbook)
{
    Book book;
    book.account({QStringLiteral("5602"), QStringLiteral("管理费用"), 4, 0, 0, false});
    book.account({QStringLiteral("560201"), QStringLiteral("工资"), 4});
    book.account({QStringLiteral("560202"), QStringLiteral("办公费"), 4});
    book.account({QStringLiteral("1122"), QStringLiteral("应收账款"), 0, 0, 1});
    const qint64 first = book.aux(1, QStringLiteral("甲"));
    const qint64 second = book.aux(1, QStringLiteral("乙"));
    book.opening({2024, 1, QStringLiteral("1122"), first, 10});
    book.opening({2024, 1, QStringLiteral("1122"), second, 10});

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.xlsx"));
    {
        excel::XlsxWriter w(path);
        const int s = w.addSheet(QStringLiteral("表一"));
        // Only a cell that starts with ? or ？ after its spaces are trimmed is a formula. A1 stays
        // as written, A2 becomes 4100, the failing A4 becomes (公式错误), and the bare ? in A5 is
        // emptied.
        w.writeText(s, 1, 1, QStringLiteral("余额数：?cw(1002,6)"));
        w.writeText(s, 2, 1, QStringLiteral("  ？cw(1001,6)+cw(1002,6)+100 "));
        w.writeText(s, 3, 1, QStringLiteral("?10/0"));
        w.writeText(s, 4, 1, QStringLiteral("?2*-3"));
        w.writeText(s, 5, 1, QStringLiteral("?"));
        // A vertical sequence writes its rows downward from A6, two of them here, leaving A8 empty
        // above the formula in A9.
        w.writeText(s, 6, 1, QStringLiteral("?会计科目名称序列(过滤科目=5602,取数级别=2)"));
        w.writeText(s, 9, 1, QStringLiteral("?年()"));
        // A horizontal sequence writes its rows rightward, here into B1 and then C1.
        w.writeText(s, 1, 2, QStringLiteral("?辅助科目名称横向序列(户头)"));
        w.writeFormula(s, 2, 2, QStringLiteral("\"?cw(1001,6)\""), {}, 0);
        w.writeText(s, 3, 2, QStringLiteral("?nosuch()"));
        w.writeText(s, 2, 200, QStringLiteral("?辅助科目名称横向序列(户头)"));  // room for one of two
        const int t = w.addSheet(QStringLiteral("表二"));
        w.writeText(t, 1, 1, QStringLiteral("?会计科目名称序列(过滤科目=9999)"));
        w.writeText(t, 2, 1, QStringLiteral("?cw(1001,6)-cw(1001,6)"));
        ASSERT_TRUE(w.save()) << w.error().toStdString();
    }
    // The callback checks that done counts up from 1 on each sheet; the last total is kept for the
    // check below.
    std::map<int, std::pair<int, int>> steps;  // sheet → calls, last total
    QList<SheetFormulaCells> cells;
    const QString error = ApplyReportFormulas(
        kFake, {&book.db(), 2024}, path,
        [&](int sheet, int done, int total) {
            auto& [calls, lastTotal] = steps[sheet];
            EXPECT_EQ(done, ++calls);
            lastTotal = total;
        },
        &cells);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // The expected pair reads as (last used row + 15) × (last used column + 10). Row 9 and column
    // 200 give 24 × 210 = 5040 on sheet one, row 2 and column 1 give 17 × 11 = 187 on sheet two,
    // and done ends equal to total.
    EXPECT_EQ(steps[0], std::pair((9 + 15) * (200 + 10), (9 + 15) * (200 + 10)));
    EXPECT_EQ(steps[1], std::pair((2 + 15) * (1 + 10), (2 + 15) * (1 + 10)));
    ASSERT_EQ(cells.size(), 2);
    // Sheet one: rows 2–6 and 9 of column A, B1, B3 and the sequence at column 200.
    EXPECT_EQ(cells[0].name, QStringLiteral("表一"));
    EXPECT_EQ(cells[0].formulas, 9);
    // The one error is A4; on sheet two, the unmatched sequence and the zero difference count as
    // its two formulas.
    EXPECT_EQ(cells[0].errors, 1);
    EXPECT_EQ(cells[1].formulas, 2);

    const auto read = excel::ReadXlsx(path);
    ASSERT_TRUE(read);
    const excel::XlsxSheet& s = read->sheets[0];
    EXPECT_EQ(s.text(1, 1), QStringLiteral("余额数：?cw(1002,6)"));
    EXPECT_EQ(s.text(2, 1), QStringLiteral("4100"));
    // A formula giving 0, as 10/0 does, reads back empty; so does cw(1001,6)-cw(1001,6) on sheet
    // two.
    EXPECT_EQ(s.text(3, 1), QString());
    EXPECT_EQ(s.text(4, 1), QStringLiteral("(公式错误)"));
    EXPECT_EQ(s.text(5, 1), QString());
    EXPECT_EQ(s.text(6, 1), QStringLiteral("名560201"));
    EXPECT_EQ(s.text(7, 1), QStringLiteral("名560202"));
    EXPECT_EQ(s.text(8, 1), QString());
    EXPECT_EQ(s.text(9, 1), QStringLiteral("2024年."));
    EXPECT_EQ(s.text(1, 2), QStringLiteral("名") + QString::number(first));
    EXPECT_EQ(s.text(1, 3), QStringLiteral("名") + QString::number(second));
    EXPECT_EQ(s.formula(2, 2), QStringLiteral("\"?cw(1001,6)\""));  // a native formula is left alone
    EXPECT_EQ(s.text(3, 2), QString());
    // Only the first of the two rows is written at column 200; no cell is written in column 201.
    EXPECT_EQ(s.text(2, 200), QStringLiteral("名") + QString::number(first));
    EXPECT_FALSE(s.cells.count({2, 201}));
    // A sequence with no matching account leaves its formula text in place.
    EXPECT_EQ(read->sheets[1].text(1, 1), QStringLiteral("?会计科目名称序列(过滤科目=9999)"));
    EXPECT_EQ(read->sheets[1].text(2, 1), QString());

    EXPECT_FALSE(ApplyReportFormulas(kFake, {&book.db(), 2024}, dir.filePath(QStringLiteral("none.xlsx"))).isEmpty());
}
