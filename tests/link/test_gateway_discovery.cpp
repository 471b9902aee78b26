/*
 * Tests how a tool finds gateways by UDP broadcast: parsing their replies, building the request
 * that changes an address, holding the port during a search, and listing what was found. The
 * parser, the request builder and GatewayList are checked with plain values, while
 * GatewayDiscovery runs on real sockets. Its port is bound by activate(), or by broadcast() if
 * that comes first, and is released when the listening time ends or stopListening() is called.
 * Datagrams and the end of a search come out as signals, and a failed binding as a HandlerError.
 */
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
    void list_takesEachGatewayOnceAndAtMostTheCap();
    void search_listensOnlyForItsTime();
};

namespace {

// Binding to port 0 lets the system pick a free port. The probe closes on return, which frees the
// number for the caller to bind; 0 means that no port was found.
quint16 FreeUdpPort()
{
    QUdpSocket probe;
    if (!probe.bind(QHostAddress::AnyIPv4, 0))
        return 0;
    return probe.localPort();
}

// Changes just the address and the port; the other settings, the listening time among them, keep
// their defaults unless a test sets them.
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
    const auto refused = [](const char *tag, const QByteArray &d) { QTest::newRow(tag) << d << false << QStringList(); };
    row("three fields", "/00:1A:2B:3C:4D:5E/192.168.0.20/2000", {"00:1A:2B:3C:4D:5E", "192.168.0.20", "2000"});
    // The control characters do no harm here, as what follows the third field is not checked.
    row("fourth field ignored", "/mac/10.0.0.7/2001/firmware 3.2\r\n\x01", {"mac", "10.0.0.7", "2001"});
    row("trailing slash", "/mac/ip/1/", {"mac", "ip", "1"});
    // The length is passed because the literal holds zero bytes, which would otherwise end it
    // after "/ab". Each field is cut at its own zero byte, so the cd, the x and the escape
    // character are dropped before any check.
    row("zero byte cuts a field", QByteArray("/ab\0cd/ip\0x/65535\0\x1b", 19), {"ab", "ip", "65535"});
    // The limits are 32, 64 and 5 characters. The port stays text, so its leading zeros survive.
    row("longest fields", "/" + QByteArray(32, 'm') + '/' + QByteArray(64, 'i') + "/00080",
        {QString(32, 'm'), QString(64, 'i'), "00080"});
    refused("no leading slash", "mac/ip/port");
    // This is the request the tool itself broadcasts; should it come back, it must not be listed
    // as a gateway.
    refused("discovery word", "VX204");
    refused("empty", "");
    refused("lone slash", "/");
    refused("two fields", "/mac/ip");
    refused("one field", "/mac");
    refused("empty middle", "/mac//2000");
    refused("empty port", "/mac/ip/");
    // The zero byte stands right behind the slash, so the field is empty after the cut, although
    // text follows it.
    refused("field empty up to its zero byte", QByteArray("/\0mac/ip/1", 10));
    // This row and the next four pin the characters allowed in the MAC and the IP: control
    // characters, blanks, DEL and bytes above 7F each refuse the whole reply rather than being
    // removed from it.
    refused("line break in the MAC", "/evil\r\nFORGED/127.0.0.1/2000");
    refused("escape in the IP", "/mac/\x1b]0;pwned\x07/2000");
    refused("space in the IP", "/mac/10.0.0.1 x/2000");
    refused("DEL", "/mac\x7f/10.0.0.1/2000");
    refused("Windows-1252 text", "/caf\xe9/10.0.0.1/1");
    refused("MAC too long", "/" + QByteArray(33, 'm') + "/10.0.0.1/1");
    refused("IP too long", "/mac/" + QByteArray(65, 'i') + "/1");
    refused("port 0", "/mac/10.0.0.1/0");
    refused("port 65536", "/mac/10.0.0.1/65536");
    refused("port not a number", "/mac/10.0.0.1/port");
    refused("port with a sign", "/mac/10.0.0.1/+80");
    // The value 80 would be in range; six characters are one more than the field may have.
    refused("port too long", "/mac/10.0.0.1/000080");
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
    // An empty column can stand for a refusal because even a request with three empty cells has
    // its four slashes.
    QTest::addColumn<QByteArray>("request"); // empty: refused

