#pragma once

#include "cli/job_result.h"
#include "cli/link_options.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <memory>

class CliSession;

// One device's work over a link of its own, driven by the event loop and
// never by waiting on the stack, so a command for one radio and a batch of
// many run the same way: start() opens the link and, once it is up, the
// subclass's begin() does the work; end() settles the result and closes the
// link; `finished` tells the one who runs the job (runJobs).
class DeviceJob : public QObject {
    Q_OBJECT
public:
    using Result = JobResult;

    ~DeviceJob() override;

    // Opens the link; the work begins once it is up. The job may be over
    // when this returns (the link would not open): `finished` has then been
    // emitted already.
    void start();
    // Stops where it stands: nothing more is sent, the link is closed.
    void interrupt();
    // Closes the link now (a job closes it itself shortly after it ends).
    void closeLink();

    QString device() const { return device_; }
    Result result() const { return result_; }
    bool over() const { return result_ != Result::Pending && result_ != Result::Running; }
    // Why the job ended as it did, without the device's name in front (a
    // batch shows the device in a column of its own).
    QString message() const;
    // Since the start, frozen at the end.
    qint64 elapsedMs() const;
    // What a command for one device returns for this result (an ExitStatus).
    int exitStatus() const { return jobExitStatus(result_); }
    // The kind of failure, as --json reports name it (cli_failure.h);
    // empty on success.
    QString errorCode() const;
    // Prints why the job did not succeed (one line on stderr, or with
    // --json one JSON object on stdout), as a command for one device does,
    // and returns exitStatus().
    int reportFailure() const;

signals:
    // The job is over; result() says how.
    void finished();

protected:
    DeviceJob(const LinkOptions &link, QObject *parent);

    // The link is open: do the work.
    virtual void begin() = 0;
    // Stop the work in hand (interrupted, or the link broke).
    virtual void cancelWork() {}
    // The link broke while the job ran: by default the work is cancelled
    // and the job ends as LinkLost.
    virtual void linkLost(const QString &message);
    // The message of a job interrupted where it stands now.
    virtual QString interruptedMessage() const { return {}; }
    // The --json code of a job that ended as Failed without naming one.
    virtual QString failedCode() const = 0;
    // Called as the job ends, before `finished`.
    virtual void ending() {}

    // `code`: the kind of failure when the result alone does not tell it.
    void end(Result result, const QString &message, const QString &code = {});
    // The time counts from now (the work proper begins).
    void restartClock() { clock_.start(); }

    const LinkOptions &link() const { return link_; }
    bool hasSession() const { return bool(session_); }
    CliSession &session() { return *session_; }
    const CliSession &session() const { return *session_; }

private:
    void linkOpened();
    void linkOpenFailed();

    QString device_;
    LinkOptions link_;
    std::unique_ptr<CliSession> session_;
    Result result_ = Result::Pending;
    QString message_;
    QString errorCode_;
    QElapsedTimer clock_;
    qint64 finalElapsedMs_ = 0;
};
