#include "cli/config_job.h"

#include "cli/cli_session.h"
#include "core/handler_error.h"
#include "core/pending_reply.h"
#include "decode/reply_decoder.h"
#include "link/config_requests.h"
#include "link/serial_link.h"
#include "link/tcp_link.h"

#include <QJsonArray>

namespace {
using Comparison = ConfigDocument::Comparison;
using Field = ConfigDocument::Field;
} // namespace

ConfigJob::ConfigJob(const LinkOptions &link, std::optional<ConfigDocument> toWrite, bool remote, QObject *parent)
    : QObject(parent), device_(link.linkName()), link_(link), toWrite_(std::move(toWrite)), remote_(remote)
{
}

ConfigJob::~ConfigJob() = default;

void ConfigJob::start()
{
    if (result_ != Result::Pending)
        return;
    result_ = Result::Running;
    clock_.start();
    session_ = std::make_unique<CliSession>(link_);
    if (!session_->open()) {
        end(Result::LinkError, session_->error());
        return;
    }
    RadioSession &radio = session_->radio();
    radio.pending().setTimeoutMs(link_.timeoutMs);
    connect(&radio.decoder(), &ReplyDecoder::configReplied, this, [this](const ConfigReply &reply) {
        if (waiting_)
            reply_ = reply;
    });
    connect(&radio.decoder(), &ReplyDecoder::replyDecoded, this, &ConfigJob::replied);
    connect(&radio.pending(), &PendingReply::timedOut, this, &ConfigJob::timedOut);
    connect(session_.get(), &CliSession::linkLost, this, [this](const QString &message) {
        if (!over())
            end(Result::LinkLost, written_ || step_ == Step::Write
                                      ? message + QStringLiteral(" after the write was sent; read the radio to see what it holds")
                                      : message);
    });
    ask(Step::ReadBefore, ConfigReadRequest(remote_));
}

void ConfigJob::interrupt()
{
    if (over())
        return;
    end(Result::Interrupted, written_ || step_ == Step::Write ? QStringLiteral("interrupted after the write was sent")
                                                              : QString());
    if (session_)
        closeLink();
}

void ConfigJob::ask(Step step, const QByteArray &request)
{
    step_ = step;
    reply_.reset();
    waiting_ = true;
    try {
        session_->radio().ask(link_.id, request);
    } catch (const HandlerError &e) {
        waiting_ = false;
        session_->radio().pending().clear();
        end(Result::LinkLost, e.message());
    }
}

void ConfigJob::replied(const RadioReply &reply)
{
    // Only the block that ends the wait answers the question.
    if (!waiting_ || !reply.awaited || over())
        return;
    stepEnded(true);
}

void ConfigJob::timedOut()
{
    if (waiting_ && !over())
        stepEnded(false);
}

void ConfigJob::stepEnded(bool replied)
{
    waiting_ = false;
    if (!replied && step_ != Step::Write) {
        end(Result::Failed, QStringLiteral("%1no reply from radio %2 within %3 ms")
                                .arg(step_ == Step::ReadAfter ? QStringLiteral("written, but the read-back failed: ")
                                                              : QString())
                                .arg(link_.id)
                                .arg(link_.timeoutMs));
        return;
    }
    switch (step_) {
    case Step::ReadBefore:
        readBeforeEnded();
        return;
    case Step::Write:
        // A radio may or may not acknowledge the write; the read-back is
        // the proof either way, and waiting for the acknowledgement (or its
        // time-out) keeps a late one from being taken for the read-back.
        written_ = true;
        ask(Step::ReadAfter, ConfigReadRequest(remote_));
        return;
    case Step::ReadAfter:
        readAfterEnded();
        return;
    }
}

