/*
 * Lets Enter on an item view run a caller's action on the current item. A filter parented to the
 * view, and so deleted with it, watches the view's key presses. Return or Enter with a valid
 * current index calls the action and is swallowed; every other event passes on.
 */
#include "widgets/EnterActivates.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QKeyEvent>

namespace korvel {

namespace {

class EnterFilter final : public QObject {
public:
    EnterFilter(QAbstractItemView* view, std::function<void(const QModelIndex&)> act)
        : QObject(view)
        , view_(view)
        , act_(std::move(act))
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Without a current item, Enter goes on to the view untouched.
        if ((key != Qt::Key_Return && key != Qt::Key_Enter) || !view_->currentIndex().isValid())
            return false;
        act_(view_->currentIndex());
        return true;
    }

private:
    QAbstractItemView* view_;
    std::function<void(const QModelIndex&)> act_;
};

} // namespace

void EnterActivates(QAbstractItemView* view, std::function<void(const QModelIndex&)> act)
{
    view->installEventFilter(new EnterFilter(view, std::move(act)));
}

} // namespace korvel
