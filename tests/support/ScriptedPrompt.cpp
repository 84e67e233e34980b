/*
 * Answers prompts from queues while recording each text shown or asked. One process-wide prompt
 * and one context are shared by every test. PromptGuard empties the prompt both when it is made
 * and when it goes out of scope, so messages and unused answers never carry into the next test.
 */
#include "support/ScriptedPrompt.h"
#include "support/TestSession.h"

namespace korvel::test {

void ScriptedPrompt::message(const QString& text) { messages << text; }

bool ScriptedPrompt::askYesNo(const QString& text)
{
    messages << text;
    if (yesNoAnswers.empty())
        return false;
    bool a = yesNoAnswers.front();
    yesNoAnswers.pop_front();
    return a;
}

// The label, not the caption, is recorded. askPassword draws from the same text queue, so
// passwords and texts are answered in call order.
std::optional<QString> ScriptedPrompt::askText(const QString&, const QString& label, const QString&)
{
    messages << label;
    if (textAnswers.empty())
        return std::nullopt;
    auto a = textAnswers.front();
    textAnswers.pop_front();
    return a;
}

std::optional<QString> ScriptedPrompt::askPassword(const QString& caption, const QString& label)
{
    return askText(caption, label, QString());
}

ScriptedPrompt& testPrompt()
{
    static ScriptedPrompt prompt;
    return prompt;
}

AppContext& testContext()
{
    static AppContext context;
    return context;
}

PromptGuard::PromptGuard() { testPrompt() = ScriptedPrompt{}; }

PromptGuard::~PromptGuard() { testPrompt() = ScriptedPrompt{}; }

ScriptedPrompt& PromptGuard::operator*() { return testPrompt(); }

} // namespace korvel::test
