#pragma once

#include "core/app_settings.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QUdpSocket>
#include <optional>

// One gateway's answer to the discovery word: the three cells of its row.
struct GatewayReply {
    QString mac;
    QString ip;
    QString port;
};

// "/" MAC "/" IP "/" PORT, optionally "/" and anything, no terminator. Each
// field runs to the next "/" or the end of the datagram, and its text stops
// at its first zero byte. Only what looks like a gateway's answer is taken:
// a MAC of 1..MaxMacLength and an IP of 1..MaxIpLength visible ASCII
// characters (no space, no control character), and a PORT of decimal digits
// naming a port 1..65535. Nothing for anything else (our own discovery word,
// a datagram cut short, a forged line for a terminal).
std::optional<GatewayReply> ParseDiscoveryReply(const QByteArray &datagram);
constexpr int MaxMacLength = 32;
constexpr int MaxIpLength = 64;

// "/MAC/IP/PORT/" in Windows-1252, or nothing when it would not fit the
// 1024-byte request (the gateways' receive buffer is no bigger).
std::optional<QByteArray> BuildAddressChangeRequest(const QString &mac, const QString &ip, const QString &port);

// The gateways one search has listed: each once, known by its MAC and IP (a
// gateway that answers twice, or a copy of its answer, adds nothing), and at
// most MaxGateways of them, so a flood of answers cannot grow the list (and
// the grid or table showing it) without end.
class GatewayList {
public:
    static constexpr int MaxGateways = 256;
    enum class Outcome { Listed, Repeated, Full };

    Outcome add(const GatewayReply &reply);
    void clear();
    const QList<GatewayReply> &gateways() const { return gateways_; }

private:
    QList<GatewayReply> gateways_;
    QSet<QString> known_; // MAC "/" IP
};

// Finds the gateways of the local network: one UDP socket, bound to the
// discovery port on all local addresses while a search runs, that broadcasts
// the requests and hears every datagram sent to that port (the gateways
// answer the sender's port, which is the same one). A search listens for
// settings().listenMs after its last request; then the socket is let go, so
// nothing is heard (nor piles up) between searches.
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
    // Datagrams handled per turn of the event loop; the rest wait for the
    // next turn, so a flood never keeps the window from its own input.
    static constexpr int DatagramsPerTurn = 64;
    // The five bytes of discoveryRequest.
    static QByteArray discoveryRequest() { return QByteArrayLiteral("VX204"); }

    explicit GatewayDiscovery(const DiscoverySettings &settings, QObject *parent = nullptr);
    ~GatewayDiscovery() override;

    const DiscoverySettings &settings() const { return settings_; }
    // A new port applies at the next activation (the socket is let go).
    void setSettings(const DiscoverySettings &settings);

    // Bound and listening: a search runs.
    bool isActive() const { return socket_.state() == QAbstractSocket::BoundState; }
    // Binds the socket unless it is bound already, and listens from now for
    // settings().listenMs. Throws HandlerError ("Could not bind socket. ...")
    // when the port cannot be had.
    void activate();
    // Activates, then sends `datagram` to the broadcast address and the
    // discovery port. Throws HandlerError when the address is not an IPv4
    // address or the socket refuses the datagram.
    void broadcast(const QByteArray &datagram);
    // Ends the search now: the socket is let go.
    void stopListening();

signals:
    // Every datagram that reached the discovery port while a search ran,
    // whoever sent it.
    void datagramArrived(const QByteArray &datagram);
    // The search's time ran out (or stopListening ended it).
    void searchEnded();

private:
    void readPending();

    DiscoverySettings settings_;
    QUdpSocket socket_;
    QTimer listening_;
    QTimer nextTurn_;
};
