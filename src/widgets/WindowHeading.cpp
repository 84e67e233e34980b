/*
 * Builds a centred, bold label whose point size is the label's inherited size plus extraPoints.
 */
#include "widgets/WindowHeading.h"

#include <QLabel>

namespace korvel {

QLabel* NewWindowHeading(const QString& text, QWidget* parent, int extraPoints)
{
    auto* heading = new QLabel(text, parent);
    QFont f = heading->font();
    f.setPointSize(f.pointSize() + extraPoints);
    f.setBold(true);
    heading->setFont(f);
    heading->setAlignment(Qt::AlignCenter);
    return heading;
}

} // namespace korvel
