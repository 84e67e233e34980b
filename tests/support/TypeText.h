#pragma once
// Types characters as key presses carrying text (QTest's key clicks know ASCII only).
#include <QCoreApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

namespace korvel::test {

inline void typeText(QWidget* w, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &release);
    }
}

} // namespace korvel::test
