/*
 * Turns a bare Enter in each given field into a Tab. A filter parented to each field swallows the
 * Return or Enter press and sends the field a made-up Tab press instead, so the field's own focus
 * handling moves on.
 */
#include "widgets/EnterMovesToNextField.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace korvel {

namespace {

class EnterMovesOn final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* k = static_cast<QKeyEvent*>(event);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        // Only the keypad flag is ignored, so Shift+Enter or Ctrl+Enter still reaches the field.
        if (!enter || (k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(watched, &tab);
        return true;
    }
};

} // namespace

void EnterMovesToNextField(std::initializer_list<QWidget*> fields)
{
    for (QWidget* f : fields)
        f->installEventFilter(new EnterMovesOn(f));
}

} // namespace korvel
