/*
 * Copies the chosen account set's registry row into an AccountSetContext and formats its period
 * label. SelectAccountSet scans the registry dataset for the trimmed name, fills ctx from the
 * first matching row, drops dbname when that database file does not exist, and returns PeriodLabel
 * of the result.
 */
#include "frame/SelectAccountSet.h"

#include "database/MyDBUtils.h"

namespace korvel {

QString PeriodLabel(const AccountSetContext& ctx)
{
    // Months are not zero-padded: month 3 prints as "3", not "03".
    return QStringLiteral("[启用年月:%1.%2;记账年月:%3.%4]")
        .arg(ctx.beginYear)
        .arg(ctx.beginMonth)
        .arg(ctx.jzYear)
        .arg(ctx.jzMonth);
}

QString SelectAccountSet(const Session& s, Dataset& registry, int index, const QString& name, AccountSetContext& ctx)
{
    if (index < 0)
        return QString();
    // ctx is reset first, so when no row matches it keeps its defaults and dbname stays empty.
    ctx = AccountSetContext{};
    const QString wanted = name.trimmed();
    // This moves the registry's cursor. It is left on the matched row, or at eof when nothing
    // matched.
    for (registry.first(); !registry.eof(); registry.next()) {
        // An exact, case-sensitive comparison of trimmed names; only the first match is taken.
        if (registry.text(QStringLiteral("mc")).trimmed() != wanted)
            continue;
        auto text = [&](const char* f) { return registry.text(QString::fromLatin1(f)); };
        auto number = [&](const char* f) { return static_cast<int>(registry.integer(QString::fromLatin1(f))); };
        ctx.id = number("id");
        ctx.mc = text("mc");
        ctx.dbname = s.app.dataFile(text("dbname"));
        ctx.dwmc = text("dwmc");
        ctx.dwzg = text("dwzg");
        ctx.dwkj = text("dwkj");
        ctx.dwjz = text("dwjz");
        ctx.dwsh = text("dwsh");
        ctx.beginYear = number("beginYear");
        ctx.beginMonth = number("beginMonth");
        ctx.jzYear = number("jzYear");
        ctx.jzMonth = number("jzMonth");
        ctx.kjgs = text("kjgs");
        ctx.bbXls = text("bbXls");
        break;
    }
    // This also runs when nothing matched. Only dbname is cleared; the other fields copied from
    // the row are kept.
    if (!AccountSetDbExists(ctx.dbname, &s.prompt))
        ctx.dbname.clear();
    return PeriodLabel(ctx);
}

} // namespace korvel
