// The batch entry of fixed-asset cards without its window: row checks, the one-transaction save
// and the asset figures of the information window.
#include "basics/FixedAssetCards.h"
#include "foundation/Prompt.h"
#include "database/Dataset.h"
#include "support/Book.h"
#include "support/TestSession.h"

#include <gtest/gtest.h>

using namespace korvel;
using korvel::test::Book;
using korvel::test::OpeningRow;
using korvel::test::PromptGuard;
using korvel::test::session;
using korvel::test::testContext;

namespace {

// Appended to each account-and-auxiliary mismatch message; the rules about account properties or a
// missing account do not carry it.
const QString kNote = QStringLiteral("\n\n\r\n注：如果无法在辅助科目列选择相应的内容，\r\n　　须先再选择会计科目，才能选择对应的辅助科目！");

// Two cards, expense accounts of several properties and auxiliary accounts of each kind; a 单位
// shares its name with a 部门, so that only the stored id tells them apart.
class FixedAssetBook : public ::testing::Test {
protected:
    // Accounts of several properties, then one auxiliary account for each of kinds 13, 14, 6, 7,
    // 5, 1, 2 and 4; the kind-7 account shares the kind-6 name 行政部.
    void SetUp() override
    {
        book.account({.dm = "1001", .mc = "库存现金"});
        book.account({.dm = "1601", .mc = "固定资产", .sx = 14});
        book.account({.dm = "1602", .mc = "累计折旧", .fx = 1, .sx = 13});
        book.account({.dm = "5101", .mc = "制造费用", .lb = 4, .sx = 5});
        book.account({.dm = "6601", .mc = "销售费用", .lb = 5, .sx = 6});
        book.account({.dm = "6602", .mc = "管理费用", .lb = 5});
        computer = book.aux(13, QStringLiteral("电脑"));
        printer = book.aux(14, QStringLiteral("打印机"));
        sales = book.aux(6, QStringLiteral("行政部"));
        unitNamedLikeDept = book.aux(7, QStringLiteral("行政部"));
        project = book.aux(5, QStringLiteral("新厂房"));
        person = book.aux(1, QStringLiteral("张三"));
        bankBook = book.aux(2, QStringLiteral("工行户"));
        goods = book.aux(4, QStringLiteral("钢材"));
    }

    // accountText follows the code with two spaces and a name, the form the messages quote as 6601
    // 某科目; an empty code gives empty text.
    static FixedAssetRow row(const QString& code, int property, qint64 auxId)
    {
        FixedAssetRow r;
        r.accountCode = code;
        r.accountText = code.isEmpty() ? QString() : code + QStringLiteral("  某科目");
        r.accountProperty = property;
        r.auxId = auxId;
        return r;
    }

    // Reads ten card fields of one auxiliary account joined by '|', so one comparison checks them
    // all.
    QString cardValues(qint64 id)
    {
        Dataset ds(book.file(), QStringLiteral("select f_kjdm, f_fzdm1, dwmc, f_y1, f_m1, f_y2, f_m2, f_per_per, f_use_y, "
                                               "f_resi_v from fzkmGL where id = ?1"),
                   {id});
        QStringList cells;
        for (const QVariant& v : ds.row(0))
            cells << v.toString();
        return cells.join(QLatin1Char('|'));
    }

    Book book;
    qint64 computer = 0, printer = 0, sales = 0, unitNamedLikeDept = 0, project = 0, person = 0, bankBook = 0, goods = 0;
};

} // namespace

