#pragma once
// The prompt of the windowed program: message boxes and input boxes.
#include "foundation/Prompt.h"

namespace korvel {

class DialogPrompt final : public Prompt {
public:
    void message(const QString& text) override;
    bool askYesNo(const QString& text) override;
    std::optional<QString> askText(const QString& caption, const QString& label, const QString& initial) override;
    std::optional<QString> askPassword(const QString& caption, const QString& label) override;
};

} // namespace korvel
