#pragma once
// Enter on a list or grid does what a click (lists) or a double-click (grids) on its current item
// does, so that the keyboard alone reaches it.
#include <QModelIndex>
#include <functional>

class QAbstractItemView;

namespace korvel {

void EnterActivates(QAbstractItemView* view, std::function<void(const QModelIndex&)> act);

} // namespace korvel
