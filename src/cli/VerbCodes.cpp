// codes: the quick-selection codes of names, for checking why a name does not come up in a
// picker under the letters one types.
#include "cli/Verbs.h"

#include "basics/QuickCodes.h"

namespace korvel::cli {

int verbCodes(const Invocation& inv)
{
    const QString usage = QStringLiteral("usage: korvel-cli codes TEXT [TEXT...]");
    if (inv.args.isEmpty()) {
        printError(usage);
        return 1;
    }
    if (!noUnknownArguments(optionsAmong(inv.args), usage))
        return 1;
    const QStringList columns = {QStringLiteral("text"),           QStringLiteral("pinyin"),
                                 QStringLiteral("wubi"),           QStringLiteral("account_pinyin"),
                                 QStringLiteral("account_wubi"),   QStringLiteral("aux_pinyin"),
                                 QStringLiteral("aux_wubi")};
    std::vector<QVariantList> rows;
    for (const QString& arg : inv.args) {
        // Names are stored trimmed, and coded so.
        const QString t = arg.trimmed();
        rows.push_back({t, PinyinCode(t), WubiCode(t), AccountPinyinCode(t), AccountWubiCode(t), AuxPinyinCode(t),
                        AuxWubiCode(t)});
    }
    inv.out.table(columns, rows);
    return 0;
}

} // namespace korvel::cli
