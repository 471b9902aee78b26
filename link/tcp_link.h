#pragma once

#include "link/radio_link.h"
#include "link/reply_block_reader.h"

#include <QTcpSocket>

// The TCP client link to a network gateway: the same bytes as the serial
// line. Everything runs through the event loop, so no call ever blocks the
// window. Replies are delimited as on the serial line (ReplyBlockReader): a
// block ends after 40 ms of quiet or at 2000 bytes, so a reply the network
// cut into segments still reaches the decoder as one block.
//
// A gateway that hangs up ends the link at once (`closed`, Cause::HungUp),
// and nothing more is sent on it. A connection that fails ends it too
// (Cause::Failed); an attempt that never connected is an `errorOccurred`
// (Kind::OpenFailed). The link says nothing into a pane: whoever shows the
// link chooses the words.
class TcpLink : public RadioLink {
    Q_OBJECT
public:
    static constexpr int ReadBlockSize = 2000;
    // What the socket keeps of a gateway's bytes that the reader has not
    // taken yet; beyond it the gateway waits (TCP flow control), so a flood
    // cannot fill our memory.
    static constexpr qint64 ReadBufferBytes = 64 * 1024;

    explicit TcpLink(QObject *parent = nullptr);
    ~TcpLink() override;

    Transport transport() const override { return Transport::Tcp; }
    // host:port; an IPv6 address in brackets, keeping its colons apart from
    // the port's.
    QString name() const override;
    // True from `opened` until the connection ends. A connection still
    // being set up is not up, and nothing is sent on it.
    bool isUp() const override { return connected_; }
    void write(const QByteArray &bytes) override;
    void setAwaitedAcknowledgement(std::optional<uint8_t> command) override
    {
        reader_.setAwaitedAcknowledgement(command);
    }
    // Blocks ended at a complete acknowledgement (diagnostics, tests).
    int acknowledgementsCutShort() const { return reader_.acknowledgementsCutShort(); }
    void setAwaitedReply(std::optional<AwaitedReply> reply) override { reader_.setAwaitedReply(reply); }
    int repliesCutShort() const { return reader_.repliesCutShort(); }
    // Bytes received and not yet handed over (waiting for the silence).
    int pendingCount() const override { return reader_.pendingCount(); }

    // Neither may change while connected (HandlerError "Can't change value
    // while socket is active"); setting the current value again is fine.
    void setHost(const QString &host);
    // Throws HandlerError for a number that is not a TCP port (1..65535).
    void setPort(int port);
    QString host() const { return host_; }
    int port() const { return port_; }

    // Starts name look-up and connection; they finish later as `opened` or
    // an error. An attempt still under way is dropped for the new one.
    void open();
    // Ends an established connection (`closed` at once). An attempt still
    // being set up is left to finish.
    void close() override;

private:
    void socketConnected();
    void socketDisconnected();
    void socketFailed(QAbstractSocket::SocketError error);

    QTcpSocket socket_;
    ReplyBlockReader reader_;
    QString host_;
    int port_ = 2000;
    bool connected_ = false;
    // Whether the failing call was the look-up, a send or a receive.
    bool lookupDone_ = false;
};
