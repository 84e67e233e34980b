#pragma once
// Applies the key filters to Qt line edits: a refused key is swallowed before it is typed.
#include "frame/MyCheckInput.h"

class QLineEdit;

namespace korvel {

void InstallKeyFilter(QLineEdit* edit, KeyKind kind);
void InstallNumberKeyFilter(QLineEdit* edit, int decimals, NumberKind kind);

} // namespace korvel
