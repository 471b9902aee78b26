#include "session/programming_run.h"

#include "core/handler_error.h"
#include "core/pending_reply.h"
#include "core/text_sink.h"
#include "link/byte_link.h"
#include "link/frame_sender.h"

ProgrammingRun::ProgrammingRun(FrameSender &sender, PendingReply &pending, TextSink &terminal, QObject *parent)
    : QObject(parent), sender_(sender), pending_(pending), terminal_(terminal), programmer_(terminal)
{
    ackTimer_.setObjectName(QStringLiteral("Timer_ACK"));
    ackTimer_.setSingleShot(true);
    connect(&ackTimer_, &QTimer::timeout, this, &ProgrammingRun::ackTimedOut);
}

bool ProgrammingRun::start(const QString &path, int target, const FlashProgrammer::Options &options)
{
    if (running_)
        return false;
    terminal_.PaneAddLine(QString());
    terminal_.PaneAddLine(QString());
    running_ = true;
    target_ = target;
    runFastAck_ = fastAck_;
    started_ = true;
    runLink_ = sender_.ActiveLink();
    pending_.setProgrammerBusy(true);
    FlashProgrammer::Options runOptions = options;
    runOptions.ackMode = ackModeText();
    advance(programmer_.start(path, runOptions));
    return true;
}

void ProgrammingRun::checkAcknowledgement(uint8_t *work, int count)
{
    ack_ = FlashProgrammer::CheckAcknowledgement(work, count, ack_, programmer_.expectedAddress());
    if (!running_)
        return;
    terminal_.PaneInsertText(FlashProgrammer::AckText(ack_));
    if (awaitingAck_ && ack_ != FlashProgrammer::kWaiting) {
        stopAwaitingAck();
        ackTimer_.stop();
        // The decoder is still printing this block: move on once it is done,
        // so the next frame's echo follows the acknowledgement in the panes.
        QMetaObject::invokeMethod(this, &ProgrammingRun::attemptEnded, Qt::QueuedConnection);
    }
}

void ProgrammingRun::advance(FlashProgrammer::Step step)
{
    if (step == FlashProgrammer::Step::Send)
        sendRecord();
    else
        finish();
}

void ProgrammingRun::sendRecord()
{
    try {
        sender_.SendFrame(target_, programmer_.frame());
    } catch (const HandlerError &e) {
        // A link that refuses the write ends the run, so the buttons come
        // back and the busy flag does not stay set.
        programmer_.abandon();
        finish();
        emit linkRefused(e.message());
        return;
    }
    programmer_.frameSent(sender_.LastFrameLength());
    ack_ = FlashProgrammer::kWaiting;
    awaitingAck_ = true;
    if (runFastAck_ && runLink_ && sender_.ActiveLink() == runLink_)
        runLink_->setAwaitedAcknowledgement(uint8_t(programmer_.frame().at(0)));
    ackTimer_.start(ackTimeoutMs_);
    emit recordSent();
}

void ProgrammingRun::ackTimedOut()
{
    ack_ = FlashProgrammer::kTimedOut;
    if (awaitingAck_) {
        stopAwaitingAck();
        attemptEnded();
    }
}

void ProgrammingRun::attemptEnded()
{
    if (!running_)
        return;
    ackTimer_.stop();
    const bool acknowledged = ack_ == FlashProgrammer::kAcknowledged;
    const FlashProgrammer::Step step = programmer_.attemptEnded(ack_);
    if (acknowledged) {
        terminal_.PaneScrollToEnd();
        emit recordAcknowledged(programmer_.progress());
    }
    advance(step);
}

void ProgrammingRun::linkBroke(const ByteLink *link, const QString &cause)
{
    if (!running_ || link != runLink_)
        return;
    terminal_.PaneAddLine(QStringLiteral("Link perdido: %1").arg(cause));
    programmer_.abandon();
    finish();
}

QString ProgrammingRun::ackModeText() const
{
    if (!started_)
        return {};
    return runFastAck_ ? QStringLiteral("rápido") : QStringLiteral("silêncio de 40 ms");
}

void ProgrammingRun::stopAwaitingAck()
{
    awaitingAck_ = false;
    if (runLink_)
        runLink_->setAwaitedAcknowledgement(std::nullopt);
}

void ProgrammingRun::finish()
{
    ackTimer_.stop();
    stopAwaitingAck();
    const bool failed = programmer_.failed();
    terminal_.PaneAddLine(failed ? QStringLiteral("Erro na carga do firmware")
                                 : QStringLiteral("Firmware carregado com sucesso"));
    pending_.setProgrammerBusy(false);
    running_ = false;
    emit finished(failed);
}
