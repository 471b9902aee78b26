#pragma once

#include "core/cipher_keys.h"

#include <QByteArray>
#include <QObject>
#include <memory>

class ByteLink;
class FrameSender;
class PendingReply;
class ProgrammingRun;
class ReplyDecoder;
class SerialLink;
class SharedState;
class TcpLink;
class TextSink;

// Everything needed to talk to radios, without a window: the shared state,
// the two links (the serial port while it is open, else the gateway
// connection), the frame sender, the reply decoder that publishes replies as
// signals, and the pending reply. The window drives it through its pages;
// the command-line tool and the tests drive it directly with a
// QCoreApplication.
//
// A received block travels: link `blockReady` -> ReplyDecoder::DecodeReply
// -> the programming run's acknowledgement check -> printed into `terminal`
// -> published as `replyDecoded` (and a typed signal while a reply is
// pending).
class RadioSession : public QObject {
    Q_OBJECT
public:
    // `terminal` takes decoded replies and status lines, `echo` the echo of
    // every frame sent; both must outlive the session.
    RadioSession(TextSink &terminal, TextSink &echo, CipherKeys keys, QObject *parent = nullptr);
    ~RadioSession() override;

    SharedState &state() { return *state_; }
    PendingReply &pending() { return *pending_; }
    FrameSender &sender() { return *sender_; }
    ReplyDecoder &decoder() { return *decoder_; }
    SerialLink &serial() { return *serial_; }
    TcpLink &tcp() { return *tcp_; }
    ProgrammingRun &programmer() { return *programmer_; }
    const CipherKeys &keys() const { return keys_; }

    // The link the next frame goes to, or nullptr.
    ByteLink *activeLink() const;

    // Sends `request` (command byte first) to `target` and waits for its
    // reply: the pending reply names the command and the radio. Throws
    // HandlerError when the link refuses the write.
    void ask(int target, const QByteArray &request);

signals:
    // A failure met while handling a received block (a receiver
    // acknowledgement the serial port refused): for the standard error box.
    void handlerFailed(const QString &message);

private:
    void acknowledgeReceiverRecord(const QByteArray &bytes);

    CipherKeys keys_;
    std::unique_ptr<SharedState> state_;
    std::unique_ptr<PendingReply> pending_;
    std::unique_ptr<SerialLink> serial_;
    std::unique_ptr<TcpLink> tcp_;
    std::unique_ptr<FrameSender> sender_;
    std::unique_ptr<ReplyDecoder> decoder_;
    std::unique_ptr<ProgrammingRun> programmer_;
};
