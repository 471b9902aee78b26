#include "session/programming_run.h"

#include "core/handler_error.h"
#include "core/pending_reply.h"
#include "protocol/acknowledgement_frame.h"
#include "link/radio_link.h"
#include "link/frame_sender.h"
#include "protocol/radio_command.h"
#include "link/serial_link.h"

#include <algorithm>
#include <cmath>

namespace {

bool IsProgrammingReply(const uint8_t *work, int count)
{
    return count > 2
        && (work[2] == FlashProgrammer::kProgramCommand || work[2] == FlashProgrammer::kProgramCommandCoprocessor);
}

} // namespace

ProgrammingRun::ProgrammingRun(FrameSender &sender, PendingReply &pending, TextSink &terminal, SerialLink *serial,
                               QObject *parent)
    : QObject(parent), sender_(sender), pending_(pending), serial_(serial), paneText_(terminal), programmer_(paneText_)
{
    ackTimer_.setObjectName(QStringLiteral("Timer_ACK"));
    ackTimer_.setSingleShot(true);
    // Learnt waits are a few milliseconds: a coarse timer may fire 5 % late.
    ackTimer_.setTimerType(Qt::PreciseTimer);
    connect(&ackTimer_, &QTimer::timeout, this, &ProgrammingRun::ackTimedOut);
}

bool ProgrammingRun::start(const QString &path, int target, const FlashProgrammer::Options &options)
{
    if (running_)
        return false;
    paneText_.runStarting();
    running_ = true;
    outcome_ = {};
    target_ = target;
    runFastAck_ = fastAck_;
    started_ = true;
    runLink_ = sender_.activeLink();
    serialRun_ = serial_ && runLink_ == serial_;
    contactPending_ = contactCheck_;
    contacting_ = false;
    noAnswer_ = false;
    radioAnswered_ = false;
    silentSends_ = 0;
    roundTrips_.reset(ackTimeoutMs_);
    copiesSent_ = 0;
    copiesAnswered_ = 0;
    unanswered_.clear();
    runClock_.start();
    pending_.setProgrammerBusy(true);
    FlashProgrammer::Options runOptions = options;
    runOptions.ackMode = ackMode();
    emit runningChanged(true);
    advance(programmer_.start(path, runOptions));
    return true;
}

void ProgrammingRun::cancel()
{
    programmer_.cancel();
    if (contacting_) {
        // Nothing has been programmed yet: there is no attempt to wait for.
        contacting_ = false;
        programmer_.abandon(ProgramCause::Cancelled);
        finish();
    }
}

void ProgrammingRun::checkAcknowledgement(uint8_t *work, int count)
{
    if (contacting_) {
        // Any answer from the target to the ping will do: the radio is there.
        const bool fromTarget = count > 2 && uint16_t(work[0] | work[1] << 8) == uint16_t(target_);
        if (fromTarget && IsCommand(work[2], RadioCommand::RemoteConfigRead)) {
            contacting_ = false;
            ackTimer_.stop();
            // The ping's round trip is the link's first, before any record
            // (as TCP takes its first from the handshake), unless the ping
            // went more than once. With the fast acknowledgement the
            // silence that ended this answer will not end the records' ones.
            const double silence = runFastAck_ ? SerialLink::SilenceMs : 0;
            roundTrips_.answered(std::max(0.0, double(sentAt_.nsecsElapsed()) / 1e6 - silence),
                                 contactAttemptsLeft_ < kContactAttempts - 1);
            // The decoder is still printing the answer: the first record's
            // echo follows it.
            QMetaObject::invokeMethod(this, &ProgrammingRun::contactMade, Qt::QueuedConnection);
        }
        return;
    }
    if (running_ && awaitingAck_ && ack_ == AckVerdict::Waiting && takeLateCopyAnswer(work, count)) {
        // A copy of an earlier record went out before the first answer
        // came, and now the copy is answered too. That says nothing about
        // the record in flight: taken as its refusal ("another address"), it
        // would resend this record, whose copy's answer would then refuse
        // the next one, and so on for the rest of the run. So the wait goes
        // on. The block is shown without a per-command header, as
        // acknowledgements are, and without a verdict of its own. The copy
        // was sent too early: later waits are longer.
        work[2] = 0;
        roundTrips_.backOff();
        return;
    }
    const bool programmingReply = ack_ == AckVerdict::Waiting && IsProgrammingReply(work, count);
    const bool answersRecord = programmingReply && count > 6
        && uint16_t(work[5] << 8 | work[6]) == programmer_.expectedAddress();
    ack_ = FlashProgrammer::checkAcknowledgement(work, count, ack_, programmer_.expectedAddress());
    if (!running_)
        return;
    paneText_.verdictStanding(ack_);
    if (awaitingAck_ && ack_ != AckVerdict::Waiting) {
        if (programmingReply)
            radioAnswered_ = true;
        if (answersRecord)
            ++copiesAnswered_;
        // An answer the silence held back measures the silence, not the
        // line: no sample, as for a record sent more than once.
        if (ack_ == AckVerdict::Acknowledged)
            roundTrips_.answered(double(sentAt_.nsecsElapsed()) / 1e6, copiesSent_ > 1 || heldBySilence_);
        stopAwaitingAck();
        ackTimer_.stop();
        // The decoder is still printing this block: move on once it is done,
        // so the next frame's echo follows the acknowledgement in the panes.
        attemptEnding_ = true;
        QMetaObject::invokeMethod(this, &ProgrammingRun::attemptEnded, Qt::QueuedConnection);
    }
}

