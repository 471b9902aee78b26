/*
 * Reads a radio's configuration and, when given a file, writes it and reads the radio again to
 * check it. Only one request is out at a time: askStep() notes which in step_, and answered() uses
 * that to choose what follows. The first read decides whether a write is possible and needed; the
 * second decides whether it held. What was found on the way stays in members, from which
 * reportFields() builds the batch entry.
 */
#include "cli/config_job.h"

#include "cli/cli_language.h"
#include "protocol/config_requests.h"

#include <QJsonArray>

namespace {
using Comparison = ConfigDocument::Comparison;
using Field = ConfigDocument::Field;

// Functions, not constants: the language is chosen once main() runs.
QString afterWrite()
{
    return Cli::tr(" after the write was sent; read the radio to see what it holds");
}
QString readBackFailed()
{
    return Cli::tr("written, but the read-back failed: ");
}
} // namespace

ConfigJob::ConfigJob(const LinkOptions &link, std::optional<ConfigDocument> toWrite, bool remote, QObject *parent)
    : RadioJob(link, parent), toWrite_(std::move(toWrite)), remote_(remote)
{
}

void ConfigJob::firstRequest()
{
    askStep(Step::ReadBefore, ConfigReadRequest(remote_));
}

void ConfigJob::askStep(Step step, const QByteArray &request)
{
    // Set before asking, since answered() and interruptedMessage() judge by step_ what an outcome
    // means.
    step_ = step;
    ask(request);
}

QString ConfigJob::interruptedMessage() const
{
    // Before the write nothing has changed on the radio, so there is nothing to warn about; from
    // the write on, the message must say that it was sent.
    switch (step_) {
    case Step::ReadBefore:
        return {};
    case Step::Write:
        return Cli::tr("interrupted") + afterWrite();
    case Step::ReadAfter:
        return readBackFailed() + Cli::tr("interrupted");
    }
    return {};
}

void ConfigJob::answered(Outcome outcome)
{
    if (step_ == Step::Write) {
        // A radio may or may not acknowledge the write; the read-back is
        // the proof either way, and waiting for the acknowledgement (or its
        // time-out) keeps a late one from being taken for the read-back.
        if (outcome == Outcome::LinkLost) {
            end(Result::LinkLost, waitFailure() + afterWrite());
            return;
        }
        // Means that the write was sent and the link outlived the wait, not that the radio took
        // it: a time-out gets here as well.
        written_ = true;
        askStep(Step::ReadAfter, ConfigReadRequest(remote_));
        return;
    }
    if (outcome != Outcome::Replied) {
        readFailed(outcome, waitFailure());
        return;
    }
    if (!configReply()) {
        // A reply came, but of another kind. NoReply only makes readFailed() choose Failed over
        // LinkLost.
        readFailed(Outcome::NoReply, Cli::tr("radio %1 answered command %2, not the configuration read")
                                         .arg(reply().source)
                                         .arg(reply().command));
        return;
    }
    // Each read overwrites these two, so after a write they hold the read-back.
    lastRead_ = configReply();
    configuration_ = ConfigDocument::fromReply(*lastRead_);
    if (step_ == Step::ReadBefore)
        readBeforeEnded();
    else
        readAfterEnded();
}

void ConfigJob::readFailed(Outcome outcome, const QString &reason)
{
    end(outcome == Outcome::LinkLost ? Result::LinkLost : Result::Failed,
        step_ == Step::ReadAfter ? readBackFailed() + reason : reason);
}

void ConfigJob::readBeforeEnded()
{
    // Kept apart because the read-back will replace configuration_.
    before_ = configuration_;
    if (!toWrite_) {
        end(Result::Succeeded, QString());
        return;
    }
    const ConfigDocument &file = *toWrite_;
    const ConfigReply &radio = *lastRead_;
    // The write is built on the radio's own reply, so a reply without those fields gives nothing
    // to start from.
    if (!CarriesWriteFields(radio)) {
        end(Result::Failed,
            Cli::tr("radio %1's configuration reply is too short to be written back; nothing written")
                .arg(link().id));
        return;
    }
    // The write sends every field at once: what it cannot set must already
    // be right, or the file asks for the impossible.
    const QList<Field> refused = file.unwritableDifferences(radio);
    if (!refused.isEmpty()) {
        QStringList named;
        for (Field f : refused)
            named << Cli::tr("%1 (file %2, radio %3)")
                         .arg(ConfigDocument::key(f), file.text(f),
                              before_->has(f) ? before_->text(f) : Cli::tr("not reported"));
        end(Result::Failed, Cli::tr("the configuration write cannot change %1; nothing written")
                                .arg(named.join(QStringLiteral(", "))));
        return;
    }
    bool unreported = false;
    // Collects what the write will change. A field with 3 on the radio and 5 in the file gives
    // "key: 3 -> 5".
    for (const Comparison &row : file.compare(radio)) {
        if (row.outcome == Comparison::Different) {
            changedFields_ << row.field;
            changes_ << QStringLiteral("%1: %2 -> %3").arg(ConfigDocument::key(row.field), row.radioText, row.fileText);
        }
        // Only a field the write sends (bus) makes a write worth sending
        // with nothing to compare.
        unreported = unreported || (row.outcome == Comparison::NotReported && file.canWrite(row.field));
    }
    // With no difference and no writable field left unreported, the job succeeds without sending,
    // and written_ stays false.
    if (changes_.isEmpty() && !unreported) {
        end(Result::Succeeded, Cli::tr("nothing to change"));
        return;
    }
    // The radio's values go in first and the file's over them. In the other order, or without the
    // first step, fields the file does not name would not keep what the radio holds.
    ConfigWriteFields fields = ConfigWriteFieldsFromReply(radio);
    file.applyTo(fields);
    askStep(Step::Write, ConfigWriteRequest(fields));
}

void ConfigJob::readAfterEnded()
{
    readBack_ = true;
    // An unreported field cannot be proved, so it is only listed; one differing field is enough to
    // fail the job.
    for (const Comparison &row : toWrite_->compare(*lastRead_)) {
        if (row.outcome == Comparison::Different)
            notHeld_ << ConfigDocument::key(row.field);
        else if (row.outcome == Comparison::NotReported)
            notReported_ << ConfigDocument::key(row.field);
    }
    if (!notHeld_.isEmpty()) {
        end(Result::Failed,
            Cli::tr("written, but the read-back differs from the file in %1")
                .arg(notHeld_.join(QStringLiteral(", "))),
            QStringLiteral("not_held"));
        return;
    }
    end(Result::Succeeded, Cli::tr("written and read back"));
}

QJsonObject ConfigJob::reportFields() const
{
    QJsonObject o;
    // A job that only reads leaves these keys out altogether.
    if (toWrite_) {
        o[QStringLiteral("written")] = written_;
        o[QStringLiteral("changed")] = QJsonArray::fromStringList(changes_);
        // Also true when there was nothing to change: "written" is then false and "changed" empty.
        o[QStringLiteral("verified")] = result() == Result::Succeeded;
        o[QStringLiteral("not_held")] = QJsonArray::fromStringList(notHeld_);
        o[QStringLiteral("not_reported")] = QJsonArray::fromStringList(notReported_);
    }
    if (configuration_)
        o[QStringLiteral("configuration")] = configuration_->toJson();
    return o;
}