TEST_F(FixedAssetBook, RowChecksSayTheFirstFailure)
{
    // Every account-and-auxiliary mismatch message starts with this text for row 1.
    const QString mismatch = QStringLiteral("会计科目与辅助科目不匹配！\r\n第 1 行的会计科目：6601  某科目\r\n");
    const struct {
        const char* what;
        FixedAssetRow r;
        QString message;  // empty: accepted
    } cases[] = {
        {"no account, no aux", row(QString(), 0, 0), QString()},
        {"no property, no aux", row("6602", 0, 0), QString()},
        {"account gone", row("6603", 0, 0), QStringLiteral("第 1 行的会计科目：6603\r\n已不存在或已不是末级科目！请重新选择。")},
        {"no property with aux",
         row("6601", 0, sales),
         mismatch + QStringLiteral("没有属性，但辅助科目列却有内容！不对！请更改。") + kNote},
        {"property without aux",
         row("6601", 6, 0),
         mismatch + QStringLiteral("有属性，但辅助科目列却没有内容！不对！请选择。") + kNote},
        {"goods with quantity refused",
         row("6601", 4, goods),
         QStringLiteral("[折旧计入的会计科目]，\r\n第 1 行的会计科目：6601  某科目\r\n其属性不能是：[实物加数量]或[固定资产(原值)]！请更改。")},
        {"fixed-asset cost refused",
         row("6601", 14, printer),
         QStringLiteral("[折旧计入的会计科目]，\r\n第 1 行的会计科目：6601  某科目\r\n其属性不能是：[实物加数量]或[固定资产(原值)]！请更改。")},
        {"department by id", row("6601", 6, sales), QString()},
        {"unit of the department's name",
         row("6601", 6, unitNamedLikeDept),
         mismatch + QStringLiteral("属性为部门、项目或单位，但辅助科目列的内容却不是！请更改。") + kNote},
        {"aux id no longer there",
         row("6601", 5, 999),
         mismatch + QStringLiteral("属性为部门、项目或单位，但辅助科目列的内容却不是！请更改。") + kNote},
        {"journal account takes a person", row("6601", 2, person), QString()},
        {"person account takes a bank book", row("6601", 1, bankBook), QString()},
        {"person account refuses a project",
         row("6601", 1, project),
         mismatch + QStringLiteral("属性为户头或日记账，但辅助科目列的内容却不是户头！请更改。") + kNote},
        {"goods account takes goods with quantity", row("6601", 3, goods), QString()},
        {"goods account refuses a person",
         row("6601", 3, person),
         mismatch + QStringLiteral("属性为实物，但辅助科目列的内容却不是实物！请更改。") + kNote},
        {"depreciation account takes a cost card", row("6601", 13, printer), QString()},
        {"depreciation account refuses a department",
         row("6601", 13, sales),
         mismatch + QStringLiteral("属性为固定资产，但辅助科目列的内容却不是固定资产！请更改。") + kNote},
    };
    // Each case is checked as a one-row list, so messages name row 1; no message means accepted
    // and compares as an empty string.
    for (const auto& c : cases) {
        const std::optional<QString> got = ValidateFixedAssetRows(book.file(), {c.r});
        EXPECT_EQ(got.value_or(QString()), c.message) << c.what;
    }

    // The row number counts from 1 and the first bad row wins.
    const std::optional<QString> second =
        ValidateFixedAssetRows(book.file(), {row("6602", 0, 0), row("6601", 6, 0), row("6601", 0, sales)});
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->startsWith(QStringLiteral("会计科目与辅助科目不匹配！\r\n第 2 行"))) << qPrintable(*second);
}

TEST_F(FixedAssetBook, OnlyCostOrExpenseAccountsTakeTheDepreciation)
{
    FixedAssetRow r = row("6601", 6, sales);
    // A cash account of category 0 is refused and the row keeps its account, auxiliary account and
    // unchanged flag.
    EXPECT_EQ(TakeDepreciationAccount(r, "1001", "库存现金", 0, 0), QStringLiteral("只能选择成本、费用类科目！"));
    EXPECT_EQ(r.accountCode, "6601");
    EXPECT_EQ(r.auxId, sales);
    EXPECT_FALSE(r.changed);
    for (int refused : {1, 2, 3})
        EXPECT_TRUE(DepreciationAccountRefusal(refused)) << refused;

    // An accepted account returns no message, fills text and property, drops the auxiliary account
    // and marks the row changed.
    EXPECT_FALSE(TakeDepreciationAccount(r, "5101", "制造费用", 4, 5));
    EXPECT_EQ(r.accountText, "5101  制造费用");
    EXPECT_EQ(r.accountProperty, 5);
    EXPECT_EQ(r.auxId, 0);  // the auxiliary account of the old account does not fit the new one
    EXPECT_TRUE(r.changed);
    EXPECT_FALSE(DepreciationAccountRefusal(5));
}

TEST_F(FixedAssetBook, SaveWritesTheChangedRowsOnly)
{
    // Gives the printer a monthly amount and an account so that loading shows them.
    book.db().exec(QStringLiteral("update fzkmGL set f_per_per = 5, f_kjdm = '6602' where id = ?1"), {printer});
    std::vector<FixedAssetRow> rows = LoadFixedAssetRows(book.file());
    ASSERT_EQ(rows.size(), 2u);
    // Cards come ordered by kind, so the kind-13 computer is first.
    ASSERT_EQ(rows[0].id, computer);  // kind 13 before kind 14
    EXPECT_EQ(rows[1].accountText, "6602  管理费用");
    EXPECT_EQ(rows[1].perUnitMonth, "5");

    FixedAssetRow& pc = rows[0];
    // Taking an account marks the computer's row changed, so its edits below are written.
    ASSERT_FALSE(TakeDepreciationAccount(pc, "6601", "销售费用", 5, 6));
    TakeDepreciationAux(pc, sales, 0, QStringLiteral("行政部"));
    pc.unit = QStringLiteral("台");
    pc.firstYear = "2024";
    // A month that is not a number is stored as 0.
    pc.firstMonth = "x";
    pc.lastYear = "2026";
    pc.lastMonth = "12";
    // 12.345 is stored as 12.34.
    pc.perUnitMonth = "12.345";  // half to even
    pc.yearsOfUse = "";
    // The grouping comma is dropped on save, giving 1000.5.
    pc.residualValue = "1,000.5";  // as the grid shows it
    // The printer's row is not marked changed, so its remark is not written and its fields read as
    // before.
    rows[1].remark = QStringLiteral("typed but not marked");

    PromptGuard prompt;
    ASSERT_TRUE(SaveFixedAssetRows(session(), book.file(), rows));
    EXPECT_EQ(prompt->messages, QStringList{QStringLiteral("保存完毕！")});
    EXPECT_EQ(cardValues(computer), "6601|" + QString::number(sales) + "|台|2024|0|2026|12|12.34|0|1000.5");
    EXPECT_EQ(cardValues(printer), "6602|0||0|0|0|0|5|0|0");

    // A monthly amount of 0 is kept: the asset is then not depreciated.
    rows = LoadFixedAssetRows(book.file());
    // 0 is stored as it is.
    rows[1].perUnitMonth = "0";
    rows[1].changed = true;
    ASSERT_TRUE(SaveFixedAssetRows(session(), book.file(), rows));
    EXPECT_EQ(cardValues(printer), "6602|0||0|0|0|0|0|0|0");
}

