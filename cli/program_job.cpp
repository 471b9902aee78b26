#include "cli/program_job.h"

#include "cli/cli_link.h"
#include "cli/cli_session.h"
#include "session/programming_run.h"

namespace {

// The tool's words for a refused record (its messages have always quoted
// the window's).
QString refusalText(AckVerdict verdict)
{
    switch (verdict) {
    case AckVerdict::OtherAddress:
        return QStringLiteral("Erro: Ack de Outro Endereço Recebido");
    case AckVerdict::AddressRange:
        return QStringLiteral("Erro: Faixa de Endereço FLASH");
    case AckVerdict::FlashWrite:
        return QStringLiteral("Erro: Gravação na Flash");
    case AckVerdict::RomAddress:
        return QStringLiteral("Erro: Endereço ROM");
    case AckVerdict::OtherRefusal:
        return QStringLiteral("Outro Erro");
    default:
        return {};
    }
}

// Why a run failed, in the tool's words; empty when the cause is told elsewhere.
QString causeText(const ProgramOutcome &outcome, const QString &file)
{
    switch (outcome.cause) {
    case ProgramCause::NoRetriesLeft:
        return QStringLiteral("Erro de Transmissao - Time Out");
    case ProgramCause::FileRefused:
        return QStringLiteral("Arquivo com erro: nada foi enviado");
    case ProgramCause::FileMissing:
        return QStringLiteral("[%1] file not found").arg(file);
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
        end(Result::Failed, QStringLiteral("no answer from radio %1").arg(link().id), QStringLiteral("no_reply"));
        return;
    }
    end(runFailed_ ? Result::Failed : Result::Succeeded, closingMessage(outcome));
}

// The run's own verdict: its closing words, and on a failure its cause and
// the last refusal the radio gave for the record that failed, if any.
QString ProgramJob::closingMessage(const ProgramOutcome &outcome) const
{
    if (!outcome.failed)
        return QStringLiteral("Firmware carregado com sucesso");
    QStringList parts;
    const QString cause = causeText(outcome, settings_.file);
    if (!cause.isEmpty())
        parts << cause;
    if (IsRefusal(outcome.lastRefusal))
        parts << QStringLiteral("last acknowledgement: ") + refusalText(outcome.lastRefusal);
    parts << QStringLiteral("Erro na carga do firmware");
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
