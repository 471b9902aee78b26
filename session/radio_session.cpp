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
#include "session/link_controller.h"
#include "session/link_status_lines.h"
#include "session/programming_run.h"
#include "session/traffic_recorder.h"

#include <QAbstractEventDispatcher>

RadioSession::RadioSession(TextSink &terminal, TextSink &echo, CipherKeys keys, QObject *parent)
    : QObject(parent),
      keys_(std::move(keys)),
      state_(std::make_unique<SharedState>()),
      pending_(std::make_unique<PendingReply>()),
      recorder_(std::make_unique<TrafficRecorder>(terminal)),
      statusLines_(std::make_unique<LinkStatusLines>(terminal)),
      links_(std::make_unique<LinkController>()),
      sender_(std::make_unique<FrameSender>(*state_, echo, terminal)),
      decoder_(std::make_unique<ReplyDecoder>(*state_, *pending_, *recorder_, keys_)),
      programmer_(std::make_unique<ProgrammingRun>(*sender_, *pending_, terminal, &links_->serial()))
{
    decoder_->setAcknowledgementWatcher(programmer_.get());
    KeepSharedStateUpdated(*decoder_, *pending_, *state_);
    // First of all: the pane says a connection ended before a run on it
    // says it lost its link.
    connect(links_.get(), &LinkController::linkOpened, this, [this](RadioLink *link) { statusLines_->opened(*link); });
    connect(links_.get(), &LinkController::linkClosed, this,
            [this](RadioLink *link, const LinkEnd &why) { statusLines_->closed(*link, why); });
    connect(links_.get(), &LinkController::linkError, this,
            [this](RadioLink *link, const LinkError &error) { statusLines_->failed(*link, error); });
    connect(links_.get(), &LinkController::currentChanged, sender_.get(), &FrameSender::setLink);
    connect(links_.get(), &LinkController::blockReady, this,
            [this](RadioLink *link, const QByteArray &block) { receive(*link, block); });
    connect(sender_.get(), &FrameSender::wrote, this,
            [this](RadioLink *link, std::optional<uint16_t> target, const QByteArray &bytes) {
                recorder_->sent(link->name(), target, bytes);
            });
    connect(decoder_.get(), &ReplyDecoder::replyDecoded, this,
            [this](const RadioReply &reply) { recorder_->blockCameFrom(reply.source); });
    connect(decoder_.get(), &ReplyDecoder::receiverAcknowledgement, this,
            &RadioSession::acknowledgeReceiverRecord);
    // A link that breaks ends a programming run on it at once, whoever
    // drives the session.
    connect(links_.get(), &LinkController::linkClosed, this, [this](RadioLink *link, const LinkEnd &why) {
        if (why.cause != LinkEnd::Cause::Closed)
            programmer_->linkBroke(link, why.detail);
    });
    // A programming run's lines go to the log while the session waits for
    // the next acknowledgement, not between an acknowledgement and the next
    // record: each turn of the event loop writes what the last one logged
    // before it waits again.
    connect(programmer_.get(), &ProgrammingRun::runningChanged, this,
            [this](bool running) { recorder_->holdWrites(running); });
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(thread()))
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { recorder_->writeHeld(); });
}

// The links go before the decoder and the state they deliver to, the
// programming run (which sends on them) before them.
RadioSession::~RadioSession()
{
    decoder_->setAcknowledgementWatcher(nullptr);
    programmer_.reset();
    sender_->setLink(nullptr);
    links_.reset();
}

SerialLink &RadioSession::serial()
{
    return links_->serial();
}

TcpLink &RadioSession::tcp()
{
    return links_->tcp();
}

RadioLink *RadioSession::activeLink() const
{
    return sender_->activeLink();
}

void RadioSession::ask(int target, const QByteArray &request)
{
    sender_->sendFrame(target, request);
    pending_->expect(request.isEmpty() ? 0 : uint8_t(request[0]), target);
}

void RadioSession::writeSerial(const QByteArray &bytes)
{
    SerialLink &serial = links_->serial();
    serial.write(bytes);
    recorder_->sent(serial.name(), std::nullopt, bytes);
}

void RadioSession::setSessionLog(std::unique_ptr<SessionLog> log)
{
    recorder_->setLog(std::move(log));
}

const SessionLog *RadioSession::sessionLog() const
{
    return recorder_->log();
}

void RadioSession::receive(RadioLink &link, const QByteArray &block)
{
    decodeAndLog(link, block);
    // A record this block acknowledged is followed by the next at once,
    // now that the block is printed and logged.
    programmer_->blockHandled();
    emit blockHandled();
}

void RadioSession::decodeAndLog(RadioLink &link, const QByteArray &block)
{
    const bool quiet = quietReply_ && block.size() >= 3
                       && uint16_t(uint8_t(block[0]) | uint8_t(block[1]) << 8) == quietReply_->source
                       && uint8_t(block[2]) == quietReply_->command;
    // Unmuted however the decoding ends (a handler may throw out of it).
    struct Muted {
        TrafficRecorder &recorder;
        ~Muted() { recorder.setPaneMuted(false); }
    } muted{*recorder_};
    recorder_->setPaneMuted(quiet);
    if (!recorder_->log()) {
        decoder_->decodeReply(block);
        return;
    }
    recorder_->blockArrived(link.name(), block);
    // The block's line is written even if a handler throws out of the
    // decoding: a block left open would hold back every line after it.
    struct Decoded {
        TrafficRecorder &recorder;
        ~Decoded() { recorder.blockDecoded(); }
    } decoded{*recorder_};
    decoder_->decodeReply(block);
}

void RadioSession::acknowledgeReceiverRecord(const QByteArray &bytes)
{
    // Receiver records are acknowledged on the serial line only, whatever
    // link brought them.
    if (!links_->serial().isUp())
        return;
    try {
        writeSerial(bytes);
    } catch (const HandlerError &e) {
        emit handlerFailed(e.message());
    }
}
