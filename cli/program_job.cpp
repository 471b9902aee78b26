#include "cli/program_job.h"

#include "cli/cli_session.h"
#include "link/serial_link.h"
#include "link/tcp_link.h"
#include "session/programming_run.h"

namespace {

bool IsRateLine(const QString &line)
{
    return line.startsWith(QLatin1String("FILE:")) || line.startsWith(QLatin1String("RF:"))
        || line.startsWith(QLatin1String("ACK:"));
}

// The verdict texts of a refused acknowledgement, as the run prints them.
QStringList RefusalTexts()
{
    QStringList texts;
    for (int ack : {FlashProgrammer::kTimedOut, 3, 4, 6, 18})
        texts << FlashProgrammer::AckText(ack);
    return texts;
}

} // namespace

ProgramJob::ProgramJob(const LinkOptions &link, const Settings &settings, QObject *parent)
    : QObject(parent), device_(link.linkName()), settings_(settings), link_(link)
{
}

ProgramJob::~ProgramJob() = default;

void ProgramJob::start()
{
    if (result_ != Result::Pending)
        return;
    result_ = Result::Running;
    session_ = std::make_unique<CliSession>(link_);
    connect(session_.get(), &CliSession::linkLost, this, &ProgramJob::linkLost);
    clock_.start();
    if (!session_->open()) {
        end(Result::LinkError, session_->error());
        return;
    }
    ProgrammingRun &run = session_->radio().programmer();
    run.setAckTimeout(settings_.ackTimeoutMs);
    run.setFastAck(settings_.fastAck);
    run.setContactCheck(settings_.contactCheck);
    run.setSilentFirstRecordLimit(kSilentFirstRecordSends);
    connect(&run, &ProgrammingRun::recordSent, this, &ProgramJob::recordSent);
    connect(&run, &ProgrammingRun::recordAcknowledged, this, &ProgramJob::progressed);
    connect(&run, &ProgrammingRun::finished, this, &ProgramJob::runFinished);
    connect(&run, &ProgrammingRun::linkRefused, this, [this](const QString &message) { refusal_ = message; });
    runTextStart_ = int(session_->terminal().text.size());
    clock_.start();
    run.start(settings_.file, link_.id, settings_.options);
}

void ProgramJob::interrupt()
{
    if (over())
        return;
    if (session_)
        session_->radio().programmer().cancel();
    end(Result::Interrupted, QString());
}

void ProgramJob::recordSent()
{
    // A send that finds the count of acknowledged records where the last
    // send left it repeats that record.
    const int done = session_->radio().programmer().programmer().recordsDone();
    if (sends_ > 0 && done == doneAtLastSend_)
        ++retries_;
    ++sends_;
    doneAtLastSend_ = done;
    emit progressed();
}

void ProgramJob::runFinished(bool failed)
{
    runFailed_ = failed;
    // A refused write is reported just after the run's end: judge once it
    // has been heard.
    QMetaObject::invokeMethod(this, &ProgramJob::conclude, Qt::QueuedConnection);
}

void ProgramJob::conclude()
{
    if (over())
        return;
    const QStringList lines = terminalText().split(QLatin1Char('\n'));
    for (const QString &line : lines)
        if (IsRateLine(line))
            rateLines_ << line.trimmed();
    const FlashProgrammer &programmer = session_->radio().programmer().programmer();
    if (!rateLines_.isEmpty())
        rates_ = ProgramRates{programmer.fileBytes(), programmer.linkBytes(), programmer.reportedSeconds(),
                              session_->radio().programmer().ackModeText()};
    if (session_->lost() || !refusal_.isEmpty()) {
        end(Result::LinkLost, session_->lost() ? session_->error() : refusal_);
        return;
    }
    if (session_->radio().programmer().noAnswer()) {
        end(Result::Failed, QStringLiteral("no answer from radio %1").arg(link_.id), QStringLiteral("no_reply"));
        return;
    }
    end(runFailed_ ? Result::Failed : Result::Succeeded, closingMessage());
}

void ProgramJob::linkLost(const QString &message)
{
    if (over())
        return;
    session_->radio().programmer().cancel();
    end(Result::LinkLost, message);
}

void ProgramJob::end(Result result, const QString &message, const QString &code)
{
    result_ = result;
    errorCode_ = code;
    // Reports put the device in front of every message themselves.
    const QString prefix = device_ + QStringLiteral(": ");
    message_ = message.startsWith(prefix) ? message.mid(prefix.size()) : message;
    finalElapsedMs_ = clock_.isValid() ? clock_.elapsed() : 0;
    closeLink();
    emit progressed();
    emit finished();
}

void ProgramJob::closeLink()
{
    if (!session_)
        return;
    if (session_->radio().serial().isUp())
        session_->radio().serial().close();
    if (session_->radio().tcp().isUp())
        session_->radio().tcp().close();
}

QString ProgramJob::terminalText() const
{
    return session_ ? session_->terminal().text.mid(runTextStart_) : QString();
}

// The run's own verdict: its closing line, and on a failure the line the
// programmer wrote just before its rate report (the cause) with the last
// refusal the radio gave for the record that failed, if any.
QString ProgramJob::closingMessage() const
{
    const QString text = terminalText();
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines)
        line = line.trimmed();
    while (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    if (lines.isEmpty())
        return {};
    const QString closing = lines.takeLast();
    if (!runFailed_)
        return closing;
    while (!lines.isEmpty() && (lines.constLast().isEmpty() || IsRateLine(lines.constLast())))
        lines.removeLast();
    QString cause = lines.isEmpty() ? QString() : lines.constLast();
    if (cause.startsWith(QLatin1String("Section ")))
        cause.clear();
    const qsizetype recordStart = text.lastIndexOf(QLatin1String("Section "));
    qsizetype at = -1;
    QString refusal;
    for (const QString &candidate : RefusalTexts()) {
        const qsizetype found = text.lastIndexOf(candidate);
        if (found > at && found > recordStart) {
            at = found;
            refusal = candidate;
        }
    }
    QStringList parts;
    if (!cause.isEmpty())
        parts << cause;
    if (!refusal.isEmpty())
        parts << QStringLiteral("last acknowledgement: ") + refusal;
    parts << closing;
    return parts.join(QStringLiteral("; "));
}

QString ProgramJob::errorCode() const
{
    if (!errorCode_.isEmpty())
        return errorCode_;
    return JobErrorCode(result_, session_ ? session_->errorCode() : QString(), QStringLiteral("programming_failed"));
}

ProgramProgress ProgramJob::progress() const
{
    ProgramProgress p;
    p.retries = retries_;
    p.elapsedMs = over() ? finalElapsedMs_ : (clock_.isValid() ? clock_.elapsed() : 0);
    if (!session_)
        return p;
    const FlashProgrammer &programmer = session_->radio().programmer().programmer();
    p.recordsDone = programmer.recordsDone();
    p.recordsTotal = programmer.recordsTotal();
    p.percent = result_ == Result::Succeeded ? 100 : programmer.progress();
    if (p.elapsedMs > 0)
        p.bytesPerSecond = programmer.fileBytes() * 1000.0 / double(p.elapsedMs);
    if (p.recordsDone > 0 && p.recordsTotal >= p.recordsDone)
        p.etaMs = p.elapsedMs * (p.recordsTotal - p.recordsDone) / p.recordsDone;
    return p;
}
