#pragma once
// The bold, centred heading line at the top of a module window.
#include <QString>

class QLabel;
class QWidget;

namespace korvel {

QLabel* NewWindowHeading(const QString& text, QWidget* parent, int extraPoints = 4);

} // namespace korvel
