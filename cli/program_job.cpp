#include "cli/program_job.h"

#include "cli/cli_language.h"
#include "cli/cli_link.h"
#include "cli/cli_session.h"
#include "core/text_sink.h"
#include "firmware/hex_image_check.h"
#include "session/programming_pane_text.h"
#include "session/programming_run.h"

#include <functional>

namespace {

// The tool's messages about a run quote the window's pane word for word,
// so they are taken from the pane's own writer (in the language chosen):
// the last line `write` adds to a pane.
QString paneLine(const std::function<void(ProgrammingPaneText &)> &write)
{
    StringSink pane;
    ProgrammingPaneText text(pane);
    write(text);
    const QStringList lines = pane.text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.constLast();
}

// Why a run failed, in the pane's words; empty when the cause is told elsewhere.
QString causeText(const ProgramOutcome &outcome, const QString &file)
{
    switch (outcome.cause) {
    case ProgramCause::NoRetriesLeft:
        return paneLine([](ProgrammingPaneText &t) { t.retriesExhausted(); });
    case ProgramCause::FileRefused:
        return paneLine([](ProgrammingPaneText &t) { t.fileRefused(HexFault{}); });
    case ProgramCause::FileMissing:
        return paneLine([&file](ProgrammingPaneText &t) { t.fileUnreadable(file, QString()); });
    case ProgramCause::FileUnreadable:
        return outcome.fileError;
    default:
        return {};
    }
}

} // namespace

ProgramJob::ProgramJob(const LinkOptions &link, const Settings &settings, QObject *parent)
    : DeviceJob(link, parent), settings_(settings)
{
}

ProgramJob::~ProgramJob() = default;

void ProgramJob::begin()
{
    ProgrammingRun &run = session().radio().programmingRun();
    run.setAckTimeout(settings_.ackTimeoutMs);
    run.setFastAck(settings_.fastAck);
    run.setContactCheck(settings_.contactCheck);
    run.setSilentFirstRecordLimit(kSilentFirstRecordSends);
    connect(&run, &ProgrammingRun::recordSent, this, &ProgramJob::progressed);
    connect(&run, &ProgrammingRun::recordAcknowledged, this, &ProgramJob::progressed);
    connect(&run, &ProgrammingRun::finished, this, &ProgramJob::runFinished);
    connect(&run, &ProgrammingRun::linkRefused, this, [this](const QString &message) { refusal_ = message; });
    restartClock();
    run.start(settings_.file, link().id, settings_.options);
}

void ProgramJob::cancelWork()
{
    session().radio().programmingRun().cancel();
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
    const ProgramOutcome &outcome = session().radio().programmingRun().outcome();
    rates_ = outcome.rates;
    const CliLink &cliLink = session().link();
    if (cliLink.isLost() || !refusal_.isEmpty()) {
        end(Result::LinkLost, cliLink.isLost() ? cliLink.error() : refusal_);
        return;
    }
    if (outcome.cause == ProgramCause::NoAnswer) {
        end(Result::Failed, Cli::tr("no answer from radio %1").arg(link().id), QStringLiteral("no_reply"));
        return;
    }
    end(runFailed_ ? Result::Failed : Result::Succeeded, closingMessage(outcome));
}

// The run's own verdict: its closing words, and on a failure its cause and
// the last refusal the radio gave for the record that failed, if any.
QString ProgramJob::closingMessage(const ProgramOutcome &outcome) const
{
    if (!outcome.failed)
        return paneLine([](ProgrammingPaneText &t) { t.runEnded(false); });
    QStringList parts;
    const QString cause = causeText(outcome, settings_.file);
    if (!cause.isEmpty())
        parts << cause;
    if (IsRefusal(outcome.lastRefusal))
        parts << Cli::tr("last acknowledgement: ") + ProgrammingPaneText::verdictText(outcome.lastRefusal);
    parts << paneLine([](ProgrammingPaneText &t) { t.runEnded(true); });
    return parts.join(QStringLiteral("; "));
}

QString ProgramJob::failedCode() const
{
    return QStringLiteral("programming_failed");
}

void ProgramJob::ending()
{
    emit progressed();
}

ProgramProgress ProgramJob::progress() const
{
    ProgramProgress p;
    p.elapsedMs = elapsedMs();
    if (!hasSession())
        return p;
    const ProgrammingProgress run = session().radio().programmingRun().progress();
    p.retries = run.resends;
    p.recordsDone = run.recordsDone;
    p.recordsTotal = run.recordsTotal;
    p.percent = result() == Result::Succeeded ? 100 : run.percent;
    if (p.elapsedMs > 0)
        p.bytesPerSecond = run.fileBytes * 1000.0 / double(p.elapsedMs);
    if (p.recordsDone > 0 && p.recordsTotal >= p.recordsDone)
        p.etaMs = p.elapsedMs * (p.recordsTotal - p.recordsDone) / p.recordsDone;
    return p;
}
