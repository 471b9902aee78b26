#pragma once

#include "core/round_trip_estimator.h"
#include "decode/reply_decoder.h"
#include "firmware/flash_programmer.h"
#include "session/programming_pane_text.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <vector>

class RadioLink;
class FrameSender;
class PendingReply;
class SerialLink;
class TextSink;

// Drives one flash-programming run over whatever link is active: sends each
// record, waits for its acknowledgement (seen by the decoder, which hands
// every block here first) or the acknowledgement time-out, and moves on,
// resends or ends as the programmer decides. Event-driven: nothing waits on
// the stack, so a window (or a command-line tool) stays live and may be
// closed mid-run.
//
// The wait for an acknowledgement is learnt from the link's round trips
// (RoundTripEstimator): the configured time-out until the first round trip
// is known (the first-contact ping's, or the first record's), then about
// the smoothed round trip plus four deviations, never less than the line
// needs to carry the frame and its acknowledgement, never more than the
// configured time-out. A lost
// acknowledgement then costs a few round trips, not the whole time-out. An
// answer still coming in when the wait runs out is waited for; one that
// comes for a copy of a record already acknowledged is not taken as a
// verdict on the record in flight.
class ProgrammingRun : public QObject, public AcknowledgementWatcher {
    Q_OBJECT
public:
    static constexpr int kAckTimeoutMs = 3000;
    // Pings of the first-contact check before the run gives up on the radio.
    static constexpr int kContactAttempts = 3;
    // The answer to a ping: source, command, 23 bytes of configuration, CRC.
    static constexpr int kPingAnswerBytes = 28;
    // What the floor of a wait adds to the line time of the frame and its
    // acknowledgement: the radio's turn-around and the scheduling of two
    // processes. Anything slower shows in the measured round trips.
    static constexpr double kWaitMarginMs = 4;

    // `serial`: the serial link, whose baud rate gives the line time the
    // floor of every wait holds (none: no line time is counted).
    ProgrammingRun(FrameSender &sender, PendingReply &pending, TextSink &terminal, SerialLink *serial = nullptr,
                   QObject *parent = nullptr);

    // Fast acknowledgement (on by default): a record's acknowledgement ends
    // its block as soon as it is complete, on the serial line and over TCP
    // alike. Off: every acknowledgement waits for the 40 ms of silence, for
    // a radio that answers in an unexpected way. Read when a run starts.
    void setFastAck(bool on) { fastAck_ = on; }
    bool fastAck() const { return fastAck_; }
    // The mode of the run on (or of the last run); Unnamed before the first run.
    AckMode ackMode() const;

    // The longest a record waits for its acknowledgement (tests shorten it):
    // the wait before any round trip is known, and the bound of every wait.
    void setAckTimeout(int ms) { ackTimeoutMs_ = ms; }
    int ackTimeout() const { return ackTimeoutMs_; }

    // First-contact check (off by default; read when a run starts): before
    // the first record, the target is pinged (REMOTE READ) up to
    // kContactAttempts times, each answer awaited up to the time-out (or,
    // on the serial link, as long as the line needs to carry the ping and
    // its answer and the silence that ends it, if that is longer). A radio
    // that never answers ends the run at once, nothing programmed, with
    // noAnswer() set.
    void setContactCheck(bool on) { contactCheck_ = on; }
    bool contactCheck() const { return contactCheck_; }
    // Sends of the first record that may end in its time-out with no
    // answer at all from the radio before the run stops with noAnswer()
    // set, instead of resending on to the programmer's last retry. 0 (the
    // default): no such limit.
    void setSilentFirstRecordLimit(int sends) { silentFirstRecordLimit_ = sends; }

    // Whether the last run ended because the radio never answered.
    bool noAnswer() const { return noAnswer_; }
    // The round trips learnt in the current (or last) run.
    const RoundTripEstimator &roundTrips() const { return roundTrips_; }
    // The wait of the frame in flight, in ms (0 when none is).
    int currentWaitMs() const { return awaitingAck_ || contacting_ ? currentWaitMs_ : 0; }

