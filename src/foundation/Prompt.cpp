/*
 * Console prompts print messages to stderr as UTF-8 and answer every question with the fixed
 * choice. Designed line breaks become newlines.
 */
#include "foundation/Prompt.h"

#include <cstdio>

namespace korvel {

void ConsolePrompt::message(const QString& text) { std::fprintf(stderr, "%s\n", text.toUtf8().constData()); }

bool ConsolePrompt::askYesNo(const QString& text)
{
    message(text);
    return yes_;
}

QString displayText(const QString& designed)
{
    QString t = designed;
    // Pairs go first, so "\r\n" yields one newline, not two.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

} // namespace korvel
