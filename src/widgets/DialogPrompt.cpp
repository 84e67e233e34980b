/*
 * Implements Prompt with Qt's standard dialogs, each parented to whichever window is active at the
 * time, if any.
 */
#include "widgets/DialogPrompt.h"

#include "foundation/AppContext.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace korvel {

void DialogPrompt::message(const QString& text)
{
    QMessageBox::information(QApplication::activeWindow(), kAppTitle, text);
}

bool DialogPrompt::askYesNo(const QString& text)
{
    // No is the default button; any answer other than Yes, including closing the box, counts as
    // false.
    return QMessageBox::question(QApplication::activeWindow(), kAppTitle, text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No)
        == QMessageBox::Yes;
}

std::optional<QString> DialogPrompt::askText(const QString& caption, const QString& label, const QString& initial)
{
    bool ok = false;
    const QString t = QInputDialog::getText(QApplication::activeWindow(), caption, label, QLineEdit::Normal, initial, &ok);
    // A cancelled input box yields nullopt, while an accepted one returns its text even when that
    // text is empty, so callers can tell cancel from blank.
    return ok ? std::optional<QString>(t) : std::nullopt;
}

std::optional<QString> DialogPrompt::askPassword(const QString& caption, const QString& label)
{
    bool ok = false;
    // The typing is masked and the box starts empty.
    const QString t = QInputDialog::getText(QApplication::activeWindow(), caption, label, QLineEdit::Password, QString(), &ok);
    return ok ? std::optional<QString>(t) : std::nullopt;
}

} // namespace korvel