void ConfigJob::readBeforeEnded()
{
    if (!reply_) {
        end(Result::Failed, QStringLiteral("radio %1 answered another command, not the configuration read").arg(link_.id));
        return;
    }
    configuration_ = ConfigDocument::fromReply(*reply_);
    if (!toWrite_) {
        end(Result::Succeeded, QString());
        return;
    }
    const ConfigDocument &file = *toWrite_;
    if (!CarriesWriteFields(*reply_)) {
        end(Result::Failed, QStringLiteral("the configuration reply is too short to be written back; nothing written"));
        return;
    }
    // The write sends every field at once: what it cannot set must already
    // be right, or the file asks for the impossible.
    const QList<Field> refused = file.unwritableDifferences(*reply_);
    if (!refused.isEmpty()) {
        QStringList named;
        for (Field f : refused)
            named << QStringLiteral("%1 (file %2, radio %3)")
                         .arg(ConfigDocument::key(f), file.text(f),
                              configuration_->has(f) ? configuration_->text(f) : QStringLiteral("not reported"));
        end(Result::Failed, QStringLiteral("the configuration write cannot change %1; nothing written")
                                .arg(named.join(QStringLiteral(", "))));
        return;
    }
    bool unreported = false;
    for (const Comparison &row : file.compare(*reply_)) {
        if (row.outcome == Comparison::Different)
            changes_ << QStringLiteral("%1: %2 -> %3").arg(ConfigDocument::key(row.field), row.radioText, row.fileText);
        unreported = unreported || row.outcome == Comparison::NotReported;
    }
    if (changes_.isEmpty() && !unreported) {
        end(Result::Succeeded, QStringLiteral("nothing to change"));
        return;
    }
    ConfigWriteFields fields = ConfigWriteFieldsFromReply(*reply_);
    file.applyTo(fields);
    ask(Step::Write, ConfigWriteRequest(fields));
}

void ConfigJob::readAfterEnded()
{
    if (!reply_) {
        end(Result::Failed, QStringLiteral("written, but the read-back was no configuration reply"));
        return;
    }
    configuration_ = ConfigDocument::fromReply(*reply_);
    for (const Comparison &row : toWrite_->compare(*reply_)) {
        if (row.outcome == Comparison::Different)
            notHeld_ << ConfigDocument::key(row.field);
        else if (row.outcome == Comparison::NotReported)
            notReported_ << ConfigDocument::key(row.field);
    }
    if (!notHeld_.isEmpty()) {
        end(Result::Failed, QStringLiteral("written, but the read-back differs from the file in %1")
                                .arg(notHeld_.join(QStringLiteral(", "))));
        return;
    }
    end(Result::Succeeded, QStringLiteral("written and read back"));
}

void ConfigJob::end(Result result, const QString &message)
{
    result_ = result;
    const QString prefix = device_ + QStringLiteral(": ");
    message_ = message.startsWith(prefix) ? message.mid(prefix.size()) : message;
    elapsedMs_ = clock_.isValid() ? clock_.elapsed() : 0;
    waiting_ = false;
    if (session_) {
        session_->radio().pending().clear();
        // The last reply may still be on its way out of the link's own
        // signal: close once it is done.
        QMetaObject::invokeMethod(this, &ConfigJob::closeLink, Qt::QueuedConnection);
    }
    emit finished();
}

void ConfigJob::closeLink()
{
    if (session_->radio().serial().isUp())
        session_->radio().serial().CloseSerialPort();
    if (session_->radio().tcp().isUp())
        session_->radio().tcp().close();
}

QJsonObject ConfigJob::report() const
{
    QJsonObject o{{"device", device_},
                  {"result", ResultName(result_)},
                  {"message", message_},
                  {"elapsed_ms", elapsedMs_}};
    if (toWrite_) {
        o[QStringLiteral("written")] = written_;
        o[QStringLiteral("changed")] = QJsonArray::fromStringList(changes_);
        o[QStringLiteral("verified")] = result_ == Result::Succeeded;
        o[QStringLiteral("not_held")] = QJsonArray::fromStringList(notHeld_);
        o[QStringLiteral("not_reported")] = QJsonArray::fromStringList(notReported_);
    }
    if (configuration_)
        o[QStringLiteral("configuration")] = configuration_->toJson();
    return o;
}

QString ConfigJob::ResultName(Result result)
{
    switch (result) {
    case Result::Pending:
        return QStringLiteral("pending");
    case Result::Running:
        return QStringLiteral("running");
    case Result::Succeeded:
        return QStringLiteral("ok");
    case Result::Failed:
        return QStringLiteral("failed");
    case Result::LinkError:
        return QStringLiteral("link error");
    case Result::LinkLost:
        return QStringLiteral("link lost");
    case Result::Interrupted:
        return QStringLiteral("interrupted");
    }
    return {};
}
