#include "link/tcp_link.h"

#include "core/handler_error.h"

#include <QNetworkProxy>

TcpLink::TcpLink(QObject *parent) : RadioLink(parent), reader_(socket_, ReadBlockSize)
{
    // A gateway sits on the local network: never route the radio link
    // through an application-wide proxy.
    socket_.setProxy(QNetworkProxy::NoProxy);
    socket_.setReadBufferSize(ReadBufferBytes);
    connect(&reader_, &ReplyBlockReader::blockReady, this, &TcpLink::blockReady);
    connect(&socket_, &QTcpSocket::connected, this, &TcpLink::socketConnected);
    connect(&socket_, &QTcpSocket::disconnected, this, &TcpLink::socketDisconnected);
    connect(&socket_, &QTcpSocket::errorOccurred, this, &TcpLink::socketFailed);
}

QString TcpLink::name() const
{
    return (host_.contains(QLatin1Char(':')) ? QLatin1Char('[') + host_ + QLatin1Char(']') : host_)
        + QLatin1Char(':') + QString::number(port_);
}

TcpLink::~TcpLink()
{
    // The socket dies after this object's own part: no late signal may reach it.
    socket_.disconnect(this);
    socket_.abort();
}

void TcpLink::write(const QByteArray &bytes)
{
    if (!connected_ || socket_.write(bytes) < 0)
        throw HandlerError(QStringLiteral("Socket error: %1 (%2), on API 'send'")
                               .arg(socket_.errorString(), QString::number(int(socket_.error()))));
    socket_.flush();
}

void TcpLink::setHost(const QString &host)
{
    if (host == host_)
        return;
    if (connected_)
        throw HandlerError(QStringLiteral("Can't change value while socket is active"));
    host_ = host;
}

void TcpLink::setPort(int port)
{
    // A number outside the port range would otherwise be cut to 16 bits and
    // reach some other service.
    if (port < 1 || port > 65535)
        throw HandlerError(QStringLiteral("%1 is not a valid TCP port (1-65535)").arg(port));
    if (port == port_)
        return;
    if (connected_)
        throw HandlerError(QStringLiteral("Can't change value while socket is active"));
    port_ = port;
}

void TcpLink::open()
{
    if (connected_)
        close();
    socket_.abort();
    socket_.connectToHost(host_, quint16(port_));
}

void TcpLink::close()
{
    if (!connected_)
        return;
    connected_ = false;
    // What already arrived belongs to the last reply: it is handed over
    // after the silence, as on the serial line.
    reader_.takeRest();
    socket_.disconnectFromHost();
    emit closed(LinkEnd{LinkEnd::Cause::Closed, QString()});
}

void TcpLink::socketConnected()
{
    connected_ = true;
    emit opened();
}

void TcpLink::socketDisconnected()
{
    // Our own close() has taken the link down already; anything else is the
    // gateway (or the network) ending the connection.
    if (!connected_)
        return;
    connected_ = false;
    // The gateway's last bytes came before its hang-up: decode them first.
    reader_.finish();
    emit closed(LinkEnd{LinkEnd::Cause::HungUp, QStringLiteral("connection closed by the gateway")});
}

void TcpLink::socketFailed(QAbstractSocket::SocketError error)
{
    // The gateway hanging up is reported by socketDisconnected, which follows.
    if (error == QAbstractSocket::RemoteHostClosedError)
        return;
    QString message;
    if (error == QAbstractSocket::HostNotFoundError)
        message = QStringLiteral("Socket error: %1 (%2), on API 'lookup'");
    else if (connected_)
        message = QStringLiteral("Socket error: %1 (%2), on API 'recv'");
    else
        message = QStringLiteral("Asynchronous socket error: %1 (%2)");
    message = message.arg(socket_.errorString(), QString::number(int(error)));
    // Bytes that arrived before the failure are still a reply.
    const bool wasUp = connected_;
    if (wasUp)
        reader_.finish();
    connected_ = false;
    socket_.abort();
    if (wasUp)
        emit closed(LinkEnd{LinkEnd::Cause::Failed, message});
    else
        emit errorOccurred(LinkError{LinkError::Kind::OpenFailed, message});
}
