#pragma once
// The input methods the run parameters offer and the windows switch between.
#include <QString>
#include <QStringList>

namespace korvel {

// Input methods: "英语(美国)" (typing without composition) and, where the desktop has one, the
// system input method. At most 10 entries, read once.
const QStringList& InputMethodList();
// The index an [RunParams] IME_chn value names; anything that is not a valid index counts as 0.
int InputMethodIndex(const QString& value);

} // namespace korvel
