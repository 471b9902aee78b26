#pragma once

#include "core/cipher_keys.h"
#include "protocol/link_replies.h"

#include <QByteArray>
#include <QObject>
#include <memory>
#include <optional>

class FrameSender;
class LinkController;
class LinkStatusLines;
class RadioLink;
class PendingReply;
class ProgrammingRun;
class ReplyDecoder;
class SerialLink;
class SessionLog;
class SharedState;
class TcpLink;
class TextSink;
class TrafficRecorder;

// Everything needed to talk to radios, without a window: the shared state,
// the link controller (the serial port, the gateway connection or an
// in-process link, one at a time), the frame sender, the reply decoder that
// publishes replies as signals, and the pending reply. The window drives it through its pages;
// the command-line tool and the tests drive it directly with a
// QCoreApplication.
//
// A received block travels: link `blockReady` -> LinkController (the
// session's link only) -> ReplyDecoder::decodeReply
// -> the programming run's acknowledgement check -> printed into `terminal`
// -> published as `replyDecoded` (and a typed signal while a reply is
// pending).
//
// A gateway connection's ups and downs are printed into `terminal`
// (LinkStatusLines) before anyone else hears of them.
//
// With a session log, every block is logged as it came off the link, with
// the text the decoder printed for it on the way to `terminal`, and every
// frame or raw write as it went onto a link.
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
    LinkController &links() { return *links_; }
    SerialLink &serial();
    TcpLink &tcp();
    ProgrammingRun &programmingRun() { return *programmer_; }
    const ProgrammingRun &programmingRun() const { return *programmer_; }
    const CipherKeys &keys() const { return keys_; }

    // The link the next frame goes to, or nullptr.
    RadioLink *activeLink() const;

    // Sends `request` (command byte first) to `target` and waits for its
    // reply: the pending reply names the command and the radio. Throws
    // HandlerError when the link refuses the write.
    void ask(int target, const QByteArray &request);

    // Writes `bytes` as they are to the serial link (typed characters,
    // receiver acknowledgements), logged like a frame without a target.
    // Throws HandlerError as SerialLink::write does.
    void writeSerial(const QByteArray &bytes);

    // Blocks from `quiet.source` to `quiet.command` are decoded, published and
    // logged as every block is, but print nothing into the terminal pane
    // (a link test the user keeps out of it); nullopt: every block prints.
    void setQuietReply(std::optional<AwaitedReply> quiet) { quietReply_ = quiet; }

    // Logs every frame and block from now on into `log`; nothing stops
    // logging. The session keeps the log until it is replaced.
    void setSessionLog(std::unique_ptr<SessionLog> log);
    const SessionLog *sessionLog() const;

signals:
    // A failure met while handling a received block (a receiver
    // acknowledgement the serial port refused): for the standard error box.
    void handlerFailed(const QString &message);
    // A received block has been decoded, printed and logged whole: whoever
    // answers it with the next frame may send now.
    void blockHandled();

private:
    void acknowledgeReceiverRecord(const QByteArray &bytes);
    void receive(RadioLink &link, const QByteArray &block);
    void decodeAndLog(RadioLink &link, const QByteArray &block);

    CipherKeys keys_;
    std::unique_ptr<SharedState> state_;
    std::unique_ptr<PendingReply> pending_;
    // Before the decoder, which prints through it.
    std::unique_ptr<TrafficRecorder> recorder_;
    std::unique_ptr<LinkStatusLines> statusLines_;
    std::unique_ptr<LinkController> links_;
    std::unique_ptr<FrameSender> sender_;
    std::unique_ptr<ReplyDecoder> decoder_;
    std::unique_ptr<ProgrammingRun> programmer_;
    std::optional<AwaitedReply> quietReply_;
};
