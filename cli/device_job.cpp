/*
 * Takes one device from opening its link to a settled result. result_ moves from Pending to
 * Running to a final value, which only end() sets; the first call wins and later ones return at
 * once. Failures of the link, interruption and the subclass's own work all finish there, and
 * finished goes out last.
 */
#include "cli/device_job.h"

#include "cli/cli_failure.h"
#include "cli/cli_link.h"
#include "cli/cli_session.h"

DeviceJob::DeviceJob(const LinkOptions &link, QObject *parent)
    : QObject(parent), device_(link.linkName()), link_(link)
{
}

// Defined here, where CliSession is a complete type, as the unique_ptr needs to delete it.
DeviceJob::~DeviceJob() = default;

void DeviceJob::start()
{
    // Also keeps a job that was interrupted before its start from opening a link.
    if (result_ != Result::Pending)
        return;
    result_ = Result::Running;
    clock_.start();
    session_ = std::make_unique<CliSession>(link_);
    CliLink &cliLink = session_->link();
    connect(&cliLink, &CliLink::opened, this, &DeviceJob::linkOpened);
    connect(&cliLink, &CliLink::openFailed, this, &DeviceJob::linkOpenFailed);
    connect(&cliLink, &CliLink::lost, this, [this](const QString &message) {
        if (!over())
            linkLost(message);
    });
    // Comes after the connections because a serial port reports its result before open() returns.
    cliLink.open();
}

void DeviceJob::linkOpened()
{
    // Ctrl+C while the connection was being made.
    if (!over())
        begin();
}

void DeviceJob::linkOpenFailed()
{
    end(Result::LinkError, session_->link().error());
}

void DeviceJob::interrupt()
{
    if (over())
        return;
    // A job interrupted before start() has no session and no work to cancel.
    if (session_)
        cancelWork();
    end(Result::Interrupted, interruptedMessage());
    closeLink();
}

void DeviceJob::linkLost(const QString &message)
{
    cancelWork();
    end(Result::LinkLost, message);
}

void DeviceJob::end(Result result, const QString &message, const QString &code)
{
    if (over())
        return;
    result_ = result;
    message_ = message;
    errorCode_ = code;
    // The clock is not valid if the job never started; the time is then 0.
    finalElapsedMs_ = clock_.isValid() ? clock_.elapsed() : 0;
    // The last reply may still be on its way out of the link's own signal:
    // close once it is done.
    if (session_)
        QMetaObject::invokeMethod(this, &DeviceJob::closeLink, Qt::QueuedConnection);
    ending();
    emit finished();
}

void DeviceJob::closeLink()
{
    if (session_)
        session_->link().close();
}

QString DeviceJob::message() const
{
    const QString prefix = device_ + QStringLiteral(": ");
    // Link errors begin with the link's name: for device "A", "A: gone" becomes "gone".
    return message_.startsWith(prefix) ? message_.mid(prefix.size()) : message_;
}

qint64 DeviceJob::elapsedMs() const
{
    if (over())
        return finalElapsedMs_;
    return clock_.isValid() ? clock_.elapsed() : 0;
}

QString DeviceJob::errorCode() const
{
    // A code given to end() wins over the one worked out from the result and the link.
    if (!errorCode_.isEmpty())
        return errorCode_;
    return jobErrorCode(result_, session_ ? session_->link().errorCode() : QString(), failedCode());
}

int DeviceJob::reportFailure() const
{
    const QString text = message_.isEmpty() ? jobResultName(result_) : message_;
    printFailure({errorCode(), text, exitStatus(), device_}, link_.json);
    return exitStatus();
}
