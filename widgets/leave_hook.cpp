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
        // A pop-up (the field's own context menu) takes focus without the
        // user leaving the field.
        if (static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
            onLeave_();
    }
    return QObject::eventFilter(watched, event);
}
