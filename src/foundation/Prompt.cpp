#include "foundation/Prompt.h"

#include <cstdio>

namespace korvel {

namespace {

class ConsolePrompt final : public Prompt {
public:
    void message(const QString& text) override
    {
        std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    }
    bool askYesNo(const QString& text) override
    {
        message(text);
        return false;
    }
    std::optional<QString> askText(const QString&, const QString&, const QString&) override
    {
        return std::nullopt;
    }
    std::optional<QString> askPassword(const QString&, const QString&) override { return std::nullopt; }
};

std::unique_ptr<Prompt>& current()
{
    static std::unique_ptr<Prompt> p = std::make_unique<ConsolePrompt>();
    return p;
}

} // namespace

QString displayText(const QString& designed)
{
    QString t = designed;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

Prompt& prompt() { return *current(); }

std::unique_ptr<Prompt> installPrompt(std::unique_ptr<Prompt> p)
{
    auto old = std::move(current());
    current() = p ? std::move(p) : std::make_unique<ConsolePrompt>();
    return old;
}

} // namespace korvel
