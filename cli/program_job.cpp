#include "cli/program_job.h"

#include "cli/cli_session.h"
#include "link/serial_link.h"
#include "link/tcp_link.h"
#include "session/programming_run.h"

namespace {

// The tool's words for a refused record (its messages have always quoted
// the window's).
QString RefusalText(AckVerdict verdict)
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
QString CauseText(const ProgramOutcome &outcome, const QString &file)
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
    connect(&run, &ProgrammingRun::recordSent, this, &ProgramJob::progressed);
    connect(&run, &ProgrammingRun::recordAcknowledged, this, &ProgramJob::progressed);
    connect(&run, &ProgrammingRun::finished, this, &ProgramJob::runFinished);
    connect(&run, &ProgrammingRun::linkRefused, this, [this](const QString &message) { refusal_ = message; });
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
    const ProgramOutcome &outcome = session_->radio().programmer().outcome();
    rates_ = outcome.rates;
    if (session_->lost() || !refusal_.isEmpty()) {
        end(Result::LinkLost, session_->lost() ? session_->error() : refusal_);
        return;
    }
    if (outcome.cause == ProgramCause::NoAnswer) {
        end(Result::Failed, QStringLiteral("no answer from radio %1").arg(link_.id), QStringLiteral("no_reply"));
        return;
    }
    end(runFailed_ ? Result::Failed : Result::Succeeded, closingMessage(outcome));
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
        session_->radio().serial().CloseSerialPort();
    if (session_->radio().tcp().isUp())
        session_->radio().tcp().close();
}

// The run's own verdict: its closing words, and on a failure its cause and
// the last refusal the radio gave for the record that failed, if any.
QString ProgramJob::closingMessage(const ProgramOutcome &outcome) const
{
    if (!outcome.failed)
        return QStringLiteral("Firmware carregado com sucesso");
    QStringList parts;
    const QString cause = CauseText(outcome, settings_.file);
    if (!cause.isEmpty())
        parts << cause;
    if (IsRefusal(outcome.lastRefusal))
        parts << QStringLiteral("last acknowledgement: ") + RefusalText(outcome.lastRefusal);
    parts << QStringLiteral("Erro na carga do firmware");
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
    p.elapsedMs = over() ? finalElapsedMs_ : (clock_.isValid() ? clock_.elapsed() : 0);
    if (!session_)
        return p;
    const ProgrammingProgress run = session_->radio().programmer().progress();
    p.retries = run.resends;
    p.recordsDone = run.recordsDone;
    p.recordsTotal = run.recordsTotal;
    p.percent = result_ == Result::Succeeded ? 100 : run.percent;
    if (p.elapsedMs > 0)
        p.bytesPerSecond = run.fileBytes * 1000.0 / double(p.elapsedMs);
    if (p.recordsDone > 0 && p.recordsTotal >= p.recordsDone)
        p.etaMs = p.elapsedMs * (p.recordsTotal - p.recordsDone) / p.recordsDone;
    return p;
}
