#include "session/link_sampler.h"

#include "core/handler_error.h"
#include "core/pending_reply.h"
#include "core/session_log.h"
#include "core/shared_state.h"
#include "decode/reply_decoder.h"
#include "link/frame_sender.h"
#include "link/radio_link.h"
#include "session/radio_session.h"

#include <algorithm>

namespace {
// One clock for every sampler: it looks the zone up once a minute, as the
// session log's lines are stamped.
SessionLog::LocalClock &SampleClock()
{
    static SessionLog::LocalClock clock;
    return clock;
}
} // namespace

LinkSampler::LinkSampler(RadioSession &session, QObject *parent) : QObject(parent), session_(session)
{
    nextSend_.setSingleShot(true);
    timeout_.setSingleShot(true);
    // A coarse timer may fire up to 5 % early.
    timeout_.setTimerType(Qt::PreciseTimer);
    connect(&nextSend_, &QTimer::timeout, this, &LinkSampler::sendNext);
    connect(&timeout_, &QTimer::timeout, this, &LinkSampler::timedOut);
    connect(&session_.decoder(), &ReplyDecoder::replyDecoded, this, &LinkSampler::replyDecoded);
    // A request due at once follows the reply as soon as that block is
    // printed and logged, without a turn of the event loop in between.
    connect(&session_, &RadioSession::blockHandled, this, [this] {
        if (nextSend_.isActive() && nextSend_.remainingTime() == 0) {
            nextSend_.stop();
            sendNext();
        }
    });
}

LinkSampler::~LinkSampler()
{
    if (!shownInPanes_)
        session_.setQuietReply(std::nullopt);
}

void LinkSampler::setShownInPanes(bool shown)
{
    shownInPanes_ = shown;
    if (shown)
        session_.setQuietReply(std::nullopt);
}

void LinkSampler::start(const QList<LinkRequest> &schedule)
{
    stop();
    schedule_ = schedule;
    entries_.assign(size_t(schedule_.size()), Entry());
    running_ = true;
    runClock_.start();
    scheduleNext();
}

void LinkSampler::stop()
{
    if (!running_)
        return;
    running_ = false;
    nextSend_.stop();
    timeout_.stop();
    if (inFlight_ >= 0 && session_.pending().waiting())
        session_.pending().clear();
    stopAwaiting();
    inFlight_ = -1;
    // A page's own request to that radio prints again.
    if (!shownInPanes_)
        session_.setQuietReply(std::nullopt);
}

void LinkSampler::stopAwaiting()
{
    if (awaitingOn_)
        awaitingOn_->setAwaitedReply(std::nullopt);
    awaitingOn_.clear();
}

bool LinkSampler::entryDone(int entry) const
{
    const qint64 count = schedule_[entry].count;
    return count > 0 && entries_[size_t(entry)].sent >= count;
}

int LinkSampler::nextEntry() const
{
    // The earliest due; among equals the one that went longest ago, so
    // entries with no interval take turns.
    int next = -1;
    for (int i = 0; i < schedule_.size(); ++i) {
        if (entryDone(i))
            continue;
        const Entry &e = entries_[size_t(i)];
        const auto order = [](const Entry &x) { return std::pair(x.dueMs, x.lastTurn); };
        if (next < 0 || order(e) < order(entries_[size_t(next)]))
            next = i;
    }
    return next;
}

void LinkSampler::scheduleNext()
{
    const int next = nextEntry();
    if (next < 0) {
        running_ = false;
        if (!shownInPanes_)
            session_.setQuietReply(std::nullopt);
        emit finished();
        return;
    }
    // Never sent from inside the decoding of the reply that ended the last
    // wait: that block is printed and logged whole before the next frame
    // (blockHandled, or the timer's next turn when no block ended it).
    nextSend_.start(int(std::clamp<qint64>(entries_[size_t(next)].dueMs - runClock_.elapsed(), 0, INT_MAX)));
}

void LinkSampler::sendNext()
{
    if (!running_)
        return;
    const int next = nextEntry();
    if (next < 0)
        return;
    const LinkRequest &request = schedule_[next];
    Entry &entry = entries_[size_t(next)];
    const QDateTime now = SampleClock().now();
    sentAtMs_ = now.toMSecsSinceEpoch();
    sentOffset_ = now.offsetFromUtc();
    entry.dueMs = runClock_.elapsed() + std::max(0, request.intervalMs);
    ++entry.sent;
    entry.lastTurn = ++turns_;
    inFlight_ = next;

    // The relay is the session's for the length of one send: a page's own
    // choice stays as it was.
    TargetSelection &targets = session_.state().targets();
    const std::optional<int> relay = targets.relay();
    targets.setRelay(request.relay);
    // The pending reply shows the wait as a page's read would show it, over
    // the sampler's time-out; the sampler keeps a timer of its own, since any
    // block at all ends the pending reply's wait.
    PendingReply &pending = session_.pending();
    const int pageTimeoutMs = pending.timeoutMs();
    pending.setTimeoutMs(timeoutMs_);
    // The reply ends its block as soon as it is whole, not 40 ms of silence
    // later: at no interval, the silence would be most of every sample.
    awaitingOn_ = session_.activeLink();
    if (awaitingOn_)
        awaitingOn_->setAwaitedReply(LinkTestReply(request.test, request.target));
    waitClock_.start();
    // Kept out of the panes when asked: the frame's echo now, its reply (and
    // a late one) until the next request or the end of the run.
    FrameSender &sender = session_.sender();
    sender.setEchoShown(shownInPanes_);
    session_.setQuietReply(shownInPanes_ ? std::nullopt
                                         : std::optional<AwaitedReply>(LinkTestReply(request.test, request.target)));
    try {
        session_.ask(request.target, LinkTestRequest(request.test));
        sender.setEchoShown(true);
    } catch (const HandlerError &e) {
        sender.setEchoShown(true);
        pending.setTimeoutMs(pageTimeoutMs);
        targets.setRelay(relay);
        pending.clear();
        stopAwaiting();
        --entry.sent;
        stop();
        emit sendFailed(e.message());
        return;
    }
    pending.setTimeoutMs(pageTimeoutMs);
    targets.setRelay(relay);
    timeout_.start(std::max(1, timeoutMs_));
}

void LinkSampler::replyDecoded(const RadioReply &reply)
{
    if (inFlight_ < 0)
        return;
    const LinkRequest &request = schedule_[inFlight_];
    if (reply.source != uint16_t(request.target) || reply.command != CommandByte(LinkTestCommand(request.test)))
        return;
    complete(true, reply.bytes);
}

void LinkSampler::timedOut()
{
    if (inFlight_ < 0)
        return;
    if (session_.pending().waiting())
        session_.pending().clear();
    complete(false, {});
}

void LinkSampler::complete(bool answered, const QByteArray &reply)
{
    const int entryIndex = inFlight_;
    inFlight_ = -1;
    timeout_.stop();
    stopAwaiting();
    Entry &entry = entries_[size_t(entryIndex)];
    LinkSample sample;
    sample.sequence = entry.sent;
    sample.sentMs = sentAtMs_;
    sample.utcOffsetSeconds = sentOffset_;
    sample.answered = answered;
    sample.waitedMs = int(waitClock_.elapsed());
    if (answered)
        sample.measurement = ParseLinkMeasurement(schedule_[entryIndex].test, reply);
    entry.history.add(sample);
    emit sampleTaken(entryIndex, sample);
    if (running_)
        scheduleNext();
}
