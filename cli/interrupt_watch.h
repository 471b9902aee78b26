#pragma once

#include <QObject>

class QSocketNotifier;

// A request to stop as a Qt signal, delivered on the event loop, so a
// command can close its links and print its summary in ordinary code.
// On Unix: Ctrl+C (SIGINT) and SIGTERM; the signal handler only writes a
// byte to a socket pair. On Windows: Ctrl+C, Ctrl+Break and the console
// window being closed (or the session ending); the console's handler thread
// only posts to the event loop.
class InterruptWatch : public QObject {
    Q_OBJECT
public:
    // The one watch of the process, installed on first use.
    static InterruptWatch &instance();
    bool interrupted() const { return interrupted_; }

signals:
    void interrupt();

private:
    InterruptWatch();
    // Invoked by name: the console's handler thread queues it on Windows.
    Q_INVOKABLE void deliver();

    QSocketNotifier *notifier_ = nullptr;
    bool interrupted_ = false;
};
