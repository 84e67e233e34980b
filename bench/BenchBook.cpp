/*
 * Takes the benchmarks' "--name=value" flags out of argv, so that the benchmark library later sees
 * only its own, and turns them into synthetic-book options whose defaults grow with the line
 * count. It also fills a fresh data root with writable copies of the three pristine system
 * databases.
 */
#include "BenchBook.h"

#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace korvel::bench {

std::string TakeFlag(int& argc, char** argv, const char* name)
{
    // The "=" is part of the prefix, so "--lines=5000" gives "5000" while a bare "--lines" does
    // not match; only the first match is taken.
    const std::string prefix = std::string("--") + name + "=";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], prefix.c_str(), prefix.size()) == 0) {
            std::string v = argv[i] + prefix.size();
            // Shifting the later arguments left and shrinking argc drops the flag before
            // benchmark::Initialize reads argv.
            for (int j = i; j + 1 < argc; ++j)
                argv[j] = argv[j + 1];
            --argc;
            return v;
        }
    }
    return std::string();
}

qint64 ToNumber(const std::string& text, qint64 fallback)
{
    if (text.empty())
        return fallback;
    try {
        // std::stoll reads a leading number, so "12k" gives 12; text with no leading number, or
        // one beyond the long long range, throws.
        return std::stoll(text);
    } catch (const std::exception&) {
        std::fprintf(stderr, "not a number: %s\n", text.c_str());
        std::exit(2);
    }
}

SyntheticBookOptions TakeBookOptions(int& argc, char** argv)
{
    SyntheticBookOptions o;
    const char* env = std::getenv("KORVEL_BENCH_LINES");
    // The flag wins over KORVEL_BENCH_LINES, which wins over 2000.
    o.lines = ToNumber(TakeFlag(argc, argv, "lines"), ToNumber(env ? env : "", 2000));
    // These defaults read o.lines, so lines must be resolved first: 100000 lines or more give 1000
    // accounts and 500 aux, fewer give 200 and 100.
    o.accounts = static_cast<int>(ToNumber(TakeFlag(argc, argv, "accounts"), o.lines >= 100000 ? 1000 : 200));
    o.aux = static_cast<int>(ToNumber(TakeFlag(argc, argv, "aux"), o.lines >= 100000 ? 500 : 100));
    o.seed = static_cast<quint64>(ToNumber(TakeFlag(argc, argv, "seed"), 1));
    return o;
}

bool CopySystemDatabases(const QString& root, const char* program)
{
    for (const char* db : {"cwSys.mdb", "cwFrm.mdb", "cwWrk.mdb"}) {
        const QString to = root + QString::fromLatin1(db);
        if (!QFile::copy(QStringLiteral(KORVEL_PRISTINE_DIR "/") + QString::fromLatin1(db), to)) {
            std::fprintf(stderr, "%s: cannot copy %s from %s\n", program, db, KORVEL_PRISTINE_DIR);
            return false;
        }
        // Sets owner read and write on each copy, whatever mode it was given, so the benchmarks
        // can write into it.
        QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
    }
    return true;
}

} // namespace korvel::bench
