#include "widgets/EnterPressesButtons.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

namespace korvel {

namespace {

QAbstractButton* pressableButton(QObject* o)
{
    if (auto* b = qobject_cast<QPushButton*>(o))
        return b;
    return qobject_cast<QToolButton*>(o);
}

class EnterPressesButtons final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn) {
            // Focus moved onto a button or a choice by a key or by the program (Enter walking the
            // fields) is shown as the styles show keyboard focus; a mouse click needs no frame.
            auto* any = qobject_cast<QAbstractButton*>(watched);
            if (any && static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason)
                any->window()->setAttribute(Qt::WA_KeyboardFocusChange);
            return false;
        }
        QAbstractButton* button = pressableButton(watched);
        if (!button)
            return false;
        if (event->type() == QEvent::KeyPress) {
            const auto* k = static_cast<QKeyEvent*>(event);
            const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
            const Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::KeypadModifier;
            if (enter && mods == Qt::NoModifier && button->hasFocus() && button->isEnabled()) {
                if (!k->isAutoRepeat())
                    button->click();
                return true;
            }
        }
        return false;
    }
};

} // namespace

void InstallEnterPressesButtons(QApplication& app)
{
    app.installEventFilter(new EnterPressesButtons(&app));
}

} // namespace korvel
