#pragma once
// Switching the input method of the field that has the focus.

namespace korvel {

// Index 0 types plainly; a higher index lets the system input method compose text. An index out
// of range counts as 0.
void ActivateInputMethod(int index);
void ActivateFirstInputMethod();

} // namespace korvel
