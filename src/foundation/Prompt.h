#pragma once
// The one seam through which every message and question reaches the user.
// Windows install a dialog-based prompt, korvel-cli a console prompt, tests a scripted one.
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

// The process-wide prompt. Without one installed, messages go to stderr and questions answer no.
Prompt& prompt();
// Installs a prompt and returns the previous one (so tests can restore it).
std::unique_ptr<Prompt> installPrompt(std::unique_ptr<Prompt> p);

// Shorthands used by logic code.
inline void ShowMessage(const QString& text) { prompt().message(displayText(text)); }
inline bool AskYesNo(const QString& text) { return prompt().askYesNo(displayText(text)); }

} // namespace korvel
