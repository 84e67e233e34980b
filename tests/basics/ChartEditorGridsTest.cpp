// What the chart editor's grids show for stored rows: indentation by level, the property,
// category and direction texts, the columns each auxiliary kind shows, and the fixed-asset fields.
#include "basics/ChartEditorGrids.h"

#include "support/Book.h"

#include <gtest/gtest.h>

using namespace korvel;
using namespace korvel::test;

namespace {

// Collects the texts of every column but column 0, in column order.
QStringList rowTexts(const ChartGridTexts& t, int row)
{
    QStringList out;
    for (int c = 1; c < int(ChartGridTexts::columns().size()); ++c)
        out << t.text(row, c);
    return out;
}

} // namespace

TEST(ChartEditorGrids, ChartRowsShowLevelsAndTexts)
{
    Book b;
    b.account({QStringLiteral("2202"), QStringLiteral("应付账款"), 1, 1, 0, false});
    b.account({QStringLiteral("220201"), QStringLiteral("货款"), 1, 1, 7});
    b.account({QStringLiteral("1002"), QStringLiteral("银行存款"), 0, 0, 1, true, true});
    // Property 11 lies outside the known properties and shows as (非法).
    b.account({QStringLiteral("9999"), QStringLiteral("怪"), 9, 0, 11});
    b.db().exec(QStringLiteral("UPDATE kjkmGL SET bz = '备' WHERE dm = '1002'"));
    Dataset rows(b.file(), QStringLiteral("select * from kjkmGL order by dm"));
    ChartGridTexts t(rows);
    // Rows come in code order; the level-2 220201 gets its name indented by four spaces, and
    // 1002's bz shows in the last column.
    EXPECT_EQ(rowTexts(t, 0), (QStringList{"1002", "银行存款", "户头", "资产", "借方", "是", "是", "备"}));
    EXPECT_EQ(rowTexts(t, 1), (QStringList{"2202", "应付账款", "", "负债", "贷方", "", "", ""}));
    EXPECT_EQ(rowTexts(t, 2), (QStringList{"220201", "    货款", "单位", "负债", "贷方", "", "是", ""}));
    EXPECT_EQ(rowTexts(t, 3), (QStringList{"9999", "怪", "(非法)", "费用", "借方", "", "是", ""}));
}

TEST(ChartEditorGrids, AuxColumnsFollowTheKind)
{
    Book b;
    const qint64 usd = b.aux(1, QStringLiteral("美元户"), 1);
    // Dedicating the holder to 1002 and naming its currency fill the 是否被专用 and 币种 texts.
    b.db().exec(QStringLiteral("UPDATE fzkmGL SET wbMC = '美元', flMC = '1002' WHERE id = ?1"), {usd});
    // A second holder without a currency name shows (缺外币名称) in that column.
    b.aux(1, QStringLiteral("外币户"), 1);
    Dataset holders(b.file(), QStringLiteral("select * from fzkmGL where bh = 1 order by id"));
    AuxGridTexts h(holders, 0);
    // Keeps the titles of the columns with a width above zero, which are the ones shown.
    auto shown = [](const AuxGridTexts& t) {
        QStringList titles;
        for (const GridColumn& c : t.columns())
            if (c.width > 0)
                titles << c.title;
        return titles;
    };
    EXPECT_EQ(shown(h), (QStringList{"行号", "名称", "是否被专用", "币种", "开户行", "账号", "备注"}));
    EXPECT_EQ(h.text(0, 2), QStringLiteral("已被[1002]专用"));
    EXPECT_EQ(h.text(0, 3), QStringLiteral("美元"));
    EXPECT_EQ(h.text(1, 3), QStringLiteral("(缺外币名称)"));
    EXPECT_EQ(h.id(0), usd);

    Dataset none(b.file(), QStringLiteral("select * from fzkmGL where bh = 3"));
    // The second argument alone picks the columns: entries 1 and 4 give their own layouts even
    // with no rows.
    EXPECT_EQ(shown(AuxGridTexts(none, 1)), (QStringList{"行号", "名称", "是否被专用", "计量单位", "备注"}));
    EXPECT_EQ(shown(AuxGridTexts(none, 4)), (QStringList{"行号", "名称", "是否被专用", "币种", "地址", "开户行", "账号",
                                                         "联系人", "电话", "传真", "eMAIL", "备注"}));

    const qint64 car = b.aux(13, QStringLiteral("汽车"));
    // Period from 2024.2 to 2028.1, 1250.5 a month, charged to 6602, bought 2024.1; entry 5 shows
    // each as text.
    b.db().exec(QStringLiteral("UPDATE fzkmGL SET f_y1 = 2024, f_m1 = 2, f_y2 = 2028, f_m2 = 1, f_per_per = 1250.5, "
                               "f_kjdm = '6602', f_buy_y = 2024, f_buy_m = 1 WHERE id = ?1"),
                {car});
    Dataset assets(b.file(), QStringLiteral("select * from fzkmGL where bh = 13"));
    AuxGridTexts a(assets, 5);
    EXPECT_EQ(a.text(0, 3), QStringLiteral("2024.2～2028.1"));
    // The monthly amount is shown with two decimals.
    EXPECT_EQ(a.text(0, 4), QStringLiteral("1250.50"));
    EXPECT_EQ(a.text(0, 5), QStringLiteral("6602"));
    EXPECT_EQ(a.text(0, 7), QStringLiteral("2024.1"));
}

TEST(ChartEditorGrids, CaptionSaysWhatTheAccountCanUse)
{
    // The caption names the account and its property and says the names of that property can be
    // used; property 0 gets a different first line.
    EXPECT_EQ(AccountUseCaption(QStringLiteral("1122"), QStringLiteral("应收账款"), 7),
              (QStringList{QStringLiteral("△[1122 应收账款]的属性为：【单位】"),
                           QStringLiteral("　　　　故可以使用以下【单位】中的所有名称")}));
    EXPECT_EQ(AccountUseCaption(QStringLiteral("1601"), QStringLiteral("固定资产"), 14).value(1),
              QStringLiteral("　　　　故可以使用以下【固定资产】中的所有名称"));
    EXPECT_EQ(AccountUseCaption(QStringLiteral("1001"), QStringLiteral("库存现金"), 0).value(0),
              QStringLiteral("△[1001 库存现金]未设置任何属性，"));
}
