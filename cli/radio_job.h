#pragma once

#include "cli/job_result.h"
#include "cli/link_options.h"
#include "protocol/config_reply.h"
#include "decode/reply_decoder.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class CliSession;

// One device's questions and answers over a link of its own, driven by its
// replies, time-outs and link signals on the event loop rather than by
// waiting on the stack: a command for one radio runs one to its end
// (runToEnd), a batch starts one per device and they all move at once.
// A job asks one request at a time; what it does with each answer is the
// subclass's.
class RadioJob : public QObject {
    Q_OBJECT
public:
    using Result = JobResult;

    ~RadioJob() override;

    // Opens the link and sends the first request; the job may be over when
    // this returns (the link would not open).
    void start();
    // Stops where it stands and closes the link.
    void interrupt();
    // Starts the job and runs the event loop until it is over; Ctrl+C
    // interrupts it.
    void runToEnd();

    QString device() const { return device_; }
    Result result() const { return result_; }
    bool over() const { return result_ != Result::Pending && result_ != Result::Running; }
    // Why the job ended as it did, without the device's name in front (a
    // batch shows the device in a column of its own).
    QString message() const;
    qint64 elapsedMs() const { return elapsedMs_; }

    // The last reply block that ended a wait, and what the terminal pane
    // printed for it.
    const RadioReply &reply() const { return reply_; }
    const QString &replyText() const { return replyText_; }

    // What a command for one radio returns for this result.
    int exitStatus() const { return JobExitStatus(result_); }
    // The kind of failure, as --json reports name it (cli_failure.h);
    // empty on success.
    QString errorCode() const;
    // Prints why the job did not succeed (one line on stderr, or with
    // --json one JSON object on stdout), as a command for one radio does,
    // and returns exitStatus().
    int reportFailure() const;

    static QString ResultName(Result result) { return JobResultName(result); }

signals:
    void finished();

protected:
    // How a request's wait ended.
    enum class Outcome { Replied, NoReply, LinkLost };

    RadioJob(const LinkOptions &link, QObject *parent);

    // The link is open: ask the first request.
    virtual void begin() = 0;
    // The wait for the last request ended. With NoReply or LinkLost,
    // waitFailure() says why.
    virtual void answered(Outcome outcome) = 0;
    // The message of a job interrupted where it stands now.
    virtual QString interruptedMessage() const { return {}; }

    // Sends `request` (command byte first) to the radio --id names. The
    // answer comes through answered(), possibly before this returns (the
    // link refused the write): return right after asking.
    void ask(const QByteArray &request);
    // `code`: the kind of failure when the result alone does not tell it.
    void end(Result result, const QString &message, const QString &code = {});

    const LinkOptions &link() const { return link_; }
    CliSession &session() { return *session_; }
    // The configuration reply that came with the last reply block, if it was one.
    const std::optional<ConfigReply> &configReply() const { return configReply_; }
    const QString &waitFailure() const { return waitFailure_; }

private:
    void blockDecoded(const RadioReply &reply);
    void waitEnded(Outcome outcome, const QString &failure);
    void linkLost(const QString &message);
    void closeLink();

    QString device_;
    LinkOptions link_;
    std::unique_ptr<CliSession> session_;
    bool waiting_ = false;
    qsizetype paneBeforeReply_ = 0;
    RadioReply reply_;
    QString replyText_;
    std::optional<ConfigReply> configReply_;
    QString waitFailure_;
    bool lastWaitUnanswered_ = false;
    Result result_ = Result::Pending;
    QString message_;
    QString errorCode_;
    QElapsedTimer clock_;
    qint64 elapsedMs_ = 0;
};
