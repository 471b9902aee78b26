#pragma once

#include "link/byte_link.h"

#include <QObject>
#include <QTcpSocket>

class TextSink;

// The TCP client link to a network gateway: the same bytes as the serial
// line. Everything runs through the event loop, so no call ever blocks the
// window; each read goes straight to `blockReady` in pieces of at most
// 2000 bytes, without a quiet-time delimiter (a reply split over two TCP
// segments arrives as two blocks).
class TcpLink : public QObject, public ByteLink {
    Q_OBJECT
public:
    static constexpr int ReadBlockSize = 2000;

    explicit TcpLink(TextSink &terminal, QObject *parent = nullptr);
    ~TcpLink() override;

    // Connected: true from TSConnect until the connection ends. A connection
    // still being set up is not up, and nothing is sent on it.
    bool isUp() const override { return connected_; }
    void write(const QByteArray &bytes) override;

    // Neither may change while connected (HandlerError "Can't change value
    // while socket is active"); setting the current value again is fine.
    void setHost(const QString &host);
    // Throws HandlerError for a number that is not a TCP port (1..65535).
    void setPort(int port);
    QString host() const { return host_; }
    int port() const { return port_; }

    // Starts name look-up and connection; they finish later as TSConnect or
    // TSError. An attempt still under way is dropped for the new one.
    void open();
    // Ends an established connection (printing its disconnect line at once).
    // An attempt still being set up is left to finish.
    void close();

signals:
    void blockReady(const QByteArray &block);
    // The connection is up (after its "Conectado" line).
    void connected();
    // The connection failed or broke; the link is closed already. `message`
    // is the socket layer's own text, for the standard error box.
    void failed(const QString &message);

public slots:
    void TSConnect();
    void TSDisconnect();
    void TSRead();
    void TSError(QAbstractSocket::SocketError error);

private:
    TextSink &terminal_;
    QTcpSocket socket_;
    QString host_;
    int port_ = 2000;
    bool connected_ = false;
    // Whether the failing call was the look-up, a send or a receive.
    bool lookupDone_ = false;
};
