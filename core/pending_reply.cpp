#include "core/pending_reply.h"

#include "core/shared_state.h"

PendingReply::PendingReply(SharedState &state, QObject *parent) : QObject(parent), state_(state)
{
    timer_.setSingleShot(true);
    // A coarse timer may fire up to 5 % early: "no reply within 500 ms"
    // must not be said after 475.
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &PendingReply::expire);
}

void PendingReply::expect(uint8_t command, int target)
{
    waiting_ = true;
    command_ = command;
    target_ = target;
    since_.start();
    if (timeoutMs_ > 0)
        timer_.start(timeoutMs_);
    else
        timer_.stop();
    state_.setStatusText(QStringLiteral("Aguardando Resposta"));
}

void PendingReply::clear()
{
    timer_.stop();
    waiting_ = false;
    state_.setStatusText(QString());
}

void PendingReply::expire()
{
    if (!waiting_)
        return;
    waiting_ = false;
    state_.setStatusText(QStringLiteral("Sem resposta"));
    emit timedOut(command_, target_);
}