bool ProgrammingRun::takeLateCopyAnswer(const uint8_t *work, int count)
{
    if (unanswered_.empty() || !IsProgrammingReply(work, count))
        return false;
    const qint64 now = runClock_.elapsed();
    std::erase_if(unanswered_, [&](const UnansweredCopies &u) { return now - u.lastSentMs > ackTimeoutMs_; });
    const auto at = [&](int i) { return i < count ? work[i] : uint8_t(0); };
    const uint16_t address = uint16_t(at(5) << 8 | at(6));
    // Also when the record in flight has the same address (an address
    // record and the data at offset 0 after it): taking the copy's answer
    // for the acknowledgement of a record the radio may not have written
    // would be worse than one more wait.
    const auto copy = std::find_if(unanswered_.begin(), unanswered_.end(),
                                   [&](const UnansweredCopies &u) { return u.address == address; });
    if (copy == unanswered_.end())
        return false;
    if (--copy->copies == 0)
        unanswered_.erase(copy);
    return true;
}

void ProgrammingRun::advance(FlashProgrammer::Step step)
{
    if (step != FlashProgrammer::Step::Send) {
        finish();
        return;
    }
    if (contactPending_) {
        // The file has been judged and its first record read: only now is
        // there something to send, so a bad file never reaches the link.
        contactPending_ = false;
        contacting_ = true;
        contactAttemptsLeft_ = kContactAttempts;
        sendPing();
        return;
    }
    sendRecord();
}

void ProgrammingRun::sendPing()
{
    try {
        sender_.sendFrame(target_, ShortRequest(RadioCommand::RemoteConfigRead));
    } catch (const HandlerError &e) {
        contacting_ = false;
        linkRefusedFrame(e.message());
        return;
    }
    --contactAttemptsLeft_;
    // The answer is a configuration block, which on the serial link ends
    // only with the silence: a time-out shortened below what the line
    // needs for the ping, the answer and the silence could never see it.
    double floor = kWaitMarginMs + SerialLink::SilenceMs; // both links end a block with the quiet
    if (serialRun_ && serial_) {
        const int baud = serial_->baudRate();
        if (baud > 0)
            floor += (sender_.lastFrameLength() + kPingAnswerBytes) * 10.0 * 1000.0 / baud;
    }
    currentWaitMs_ = std::max(ackTimeoutMs_, int(std::ceil(floor)));
    sentAt_.start();
    ackTimer_.start(currentWaitMs_);
}

void ProgrammingRun::contactMade()
{
    if (running_)
        sendRecord();
}

void ProgrammingRun::sendRecord()
{
    try {
        sender_.sendFrame(target_, programmer_.frame());
    } catch (const HandlerError &e) {
        linkRefusedFrame(e.message());
        return;
    }
    programmer_.frameSent(sender_.lastFrameLength());
    ack_ = AckVerdict::Waiting;
    awaitingAck_ = true;
    if (runFastAck_ && runLink_ && sender_.activeLink() == runLink_)
        runLink_->setAwaitedAcknowledgement(uint8_t(programmer_.frame().at(0)));
    ++copiesSent_;
    heldBySilence_ = false;
    currentWaitMs_ = std::max(1, int(std::ceil(roundTrips_.waitMs(lineFloorMs(), copiesSent_ - 1))));
    sentAt_.start();
    lastSentMs_ = runClock_.elapsed();
    ackTimer_.start(currentWaitMs_);
    emit recordSent();
}

