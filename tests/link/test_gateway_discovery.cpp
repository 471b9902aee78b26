#include "core/handler_error.h"
#include "link/gateway_discovery.h"

#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QtTest>

// Gateway discovery on loopback only: the tool's socket on a free port,
// "gateways" bound to 127.255.255.255 on the same port, as the real ones
// listen on the discovery port.
class TestGatewayDiscovery : public QObject {
    Q_OBJECT
private slots:
    void parsesReply_data();
    void parsesReply();
    void addressChangeRequest_data();
    void addressChangeRequest();
    void broadcastReachesEveryGatewayAndTheirAnswersComeBack();
    void portTakenWithoutSharing_reportsBindFailure();
    void portHeldByAnotherProgram_reportsBindFailure_data();
    void portHeldByAnotherProgram_reportsBindFailure();
    void portIsHeldAlone();
    void nonIpv4BroadcastAddress_isRefused();
};

namespace {

quint16 FreeUdpPort()
{
    QUdpSocket probe;
    if (!probe.bind(QHostAddress::AnyIPv4, 0))
        return 0;
    return probe.localPort();
}

DiscoverySettings Loopback(quint16 port)
{
    DiscoverySettings s;
    s.broadcastAddress = QStringLiteral("127.255.255.255");
    s.port = port;
    return s;
}

} // namespace

void TestGatewayDiscovery::parsesReply_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<bool>("listed");
    QTest::addColumn<QStringList>("cells");

    const auto row = [](const char *tag, const QByteArray &d, const QStringList &cells) {
        QTest::newRow(tag) << d << true << cells;
    };
    row("three fields", "/00:1A:2B:3C:4D:5E/192.168.0.20/2000", {"00:1A:2B:3C:4D:5E", "192.168.0.20", "2000"});
    row("fourth field ignored", "/mac/10.0.0.7/2001/firmware 3.2", {"mac", "10.0.0.7", "2001"});
    row("trailing slash", "/mac/ip/port/", {"mac", "ip", "port"});
    row("lone slash", "/", {"", "", ""});
    row("two fields", "/mac/ip", {"mac", "ip", ""});
    row("one field", "/mac", {"mac", "", ""});
    row("empty middle", "/mac//port", {"mac", "", "port"});
    row("zero byte cuts a field", QByteArray("/ab\0cd/ip\0x/port", 16), {"ab", "ip", "port"});
    row("Windows-1252 text", "/caf\xe9/\x80/1", {QStringLiteral("café"), QStringLiteral("€"), "1"});
    QTest::newRow("no leading slash") << QByteArray("mac/ip/port") << false << QStringList();
    QTest::newRow("discovery word") << QByteArray("VX204") << false << QStringList();
    QTest::newRow("empty") << QByteArray() << false << QStringList();
}

void TestGatewayDiscovery::parsesReply()
{
    QFETCH(QByteArray, datagram);
    QFETCH(bool, listed);
    QFETCH(QStringList, cells);
    const std::optional<GatewayReply> reply = ParseDiscoveryReply(datagram);
    QCOMPARE(reply.has_value(), listed);
    if (reply)
        QCOMPARE(QStringList({reply->mac, reply->ip, reply->port}), cells);
}

void TestGatewayDiscovery::addressChangeRequest_data()
{
    QTest::addColumn<QString>("mac");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QByteArray>("request"); // empty: refused

    QTest::newRow("plain") << "00:1A:2B:3C:4D:5E" << "192.168.0.21" << "2001"
                           << QByteArray("/00:1A:2B:3C:4D:5E/192.168.0.21/2001/");
    QTest::newRow("empty cells") << "" << "" << "" << QByteArray("////");
    QTest::newRow("Windows-1252") << QStringLiteral("é€") << "ip" << "1" << QByteArray("/\xe9\x80/ip/1/");
    QTest::newRow("outside Windows-1252") << QStringLiteral("ω") << "ip" << "1" << QByteArray("/?/ip/1/");
    // 4 slashes + 1020 characters is exactly the 1024 bytes of the request.
    QTest::newRow("fills 1024 bytes") << QString(1000, 'm') << QString(19, 'i') << "1"
                                      << '/' + QByteArray(1000, 'm') + '/' + QByteArray(19, 'i') + "/1/";
    QTest::newRow("one byte too many") << QString(1000, 'm') << QString(20, 'i') << "1" << QByteArray();
    QTest::newRow("huge cell") << QString(100000, 'm') << "ip" << "1" << QByteArray();
}

void TestGatewayDiscovery::addressChangeRequest()
{
    QFETCH(QString, mac);
    QFETCH(QString, ip);
    QFETCH(QString, port);
    QFETCH(QByteArray, request);
    const std::optional<QByteArray> built = BuildAddressChangeRequest(mac, ip, port);
    QCOMPARE(built.value_or(QByteArray()), request);
}

