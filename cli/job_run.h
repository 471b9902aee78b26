#pragma once

#include <QList>
#include <functional>

class DeviceJob;

// How a command runs its jobs: it starts them and turns the application's
// one event loop (QCoreApplication::exec) until each is over, so the
// devices work side by side; Ctrl+C (InterruptWatch) interrupts them all.
// `finished` sees each job as it ends. Every link is closed on return.
// True when interrupted.
bool runJobs(const QList<DeviceJob *> &jobs, const std::function<void(const DeviceJob &)> &finished = {});

// Turns the event loop for `ms`, or until Ctrl+C. True when interrupted.
bool runEventLoopFor(int ms);
