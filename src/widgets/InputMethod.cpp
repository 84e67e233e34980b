/*
 * Turns the system input method on or off for the focused widget, chosen by index; with no focused
 * widget nothing changes.
 */
#include "widgets/InputMethod.h"

#include "foundation/InputMethods.h"

#include <QApplication>
#include <QGuiApplication>
#include <QInputMethod>
#include <QWidget>

namespace korvel {

void ActivateInputMethod(int index)
{
    if (index < 0 || index >= InputMethodList().size())
        index = 0;
    QWidget* w = QApplication::focusWidget();
    if (!w)
        return;
    w->setAttribute(Qt::WA_InputMethodEnabled, index > 0);
    // Makes the input method re-read the enabled state it has just changed.
    QGuiApplication::inputMethod()->update(Qt::ImEnabled);
}

void ActivateFirstInputMethod() { ActivateInputMethod(0); }

} // namespace korvel
