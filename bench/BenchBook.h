#pragma once
// What the benchmarks on synthetic books share: their command-line flags and a data root of
// their own made from the freshly built system databases.
#include "devtools/SyntheticBook.h"
#include "foundation/Prompt.h"

#include <QString>
#include <QStringList>
#include <string>

namespace korvel::bench {

// Keeps what is said and answers every question yes: the benchmarks confirm what the logic asks.
class QuietYes final : public Prompt {
public:
    QStringList messages;
    void message(const QString& text) override { messages << text; }
    bool askYesNo(const QString&) override { return true; }
    std::optional<QString> askText(const QString&, const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> askPassword(const QString&, const QString&) override { return std::nullopt; }
};

// Takes "--name=value" out of argv; empty when absent.
std::string TakeFlag(int& argc, char** argv, const char* name);
// The number a flag holds, fallback when empty; the program ends with status 2 on any other text.
qint64 ToNumber(const std::string& text, qint64 fallback);
// --lines (default KORVEL_BENCH_LINES, else 2 000), --accounts, --aux and --seed, taken out of argv.
SyntheticBookOptions TakeBookOptions(int& argc, char** argv);
// Copies cwSys.mdb, cwFrm.mdb and cwWrk.mdb of the build into root (ending in "/"); false, said on
// stderr under the program's name, when one cannot be copied.
bool CopySystemDatabases(const QString& root, const char* program);

} // namespace korvel::bench
