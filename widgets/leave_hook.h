#pragma once

#include <QObject>
#include <functional>

class QWidget;

// Runs a handler when the user leaves a field (focus goes elsewhere), the
// moment numeric fields are committed. Unlike editingFinished it also fires
// for a masked field whose text is incomplete or empty, so that bad input
// reaches the handler and its error box instead of being dropped silently.
class LeaveHook : public QObject {
    Q_OBJECT
public:
    LeaveHook(QWidget *field, std::function<void()> onLeave);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void()> onLeave_;
};