    QTest::newRow("plain") << "00:1A:2B:3C:4D:5E" << "192.168.0.21" << "2001"
                           << QByteArray("/00:1A:2B:3C:4D:5E/192.168.0.21/2001/");
    QTest::newRow("empty cells") << "" << "" << "" << QByteArray("////");
    // The request is sent in Windows-1252, one byte per character: E9 and 80 here. A character
    // without a place in it becomes '?', as the next row shows, and does not refuse the request.
    QTest::newRow("Windows-1252") << QStringLiteral("é€") << "ip" << "1" << QByteArray("/\xe9\x80/ip/1/");
    QTest::newRow("outside Windows-1252") << QStringLiteral("ω") << "ip" << "1" << QByteArray("/?/ip/1/");
    // 4 slashes + 1020 characters is exactly the 1024 bytes of the request.
    QTest::newRow("fills 1024 bytes") << QString(1000, 'm') << QString(19, 'i') << "1"
                                      << '/' + QByteArray(1000, 'm') + '/' + QByteArray(19, 'i') + "/1/";
    // 1000 + 20 + 1 characters and 4 slashes make 1025 bytes. The request is refused as a whole,
    // not cut to fit.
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
        // Both gateways bind the same address and port, so each has to allow sharing or the second
        // bind would fail.
        QVERIFY(g.bind(QHostAddress(QStringLiteral("127.255.255.255")), port, QAbstractSocket::ShareAddress));
        connect(&g, &QUdpSocket::readyRead, &g, [&g] {
            const QNetworkDatagram request = g.receiveDatagram();
            // Sends the request's own bytes back in the first field, which proves that the gateway
            // received the discovery word unchanged. The answer goes to the sender alone, so it
            // tests the unicast way back.
            g.writeDatagram("/" + request.data() + "/" + QByteArray::number(g.localPort()), request.senderAddress(),
                            quint16(request.senderPort()));
        });
    }
    // The spy has to exist before the broadcast, as it records only signals emitted after its
    // creation.
    QSignalSpy arrived(&discovery, &GatewayDiscovery::datagramArrived);
    discovery.broadcast(GatewayDiscovery::discoveryRequest());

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
        // There is no activate() before this, so broadcast() has to bind the port itself and the
        // failure surfaces here. QFAIL is reached only if nothing is thrown.
        discovery.broadcast(GatewayDiscovery::discoveryRequest());
        QFAIL("bound a port that another program holds alone");
    } catch (const HandlerError &e) {
        QCOMPARE(e.message(), QStringLiteral("Could not bind socket. Address and port are already in use."));
    }
    QVERIFY(!discovery.isActive());

    // Once the other program lets go, the next attempt binds.
    other.close();
    // The same object is used again: a failed attempt must not leave it in a state that blocks the
    // next one.
    discovery.activate();
    QVERIFY(discovery.isActive());
}

void TestGatewayDiscovery::portHeldByAnotherProgram_reportsBindFailure_data()
{
    QTest::addColumn<QString>("broadcastAddress");
    // Carried as an int and turned back into a BindMode in the test, so the flags need no column
    // type of their own.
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

// The reverse of the previous test: here the tool binds first, and the later program is the one
// that must fail. Both the loopback address and the wildcard address are tried, since either would
// overlap with the tool's socket.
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
    // Text that is no IPv4 address must end in the exception that callers already handle for a
    // failed binding, not in a broadcast that goes nowhere unnoticed.
    QVERIFY_THROWS_EXCEPTION(HandlerError, discovery.broadcast(GatewayDiscovery::discoveryRequest()));
}

