/*
 * Loads the fixed-asset cards (fzkmGL rows with bh 13 or 14) for editing, changes their
 * depreciation account and auxiliary account in memory, and writes them back. LoadFixedAssetRows
 * gives one FixedAssetRow per card with the joined account and auxiliary names; the Take and Clear
 * helpers alter a row and set its changed flag. SaveFixedAssetRows validates every row against the
 * current chart first and then updates only the changed rows inside one transaction, showing a
 * message in each outcome. The remaining functions read one card's figures for a year and month
 * and turn them into display lines.
 */
#include "basics/FixedAssetCards.h"

#include "foundation/MyCheckInput.h"
#include "foundation/Prompt.h"
#include "foundation/Rounding.h"
#include "database/Database.h"
#include "database/Dataset.h"
#include "books/Kinds.h"

namespace korvel {

namespace {

QString NumberText(const QVariant& v)
{
    // A null column gives an empty text rather than "0", so an unset amount stays blank in the
    // grid.
    return v.isNull() ? QString() : ShortestNumberText(v.toDouble());
}

// A typed integer; 0 when the text is not one.
int IntegerOrZero(const QString& text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    // Empty or non-numeric text writes 0: " 2021 " gives 2021, "abc" gives 0.
    return ok ? v : 0;
}

// A typed or shown amount ("1,234.50" as the grid shows it) rounded to the cent; 0 when the
// text is not a number.
double AmountOrZero(const QString& text)
{
    // Grouping commas and spaces are removed before parsing, so "1,234.50" parses as 1234.5; the
    // parsed value is then rounded to the cent.
    QString plain = text;
    plain.remove(QLatin1Char(',')).remove(QLatin1Char(' '));
    const std::optional<double> v = ParseDecimal(plain);
    return v ? RoundAmount(*v) : 0.0;
}

// Appended to every mismatch message, telling the user to pick the account before the auxiliary
// column.
const QString kNote = QStringLiteral("\n\n\r\n注：如果无法在辅助科目列选择相应的内容，\r\n　　须先再选择会计科目，才能选择对应的辅助科目！");

QString MismatchPrefix(int rowNumber, const QString& accountText)
{
    return QStringLiteral("会计科目与辅助科目不匹配！\r\n第 ") + QString::number(rowNumber) + QStringLiteral(" 行的会计科目：")
        + accountText + QStringLiteral("\r\n");
}

// What is said when the auxiliary account is not of the kind the account's property asks for.
std::optional<QString> KindMismatchText(int property)
{
    // The property is reduced by CanonicalKind before the switch, so several stored properties can
    // share one message.
    switch (CanonicalKind(property)) {
    case 1: return QStringLiteral("属性为户头或日记账，但辅助科目列的内容却不是户头！请更改。");
    case 3: return QStringLiteral("属性为实物，但辅助科目列的内容却不是实物！请更改。");
    case 13: return QStringLiteral("属性为固定资产，但辅助科目列的内容却不是固定资产！请更改。");
    case 5:
    case 6:
    case 7: return QStringLiteral("属性为部门、项目或单位，但辅助科目列的内容却不是！请更改。");
    default: return std::nullopt;  // a property no auxiliary kind belongs to is not checked
    }
}

} // namespace

std::vector<FixedAssetRow> LoadFixedAssetRows(const QString& database)
{
    // The left joins keep a card whose f_kjdm is not in kjkmEndALL or whose f_fzdm1 names no row;
    // the joined columns then come back null.
    Dataset ds(database, QStringLiteral(
        "select f.id, f.mc, f.dwmc, f.bz, f.f_y1, f.f_m1, f.f_y2, f.f_m2, f.f_per_per, f.f_kjdm, f.f_fzdm1, "
        "f.f_no, f.f_lb, f.f_firm, f.f_buy_y, f.f_buy_m, f.f_use_y, f.f_resi_v, "
        "k.dm as kj_dm, k.mc as kj_mc, k.sx as kj_sx, a.mc as fz_mc, a.sx as fz_sx "
        "from fzkmGL f left join kjkmEndALL k on k.dm = f.f_kjdm left join fzkmGL a on a.id = f.f_fzdm1 "
        "where f.bh = 13 or f.bh = 14 order by f.bh, f.py, f.id"));
    std::vector<FixedAssetRow> rows;
    rows.reserve(ds.recordCount());
    for (ds.first(); !ds.eof(); ds.next()) {
        FixedAssetRow r;
        r.id = ds.integer(QStringLiteral("id"));
        r.name = ds.text(QStringLiteral("mc"));
        r.unit = ds.text(QStringLiteral("dwmc"));
        r.remark = ds.text(QStringLiteral("bz"));
        r.firstYear = ds.text(QStringLiteral("f_y1"));
        r.firstMonth = ds.text(QStringLiteral("f_m1"));
        r.lastYear = ds.text(QStringLiteral("f_y2"));
        r.lastMonth = ds.text(QStringLiteral("f_m2"));
        r.perUnitMonth = NumberText(ds.value(QStringLiteral("f_per_per")));
        r.accountCode = ds.text(QStringLiteral("f_kjdm")).trimmed();
        // kj_dm is null when the join found no account, so only the code is shown and
        // accountProperty is not set from the join.
        if (!ds.isNull(QStringLiteral("kj_dm"))) {
            r.accountText = r.accountCode + QStringLiteral("  ") + ds.text(QStringLiteral("kj_mc"));
            r.accountProperty = static_cast<int>(ds.integer(QStringLiteral("kj_sx")));
        } else {
            r.accountText = r.accountCode;  // no longer a last-level account: shown, and refused on saving
        }
        r.auxId = ds.integer(QStringLiteral("f_fzdm1"));
        r.auxName = ds.text(QStringLiteral("fz_mc"));
        r.auxSx = static_cast<int>(ds.integer(QStringLiteral("fz_sx")));
        r.assetNo = ds.text(QStringLiteral("f_no"));
        r.category = ds.text(QStringLiteral("f_lb"));
        r.maker = ds.text(QStringLiteral("f_firm"));
        r.buyYear = ds.text(QStringLiteral("f_buy_y"));
        r.buyMonth = ds.text(QStringLiteral("f_buy_m"));
        r.yearsOfUse = ds.text(QStringLiteral("f_use_y"));
        r.residualValue = NumberText(ds.value(QStringLiteral("f_resi_v")));
        rows.push_back(std::move(r));
    }
    return rows;
}

QString FormatGroupedAmount(double value) { return FormatGrouped(value, 2, 12); }

// Refuses categories 0 to 3; nullopt means the account may take depreciation.
std::optional<QString> DepreciationAccountRefusal(int category)
{
    // 0 资产, 1 负债, 2 权益, 3 收入; 4 is 成本 and every other value counts as 费用.
    if (category >= 0 && category <= 3)
        return QStringLiteral("只能选择成本、费用类科目！");
    return std::nullopt;
}

std::optional<QString> TakeDepreciationAccount(FixedAssetRow& row, const QString& code, const QString& name, int category,
                                               int property)
{
    // On refusal the row is left untouched; on acceptance the auxiliary account is cleared, since
    // it was chosen for the previous account's property.
    if (auto refusal = DepreciationAccountRefusal(category))
        return refusal;
    row.accountCode = code;
    row.accountText = code + QStringLiteral("  ") + name;
    row.accountProperty = property;
    ClearDepreciationAux(row);
    row.changed = true;
    return std::nullopt;
}

void TakeDepreciationAux(FixedAssetRow& row, qint64 id, int sx, const QString& name)
{
    row.auxId = id;
    row.auxSx = sx;
    row.auxName = name;
    row.changed = true;
}

// ClearDepreciationAux also sets changed, so a cleared row is written on saving.
void ClearDepreciationAccount(FixedAssetRow& row)
{
    row.accountCode.clear();
    row.accountText.clear();
    row.accountProperty = 0;
    ClearDepreciationAux(row);
}

void ClearDepreciationAux(FixedAssetRow& row)
{
    row.auxId = 0;
    row.auxSx = 0;
    row.auxName.clear();
    row.changed = true;
}

// The canonical kind of the account's property and the account code are the two parameters, so the
// choices follow the depreciation account already on the row.
PickRequest DepreciationAuxPick(const QString& database, const QString& accountSetName, const FixedAssetRow& row)
{
    PickRequest r;
    r.database = database;
    r.query = QStringLiteral("SELECT * FROM fzkmGL_sx_1bh1kj");
    r.param1 = QString::number(CanonicalKind(row.accountProperty));
    r.param2 = row.accountCode;
    r.contextKey = QStringLiteral("fzkm_zj");
    r.accountSetName = accountSetName;
    return r;
}

std::optional<QString> ValidateFixedAssetRows(const QString& database, const std::vector<FixedAssetRow>& rows)
{
    // One connection serves all row checks; rows are checked in order and the first failure ends
    // the check.
    Connection c(database);
    for (size_t i = 0; i < rows.size(); ++i) {
        const FixedAssetRow& r = rows[i];
        // Row numbers in the messages count from 1, as the grid shows them.
        const int rowNumber = static_cast<int>(i) + 1;
        // A card left charging an account deleted or given children since would depreciate into
        // nowhere: it must get a last-level account again.
        if (!r.accountCode.isEmpty()
            && !c.scalar(QStringLiteral("select exists(select 1 from kjkmGL where dm = ?1 and mj <> 0)"), {r.accountCode}).toBool())
            return QStringLiteral("第 ") + QString::number(rowNumber) + QStringLiteral(" 行的会计科目：") + r.accountCode
                + QStringLiteral("\r\n已不存在或已不是末级科目！请重新选择。");
        // A row without an account code counts as property 0, whatever accountProperty still
        // holds.
        const int property = r.accountCode.isEmpty() ? 0 : r.accountProperty;
        const bool hasAux = r.auxId != 0;
        if (property == 0 && hasAux)
            return MismatchPrefix(rowNumber, r.accountText) + QStringLiteral("没有属性，但辅助科目列却有内容！不对！请更改。") + kNote;
        if (property != 0 && !hasAux)
            return MismatchPrefix(rowNumber, r.accountText) + QStringLiteral("有属性，但辅助科目列却没有内容！不对！请选择。") + kNote;
        // Quantity-carrying properties are refused for the depreciation account even when an
        // auxiliary account is present.
        if (property == 4 || property == 14)
            return QStringLiteral("[折旧计入的会计科目]，\r\n第 ") + QString::number(rowNumber) + QStringLiteral(" 行的会计科目：")
                + r.accountText + QStringLiteral("\r\n其属性不能是：[实物加数量]或[固定资产(原值)]！请更改。");
        if (property == 0)
            continue;
        const std::optional<QString> mismatch = KindMismatchText(property);
        // Properties without a mismatch text skip the kind check entirely.
        if (!mismatch)
            continue;
        // A null bh means the auxiliary id names no row, which is refused the same way as a wrong
        // kind.
        const QVariant kind = c.scalar(QStringLiteral("select bh from fzkmGL where id = ?1"), {r.auxId});
        if (kind.isNull() || !KindsCompatible(property, kind.toInt(), KindMatch::Canonical))
            return MismatchPrefix(rowNumber, r.accountText) + *mismatch + kNote;
    }
    return std::nullopt;
}

bool SaveFixedAssetRows(const Session& s, const QString& database, const std::vector<FixedAssetRow>& rows)
{
    Prompt& prompt = s.prompt;
    // An empty database name is refused before any connection is opened.
    if (database.isEmpty()) {
        ShowMessage(prompt, QStringLiteral("请先选择一个账套！"));
        return false;
    }
    try {
        // Validation runs before the transaction on its own connection; a DbError it throws is
        // caught below like a write failure.
        if (const std::optional<QString> failure = ValidateFixedAssetRows(database, rows)) {
            ShowMessage(prompt, *failure);
            return false;
        }
        Connection c(database);
        Transaction t(c);
        for (const FixedAssetRow& r : rows) {
            // Only changed rows are updated, each writing all sixteen columns of the card.
            if (!r.changed)
                continue;
            const int written = c.exec(
                QStringLiteral("update fzkmGL set f_kjdm = ?1, f_fzdm1 = ?2, dwmc = ?3, bz = ?4, f_no = ?5, f_lb = ?6, "
                               "f_firm = ?7, f_y1 = ?8, f_m1 = ?9, f_y2 = ?10, f_m2 = ?11, f_buy_y = ?12, f_buy_m = ?13, "
                               "f_use_y = ?14, f_per_per = ?15, f_resi_v = ?16 where id = ?17"),
                {r.accountCode, r.auxId, r.unit, r.remark, r.assetNo, r.category, r.maker, IntegerOrZero(r.firstYear),
                 IntegerOrZero(r.firstMonth), IntegerOrZero(r.lastYear), IntegerOrZero(r.lastMonth),
                 IntegerOrZero(r.buyYear), IntegerOrZero(r.buyMonth), IntegerOrZero(r.yearsOfUse),
                 AmountOrZero(r.perUnitMonth), AmountOrZero(r.residualValue), r.id});
            // Any count but 1 means the card's id is gone; throwing skips the commit and reaches
            // the failure message.
            if (written != 1)
                throw DbError(QStringLiteral("固定资产[%1]已不存在。").arg(r.name).toStdString());
        }
        t.commit();
    } catch (const DbError& e) {
        ShowMessage(prompt, QStringLiteral("更新失败！原因如下：\n\n") + QString::fromStdString(e.what()));
        return false;
    }
    // Shown only after the commit returned.
    ShowMessage(prompt, QStringLiteral("保存完毕！"));
    return true;
}

std::optional<FixedAssetFigures> ReadFixedAssetFigures(const QString& database, int year, int month, qint64 id)
{
    // Only a card with a positive original value and a positive net value yields figures.
    Dataset ds(database, QStringLiteral("select * from gdzc_pcb where (gdzcJE > 0) and (netValue > 0) and (id = ?3)"),
               {year, month, id});
    // No matching row gives nullopt, for which the info lines show the not-yet-recorded
    // explanation.
    if (ds.isEmpty())
        return std::nullopt;
    FixedAssetFigures f;
    f.quantity = ds.number(QStringLiteral("gdzcSL"));
    f.price = ds.number(QStringLiteral("gdzcDJ"));
    f.cost = ds.number(QStringLiteral("gdzcJE"));
    f.depreciation = ds.number(QStringLiteral("ljzjJE"));
    f.netValue = ds.number(QStringLiteral("netValue"));
    return f;
}

QString FixedAssetInfoHeading(int year, int month, const QString& name)
{
    return QStringLiteral("截至") + QString::number(year) + QStringLiteral("年") + QString::number(month)
        + QStringLiteral("月，[ ") + name + QStringLiteral(" ]的信息如下：");
}

QStringList FixedAssetInfoLines(const std::optional<FixedAssetFigures>& figures)
{
    // Without figures, three explanatory lines replace the five values.
    if (!figures)
        return {QStringLiteral(" 该固定资产尚未发生业务、或尚未录入初始余额，"),
                QStringLiteral(" 所以没有数量、单价、原值、累计折旧和净值可显示。"),
                QStringLiteral(" 计提折旧时，当月折旧额＝当月所持有的数量×每计量单位每月折旧额。")};
    // Each figure goes through FormatGroupedAmount, grouped with two decimals.
    return {QStringLiteral("● 数　　量 ＝") + FormatGroupedAmount(figures->quantity),
            QStringLiteral("● 单　　价 ＝") + FormatGroupedAmount(figures->price),
            QStringLiteral("● 总　原值 ＝") + FormatGroupedAmount(figures->cost),
            QStringLiteral("● 累计折旧 ＝") + FormatGroupedAmount(figures->depreciation),
            QStringLiteral("● 净　　值 ＝") + FormatGroupedAmount(figures->netValue)};
}

QStringList FixedAssetEntryNotes()
{
    return {QStringLiteral("●若需要自动计提折旧，则：起止折旧年月、月折旧额、折旧费计入科目　这三类信息必须录入完整；　　◆◆◆◆◆其他的列都可以不填。"),
            QStringLiteral("●自动折旧时，起、和止的这两个月份也都会被计提折旧；月折旧额表示：1个计量单位1个月的折旧额。"),
            QStringLiteral("●如果不想让某个资产计提折旧，只要将月折旧额录入为 0 即可；资产的数量、单价、金额：在[初始余额录入]或平时的[凭证输入]中增、减。"),
            QStringLiteral("●对于已经计提折旧过的旧资产，起止折旧年月不要包含以前计提过折旧的年月。")};
}

} // namespace korvel
