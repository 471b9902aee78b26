/*
 * Runs one wait at a time: expect() arms a single-shot timer, and an answer, a call-off or the
 * timer ends the wait. Each of these goes through enter(), which announces the new status.
 */
#include "core/pending_reply.h"

PendingReply::PendingReply(QObject *parent) : QObject(parent)
{
    timer_.setSingleShot(true);
    // A coarse timer may fire up to 5 % early: "no reply within 500 ms"
    // must not be said after 475.
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &PendingReply::expire);
}

void PendingReply::enter(State state)
{
    state_ = state;
    waiting_ = state == State::Waiting;
    emit statusChanged(status());
}

void PendingReply::expect(uint8_t command, int target)
{
    // Set before enter(), whose signal carries both.
    command_ = command;
    target_ = target;
    since_.start();
    // With no time-out the timer must be stopped, or one left running by an earlier wait would end
    // this one.
    if (timeoutMs_ > 0)
        timer_.start(timeoutMs_);
    else
        timer_.stop();
    enter(State::Waiting);
}

void PendingReply::answered()
{
    timer_.stop();
    enter(State::Answered);
}

void PendingReply::clear()
{
    timer_.stop();
    enter(State::Idle);
}

void PendingReply::expire()
{
    if (!waiting_)
        return;
    enter(State::TimedOut);
    emit timedOut(command_, target_);
}