    // Programs the file at `path` into radio `target`. False when a run is
    // already on (nothing changes then). The run may end at once (a file
    // that cannot be opened): `finished` has then been emitted already.
    bool start(const QString &path, int target, const FlashProgrammer::Options &options);
    // CANCELA: no retries left, so the run ends at the next failed attempt;
    // during the first-contact check it ends at once.
    void cancel();
    // `link` broke (the gateway hung up, the adapter was pulled): a run on it
    // ends at once, failed, its pane naming `cause`, instead of waiting out
    // the time-outs of every retry. A run on another link goes on.
    void linkBroke(const RadioLink *link, const QString &cause);

    bool running() const { return running_; }
    const FlashProgrammer &programmer() const { return programmer_; }
    // Where the run on (or the last run) stands.
    ProgrammingProgress progress() const { return programmer_.progressReport(); }
    // How the last run ended; valid once `finished` was emitted.
    const ProgramOutcome &outcome() const { return outcome_; }

    // The acknowledgement check on every received block; also outside a
    // run, as the radios' protocol has it (a programming reply's command
    // byte is cleared while ProgrammerAck is 0).
    void checkAcknowledgement(uint8_t *work, int count) override;
    // The block whose acknowledgement was checked is done with (decoded,
    // printed and logged): the run moves on at once, without waiting for a
    // turn of the event loop. A block handled some other way moves it on
    // at the next turn.
    void blockHandled();

signals:
    // A run started (true) or ended (false, just before `finished`).
    void runningChanged(bool running);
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
    void sendPing();
    void contactMade();
    void sendRecord();
    void attemptEnded();
    void ackTimedOut();
    void finish();
    void stopAwaitingAck();
    void linkRefusedFrame(const QString &message);
    // Whether a reply to a programming command answers a copy of a record
    // already acknowledged; if so, that copy is answered now.
    bool takeLateCopyAnswer(const uint8_t *work, int count);
    // The least time the frame in flight and its acknowledgement can take.
    double lineFloorMs() const;

    FrameSender &sender_;
    PendingReply &pending_;
    SerialLink *serial_;
    ProgrammingPaneText paneText_;
    FlashProgrammer programmer_;
    ProgramOutcome outcome_;
    QTimer ackTimer_; // Timer_ACK
    int ackTimeoutMs_ = kAckTimeoutMs;
    int target_ = 0;
    bool running_ = false;
    bool fastAck_ = true;
    bool runFastAck_ = true;
    bool serialRun_ = false;
    bool started_ = false;
    // The link the run sends on (the active link when it started).
    RadioLink *runLink_ = nullptr;
    // The verdict on the record in flight is in; the run has not moved on yet.
    bool attemptEnding_ = false;
    bool awaitingAck_ = false;
    // Waiting, then the acknowledgement check's or the time-out's verdict.
    AckVerdict ack_ = AckVerdict::Waiting;

    bool contactCheck_ = false;
    bool contactPending_ = false;
    int silentFirstRecordLimit_ = 0;
    bool contacting_ = false;
    int contactAttemptsLeft_ = 0;
    bool noAnswer_ = false;
    // A reply to a programming command came during this run.
    bool radioAnswered_ = false;
    // First-record sends that ended in their time-out.
    int silentSends_ = 0;

    RoundTripEstimator roundTrips_;
    QElapsedTimer sentAt_;
    int currentWaitMs_ = 0;
    // The wait of the frame in flight ran out while its answer was coming
    // in, and was drawn out until the silence ends the answer's block.
    bool heldBySilence_ = false;
    // Copies of the record in flight sent so far, and the programming
    // replies naming its address that they drew.
    int copiesSent_ = 0;
    int copiesAnswered_ = 0;
    // Copies of records already acknowledged whose own answers have not
    // come (lost, or still on their way), for as long as an answer could
    // still come: the configured time-out after the last copy was sent.
    struct UnansweredCopies {
        uint16_t address;
        int copies;
        qint64 lastSentMs;
    };
    std::vector<UnansweredCopies> unanswered_;
    QElapsedTimer runClock_;
    qint64 lastSentMs_ = 0;
};
