#pragma once

#include "core/app_settings.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUdpSocket>
#include <optional>

// One gateway's answer to the discovery word: the three cells of its row.
struct GatewayReply {
    QString mac;
    QString ip;
    QString port;
};

// "/" MAC "/" IP "/" PORT, optionally "/" and anything, no terminator. Each
// field runs to the next "/" or the end of the datagram; a field the datagram
// does not reach is empty; a field's text stops at its first zero byte.
// Nothing for a datagram that does not start with "/" (not a gateway's).
std::optional<GatewayReply> ParseDiscoveryReply(const QByteArray &datagram);

// "/MAC/IP/PORT/" in Windows-1252, or nothing when it would not fit the
// 1024-byte request (the gateways' receive buffer is no bigger).
std::optional<QByteArray> BuildAddressChangeRequest(const QString &mac, const QString &ip, const QString &port);

// Finds the gateways of the local network: one UDP socket, bound on first
// use to the discovery port on all local addresses and kept until the end,
// that broadcasts the requests and hears every datagram sent to that port
// (the gateways answer the sender's port, which is the same one).
// The port is not shared: when another program holds it, binding fails with
// "Address and port are already in use." instead of two sockets splitting
// the answers between them unseen. Discovery confined to this computer (a
// broadcast address in 127.0.0.0/8, for the simulator and the tests) binds
// 127.0.0.1 only, so simulated gateways can listen on the broadcast address
// and the same port beside the tool.
class GatewayDiscovery : public QObject {
    Q_OBJECT
public:
    static constexpr int AddressChangeCapacity = 1024;
    // Longer datagrams are cut to this size.
    static constexpr int MaxDatagramSize = 8192;
    // The five bytes of DiscoveryRequest.
    static QByteArray DiscoveryRequest() { return QByteArrayLiteral("VX204"); }

    explicit GatewayDiscovery(const DiscoverySettings &settings, QObject *parent = nullptr);
    ~GatewayDiscovery() override;

    const DiscoverySettings &settings() const { return settings_; }
    // A new port applies at the next activation (the socket is let go).
    void setSettings(const DiscoverySettings &settings);

    bool isActive() const { return socket_.state() == QAbstractSocket::BoundState; }
    // Binds the socket unless it is bound already. Throws HandlerError
    // ("Could not bind socket. ...") when the port cannot be had.
    void activate();
    // Activates, then sends `datagram` to the broadcast address and the
    // discovery port. Throws HandlerError when the address is not an IPv4
    // address or the socket refuses the datagram.
    void broadcast(const QByteArray &datagram);

signals:
    // Every datagram that reached the discovery port, whoever sent it.
    void datagramArrived(const QByteArray &datagram);

private:
    void readPending();

    DiscoverySettings settings_;
    QUdpSocket socket_;
};
