#include "cli/interrupt_watch.h"

#include <QSocketNotifier>

#ifdef Q_OS_WIN
#include <QMetaObject>
#include <qt_windows.h>
#else
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {
InterruptWatch *watch = nullptr;

#ifdef Q_OS_WIN
BOOL WINAPI OnConsoleEvent(DWORD event)
{
    // This runs on a thread the console starts for the event; posting to
    // the watch's thread is safe from there.
    QMetaObject::invokeMethod(watch, "deliver", Qt::QueuedConnection);
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
        // The system ends the process as soon as this returns. Waiting here
        // gives the main thread the time to stop the run, close the links and
        // print the summary; it then exits the process itself, and the
        // system's own limit (about 5 s) bounds the wait.
        Sleep(10000);
    }
    return TRUE; // handled: not the default handler that ends the process at once
}
#else
int signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    // Nothing to do when the pipe is full: one interrupt is already queued.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[0], &byte, 1);
}
#endif
} // namespace

InterruptWatch &InterruptWatch::instance()
{
    static InterruptWatch *instance = new InterruptWatch;
    return *instance;
}

InterruptWatch::InterruptWatch()
{
    watch = this;
#ifdef Q_OS_WIN
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
#else
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return;
    notifier_ = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [] {
        char byte = 0;
        [[maybe_unused]] const ssize_t got = ::read(signalPipe[1], &byte, 1);
        watch->deliver();
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
#endif
}

void InterruptWatch::deliver()
{
    interrupted_ = true;
    emit interrupt();
}
