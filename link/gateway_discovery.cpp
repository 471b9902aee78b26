#include "link/gateway_discovery.h"

#include "core/handler_error.h"
#include "decode/windows1252.h"

#include <QHostAddress>
#include <QNetworkDatagram>

namespace {

QString FieldText(QByteArray field)
{
    const qsizetype zero = field.indexOf('\0');
    if (zero >= 0)
        field.truncate(zero);
    return Windows1252ToString(reinterpret_cast<const uint8_t *>(field.constData()), int(field.size()));
}

} // namespace

std::optional<GatewayReply> ParseDiscoveryReply(const QByteArray &datagram)
{
    if (datagram.isEmpty() || datagram.at(0) != '/')
        return std::nullopt;
    QString fields[3];
    qsizetype start = 1;
    for (QString &field : fields) {
        if (start > datagram.size())
            break;
        qsizetype end = datagram.indexOf('/', start);
        if (end < 0)
            end = datagram.size();
        field = FieldText(datagram.mid(start, end - start));
        start = end + 1;
    }
    return GatewayReply{fields[0], fields[1], fields[2]};
}

std::optional<QByteArray> BuildAddressChangeRequest(const QString &mac, const QString &ip, const QString &port)
{
    const QByteArray request = '/' + StringToWindows1252(mac) + '/' + StringToWindows1252(ip) + '/'
                               + StringToWindows1252(port) + '/';
    if (request.size() > GatewayDiscovery::AddressChangeCapacity)
        return std::nullopt;
    return request;
}

GatewayDiscovery::GatewayDiscovery(const DiscoverySettings &settings, QObject *parent)
    : QObject(parent), settings_(settings)
{
    connect(&socket_, &QUdpSocket::readyRead, this, &GatewayDiscovery::readPending);
}

GatewayDiscovery::~GatewayDiscovery()
{
    // The socket dies after this object's own part: no late signal may reach it.
    socket_.disconnect(this);
}

void GatewayDiscovery::setSettings(const DiscoverySettings &settings)
{
    if (isActive() && settings.port != settings_.port)
        socket_.abort();
    settings_ = settings;
}

void GatewayDiscovery::activate()
{
    if (isActive())
        return;
    const QHostAddress broadcastAddress(settings_.broadcastAddress);
    const bool onThisComputerOnly = broadcastAddress.protocol() == QAbstractSocket::IPv4Protocol
                                    && broadcastAddress.isLoopback();
    if (socket_.bind(onThisComputerOnly ? QHostAddress(QHostAddress::LocalHost) : QHostAddress(QHostAddress::AnyIPv4),
                     settings_.port, QAbstractSocket::DontShareAddress))
        return;
    const QString reason = socket_.error() == QAbstractSocket::AddressInUseError
        ? QStringLiteral("Address and port are already in use.")
        : socket_.errorString();
    socket_.abort();
    throw HandlerError(QStringLiteral("Could not bind socket. %1").arg(reason));
}

void GatewayDiscovery::broadcast(const QByteArray &datagram)
{
    activate();
    const QHostAddress target(settings_.broadcastAddress);
    if (target.protocol() != QAbstractSocket::IPv4Protocol)
        throw HandlerError(QStringLiteral("'%1' is not a valid broadcast address").arg(settings_.broadcastAddress));
    if (socket_.writeDatagram(datagram, target, settings_.port) != datagram.size())
        throw HandlerError(QStringLiteral("Could not send to %1 port %2: %3")
                               .arg(settings_.broadcastAddress)
                               .arg(settings_.port)
                               .arg(socket_.errorString()));
}

void GatewayDiscovery::readPending()
{
    while (socket_.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = socket_.receiveDatagram(MaxDatagramSize);
        if (!datagram.isValid())
            break;
        emit datagramArrived(datagram.data());
    }
}
