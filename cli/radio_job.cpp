/*
 * Runs a request and its answer without blocking, as a small state machine around waiting_.
 * begin() connects the session's signals and asks the first question; ask() raises the flag; a
 * decoded block, a time-out or a broken link lowers it in waitEnded(), which passes the outcome to
 * the subclass's answered(). From there the subclass either asks again or ends the job.
 */
#include "cli/radio_job.h"

#include "cli/cli_language.h"
#include "cli/cli_session.h"
#include "core/handler_error.h"
#include "core/pending_reply.h"

RadioJob::RadioJob(const LinkOptions &link, QObject *parent) : DeviceJob(link, parent) {}

void RadioJob::begin()
{
    RadioSession &radio = session().radio();
    radio.pending().setTimeoutMs(link().timeoutMs);
    // Kept only during a wait, so for a block that brings a configuration this signal has to
    // arrive before replyDecoded, whose handler lowers waiting_.
    connect(&radio.decoder(), &ReplyDecoder::configReplied, this, [this](const ConfigReply &reply) {
        if (waiting_)
            configReply_ = reply;
    });
    connect(&radio.decoder(), &ReplyDecoder::replyDecoded, this, &RadioJob::blockDecoded);
    connect(&radio.pending(), &PendingReply::timedOut, this, [this] {
        waitEnded(Outcome::NoReply,
                  Cli::tr("no reply from radio %1 within %2 ms").arg(target_).arg(link().timeoutMs));
    });
    firstRequest();
}

void RadioJob::ask(const QByteArray &request)
{
    ask(link().id, request);
}

void RadioJob::ask(int target, const QByteArray &request)
{
    target_ = target;
    configReply_.reset();
    replyText_.clear();
    waitFailure_.clear();
    // Raised before the send, because waitEnded() ignores calls made while no wait is on, and a
    // refused send reports through it.
    waiting_ = true;
    try {
        session().radio().ask(target, request);
    } catch (const HandlerError &e) {
        session().radio().pending().clear();
        waitEnded(Outcome::LinkLost, QStringLiteral("%1: %2").arg(device(), e.message()));
        // Leave at once: answered() has run by now and may have ended the job or started another
        // request with its own pane position.
        return;
    }
    // The echo of the frame went into the pane with the send.
    paneBeforeReply_ = session().terminal().text.size();
}

void RadioJob::blockDecoded(const RadioReply &reply)
{
    // Only the block that ends the wait answers the question.
    if (!waiting_ || !reply.awaited || over())
        return;
    reply_ = reply;
    replyText_ = session().terminal().text.mid(paneBeforeReply_);
    waitEnded(Outcome::Replied, QString());
}

// The single exit of a wait: the first event to get here wins and later ones are dropped.
void RadioJob::waitEnded(Outcome outcome, const QString &failure)
{
    if (!waiting_ || over())
        return;
    // The state is settled before answered() is called, since that may call ask() again or end the
    // job, which can need failedCode().
    waiting_ = false;
    waitFailure_ = failure;
    lastWaitUnanswered_ = outcome == Outcome::NoReply;
    answered(outcome);
}

// During a wait the subclass hears of the loss through answered() and decides how to end; between
// waits there is no question to fail, so the job ends here.
void RadioJob::linkLost(const QString &message)
{
    if (waiting_)
        waitEnded(Outcome::LinkLost, message);
    else
        end(Result::LinkLost, message);
}

QString RadioJob::failedCode() const
{
    return lastWaitUnanswered_ ? QStringLiteral("no_reply") : QStringLiteral("refused");
}

// Lowering the flag first makes waitEnded() ignore whatever clearing the pending reply may set
// off. A job can end without ever having had a session, hence the check.
void RadioJob::ending()
{
    waiting_ = false;
    if (hasSession())
        session().radio().pending().clear();
}
