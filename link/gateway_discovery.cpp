/*
 * Parses gateway answers, builds address-change requests, keeps the list of gateways heard and
 * runs the UDP search. A search begins in activate, directly or through broadcast; readyRead then
 * drives readPending, which hands raw datagrams out by signal without parsing or listing them. The
 * socket's bound state alone tells whether a search runs.
 */
#include "link/gateway_discovery.h"

#include "core/handler_error.h"
#include "protocol/windows1252.h"

#include <QHostAddress>
#include <QNetworkDatagram>

#include <algorithm>

namespace {

// The field's text up to its first zero byte, when it is 1..maxLength
// visible ASCII characters.
std::optional<QString> FieldText(QByteArray field, int maxLength)
{
    const qsizetype zero = field.indexOf('\0');
    if (zero >= 0)
        field.truncate(zero);
    if (field.isEmpty() || field.size() > maxLength)
        return std::nullopt;
    // Where char is signed, bytes from 0x80 up are negative and fail the first test; where it is
    // unsigned they fail the second.
    for (const char c : std::as_const(field))
        if (c < 0x21 || c > 0x7E)
            return std::nullopt;
    return QString::fromLatin1(field);
}

} // namespace

std::optional<GatewayReply> ParseDiscoveryReply(const QByteArray &datagram)
{
    if (datagram.isEmpty() || datagram.at(0) != '/')
        return std::nullopt;
    QByteArray fields[3];
    qsizetype start = 1;
    for (QByteArray &field : fields) {
        // A field that ran to the end leaves start one past the size: "/A/B" has 4 bytes, start
        // becomes 5 and the third field is refused here. "/A/B/" leaves start at 5 of 5, an empty
        // field that FieldText refuses.
        if (start > datagram.size())
            return std::nullopt; // the datagram ends before this field
        qsizetype end = datagram.indexOf('/', start);
        if (end < 0)
            end = datagram.size();
        field = datagram.mid(start, end - start);
        start = end + 1;
    }
    const std::optional<QString> mac = FieldText(fields[0], MaxMacLength);
    const std::optional<QString> ip = FieldText(fields[1], MaxIpLength);
    const std::optional<QString> port = FieldText(fields[2], 5);
    if (!mac || !ip || !port)
        return std::nullopt;
    bool number = false;
    const uint portNumber = port->toUInt(&number);
    // Turns away a signed number such as "+80", whatever toUInt makes of it.
    const bool digitsOnly = std::all_of(port->cbegin(), port->cend(), [](QChar c) { return c.isDigit(); });
    if (!number || !digitsOnly || portNumber < 1 || portNumber > 65535)
        return std::nullopt;
    return GatewayReply{*mac, *ip, *port};
}

std::optional<QByteArray> BuildAddressChangeRequest(const QString &mac, const QString &ip, const QString &port)
{
    const QByteArray request = '/' + StringToWindows1252(mac) + '/' + StringToWindows1252(ip) + '/'
                               + StringToWindows1252(port) + '/';
    if (request.size() > GatewayDiscovery::AddressChangeCapacity)
        return std::nullopt;
    return request;
}

GatewayList::Outcome GatewayList::add(const GatewayReply &reply)
{
    // The port is not in the key, so a repeat with another port keeps the row first listed.
    // Looking for repeats before the limit reports a known gateway as Repeated even when the list
    // is full.
    const QString key = reply.mac + QLatin1Char('/') + reply.ip;
    if (known_.contains(key))
        return Outcome::Repeated;
    if (gateways_.size() >= MaxGateways)
        return Outcome::Full;
    known_.insert(key);
    gateways_.append(reply);
    return Outcome::Listed;
}

void GatewayList::clear()
{
    gateways_.clear();
    known_.clear();
}

GatewayDiscovery::GatewayDiscovery(const DiscoverySettings &settings, QObject *parent)
    : QObject(parent), settings_(settings)
{
    listening_.setSingleShot(true);
    connect(&listening_, &QTimer::timeout, this, &GatewayDiscovery::stopListening);
    nextTurn_.setSingleShot(true);
    nextTurn_.setInterval(0);
    connect(&nextTurn_, &QTimer::timeout, this, &GatewayDiscovery::readPending);
    connect(&socket_, &QUdpSocket::readyRead, this, &GatewayDiscovery::readPending);
}

GatewayDiscovery::~GatewayDiscovery()
{
    // The socket dies after this object's own part: no late signal may reach it.
    socket_.disconnect(this);
}

void GatewayDiscovery::setSettings(const DiscoverySettings &settings)
{
    // Only a new port ends the search, and searchEnded is then emitted while settings_ still holds
    // the old values.
    if (isActive() && settings.port != settings_.port)
        stopListening();
    settings_ = settings;
}

void GatewayDiscovery::activate()
{
    if (isActive()) {
        listening_.start(settings_.listenMs);
        return;
    }
    const QHostAddress broadcastAddress(settings_.broadcastAddress);
    const bool onThisComputerOnly = broadcastAddress.protocol() == QAbstractSocket::IPv4Protocol
                                    && broadcastAddress.isLoopback();
    if (socket_.bind(onThisComputerOnly ? QHostAddress(QHostAddress::LocalHost) : QHostAddress(QHostAddress::AnyIPv4),
                     settings_.port, QAbstractSocket::DontShareAddress)) {
        listening_.start(settings_.listenMs);
        return;
    }
    // Taken before abort resets the socket, so the message still tells why the bind failed.
    const QString reason = socket_.error() == QAbstractSocket::AddressInUseError
        ? QStringLiteral("Address and port are already in use.")
        : socket_.errorString();
    socket_.abort();
    throw HandlerError(QStringLiteral("Could not bind socket. %1").arg(reason));
}

void GatewayDiscovery::broadcast(const QByteArray &datagram)
{
    // Bound before sending, so the datagram leaves from the discovery port and answers come back
    // to it. A throw below leaves the search listening until its timer runs out.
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

void GatewayDiscovery::stopListening()
{
    listening_.stop();
    nextTurn_.stop();
    // With no search running the call ends here without a signal. Otherwise the socket is let go
    // before searchEnded, so a handler finds isActive false and can start a new search.
    if (socket_.state() == QAbstractSocket::UnconnectedState)
        return;
    socket_.abort();
    emit searchEnded();
}

void GatewayDiscovery::readPending()
{
    for (int taken = 0; taken < DatagramsPerTurn; ++taken) {
        // A handler may have ended the search.
        if (!isActive() || !socket_.hasPendingDatagrams())
            return;
        const QNetworkDatagram datagram = socket_.receiveDatagram(MaxDatagramSize);
        if (!datagram.isValid())
            return;
        emit datagramArrived(datagram.data());
    }
    // Takes up what the limit left without waiting for another readyRead: 150 waiting datagrams go
    // in turns of 64, 64 and 22.
    if (isActive() && socket_.hasPendingDatagrams())
        nextTurn_.start();
}
