/*
 * Holds the fixed table of rights and turns an operator's rights string into refusals. The place
 * of a right in every rights string is its 1-based row in RightsTable, found by RightPosition. A
 * '0' at that place denies the right; any other character, or a place past the end of the string,
 * grants it. RightRefusal checks the entry before its parent and builds the text naming what is
 * refused; CheckRight shows that text for the logged-in operator. PadRights and RightsFromTicks
 * build the 120-character strings that are stored.
 */
#include "frame/Rights.h"

#include "foundation/AppContext.h"
#include "foundation/Prompt.h"

namespace korvel {

const std::vector<RightEntry>& RightsTable()
{
    // The table is built once, on first call. Row order is what positions depend on: inserting a
    // row would shift every later right in strings already stored.
    static const std::vector<RightEntry> table = {
        {10, QStringLiteral("账套管理")},
        {11, QStringLiteral("　创建新账套")},
        {12, QStringLiteral("　复制与接收账套")},
        {13, QStringLiteral("　　复制账套")},
        {14, QStringLiteral("　　接收账套")},
        {15, QStringLiteral("　删除或暂停账套")},
        {16, QStringLiteral("　　删除账套")},
        {17, QStringLiteral("　　暂停账套")},
        {18, QStringLiteral("　　隐藏账套")},
        {19, QStringLiteral("　修改账套启用年月")},
        {20, QStringLiteral("　修改账套信息")},
        {30, QStringLiteral("基础设置")},
        {31, QStringLiteral("　会计科目与辅助科目设置")},
        {32, QStringLiteral("　　增加会计科目")},
        {33, QStringLiteral("　　删除会计科目")},
        {34, QStringLiteral("　　修改会计科目")},
        {35, QStringLiteral("　　增加辅助科目")},
        {36, QStringLiteral("　　删除辅助科目")},
        {37, QStringLiteral("　　修改辅助科目")},
        {38, QStringLiteral("　初始余额录入")},
        {39, QStringLiteral("　　输入及修改初始余额")},
        {40, QStringLiteral("　期末自动生成凭证的设置")},
        {41, QStringLiteral("　　增加及修改")},
        {42, QStringLiteral("　　删除")},
        {43, QStringLiteral("　报表设计")},
        {50, QStringLiteral("日常业务")},
        {51, QStringLiteral("　凭证输入")},
        {52, QStringLiteral("　　输入凭证")},
        {53, QStringLiteral("　　删除自己输入的凭证")},
        {54, QStringLiteral("　　删除别人输入的凭证")},
        {55, QStringLiteral("　　修改自己输入的凭证")},
        {56, QStringLiteral("　　修改别人输入的凭证")},
        {57, QStringLiteral("　凭证检查")},
        {58, QStringLiteral("　期末处理")},
        {70, QStringLiteral("输出：基本")},
        {71, QStringLiteral("　凭证一览表")},
        {72, QStringLiteral("　凭证相关信息")},
        {73, QStringLiteral("　科目汇总表")},
        {74, QStringLiteral("　科目借贷余一览表")},
        {75, QStringLiteral("　总账")},
        {76, QStringLiteral("　明细账(三栏)")},
        {77, QStringLiteral("　明细账(多栏)")},
        {78, QStringLiteral("　日记账")},
        {79, QStringLiteral("　固定资产盘存表")},
        {80, QStringLiteral("　固定资产明细账")},
        {81, QStringLiteral("　会计报表")},
        {82, QStringLiteral("　导出全套凭证账簿报表")},
        {90, QStringLiteral("输出：增强")},
        {91, QStringLiteral("　科目12个月数据表")},
        {92, QStringLiteral("　科目借贷余交叉表")},
        {93, QStringLiteral("　万能汇总统计")},
        {94, QStringLiteral("　库存表、进销存表")},
        {95, QStringLiteral("　快捷会计报表")},
        {100, QStringLiteral("其他功能")},
        {101, QStringLiteral("　账套信息")},
        {102, QStringLiteral("　运行参数设置")},
        {103, QStringLiteral("　数据备份与恢复")},
        {104, QStringLiteral("　两类科目联动查询")},
        {105, QStringLiteral("　实用财务小助手")},
        {106, QStringLiteral("　环境检测")},
        {107, QStringLiteral("　数据清理")},
        {108, QStringLiteral("　摘要维护")},
    };
    return table;
}

int RightPosition(int code)
{
    const auto& t = RightsTable();
    // A linear search. For example, code 30 returns 12, because the 11 entries 10 to 20 come
    // before it. A code not in the table returns 0.
    for (size_t i = 0; i < t.size(); ++i)
        if (t[i].code == code)
            return static_cast<int>(i) + 1;
    return 0;
}

namespace {

QString bareName(int position) { return QString(RightsTable()[position - 1].name).remove(QChar(0x3000)); }

bool denied(const QString& rights, int position)
{
    // Position 0 (an unknown code) and positions beyond the string are never denied.
    return position > 0 && position <= rights.size() && rights[position - 1] == QLatin1Char('0');
}

} // namespace

QString RightRefusal(const QString& rights, int parentCode, int entryCode)
{
    const int p = RightPosition(parentCode);
    const int e = RightPosition(entryCode);
    // The entry is checked first, and its text names the parent too. For example, with '0' at
    // position 7 (code 16) and parent 15 at position 6, the text is "【删除或暂停账套--删除账套】".
    if (denied(rights, e))
        return QStringLiteral("【") + (p ? bareName(p) + QStringLiteral("--") : QString()) + bareName(e) + QStringLiteral("】");
    // Reached only when the entry is granted; only the parent is named.
    if (denied(rights, p))
        return QStringLiteral("【") + bareName(p) + QStringLiteral("】");
    return QString();
}

bool CheckRight(const Session& s, int parentCode, int entryCode)
{
    const QString refusal = RightRefusal(s.app.userRights, parentCode, entryCode);
    if (refusal.isEmpty())
        return true;
    ShowMessage(s.prompt, QStringLiteral("对不起！你没有") + refusal + QStringLiteral("的权限！"));
    return false;
}

QString PadRights(const QString& rights)
{
    // A 62-character string gets 58 '1' appended; a longer string is cut to 120.
    return rights.left(kRightsLength).leftJustified(kRightsLength, QLatin1Char('1'));
}

QString RightsFromTicks(const std::vector<bool>& ticks)
{
    QString s;
    for (size_t i = 0; i < RightsTable().size(); ++i)
        s += i < ticks.size() && !ticks[i] ? QLatin1Char('0') : QLatin1Char('1');
    return PadRights(s);
}

} // namespace korvel
