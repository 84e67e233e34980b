#pragma once
// A prompt for tests: records every text shown or asked and answers from queues.
#include "foundation/Prompt.h"
#include "support/QtPrint.h"

#include <QStringList>
#include <deque>

namespace korvel::test {

class ScriptedPrompt final : public Prompt {
public:
    QStringList messages;            // every text shown or asked, in order
    std::deque<bool> yesNoAnswers;   // empty queue answers no
    std::deque<std::optional<QString>> textAnswers; // empty queue answers cancel

    void message(const QString& text) override;
    bool askYesNo(const QString& text) override;
    std::optional<QString> askText(const QString& caption, const QString& label,
                                   const QString& initial) override;
    std::optional<QString> askPassword(const QString& caption, const QString& label) override;
};

// The test session's prompt starts empty for the lifetime of the guard, and is emptied again after.
class PromptGuard {
public:
    PromptGuard();
    ~PromptGuard();
    ScriptedPrompt& operator*();
    ScriptedPrompt* operator->() { return &**this; }
};

} // namespace korvel::test
