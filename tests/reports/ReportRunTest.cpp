// A report run end to end: the evaluator calling the financial data functions of a small book,
// single formulas and the sequences whose rows the functions compute.
#include "database/Database.h"
#include "reports/ReportFormula.h"
#include "reports/ReportFunctions.h"
#include "support/Book.h"

#include <gtest/gtest.h>

using namespace korvel;
using korvel::test::AccountRow;
using korvel::test::Book;
using korvel::test::LineRow;
using korvel::test::OpeningRow;

// The expected figures follow from the rows below: item codes a and b split the two 1405 lines,
// and the March vouchers credit 1001 by 500 and 80.
TEST(ReportRun, FormulasAndSequencesReadTheBooks)
{
    Book book;
    book.account(AccountRow{"1001", "库存现金"});
    book.account(AccountRow{"1405", "库存商品", 0, 0, 4});
    book.account(AccountRow{"5602", "管理费用", 5, 0, 0, false});
    book.account(AccountRow{"560201", "工资", 5, 0});
    book.account(AccountRow{"560202", "办公费", 5, 0});
    const qint64 a = book.aux(3, "甲商品"), b = book.aux(3, "乙商品");
    book.opening(OpeningRow{.year = 2024, .kjdm = "1001", .ncJE = 1500, .JE = 1500});
    book.line(LineRow{.year = 2024, .month = 3, .pzh = 1, .kjdm = "1405", .jfje = 300, .fzdm1 = a, .jfsl = 3, .jfdj = 100});
    book.line(LineRow{.year = 2024, .month = 3, .pzh = 1, .kjdm = "1405", .jfje = 200, .fzdm1 = b, .jfsl = 4, .jfdj = 50});
    book.line(LineRow{.year = 2024, .month = 3, .pzh = 1, .kjdm = "1001", .dfje = 500});
    book.line(LineRow{.year = 2024, .month = 3, .pzh = 2, .kjdm = "560201", .jfje = 80});
    book.line(LineRow{.year = 2024, .month = 3, .pzh = 2, .kjdm = "1001", .dfje = 80});

    ReportContext context;
    context.database = book.file();
    context.dwmc = QStringLiteral("甲公司");
    context.year = 2024, context.month = 3, context.m1 = 1, context.m2 = 3;
    context.beginYear = 2024, context.beginMonth = 1;
    context.monetaryCodes = ReadMonetaryCodes(book.db());
    ReportFunctions functions(book.db(), context);
    const ReportFunctionCaller call = functions.caller();
    const SequenceSource source{&book.db(), 2024};

    // 1001 ends at 1500 − 500 − 80 = 920 and 1405 at 300 + 200 = 500, so with the literal 100 the
    // sum is 1520.
    EXPECT_EQ(EvaluateFormula(call, "cw(1001,6)+cw(1405,6)+100").value, "1520");
    // Text results are not added up: the unit-name text, a literal plus and the 80 posted to
    // 5602's child 560201 come back joined as text.
    EXPECT_EQ(EvaluateFormula(call, "单位2()+cw(5602,2)").value, "编制单位：甲公司+80");

    // Every sequence goes through the same caller and source; only the kind and the formula
    // change.
    const auto seq = [&](SequenceKind k, const QString& f) { return EvaluateSequence(call, source, k, f, 3000); };
    // Filtered by 5602 there is one row per child: 560201 has 80 posted and 560202 has nothing,
    // hence 0.
    auto v = seq(SequenceKind::Account, "会计科目金额序列(过滤科目=5602,取数代号=2)");
    EXPECT_EQ(v.error, QString());
    EXPECT_EQ(v.rows, (QStringList{"80", "0"}));
    v = seq(SequenceKind::Account, "会计科目名称序列(过滤科目=5602)");
    // Child names come back indented by two spaces.
    EXPECT_EQ(v.rows, (QStringList{"  工资", "  办公费"}));
    v = seq(SequenceKind::Auxiliary, "辅助科目名称序列(实物)");
    EXPECT_EQ(v.rows, (QStringList{"甲商品", "乙商品"}));
    // The two 1405 lines carry the codes a and b in fzdm1, so the amounts split into 300 and 200.
    v = seq(SequenceKind::Auxiliary, "辅助科目金额序列(1405,6)");
    EXPECT_EQ(v.error, QString());
    EXPECT_EQ(v.rows, (QStringList{"300", "200"}));
    // Quantities match the jfsl values 3 and 4 of the two 1405 lines, and the prices below match
    // their jfdj values 100 and 50.
    v = seq(SequenceKind::Auxiliary2, "辅助科目数量序列2(过滤科目=1405,取数科目=1405,取数代号=6)");
    EXPECT_EQ(v.error, QString());
    EXPECT_EQ(v.rows, (QStringList{"3", "4"}));
    v = seq(SequenceKind::Auxiliary2, "辅助科目单价序列2(过滤科目=1405)");
    EXPECT_EQ(v.rows, (QStringList{"100", "50"}));
}
