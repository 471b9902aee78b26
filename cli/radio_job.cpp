#include "cli/radio_job.h"

#include "cli/cli_failure.h"
#include "cli/cli_session.h"
#include "cli/interrupt_watch.h"
#include "core/handler_error.h"
#include "core/pending_reply.h"
#include "link/serial_link.h"
#include "link/tcp_link.h"

#include <QEventLoop>

#include <cstdio>

RadioJob::RadioJob(const LinkOptions &link, QObject *parent)
    : QObject(parent), device_(link.linkName()), link_(link)
{
}

RadioJob::~RadioJob() = default;

void RadioJob::start()
{
    if (result_ != Result::Pending)
        return;
    result_ = Result::Running;
    clock_.start();
    session_ = std::make_unique<CliSession>(link_);
    if (!session_->open()) {
        if (!over())
            end(Result::LinkError, session_->error());
        return;
    }
    // Ctrl+C while the connection was being made.
    if (over())
        return;
    RadioSession &radio = session_->radio();
    radio.pending().setTimeoutMs(link_.timeoutMs);
    connect(&radio.decoder(), &ReplyDecoder::configReplied, this, [this](const ConfigReply &reply) {
        if (waiting_)
            configReply_ = reply;
    });
    connect(&radio.decoder(), &ReplyDecoder::replyDecoded, this, &RadioJob::blockDecoded);
    connect(&radio.pending(), &PendingReply::timedOut, this, [this] {
        waitEnded(Outcome::NoReply,
                  QStringLiteral("no reply from radio %1 within %2 ms").arg(link_.id).arg(link_.timeoutMs));
    });
    connect(session_.get(), &CliSession::linkLost, this, &RadioJob::linkLost);
    begin();
}

void RadioJob::interrupt()
{
    if (over())
        return;
    end(Result::Interrupted, interruptedMessage());
    if (session_)
        closeLink();
}

void RadioJob::runToEnd()
{
    QEventLoop loop;
    connect(this, &RadioJob::finished, &loop, &QEventLoop::quit);
    connect(&InterruptWatch::instance(), &InterruptWatch::interrupt, &loop, [this] { interrupt(); });
    if (InterruptWatch::instance().interrupted())
        interrupt();
    else
        start();
    if (!over())
        loop.exec();
}

QString RadioJob::message() const
{
    const QString prefix = device_ + QStringLiteral(": ");
    return message_.startsWith(prefix) ? message_.mid(prefix.size()) : message_;
}

QString RadioJob::errorCode() const
{
    if (!errorCode_.isEmpty())
        return errorCode_;
    return JobErrorCode(result_, session_ ? session_->errorCode() : QString(),
                        lastWaitUnanswered_ ? QStringLiteral("no_reply") : QStringLiteral("refused"));
}

int RadioJob::reportFailure() const
{
    const QString text = message_.isEmpty() ? ResultName(result_) : message_;
    ReportFailure({errorCode(), text, exitStatus(), device_}, link_.json);
    return exitStatus();
}

void RadioJob::ask(const QByteArray &request)
{
    configReply_.reset();
    replyText_.clear();
    waitFailure_.clear();
    waiting_ = true;
    try {
        session_->radio().ask(link_.id, request);
    } catch (const HandlerError &e) {
        session_->radio().pending().clear();
        waitEnded(Outcome::LinkLost, QStringLiteral("%1: %2").arg(device_, e.message()));
        return;
    }
    // The echo of the frame went into the pane with the send.
    paneBeforeReply_ = session_->terminal().text.size();
}

void RadioJob::blockDecoded(const RadioReply &reply)
{
    // Only the block that ends the wait answers the question.
    if (!waiting_ || !reply.awaited || over())
        return;
    reply_ = reply;
    replyText_ = session_->terminal().text.mid(paneBeforeReply_);
    waitEnded(Outcome::Replied, QString());
}

void RadioJob::waitEnded(Outcome outcome, const QString &failure)
{
    if (!waiting_ || over())
        return;
    waiting_ = false;
    waitFailure_ = failure;
    lastWaitUnanswered_ = outcome == Outcome::NoReply;
    answered(outcome);
}

void RadioJob::linkLost(const QString &message)
{
    if (over())
        return;
    if (waiting_)
        waitEnded(Outcome::LinkLost, message);
    else
        end(Result::LinkLost, message);
}

void RadioJob::end(Result result, const QString &message, const QString &code)
{
    if (over())
        return;
    result_ = result;
    message_ = message;
    errorCode_ = code;
    elapsedMs_ = clock_.isValid() ? clock_.elapsed() : 0;
    waiting_ = false;
    if (session_) {
        session_->radio().pending().clear();
        // The last reply may still be on its way out of the link's own
        // signal: close once it is done.
        QMetaObject::invokeMethod(this, &RadioJob::closeLink, Qt::QueuedConnection);
    }
    emit finished();
}

void RadioJob::closeLink()
{
    if (session_->radio().serial().isUp())
        session_->radio().serial().close();
    if (session_->radio().tcp().isUp())
        session_->radio().tcp().close();
}
