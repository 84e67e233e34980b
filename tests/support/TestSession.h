#pragma once
// What the tests hand to the logic and windows in place of the shell: one working context (the
// TempDataRoot of the test points it at itself) and the scripted prompt of the current PromptGuard.
#include "foundation/AppContext.h"
#include "support/ScriptedPrompt.h"

namespace korvel::test {

AppContext& testContext();
ScriptedPrompt& testPrompt();
inline Session session() { return Session{testContext(), testPrompt()}; }

} // namespace korvel::test
