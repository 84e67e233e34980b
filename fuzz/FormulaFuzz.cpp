// libFuzzer target: every input, read as UTF-8, is a report formula. It is evaluated with a
// caller that answers every name with a number, with one that fails every call, and with one
// that answers with text full of operators and brackets; and it is normalised and reduced on its
// own. Each must return: a crash, a sanitizer report or a hang is a fault.
#include "reports/ReportFormula.h"

#include <cstdint>
#include <cstdlib>

namespace {

bool AnyNumber(const QString&, const QStringList&, QString& value)
{
    value = QStringLiteral("-12.5");
    return true;
}

bool Failing(const QString&, const QStringList&, QString& value)
{
    value.clear();
    return false;
}

// Values that bring new brackets and signs into the text after the calls are replaced.
bool Awkward(const QString& name, const QStringList& args, QString& value)
{
    value = args.isEmpty() ? QStringLiteral("(+") + name : QStringLiteral("-0.00001)(") + args.join(u'-');
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const korvel::ReportFunctionCaller& caller :
         {korvel::ReportFunctionCaller(AnyNumber), korvel::ReportFunctionCaller(Failing), korvel::ReportFunctionCaller(Awkward)}) {
        const korvel::FormulaValue v = korvel::EvaluateFormula(caller, text);
        if (!v.error.isEmpty() && !v.value.isEmpty())
            std::abort();
    }
    QString reduced = korvel::NormaliseFormula(text);
    korvel::CheckFormulaSyntax(reduced);
    korvel::ReduceArithmetic(reduced);
    korvel::SequenceKindsOf(text);
    return 0;
}
