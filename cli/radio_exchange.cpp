/*
 * Turns the signals of an open session into blocking calls that return an outcome. run() opens the
 * session and hands an exchange on it to the caller's body. In there ask() sends a request and
 * spins a local event loop until one of the connected signals ends it, and readConfig() builds on
 * ask() by demanding a configuration in the answer. What the last call left in outcome_, failure_,
 * reply_ and config_ is what fail() and failureStatus() report, so read them before asking again.
 */
#include "cli/radio_exchange.h"

#include "cli/cli_session.h"
#include "cli/exit_status.h"
#include "cli/interrupt_watch.h"
#include "core/handler_error.h"
#include "core/pending_reply.h"
#include "link/config_requests.h"

#include <QEventLoop>

#include <cstdio>

RadioExchange::RadioExchange(CliSession &session) : session_(session)
{
    session_.radio().pending().setTimeoutMs(session_.options().timeoutMs);
}

// Validation comes first, so bad options throw before a session exists. The session lives on this
// stack frame, so `body` must not keep the exchange, or references taken from it, after returning.
int RadioExchange::run(LinkOptions &options, const std::function<int(RadioExchange &)> &body)
{
    options.validate();
    // Called for its effect alone, as the result is dropped: the watch is set up before the
    // possibly slow opening of the link.
    InterruptWatch::instance();
    CliSession session(options);
    if (!session.open()) {
        std::fprintf(stderr, "vx204-cli: %s\n", qPrintable(session.error()));
        return ExitLinkError;
    }
    RadioExchange exchange(session);
    return body(exchange);
}

int RadioExchange::target() const
{
    return session_.options().id;
}

// Results of the previous question are cleared first, except reply_, which keeps its old block
// until a new one is accepted. An interrupt or a lost link noticed beforehand returns at once,
// without sending.
RadioExchange::Outcome RadioExchange::ask(int target, const QByteArray &request)
{
    failure_.clear();
    replyText_.clear();
    config_.reset();
    if (InterruptWatch::instance().interrupted()) {
        failure_ = QStringLiteral("interrupted");
        return outcome_ = Interrupted;
    }
    if (session_.lost()) {
        failure_ = session_.error();
        return outcome_ = LinkLost;
    }
    RadioSession &radio = session_.radio();
    QEventLoop wait;
    outcome_ = NoReply;
    // Sets the outcome and makes exec() return. It holds a reference to the local loop, so the
    // connections that use it must be gone before this method returns.
    const auto end = [&wait, this](Outcome outcome) {
        outcome_ = outcome;
        wait.quit();
    };
    // Connected before the request is sent, so that no signal raised during the send is missed.
    // The handles are kept because the senders outlive this call.
    QList<QMetaObject::Connection> connections{
        QObject::connect(&radio.decoder(), &ReplyDecoder::configReplied, &wait,
                         [this](const ConfigReply &reply) { config_ = reply; }),
        QObject::connect(&radio.decoder(), &ReplyDecoder::replyDecoded, &wait,
                         [this, end](const RadioReply &reply) {
                             // Only the block that ended the wait answers the question.
                             if (!reply.awaited)
                                 return;
                             reply_ = reply;
                             end(Replied);
                         }),
        QObject::connect(&radio.pending(), &PendingReply::timedOut, &wait, [end] { end(NoReply); }),
        QObject::connect(&session_, &CliSession::linkLost, &wait, [end] { end(LinkLost); }),
        QObject::connect(&InterruptWatch::instance(), &InterruptWatch::interrupt, &wait,
                         [end] { end(Interrupted); }),
    };
    try {
        radio.ask(target, request);
    } catch (const HandlerError &e) {
        // The request never went out properly, so neither the connections nor the pending wait may
        // stay behind: a later time-out would belong to no question.
        for (const auto &c : connections)
            QObject::disconnect(c);
        radio.pending().clear();
        failure_ = QStringLiteral("%1: %2").arg(session_.options().linkName(), e.message());
        return outcome_ = LinkLost;
    }
    // The echo of the frame went into the pane with the send.
    const qsizetype sent = session_.terminal().text.size();
    wait.exec();
    // Disconnecting before outcome_ is examined keeps a further signal, such as one caused by
    // clearing the pending reply, from changing it.
    for (const auto &c : connections)
        QObject::disconnect(c);
    switch (outcome_) {
    case Replied:
        // Text added to the pane since the send, so the echoed request is not part of it.
        replyText_ = session_.terminal().text.mid(sent);
        break;
    case NoReply:
        failure_ = QStringLiteral("no reply from radio %1 within %2 ms")
                       .arg(target)
                       .arg(session_.options().timeoutMs);
        break;
    case LinkLost:
        radio.pending().clear();
        failure_ = session_.error();
        break;
    case Interrupted:
        radio.pending().clear();
        failure_ = QStringLiteral("interrupted");
        break;
    }
    return outcome_;
}

// config_ is cleared by ask() and filled by configReplied, so a block that ends the wait without a
// configuration is told apart from a real answer.
std::optional<ConfigReply> RadioExchange::readConfig(int target, bool remote)
{
    if (ask(target, ConfigReadRequest(remote)) != Replied)
        return std::nullopt;
    if (!config_) {
        failure_ = QStringLiteral("radio %1 answered command %2, not the configuration read")
                       .arg(reply_.source)
                       .arg(reply_.command);
        // NoReply makes failureStatus() give ExitFailed: the link worked, but the answer was of no
        // use.
        outcome_ = NoReply;
        return std::nullopt;
    }
    return config_;
}

int RadioExchange::failureStatus() const
{
    return outcome_ == LinkLost ? ExitLinkError : ExitFailed;
}

int RadioExchange::fail() const
{
    std::fprintf(stderr, "vx204-cli: %s\n", qPrintable(failure_));
    return failureStatus();
}
