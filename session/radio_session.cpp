#include "session/radio_session.h"

#include "core/handler_error.h"
#include "core/pending_reply.h"
#include "core/shared_state.h"
#include "decode/reply_decoder.h"
#include "link/frame_sender.h"
#include "link/serial_link.h"
#include "link/tcp_link.h"
#include "session/programming_run.h"

RadioSession::RadioSession(TextSink &terminal, TextSink &echo, CipherKeys keys, QObject *parent)
    : QObject(parent),
      keys_(std::move(keys)),
      state_(std::make_unique<SharedState>()),
      pending_(std::make_unique<PendingReply>(*state_)),
      serial_(std::make_unique<SerialLink>()),
      tcp_(std::make_unique<TcpLink>(terminal)),
      sender_(std::make_unique<FrameSender>(*state_, echo, terminal)),
      decoder_(std::make_unique<ReplyDecoder>(*state_, *pending_, terminal, keys_)),
      programmer_(std::make_unique<ProgrammingRun>(*sender_, *pending_, terminal, serial_.get()))
{
    decoder_->setAcknowledgementWatcher(programmer_.get());
    sender_->setLinks(serial_.get(), tcp_.get());
    connect(serial_.get(), &SerialLink::blockReady, decoder_.get(),
            qOverload<const QByteArray &>(&ReplyDecoder::DecodeReply));
    connect(tcp_.get(), &TcpLink::blockReady, decoder_.get(),
            qOverload<const QByteArray &>(&ReplyDecoder::DecodeReply));
    connect(decoder_.get(), &ReplyDecoder::receiverAcknowledgement, this,
            &RadioSession::acknowledgeReceiverRecord);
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

void RadioSession::acknowledgeReceiverRecord(const QByteArray &bytes)
{
    // Receiver records are acknowledged on the serial line only, whatever
    // link brought them.
    if (!serial_->isUp())
        return;
    try {
        serial_->write(bytes);
    } catch (const HandlerError &e) {
        emit handlerFailed(e.message());
    }
}
