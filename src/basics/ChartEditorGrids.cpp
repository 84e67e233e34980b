/*
 * Turns rows read from the chart of accounts and from one kind of auxiliary accounts into the cell
 * texts of the editor's two grids. ChartGridTexts resolves its field positions once in the
 * constructor and maps each column number to a formatted value. AuxGridTexts builds, at
 * construction, a column list and a parallel list of field names chosen by the selector entry;
 * text() then reads either a stored field or one of the '#'-prefixed computed fields. Both keep a
 * reference to the dataset, so the dataset must outlive them and keep its field layout.
 */
#include "basics/ChartEditorGrids.h"

#include "books/Kinds.h"

namespace korvel {

namespace {

// Gives "是" for a set flag and an empty cell otherwise, so the grid marks only the positive case.
QString yes(bool on) { return on ? QStringLiteral("是") : QString(); }

// "y.m" of a year and month pair, empty while neither is set.
QString yearMonth(const QVariant& y, const QVariant& m)
{
    // Both parts at zero, null included since a null QVariant converts to 0, count as unset; a
    // year with month 0 still prints, e.g. 2020 and 0 give "2020.0".
    if (y.toInt() == 0 && m.toInt() == 0)
        return QString();
    return QStringLiteral("%1.%2").arg(y.toInt()).arg(m.toInt());
}

// Two decimals and no grouping; a value that does not convert to a number shows as "0.00".
QString amount(const QVariant& v) { return QString::number(v.toDouble(), 'f', 2); }

} // namespace

QString CategoryText(int lb)
{
    static const QString names[] = {QStringLiteral("资产"), QStringLiteral("负债"), QStringLiteral("权益"),
                                    QStringLiteral("收入"), QStringLiteral("成本")};
    // Values 0 to 4 index the table; 5 and any other value, negatives included, fall through to
    // 费用, the same mapping CategoryName keeps in ChartRules.
    return lb >= 0 && lb <= 4 ? names[lb] : QStringLiteral("费用");
}

// Field positions are looked up once here, so rows must already carry its fields when the object
// is built.
ChartGridTexts::ChartGridTexts(const Dataset& rows)
    : rows_(rows)
    , dm_(rows.fieldIndex(QStringLiteral("dm")))
    , mc_(rows.fieldIndex(QStringLiteral("mc")))
    , jc_(rows.fieldIndex(QStringLiteral("jc")))
    , sx_(rows.fieldIndex(QStringLiteral("sx")))
    , lb_(rows.fieldIndex(QStringLiteral("lb")))
    , fx_(rows.fieldIndex(QStringLiteral("fx")))
    , hb_(rows.fieldIndex(QStringLiteral("hb")))
    , mj_(rows.fieldIndex(QStringLiteral("mj")))
    , bz_(rows.fieldIndex(QStringLiteral("bz")))
{
}

const std::vector<GridColumn>& ChartGridTexts::columns()
{
    // Built once on the first call and shared by every caller; the order matches the column
    // numbers text() switches on.
    static const std::vector<GridColumn> c = {
        {QStringLiteral("行号"), 30}, {QStringLiteral("科目代码"), 110}, {QStringLiteral("科目名称"), 180},
        {QStringLiteral("属性"), 90}, {QStringLiteral("类别"), 40},      {QStringLiteral("方向"), 40},
        {QStringLiteral("货币"), 40}, {QStringLiteral("末级"), 40},      {QStringLiteral("备注"), 120}};
    return c;
}

QString ChartGridTexts::code(int row) const { return rows_.valueAt(row, dm_).toString(); }
QString ChartGridTexts::name(int row) const { return rows_.valueAt(row, mc_).toString(); }
int ChartGridTexts::property(int row) const { return rows_.valueAt(row, sx_).toInt(); }

QString ChartGridTexts::text(int row, int column) const
{
    switch (column) {
    case 1: return code(row);
    // Indents the name by four spaces per level below 1: jc 3 gives 8 spaces, while jc 0 or 1
    // gives none because of the max with 0.
    case 2: return QString(4 * std::max(0, rows_.valueAt(row, jc_).toInt() - 1), QLatin1Char(' ')) + name(row);
    case 3: return KindName(property(row), true);
    case 4: return CategoryText(rows_.valueAt(row, lb_).toInt());
    // fx 0 shows as debit; every other value, not only 1, shows as credit.
    case 5: return rows_.valueAt(row, fx_).toInt() == 0 ? QStringLiteral("借方") : QStringLiteral("贷方");
    case 6: return yes(rows_.valueAt(row, hb_).toInt() != 0);
    case 7: return yes(rows_.valueAt(row, mj_).toInt() != 0);
    case 8: return rows_.valueAt(row, bz_).toString();
    default: return QString();
    }
}

AuxGridTexts::AuxGridTexts(const Dataset& rows, int entry)
    : rows_(rows)
    , assets_(entry == 5)
{
    // Pushes to columns_ and fields_ together, so one column number indexes both.
    auto add = [this](const QString& title, int width, const QString& field) {
        columns_.push_back({title, width});
        fields_.push_back(field);
    };
    if (assets_) {
        // An empty field marks the row-number column, for which text() returns an empty cell.
        add(QStringLiteral("行号"), 35, {});
        add(QStringLiteral("名称"), 185, QStringLiteral("mc"));
        add(QStringLiteral("计量单位"), 60, QStringLiteral("dwmc"));
        add(QStringLiteral("起止折旧年月"), 100, QStringLiteral("#range"));
        add(QStringLiteral("月折旧额"), 100, QStringLiteral("f_per_per"));
        add(QStringLiteral("折旧费计入会计科目"), 100, QStringLiteral("f_kjdm"));
        add(QStringLiteral("折旧费计入辅助科目"), 100, QStringLiteral("f_fzdm1"));
        add(QStringLiteral("购买年月"), 100, QStringLiteral("#bought"));
        add(QStringLiteral("生产厂商"), 100, QStringLiteral("f_firm"));
        add(QStringLiteral("预计使用年限"), 100, QStringLiteral("f_use_y"));
        add(QStringLiteral("预计净残值"), 100, QStringLiteral("f_resi_v"));
        add(QStringLiteral("使用部门"), 100, QStringLiteral("f_depart"));
        add(QStringLiteral("备注"), 100, QStringLiteral("bz"));
    } else {
        // Each optional column is added for every non-asset kind and only its width depends on the
        // entry, so column positions stay the same across those kinds and an unwanted column
        // simply gets width 0.
        const bool goods = entry == 1, units = entry == 4, holders = entry == 0, projects = entry == 2;
        const bool contacts = projects || units, banks = holders || units;
        add(QStringLiteral("行号"), 35, {});
        add(QStringLiteral("名称"), 185, QStringLiteral("mc"));
        add(QStringLiteral("是否被专用"), 100, QStringLiteral("#dedicated"));
        // Goods show a unit instead of a currency; every other kind shows the currency and hides
        // the unit.
        add(QStringLiteral("币种"), goods ? 0 : 60, QStringLiteral("#currency"));
        add(QStringLiteral("计量单位"), goods ? 60 : 0, QStringLiteral("dwmc"));
        add(QStringLiteral("地址"), units ? 150 : 0, QStringLiteral("address"));
        add(QStringLiteral("开户行"), banks ? 120 : 0, QStringLiteral("bankDetail"));
        add(QStringLiteral("账号"), banks ? 100 : 0, QStringLiteral("bankNO"));
        add(QStringLiteral("联系人"), contacts ? 100 : 0, QStringLiteral("ren"));
        add(QStringLiteral("电话"), contacts ? 100 : 0, QStringLiteral("tel"));
        add(QStringLiteral("传真"), contacts ? 100 : 0, QStringLiteral("fax"));
        add(QStringLiteral("eMAIL"), contacts ? 100 : 0, QStringLiteral("eMail"));
        add(QStringLiteral("备注"), 100, QStringLiteral("bz"));
    }
    // The id is the last column in both layouts and is hidden, so each grid row still carries it.
    add(QStringLiteral("ID"), 0, QStringLiteral("id"));
    // Computed '#' fields and the row-number column get -1; stored fields have their dataset
    // position resolved here, once.
    for (const QString& f : fields_)
        index_.push_back(f.isEmpty() || f.startsWith(QLatin1Char('#')) ? -1 : rows_.fieldIndex(f));
}

// Unlike text(), these resolve the field position on every call.
qint64 AuxGridTexts::id(int row) const { return rows_.valueAt(row, rows_.fieldIndex(QStringLiteral("id"))).toLongLong(); }
QString AuxGridTexts::name(int row) const { return rows_.valueAt(row, rows_.fieldIndex(QStringLiteral("mc"))).toString(); }

QString AuxGridTexts::text(int row, int column) const
{
    // A column outside fields_ gives an empty cell instead of an out-of-range read.
    if (column < 0 || column >= int(fields_.size()))
        return QString();
    auto field = [&](const char* name) { return rows_.valueAt(row, rows_.fieldIndex(QLatin1String(name))); };
    const QString& f = fields_[column];
    // Computed columns are matched by name before the stored-field path, since their index_ entry
    // is -1.
    if (f == QLatin1String("#dedicated")) {
        const QString code = field("flMC").toString().trimmed();
        return code.isEmpty() ? QString() : QStringLiteral("已被[%1]专用").arg(code);
    }
    if (f == QLatin1String("#currency")) {
        // Only rows with sx 1 show a currency; for them an empty wbMC shows a placeholder rather
        // than a blank.
        if (field("sx").toInt() != 1)
            return QString();
        const QString name = field("wbMC").toString().trimmed();
        return name.isEmpty() ? QStringLiteral("(缺外币名称)") : name;
    }
    if (f == QLatin1String("#range")) {
        const QString from = yearMonth(field("f_y1"), field("f_m1")), to = yearMonth(field("f_y2"), field("f_m2"));
        // The range shows when either end is set, e.g. a start of 2021.3 with no end gives
        // "2021.3～".
        return from.isEmpty() && to.isEmpty() ? QString() : from + QStringLiteral("～") + to;
    }
    if (f == QLatin1String("#bought"))
        return yearMonth(field("f_buy_y"), field("f_buy_m"));
    const int i = index_[column];
    if (i < 0)
        return QString();
    const QVariant v = rows_.valueAt(row, i);
    // The two money fields are formatted to cents; every other stored field shows as its plain
    // string.
    if (f == QLatin1String("f_per_per") || f == QLatin1String("f_resi_v"))
        return amount(v);
    return v.toString();
}

QStringList AccountUseCaption(const QString& code, const QString& name, int property)
{
    const QString account = QStringLiteral("△[%1 %2]").arg(code, name);
    // Property 0 gives a caption saying no auxiliary account may be used; any other property names
    // its kind and the auxiliary kind whose names it may use.
    if (property == 0)
        return {account + QStringLiteral("未设置任何属性，"), QStringLiteral("　　　　故不能使用以下任何的辅助科目")};
    return {account + QStringLiteral("的属性为：【%1】").arg(KindName(property)),
            QStringLiteral("　　　　故可以使用以下【%1】中的所有名称").arg(AuxKindName(property))};
}

QString RecordCountText(int count) { return QStringLiteral(" 共 %1 条记录").arg(count); }

} // namespace korvel
