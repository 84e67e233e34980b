#pragma once
// Enter in a field that has no use for it (a choice list, a radio button, a check box) moves the
// focus on to the next field of the window, as Tab does.
#include <initializer_list>

class QWidget;

namespace korvel {

void EnterMovesToNextField(std::initializer_list<QWidget*> fields);

} // namespace korvel
