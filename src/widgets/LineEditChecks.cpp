/*
 * Wires key tests and byte limits into line edits. A filter owned by the edit reduces each key
 * press to one character, with Escape and Backspace mapped to their own codes. It then asks a
 * test, given the text, caret and selection length, whether to let the key through. LimitGbkLength
 * cuts the text back after each user edit.
 */
#include "widgets/LineEditChecks.h"

#include "foundation/Gbk.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <functional>

namespace korvel {

namespace {

class KeyFilter final : public QObject {
public:
    using Test = std::function<bool(const QString& text, int caret, int selection, QChar key)>;
    KeyFilter(QLineEdit* edit, Test test)
        : QObject(edit)
        , edit_(edit)
        , test_(std::move(test))
    {
        // The filter installs itself, so the functions below only construct it; the edit, as its
        // parent, deletes it.
        edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        auto* k = static_cast<QKeyEvent*>(e);
        QChar key;
        if (k->key() == Qt::Key_Escape)
            key = kKeyEscape;
        else if (k->key() == Qt::Key_Backspace)
            key = kKeyBackspace;
        else if (k->text().size() == 1 && k->text()[0].isPrint())
            key = k->text()[0];
        else
            return false;  // navigation and editing keys are not typed characters
        // With a selection, typing replaces it: the caret counts from the selection's start.
        const int caret = edit_->hasSelectedText() ? edit_->selectionStart() : edit_->cursorPosition();
        // The test returns true to accept. A refused key is consumed and never reaches the edit.
        return !test_(edit_->text(), caret, static_cast<int>(edit_->selectedText().size()), key);
    }

private:
    QLineEdit* edit_;
    Test test_;
};

} // namespace

void InstallKeyFilter(QLineEdit* edit, KeyKind kind)
{
    new KeyFilter(edit, [kind](const QString& t, int c, int s, QChar k) { return FilterKey(t, c, s, kind, k); });
}

void InstallNumberKeyFilter(QLineEdit* edit, int decimals, NumberKind kind)
{
    new KeyFilter(edit, [decimals, kind](const QString& t, int c, int s, QChar k) {
        return FilterNumberKey(t, c, s, decimals, kind, k);
    });
}

void LimitGbkLength(QLineEdit* edit, int maxBytes)
{
    // No text of more characters than bytes fits; the exact cut follows each edit.
    edit->setMaxLength(maxBytes);
    // Qt emits textEdited only for user edits, not for the setText below, so the cut does not
    // trigger itself again.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, maxBytes](const QString& text) {
        if (GbkLength(text) <= maxBytes)
            return;
        const int caret = edit->cursorPosition();
        const QString cut = GbkLeft(text, maxBytes);
        edit->setText(cut);
        // The caret stays where it was unless the cut text is now shorter than that position.
        edit->setCursorPosition(std::min(caret, static_cast<int>(cut.size())));
    });
}

} // namespace korvel
