#include "session/radio_session.h"

#include "core/handler_error.h"
#include "core/pending_reply.h"
#include "core/session_log.h"
#include "core/shared_state.h"
#include "decode/reply_decoder.h"
#include "link/frame_sender.h"
#include "link/serial_link.h"
#include "link/tcp_link.h"
#include "session/shared_state_updates.h"
#include "session/programming_run.h"
#include "session/traffic_recorder.h"

RadioSession::RadioSession(TextSink &terminal, TextSink &echo, CipherKeys keys, QObject *parent)
    : QObject(parent),
      keys_(std::move(keys)),
      state_(std::make_unique<SharedState>()),
      pending_(std::make_unique<PendingReply>()),
      recorder_(std::make_unique<TrafficRecorder>(terminal)),
      serial_(std::make_unique<SerialLink>()),
      tcp_(std::make_unique<TcpLink>(terminal)),
      sender_(std::make_unique<FrameSender>(*state_, echo, terminal)),
      decoder_(std::make_unique<ReplyDecoder>(*state_, *pending_, *recorder_, keys_)),
      programmer_(std::make_unique<ProgrammingRun>(*sender_, *pending_, terminal, serial_.get()))
{
    decoder_->setAcknowledgementWatcher(programmer_.get());
    KeepSharedStateUpdated(*decoder_, *pending_, *state_);
    sender_->setLinks(serial_.get(), tcp_.get());
    connect(serial_.get(), &SerialLink::blockReady, this,
            [this](const QByteArray &block) { receive(*serial_, block); });
    connect(tcp_.get(), &TcpLink::blockReady, this, [this](const QByteArray &block) { receive(*tcp_, block); });
    connect(sender_.get(), &FrameSender::wrote, this,
            [this](ByteLink *link, std::optional<uint16_t> target, const QByteArray &bytes) {
                recorder_->sent(linkName(*link), target, bytes);
            });
    connect(decoder_.get(), &ReplyDecoder::replyDecoded, this,
            [this](const RadioReply &reply) { recorder_->blockCameFrom(reply.source); });
    connect(decoder_.get(), &ReplyDecoder::receiverAcknowledgement, this,
            &RadioSession::acknowledgeReceiverRecord);
    // A link that breaks ends a programming run on it at once, whoever
    // drives the session.
    connect(serial_.get(), &SerialLink::deviceError, this,
            [this](const QString &message) { programmer_->linkBroke(serial_.get(), message); });
    connect(tcp_.get(), &TcpLink::lost, this,
            [this](const QString &cause) { programmer_->linkBroke(tcp_.get(), cause); });
    connect(tcp_.get(), &TcpLink::failed, this,
            [this](const QString &message) { programmer_->linkBroke(tcp_.get(), message); });
}

// The links go before the decoder and the state they deliver to, the
// programming run (which sends on them) before them.
RadioSession::~RadioSession()
{
    decoder_->setAcknowledgementWatcher(nullptr);
    programmer_.reset();
    serial_.reset();
    tcp_.reset();
}

ByteLink *RadioSession::activeLink() const
{
    return sender_->ActiveLink();
}

void RadioSession::ask(int target, const QByteArray &request)
{
    sender_->SendFrame(target, request);
    pending_->expect(request.isEmpty() ? 0 : uint8_t(request[0]), target);
}

void RadioSession::writeSerial(const QByteArray &bytes)
{
    serial_->write(bytes);
    recorder_->sent(linkName(*serial_), std::nullopt, bytes);
}

void RadioSession::setSessionLog(std::unique_ptr<SessionLog> log)
{
    recorder_->setLog(std::move(log));
}

const SessionLog *RadioSession::sessionLog() const
{
    return recorder_->log();
}

void RadioSession::receive(ByteLink &link, const QByteArray &block)
{
    if (!recorder_->log()) {
        decoder_->DecodeReply(block);
        return;
    }
    recorder_->blockArrived(linkName(link), block);
    // The block's line is written even if a handler throws out of the
    // decoding: a block left open would hold back every line after it.
    struct Decoded {
        TrafficRecorder &recorder;
        ~Decoded() { recorder.blockDecoded(); }
    } decoded{*recorder_};
    decoder_->DecodeReply(block);
}

QString RadioSession::linkName(const ByteLink &link) const
{
    if (&link == serial_.get())
        return serial_->devicePath();
    const QString host = tcp_->host();
    // An IPv6 address keeps its colons apart from the port's.
    return (host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host) + QLatin1Char(':')
        + QString::number(tcp_->port());
}

void RadioSession::acknowledgeReceiverRecord(const QByteArray &bytes)
{
    // Receiver records are acknowledged on the serial line only, whatever
    // link brought them.
    if (!serial_->isUp())
        return;
    try {
        writeSerial(bytes);
    } catch (const HandlerError &e) {
        emit handlerFailed(e.message());
    }
}
