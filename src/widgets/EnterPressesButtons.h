#pragma once
// Bookkeepers work with Enter: in every window a focused push or tool button is pressed by Enter
// as by Space, and a button or a choice (radio button, check box) that takes the focus other than
// by the mouse shows that it has it.
class QApplication;

namespace korvel {

void InstallEnterPressesButtons(QApplication& app);

} // namespace korvel
