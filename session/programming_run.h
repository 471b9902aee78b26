#pragma once

#include "decode/reply_decoder.h"
#include "firmware/flash_programmer.h"

#include <QObject>
#include <QString>
#include <QTimer>

class ByteLink;
class FrameSender;
class PendingReply;
class TextSink;

// Drives one flash-programming run over whatever link is active: sends each
// record, waits for its acknowledgement (seen by the decoder, which hands
// every block here first) or the acknowledgement time-out, and moves on,
// resends or ends as the programmer decides. Event-driven: nothing waits on
// the stack, so a window (or a command-line tool) stays live and may be
// closed mid-run.
class ProgrammingRun : public QObject, public AcknowledgementWatcher {
    Q_OBJECT
public:
    static constexpr int kAckTimeoutMs = 3000;

    ProgrammingRun(FrameSender &sender, PendingReply &pending, TextSink &terminal, QObject *parent = nullptr);

    // Fast acknowledgement (on by default): a record's acknowledgement ends
    // its block as soon as it is complete, on the serial line and over TCP
    // alike. Off: every acknowledgement waits for the 40 ms of silence, for
    // a radio that answers in an unexpected way. Read when a run starts.
    void setFastAck(bool on) { fastAck_ = on; }
    bool fastAck() const { return fastAck_; }
    // The mode of the run on (or of the last run): "rápido" or "silêncio de
    // 40 ms"; empty before the first run.
    QString ackModeText() const;

    // How long a record waits for its acknowledgement (tests shorten it).
    void setAckTimeout(int ms) { ackTimeoutMs_ = ms; }
    int ackTimeout() const { return ackTimeoutMs_; }

    // Programs the file at `path` into radio `target`. False when a run is
    // already on (nothing changes then). The run may end at once (a file
    // that cannot be opened): `finished` has then been emitted already.
    bool start(const QString &path, int target, const FlashProgrammer::Options &options);
    // CANCELA: no retries left, so the run ends at the next failed attempt.
    void cancel() { programmer_.cancel(); }
    // `link` broke (the gateway hung up, the adapter was pulled): a run on it
    // ends at once, failed, its pane naming `cause`, instead of waiting out
    // the time-outs of every retry. A run on another link goes on.
    void linkBroke(const ByteLink *link, const QString &cause);

    bool running() const { return running_; }
    const FlashProgrammer &programmer() const { return programmer_; }

    // The acknowledgement check on every received block; also outside a
    // run, as the radios' protocol has it (a programming reply's command
    // byte is cleared while ProgrammerAck is 0).
    void checkAcknowledgement(uint8_t *work, int count) override;

signals:
    // A record went out (the run information may be refreshed).
    void recordSent();
    // A record was acknowledged; `progress` 0..100.
    void recordAcknowledged(int progress);
    // The run is over; the pane already shows its closing line.
    void finished(bool failed);
    // The link refused a frame, which ended the run (for the error box).
    void linkRefused(const QString &message);

private:
    void advance(FlashProgrammer::Step step);
    void sendRecord();
    void attemptEnded();
    void ackTimedOut();
    void finish();
    void stopAwaitingAck();

    FrameSender &sender_;
    PendingReply &pending_;
    TextSink &terminal_;
    FlashProgrammer programmer_;
    QTimer ackTimer_; // Timer_ACK
    int ackTimeoutMs_ = kAckTimeoutMs;
    int target_ = 0;
    bool running_ = false;
    bool fastAck_ = true;
    bool runFastAck_ = true;
    bool started_ = false;
    // The link the run sends on (the active link when it started).
    ByteLink *runLink_ = nullptr;
    bool awaitingAck_ = false;
    // ProgrammerAck: 0 while waiting, then the acknowledgement check's or
    // the time-out's verdict.
    int ack_ = FlashProgrammer::kWaiting;
};
