/*
 * Blocks the caller while the application's event loop turns, until a list of jobs is over or a
 * set time has passed. Both functions tie their connections to a local QObject, so none fires
 * after the return. Both also read the interrupt flag first, because an earlier interrupt is not
 * signalled again.
 */
#include "cli/job_run.h"

#include "cli/device_job.h"
#include "cli/interrupt_watch.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>

bool runJobs(const QList<DeviceJob *> &jobs, const std::function<void(const DeviceJob &)> &finished)
{
    const auto allOver = [&jobs] {
        return std::all_of(jobs.begin(), jobs.end(), [](const DeviceJob *job) { return job->over(); });
    };
    // Owns the connections of this run: none outlives it.
    QObject run;
    for (DeviceJob *job : jobs) {
        QObject::connect(job, &DeviceJob::finished, &run, [&, job] {
            if (finished)
                finished(*job);
            if (allOver())
                QCoreApplication::exit(0);
        });
    }
    InterruptWatch &interrupts = InterruptWatch::instance();
    bool interrupted = interrupts.interrupted();
    QObject::connect(&interrupts, &InterruptWatch::interrupt, &run, [&] {
        interrupted = true;
        for (DeviceJob *job : jobs)
            job->interrupt();
    });
    for (DeviceJob *job : jobs) {
        if (interrupted)
            job->interrupt();
        else
            job->start();
    }
    // A job may end inside start() or interrupt(). Its exit() then came before the loop ran and
    // had no effect, so entering exec() with all jobs over would never return.
    if (!allOver())
        QCoreApplication::exec();
    for (DeviceJob *job : jobs)
        job->closeLink();
    return interrupted;
}

bool runEventLoopFor(int ms)
{
    InterruptWatch &interrupts = InterruptWatch::instance();
    if (interrupts.interrupted())
        return true;
    QObject run;
    // With `run` as context, a timer still pending after Ctrl+C is dropped and cannot stop a later
    // loop.
    QTimer::singleShot(ms, &run, [] { QCoreApplication::exit(0); });
    QObject::connect(&interrupts, &InterruptWatch::interrupt, &run, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    return interrupts.interrupted();
}