void TestGatewayDiscovery::broadcastReachesEveryGatewayAndTheirAnswersComeBack()
{
    const quint16 port = FreeUdpPort();
    QVERIFY(port);
    GatewayDiscovery discovery(Loopback(port));
    QVERIFY(!discovery.isActive());
    discovery.activate();
    QVERIFY(discovery.isActive());

    QUdpSocket gateways[2];
    for (QUdpSocket &g : gateways) {
        QVERIFY(g.bind(QHostAddress(QStringLiteral("127.255.255.255")), port, QAbstractSocket::ShareAddress));
        connect(&g, &QUdpSocket::readyRead, &g, [&g] {
            const QNetworkDatagram request = g.receiveDatagram();
            g.writeDatagram("/" + request.data() + "/" + QByteArray::number(g.localPort()), request.senderAddress(),
                            quint16(request.senderPort()));
        });
    }
    QSignalSpy arrived(&discovery, &GatewayDiscovery::datagramArrived);
    discovery.broadcast(GatewayDiscovery::DiscoveryRequest());

    // Both answers, and nothing else: on loopback the tool listens on
    // 127.0.0.1, beside the gateways on the broadcast address, so its own
    // broadcast (which would come first) does not come back to it.
    QTRY_COMPARE_WITH_TIMEOUT(arrived.count(), 2, 10000);
    QByteArrayList seen;
    for (const QList<QVariant> &a : arrived)
        seen << a.at(0).toByteArray();
    const QByteArray answer = "/VX204/" + QByteArray::number(port);
    QCOMPARE(seen, QByteArrayList({answer, answer}));
}

void TestGatewayDiscovery::portTakenWithoutSharing_reportsBindFailure()
{
    QUdpSocket other;
    QVERIFY(other.bind(QHostAddress::AnyIPv4, 0, QAbstractSocket::DontShareAddress));
    GatewayDiscovery discovery(Loopback(other.localPort()));
    try {
        discovery.broadcast(GatewayDiscovery::DiscoveryRequest());
        QFAIL("bound a port that another program holds alone");
    } catch (const HandlerError &e) {
        QCOMPARE(e.message(), QStringLiteral("Could not bind socket. Address and port are already in use."));
    }
    QVERIFY(!discovery.isActive());

    // Once the other program lets go, the next attempt binds.
    other.close();
    discovery.activate();
    QVERIFY(discovery.isActive());
}

void TestGatewayDiscovery::portHeldByAnotherProgram_reportsBindFailure_data()
{
    QTest::addColumn<QString>("broadcastAddress");
    QTest::addColumn<int>("holderMode");
    const int sharing = int(QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint);
    const int alone = int(QAbstractSocket::DontShareAddress);
    // Only the binding is tried here: nothing is sent, so a broadcast address
    // outside loopback (TEST-NET-1, the default's way of binding on all
    // local addresses) is safe.
    QTest::newRow("loopback discovery, holder sharing") << "127.255.255.255" << sharing;
    QTest::newRow("loopback discovery, holder alone") << "127.255.255.255" << alone;
    QTest::newRow("network discovery, holder sharing") << "192.0.2.255" << sharing;
    QTest::newRow("network discovery, holder alone") << "192.0.2.255" << alone;
}

void TestGatewayDiscovery::portHeldByAnotherProgram_reportsBindFailure()
{
    QFETCH(QString, broadcastAddress);
    QFETCH(int, holderMode);
    // Another program on this computer listens on the discovery port; many
    // ask for address sharing, which would let the tool bind beside them and
    // then hear none of the unicast answers.
    QUdpSocket holder;
    QVERIFY(holder.bind(QHostAddress::LocalHost, 0, QAbstractSocket::BindMode(holderMode)));
    DiscoverySettings settings = Loopback(holder.localPort());
    settings.broadcastAddress = broadcastAddress;
    GatewayDiscovery discovery(settings);
    try {
        discovery.activate();
        QFAIL("bound a port that another program holds");
    } catch (const HandlerError &e) {
        QCOMPARE(e.message(), QStringLiteral("Could not bind socket. Address and port are already in use."));
    }
    QVERIFY(!discovery.isActive());
}

void TestGatewayDiscovery::portIsHeldAlone()
{
    const quint16 port = FreeUdpPort();
    GatewayDiscovery discovery(Loopback(port));
    discovery.activate();
    // A program that comes later cannot take the port from under the tool,
    // however it asks.
    QUdpSocket another;
    QVERIFY(!another.bind(QHostAddress::LocalHost, port, QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint));
    QVERIFY(!another.bind(QHostAddress::AnyIPv4, port, QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint));
}

void TestGatewayDiscovery::nonIpv4BroadcastAddress_isRefused()
{
    DiscoverySettings s = Loopback(FreeUdpPort());
    s.broadcastAddress = QStringLiteral("not-an-address");
    GatewayDiscovery discovery(s);
    QVERIFY_THROWS_EXCEPTION(HandlerError, discovery.broadcast(GatewayDiscovery::DiscoveryRequest()));
}

QTEST_GUILESS_MAIN(TestGatewayDiscovery)
#include "test_gateway_discovery.moc"
