#pragma once

#include <QObject>

class QSocketNotifier;

// Ctrl+C (SIGINT) and SIGTERM as a Qt signal, delivered on the event loop:
// the signal handler only writes a byte to a socket pair, so a command can
// close its links and print its summary in ordinary code.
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
    void readSignal();

    QSocketNotifier *notifier_ = nullptr;
    bool interrupted_ = false;
};
