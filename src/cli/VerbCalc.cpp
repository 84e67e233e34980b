// calc: the desk calculator without its window: what a column of figures sends to an amount
// cell or a quantity field.
#include "cli/Verbs.h"

#include "desk/Calculator.h"
#include "foundation/Rounding.h"

namespace korvel::cli {

// Options are checked before anything is calculated: a bad --to value, an unknown option or no
// expression at all each prints the usage and ends with 1.
int verbCalc(const Invocation& inv)
{
    const QString usage = QStringLiteral("usage: korvel-cli calc [--to amount|qty] EXPR [EXPR...]");
    QStringList args = inv.args;
    const QString to = takeOption(args, QStringLiteral("--to"));
    if (!to.isEmpty() && to != QLatin1String("amount") && to != QLatin1String("qty")) {
        printError(QStringLiteral("--to takes amount or qty\n") + usage);
        return 1;
    }
    // Any option still in args after --to was taken is unknown, so an expression that starts with
    // a dash is refused here.
    if (!noUnknownArguments(optionsAmong(args), usage))
        return 1;
    if (args.isEmpty()) {
        printError(usage);
        return 1;
    }
    const CalcResult result = CalculateRows(args);
    // A refused total still prints the per-row values and the error on the output before the
    // refusal message, so the caller sees which row failed.
    if (!CalcTotalSendable(result)) {
        inv.out.fields({{QStringLiteral("rows"), result.rowValues}, {QStringLiteral("error"), result.error}});
        printError(CalcRefusedMessage());
        return 1;
    }
    // Quantity mode is 1 only for "--to qty"; "--to amount" and no --to both send as an amount.
    const int mode = to == QLatin1String("qty") ? 1 : 0;
    // An empty total stays an empty text rather than being passed through CalcValueToSend.
    const QString sent = result.total.isEmpty() ? QString() : ShortestNumberText(CalcValueToSend(result.total, mode));
    inv.out.fields({{QStringLiteral("rows"), result.rowValues}, {QStringLiteral("total"), sent}});
    return 0;
}

} // namespace korvel::cli
