#pragma once

#include <QObject>
#include <functional>

class QWidget;

// Runs a handler when the user leaves a field (focus goes to another control
// of the window), the moment numeric fields are committed. The one way every
// committing field takes its value:
// - it fires on every leave, also when the text has not changed since the
//   last one, so a value that was refused is refused (and its error box
//   shown) again each time rather than silently kept; editingFinished is not
//   re-emitted for an unchanged field;
// - it fires for a masked field whose text is incomplete or empty, so bad
//   input reaches the handler and its error box instead of being dropped;
// - it does not fire when the field only loses the focus for a moment and
//   gets it back untouched: a pop-up opening over it (its context menu, a
//   list's drop-down) or another window being activated (the error box of
//   another field, another program). The user has not left the field then,
//   and committing would pop an error box over a field still being edited.
class LeaveHook : public QObject {
    Q_OBJECT
public:
    LeaveHook(QWidget *field, std::function<void()> onLeave);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void()> onLeave_;
};
