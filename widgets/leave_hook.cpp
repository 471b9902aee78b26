#include "widgets/leave_hook.h"

#include <QEvent>
#include <QFocusEvent>
#include <QWidget>

LeaveHook::LeaveHook(QWidget *field, std::function<void()> onLeave)
    : QObject(field), onLeave_(std::move(onLeave))
{
    field->installEventFilter(this);
}

bool LeaveHook::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        switch (static_cast<QFocusEvent *>(event)->reason()) {
        case Qt::PopupFocusReason:
        case Qt::ActiveWindowFocusReason:
            // The field stays the window's focus and gets it back when the
            // pop-up closes or the window is active again.
            break;
        default:
            onLeave_();
        }
    }
    return QObject::eventFilter(watched, event);
}
