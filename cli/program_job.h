#pragma once

#include "cli/device_job.h"
#include "firmware/flash_programmer.h"

#include <QString>
#include <optional>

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

// One radio programmed over a link of its own: a device job running the
// window's ProgrammingRun on it (same frames, retries, acknowledgement
// checks and messages). `program` makes one, `batch program` one per
// device, all on the one event loop: a job never waits on the stack, so a
// slow or broken device holds up nobody else.
class ProgramJob : public DeviceJob {
    Q_OBJECT
public:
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

    ProgramProgress progress() const;
    // The programmer's rate report of a run that got as far as sending.
    std::optional<ProgramRates> rates() const { return rates_; }

signals:
    // A record went out or was acknowledged, or the job ended.
    void progressed();

private:
    void begin() override;
    void cancelWork() override;
    QString failedCode() const override;
    void ending() override;
    void runFinished(bool failed);
    void conclude();
    QString closingMessage(const ProgramOutcome &outcome) const;

    Settings settings_;
    QString refusal_;
    std::optional<ProgramRates> rates_;
    bool runFailed_ = false;
};