double ProgrammingRun::lineFloorMs() const
{
    double floor = kWaitMarginMs;
    if (serialRun_ && serial_) {
        const int baud = serial_->baudRate();
        // Ten bits a byte on the line, the frame out and its acknowledgement back.
        if (baud > 0)
            floor += (sender_.lastFrameLength() + kAcknowledgementBytes) * 10.0 * 1000.0 / baud;
    }
    // Without the fast acknowledgement every answer waits for the quiet,
    // on the serial line and over TCP alike.
    if (!runFastAck_)
        floor += SerialLink::SilenceMs;
    return floor;
}

void ProgrammingRun::linkRefusedFrame(const QString &message)
{
    // A link that refuses the write ends the run, so the buttons come back
    // and the busy flag does not stay set.
    programmer_.abandon(ProgramCause::LinkRefused);
    finish();
    emit linkRefused(message);
}

void ProgrammingRun::ackTimedOut()
{
    if (contacting_) {
        if (contactAttemptsLeft_ > 0) {
            sendPing();
            return;
        }
        contacting_ = false;
        noAnswer_ = true;
        paneText_.noAnswer(target_);
        programmer_.abandon(ProgramCause::NoAnswer);
        finish();
        return;
    }
    if (awaitingAck_ && runLink_ && runLink_->pendingCount() > 0) {
        // Bytes of an answer are in, held back until the line goes quiet
        // (an acknowledgement that does not read as one whole frame ends
        // only with the silence): the answer is not lost, so its block is
        // waited for rather than the record sent again, within the
        // configured time-out.
        const int left = ackTimeoutMs_ - int(sentAt_.elapsed());
        if (left > 0) {
            heldBySilence_ = true;
            ackTimer_.start(std::min(left, SerialLink::SilenceMs + int(std::ceil(kWaitMarginMs))));
            return;
        }
    }
    ack_ = AckVerdict::TimedOut;
    if (awaitingAck_) {
        stopAwaitingAck();
        if (silentFirstRecordLimit_ > 0 && !radioAnswered_ && programmer_.recordsDone() == 0
            && ++silentSends_ >= silentFirstRecordLimit_) {
            // Nothing has answered any copy of the first record: a radio
            // that is not there, or not listening, is not waited for through
            // every retry.
            noAnswer_ = true;
            paneText_.noAnswer(target_);
            programmer_.cancel();
        }
        attemptEnding_ = true;
        attemptEnded();
    }
}

void ProgrammingRun::blockHandled()
{
    if (attemptEnding_)
        attemptEnded();
}

void ProgrammingRun::attemptEnded()
{
    if (!running_ || !attemptEnding_)
        return;
    attemptEnding_ = false;
    ackTimer_.stop();
    const bool acknowledged = ack_ == AckVerdict::Acknowledged;
    if (acknowledged) {
        // A copy whose answer was lost, or is still on its way, may yet be
        // answered while a later record waits.
        if (copiesSent_ > copiesAnswered_)
            unanswered_.push_back({programmer_.expectedAddress(), copiesSent_ - copiesAnswered_, lastSentMs_});
        copiesSent_ = 0;
        copiesAnswered_ = 0;
    }
    const FlashProgrammer::Step step = programmer_.attemptEnded(ack_);
    if (acknowledged) {
        paneText_.recordAcknowledged();
        emit recordAcknowledged(programmer_.progress());
    }
    advance(step);
}

void ProgrammingRun::linkBroke(const RadioLink *link, const QString &cause)
{
    if (!running_ || link != runLink_)
        return;
    ackTimer_.stop();
    paneText_.linkLost(cause);
    programmer_.abandon(ProgramCause::LinkLost);
    finish();
}

AckMode ProgrammingRun::ackMode() const
{
    if (!started_)
        return AckMode::Unnamed;
    return runFastAck_ ? AckMode::Fast : AckMode::Silence;
}

void ProgrammingRun::stopAwaitingAck()
{
    awaitingAck_ = false;
    if (runLink_)
        runLink_->setAwaitedAcknowledgement(std::nullopt);
}

void ProgrammingRun::finish()
{
    ackTimer_.stop();
    attemptEnding_ = false;
    stopAwaitingAck();
    contacting_ = false;
    contactPending_ = false;
    outcome_ = programmer_.outcome();
    // The first record given up on because nothing ever answered it: the
    // radio's silence is the cause, not the record's.
    if (noAnswer_)
        outcome_.cause = ProgramCause::NoAnswer;
    const bool failed = outcome_.failed;
    paneText_.runEnded(failed);
    pending_.setProgrammerBusy(false);
    running_ = false;
    emit runningChanged(false);
    emit finished(failed);
}
