#pragma once
// Applies the key filters to Qt line edits: a refused key is swallowed before it is typed; and
// the field widths, counted in GBK bytes.
#include "foundation/MyCheckInput.h"

class QLineEdit;

namespace korvel {

void InstallKeyFilter(QLineEdit* edit, KeyKind kind);
void InstallNumberKeyFilter(QLineEdit* edit, int decimals, NumberKind kind);
// Limits what is typed to maxBytes GBK bytes (a Chinese character counts 2): typing beyond the
// limit is cut back without splitting a character.
void LimitGbkLength(QLineEdit* edit, int maxBytes);

} // namespace korvel
