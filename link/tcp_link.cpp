#include "link/tcp_link.h"

#include "core/handler_error.h"
#include "core/text_sink.h"

#include <QNetworkProxy>

TcpLink::TcpLink(TextSink &terminal, QObject *parent) : QObject(parent), terminal_(terminal)
{
    // A gateway sits on the local network: never route the radio link
    // through an application-wide proxy.
    socket_.setProxy(QNetworkProxy::NoProxy);
    connect(&socket_, &QTcpSocket::connected, this, &TcpLink::TSConnect);
    connect(&socket_, &QTcpSocket::disconnected, this, &TcpLink::TSDisconnect);
    connect(&socket_, &QTcpSocket::readyRead, this, &TcpLink::TSRead);
    connect(&socket_, &QTcpSocket::errorOccurred, this, &TcpLink::TSError);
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
    TSDisconnect();
    socket_.disconnectFromHost();
}

void TcpLink::TSConnect()
{
    connected_ = true;
    // One pass, so a "%" in the host text stays as it is.
    terminal_.PaneAddLine(QStringLiteral("Conectado ao IP %1 PORTA %2").arg(host_, QString::number(port_)));
    emit connected();
}

void TcpLink::TSDisconnect()
{
    if (!connected_)
        return;
    connected_ = false;
    terminal_.PaneAddLine(QStringLiteral("TCP/IP Desconectado"));
}

void TcpLink::TSRead()
{
    while (socket_.bytesAvailable() > 0) {
        const QByteArray block = socket_.read(ReadBlockSize);
        if (block.isEmpty())
            break;
        emit blockReady(block);
    }
}

void TcpLink::TSError(QAbstractSocket::SocketError error)
{
    // The gateway closing the connection is an ordinary end (TSDisconnect).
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
    terminal_.PaneAddLine(QStringLiteral("Erro TCP/IP"));
    connected_ = false;
    socket_.abort();
    emit failed(message);
}
