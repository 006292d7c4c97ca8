/*
 * Forwards Up, Down, Page Up and Page Down presses in a box to a list view, which moves its row
 * while focus stays in the box. The filter is a child of the box, so it is deleted with it.
 */
#include "platform/forms/Steering.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>

namespace platform {

namespace {
class Steering : public QObject {
public:
    Steering(QWidget* box, QAbstractItemView* list) : QObject(box), list_(list) { box->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // QPointer turns null once the list is destroyed, so keys then reach the box normally.
        if (event->type() == QEvent::KeyPress && list_) {
            switch (static_cast<QKeyEvent*>(event)->key()) {
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown: QCoreApplication::sendEvent(list_, event); return true;
            default: break;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QAbstractItemView> list_;
};
} // namespace

void steerFrom(QWidget* box, QAbstractItemView* list)
{
    if (box && list)
        new Steering(box, list);
}

} // namespace platform
