#pragma once
// The one seam through which every message and question reaches the user. The shell hands a
// dialog-based prompt to what it calls, korvel-cli a console prompt, tests a scripted one.
#include <QString>
#include <memory>
#include <optional>

namespace korvel {

class Prompt {
public:
    virtual ~Prompt() = default;
    virtual void message(const QString& text) = 0;
    virtual bool askYesNo(const QString& text) = 0;
    // Empty optional when the user cancels.
    virtual std::optional<QString> askText(const QString& caption, const QString& label,
                                           const QString& initial) = 0;
    // Input is masked.
    virtual std::optional<QString> askPassword(const QString& caption, const QString& label) = 0;
};

// Designed texts use "\r" for line breaks; they are shown with "\n".
QString displayText(const QString& designed);

// Messages go to stderr and questions answer no, or yes when built with answerYes (a verb's
// --yes): for tools that run without an operator. Each question is printed either way.
class ConsolePrompt final : public Prompt {
public:
    explicit ConsolePrompt(bool answerYes = false)
        : yes_(answerYes)
    {
    }
    void message(const QString& text) override;
    bool askYesNo(const QString& text) override;
    std::optional<QString> askText(const QString&, const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> askPassword(const QString&, const QString&) override { return std::nullopt; }

private:
    bool yes_;
};

// Shorthands used by logic code.
inline void ShowMessage(Prompt& prompt, const QString& text) { prompt.message(displayText(text)); }
inline bool AskYesNo(Prompt& prompt, const QString& text) { return prompt.askYesNo(displayText(text)); }

} // namespace korvel