// MAC and IP together identify a gateway, and the port does not. The steps build on each other:
// three rows are listed first, then the list is filled to the cap, and at last it is cleared.
void TestGatewayDiscovery::list_takesEachGatewayOnceAndAtMostTheCap()
{
    GatewayList list;
    QCOMPARE(list.add({"AA", "10.0.0.1", "2000"}), GatewayList::Outcome::Listed);
    // The same gateway again, even on another port, is the same row.
    QCOMPARE(list.add({"AA", "10.0.0.1", "2000"}), GatewayList::Outcome::Repeated);
    QCOMPARE(list.add({"AA", "10.0.0.1", "2001"}), GatewayList::Outcome::Repeated);
    // Either half alone is another gateway.
    QCOMPARE(list.add({"AA", "10.0.0.2", "2000"}), GatewayList::Outcome::Listed);
    QCOMPARE(list.add({"BB", "10.0.0.1", "2000"}), GatewayList::Outcome::Listed);
    // Starts at 3 because three gateways are already listed, so the loop ends with exactly
    // MaxGateways rows. The number serves as a MAC that differs on each turn.
    for (int i = 3; i < GatewayList::MaxGateways; ++i)
        QCOMPARE(list.add({QString::number(i), "10.0.1.1", "1"}), GatewayList::Outcome::Listed);
    QCOMPARE(list.gateways().size(), GatewayList::MaxGateways);
    QCOMPARE(list.add({"CC", "10.0.0.9", "2000"}), GatewayList::Outcome::Full);
    // A known gateway is still reported as Repeated when the list is full, so the search for a
    // duplicate has to come before the check of the cap.
    QCOMPARE(list.add({"AA", "10.0.0.1", "2000"}), GatewayList::Outcome::Repeated);
    QCOMPARE(list.gateways().size(), GatewayList::MaxGateways);
    // The repeat with port 2001 did not overwrite the row: the first answer stays.
    QCOMPARE(list.gateways().first().port, QStringLiteral("2000"));
    list.clear();
    // clear() must forget the known gateways as well as the rows, or this one would come back as
    // Repeated.
    QCOMPARE(list.add({"AA", "10.0.0.1", "2001"}), GatewayList::Outcome::Listed);
}

void TestGatewayDiscovery::search_listensOnlyForItsTime()
{
    const quint16 port = FreeUdpPort();
    QVERIFY(port);
    DiscoverySettings settings = Loopback(port);
    // Short, so that the test can wait for the search to end by itself.
    settings.listenMs = 300;
    GatewayDiscovery discovery(settings);
    QSignalSpy arrived(&discovery, &GatewayDiscovery::datagramArrived);
    QSignalSpy ended(&discovery, &GatewayDiscovery::searchEnded);
    QUdpSocket gateway;
    const auto answer = [&](const QByteArray &datagram) {
        gateway.writeDatagram(datagram, QHostAddress::LocalHost, port);
    };

    discovery.activate();
    answer("/AA/127.0.0.1/2000");
    QTRY_COMPARE_WITH_TIMEOUT(arrived.count(), 1, 10000);
    QVERIFY(ended.wait(10000));
    QVERIFY(!discovery.isActive());
    // Between searches the port is not held: what comes now is not heard,
    // nor kept for the next search.
    answer("/BB/127.0.0.1/2000");
    QUdpSocket other;
    // An exclusive bind succeeds only if the tool has really let go of the port. The socket is
    // closed again before the next activate(), which would otherwise fail on it.
    QVERIFY(other.bind(QHostAddress::LocalHost, port, QAbstractSocket::DontShareAddress));
    other.close();

    discovery.activate();
    answer("/CC/127.0.0.1/2000");
    QTRY_COMPARE_WITH_TIMEOUT(arrived.count(), 2, 10000);
    // The spy counts over both searches, so the second entry has to be CC. Had the datagram sent
    // in between been kept, BB would stand here.
    QCOMPARE(arrived.last().at(0).toByteArray(), QByteArray("/CC/127.0.0.1/2000"));
    discovery.stopListening();
    // Read without waiting, so stopListening() must emit searchEnded before it returns. The first
    // of the two signals came from the time limit.
    QCOMPARE(ended.count(), 2);
    QVERIFY(!discovery.isActive());
}

// Creates a core application without a GUI: the sockets, the time limit and the waiting macros
// need an event loop, which QTEST_APPLESS_MAIN would not provide.
QTEST_GUILESS_MAIN(TestGatewayDiscovery)
#include "test_gateway_discovery.moc"
