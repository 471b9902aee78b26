#pragma once

#include "cli/job_result.h"
#include "cli/link_options.h"
#include "firmware/flash_programmer.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class CliSession;

// Where a programming run stands, as the progress line shows it.
struct ProgramProgress {
    int percent = 0;
    int recordsDone = 0;
    int recordsTotal = 0;
    int retries = 0;
    qint64 elapsedMs = 0;
    double bytesPerSecond = 0;
    qint64 etaMs = -1; // unknown until a record is done
};

// One radio programmed over a link of its own: a CliSession and the
// window's ProgrammingRun on it (same frames, retries, acknowledgement
// checks and messages). `program` makes one, `batch program` one per
// device, all on the one event loop: a job never waits on the stack, so a
// slow or broken device holds up nobody else.
class ProgramJob : public QObject {
    Q_OBJECT
public:
    using Result = JobResult;

    // Sends of the first record that may go unanswered before a radio that
    // never answers is given up on (the first send and three resends).
    static constexpr int kSilentFirstRecordSends = 4;

    struct Settings {
        QString file;
        FlashProgrammer::Options options; // programTotalBytes from the pre-scan
        int ackTimeoutMs = 3000;
        bool fastAck = true;
        // Ping the radio before the first record (--no-check turns it off).
        bool contactCheck = true;
    };

    ProgramJob(const LinkOptions &link, const Settings &settings, QObject *parent = nullptr);
    ~ProgramJob() override;

    // Opens the link and sends the first record. The job may be over when
    // this returns (the link would not open): `finished` has then been
    // emitted already.
    void start();
    // Stops where it stands: no more frames, the link closed.
    void interrupt();

    QString device() const { return device_; }
    Result result() const { return result_; }
    bool over() const { return result_ != Result::Pending && result_ != Result::Running; }
    ProgramProgress progress() const;
    // Why the job failed, or the run's closing words on success.
    QString message() const { return message_; }
    // The programmer's rate report of a run that got as far as sending.
    std::optional<ProgramRates> rates() const { return rates_; }
    // The kind of failure, as --json reports name it (cli_failure.h);
    // empty on success.
    QString errorCode() const;
    static QString ResultName(Result result) { return JobResultName(result); }

signals:
    // A record went out or was acknowledged.
    void progressed();
    // The job is over; result() says how.
    void finished();

private:
    void runFinished(bool failed);
    void conclude();
    void linkLost(const QString &message);
    void end(Result result, const QString &message, const QString &code = {});
    void closeLink();
    QString closingMessage(const ProgramOutcome &outcome) const;

    QString device_;
    Settings settings_;
    LinkOptions link_;
    std::unique_ptr<CliSession> session_;
    Result result_ = Result::Pending;
    QString message_;
    QString errorCode_;
    QString refusal_;
    std::optional<ProgramRates> rates_;
    QElapsedTimer clock_;
    qint64 finalElapsedMs_ = 0;
    bool runFailed_ = false;
};