TEST_F(FixedAssetBook, SaveIsAllOrNothing)
{
    std::vector<FixedAssetRow> rows = LoadFixedAssetRows(book.file());
    for (FixedAssetRow& r : rows) {
        r.perUnitMonth = "7";
        r.changed = true;
    }
    const QString before = cardValues(computer);
    // Aborts the update of the printer, the second card; the first card's update made before it
    // must not stay.
    book.db().exec(QStringLiteral("create trigger boom before update on fzkmGL when new.id = %1 "
                                  "begin select raise(abort, 'injected'); end")
                       .arg(printer));

    PromptGuard prompt;
    EXPECT_FALSE(SaveFixedAssetRows(session(), book.file(), rows));
    // One message, the failure with the trigger's text, and no success message.
    ASSERT_EQ(prompt->messages.size(), 1);
    EXPECT_TRUE(prompt->messages[0].startsWith(QStringLiteral("更新失败！原因如下：\n\n"))) << qPrintable(prompt->messages[0]);
    EXPECT_TRUE(prompt->messages[0].contains(QStringLiteral("injected")));
    EXPECT_EQ(cardValues(computer), before);

    book.db().exec(QStringLiteral("drop trigger boom"));

    // A bad row stops the save before anything is written.
    prompt->messages.clear();
    // Row 2 now has a property and no auxiliary account, so validation refuses it before any
    // write.
    rows[1].accountCode = "6601";
    rows[1].accountProperty = 6;
    EXPECT_FALSE(SaveFixedAssetRows(session(), book.file(), rows));
    ASSERT_EQ(prompt->messages.size(), 1);
    // The expected start goes through displayText before it is compared with the message.
    EXPECT_TRUE(prompt->messages[0].startsWith(displayText(QStringLiteral("会计科目与辅助科目不匹配！\r\n第 2 行")))) << qPrintable(prompt->messages[0]);
    EXPECT_EQ(cardValues(computer), before);
}

TEST_F(FixedAssetBook, InformationOfOneAssetAtTheMonthEnd)
{
    // 10000 over 2 units gives 5000 each, and 10000 minus the 1234.5 of depreciation gives
    // 8765.50; the printer's opening shows that only the given card is read.
    book.opening({.year = 2024, .kjdm = "1601", .fzdm1 = computer, .JE = 10000, .SL = 2});
    book.opening({.year = 2024, .kjdm = "1602", .fzdm1 = computer, .JE = 1234.5});
    book.opening({.year = 2024, .kjdm = "1601", .fzdm1 = printer, .JE = 3000, .SL = 1});

    EXPECT_EQ(FixedAssetInfoHeading(2024, 3, QStringLiteral("电脑")), QStringLiteral("截至2024年3月，[ 电脑 ]的信息如下："));
    EXPECT_EQ(FixedAssetInfoLines(ReadFixedAssetFigures(book.file(), 2024, 3, computer)),
              (QStringList{QStringLiteral("● 数　　量 ＝        2.00"), QStringLiteral("● 单　　价 ＝    5,000.00"),
                           QStringLiteral("● 总　原值 ＝   10,000.00"), QStringLiteral("● 累计折旧 ＝    1,234.50"),
                           QStringLiteral("● 净　　值 ＝    8,765.50")}));

    // Another year holds nothing of it.
    const QStringList none = FixedAssetInfoLines(ReadFixedAssetFigures(book.file(), 2025, 1, computer));
    ASSERT_FALSE(none.isEmpty());
    EXPECT_EQ(none[0], QStringLiteral(" 该固定资产尚未发生业务、或尚未录入初始余额，"));
}

TEST(FixedAssetFormat, GroupedWithTwoDecimalsInTwelveCharacters)
{
    // Right-aligned in 12 characters with thousands commas and two decimals: 999.999 carries to
    // 1,000.00 and 1234567.125 fills all 12.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0, "        0.00"}, {2.675, "        2.68"}, {0.125, "        0.12"}, {-0.5, "       -0.50"},
        {999.999, "    1,000.00"}, {1234567.125, "1,234,567.12"}, {-1234.5, "   -1,234.50"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatGroupedAmount(c.value), QString::fromUtf8(c.text)) << c.value;
}
