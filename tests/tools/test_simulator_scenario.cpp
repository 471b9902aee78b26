// The simulator with a scenario, as a peer over its TCP gateway: the levels,
// neighbours and routes it answers follow where its radios stand, and the
// commands on its standard input move them.

#include "protocol/command_frame.h"
#include "tests/support/sim_process.h"
#include "tests/support/test_env.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QSet>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace {

QByteArray Frame(int target, const QByteArray &request)
{
    return BuildCommandFrame(target, reinterpret_cast<const uint8_t *>(request.constData()),
                             size_t(request.size()), std::nullopt);
}

const QByteArray Ping = QByteArray::fromHex("d4000000");
const QByteArray Rssi = QByteArray::fromHex("d5000000");
const QByteArray Neighbours = QByteArray::fromHex("a1010000");
const QByteArray Traceroute = QByteArray::fromHex("d2000000");
const QByteArray Noise = QByteArray::fromHex("d8000000");

// A line of radios 120 m apart (0, 1, 2, 3 along x) and radio 4 60 m behind
// the gateway. With exponent 4.5 and -125 dBm a neighbour is heard with
// 11.4 dB to spare, the radio beyond it not at all; radio 4 reaches radio 1
// (180 m) with 3.5 dB. No shadowing, no fading: levels are exact.
//   level(d) = 20 - 40 - 45 log10(d) dBm
const char *LineScenario = R"({
    "format": 1,
    "network": {"frequency_mhz": 868, "loss_at_1m_db": 40, "path_loss_exponent": 4.5,
                "shadowing_sigma_db": 0, "fading_sigma_db": 0,
                "noise_floor_dbm": -117, "sensitivity_dbm": -125},
    "radios": [
        {"id": 0, "x": 0, "y": 0, "power_dbm": 20},
        {"id": 1, "x": 120, "y": 0, "power_dbm": 20},
        {"id": 2, "x": 240, "y": 0, "power_dbm": 20},
        {"id": 3, "x": 360, "y": 0, "power_dbm": 20},
        {"id": 4, "x": -60, "y": 0, "power_dbm": 20}
    ]
})";

// The tool's end of the TCP gateway: one request, its reply block.
class TcpPeer {
public:
    explicit TcpPeer(quint16 port)
    {
        socket_.connectToHost(QHostAddress::LocalHost, port);
        if (!socket_.waitForConnected(10000))
            return;
        // The gateway always answers its ping with the same block: it marks
        // the end of whatever came before it.
        socket_.write(Frame(0, Ping));
        gatewayReply_ = readUntil([](const QByteArray &got) { return got.size() >= 28; });
        ok_ = gatewayReply_.size() == 28;
    }
    bool ok() const { return ok_; }

    // The reply's payload (after source and command, before the CRC), or
    // nullopt when the radio answered nothing: a ping of the gateway goes
    // right after the request, and its reply comes first then.
    std::optional<QByteArray> ask(int target, const QByteArray &request)
    {
        socket_.write(Frame(target, request));
        socket_.write(Frame(0, Ping));
        const QByteArray got = readUntil([this](const QByteArray &got) { return got.endsWith(gatewayReply_); });
        const QByteArray reply = got.chopped(std::min(got.size(), qsizetype(28)));
        if (reply.size() < 5)
            return std::nullopt;
        return reply.mid(3).chopped(2);
    }

private:
    template <typename Done>
    QByteArray readUntil(Done done)
    {
        QByteArray got;
        QDeadlineTimer deadline(15000);
        while (!done(got) && !deadline.hasExpired())
            if (socket_.bytesAvailable() || socket_.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
                got += socket_.readAll();
        return got;
    }

    QTcpSocket socket_;
    QByteArray gatewayReply_;
    bool ok_ = false;
};

QSet<int> Listed(const QByteArray &neighbours)
{
    QSet<int> ids;
    for (int i = 1; i + 2 < neighbours.size(); i += 3) {
        const int id = uint8_t(neighbours[i]) | uint8_t(neighbours[i + 1]) << 8;
        if (id != 0xFFFF)
            ids.insert(id);
    }
    return ids;
}

QList<int> Hops(const QByteArray &route)
{
    QList<int> hops;
    for (int i = 0; i + 1 < route.size(); i += 2)
        hops << (uint8_t(route[i]) | uint8_t(route[i + 1]) << 8);
    return hops;
}

} // namespace

class TestSimulatorScenario : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { UseFreshConfigDir(); }
    void movesChangeWhatTheRadiosAnswer();
    void demoFileAsDescribed();
    void withoutGeographyNothingMoves();
};

void TestSimulatorScenario::movesChangeWhatTheRadiosAnswer()
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("line.json")));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(LineScenario) > 0);
    file.close();
    SimProcess sim({QStringLiteral("--tcp-port"), QStringLiteral("0"), QStringLiteral("--scenario"), file.fileName()},
                   false);
    QVERIFY2(sim.ok(), qPrintable(sim.log()));
    TcpPeer peer(sim.tcpPort());
    QVERIFY(peer.ok());
    const auto move = [&](const QByteArray &line) {
        sim.command(line);
        return sim.waitForLog(QStringLiteral("situation: ") + QString::fromLatin1(line));
    };

    // Radio 4 at 60 m: -100 dBm both ways; radio 1 hears 0, 2 and 4.
    auto rssi = peer.ask(4, Rssi);
    QVERIFY(rssi && rssi->size() == 6);
    QCOMPARE(uint8_t(rssi->at(2)), 100);
    QCOMPARE(uint8_t(rssi->at(3)), 100);
    QCOMPARE(Listed(peer.ask(1, Neighbours).value()), (QSet<int>{0, 2, 4}));
    QCOMPARE(Hops(peer.ask(3, Traceroute).value()), (QList<int>{0, 1, 2, 3}));

    // At 100 m: -110 dBm, and radio 1 (220 m away) no longer hears it.
    QVERIFY(move("move 4 -100 0"));
    rssi = peer.ask(4, Rssi);
    QVERIFY(rssi);
    QCOMPARE(uint8_t(rssi->at(2)), 110);
    QCOMPARE(uint8_t(rssi->at(3)), 110);
    QCOMPARE(Listed(peer.ask(1, Neighbours).value()), (QSet<int>{0, 2}));

    // Beyond reach: nothing answers, not even a configuration read.
    QVERIFY(move("move 4 -5000 0"));
    QVERIFY(!peer.ask(4, Rssi));
    QVERIFY(!peer.ask(4, Ping));
    QVERIFY(!peer.ask(4, QByteArray::fromHex("e2000000")));
    QVERIFY(sim.waitForLog(QStringLiteral("radio 4 is beyond reach")));

    // A malformed line is told on standard error and changes nothing.
    sim.command("move 3 far");
    QVERIFY(sim.waitForLog(QStringLiteral("vx204-sim: usage: move ID X Y")));
    sim.command("power 9 10");
    QVERIFY(sim.waitForLog(QStringLiteral("vx204-sim: radio 9 is not in the scenario")));
    QCOMPARE(Hops(peer.ask(3, Traceroute).value()), (QList<int>{0, 1, 2, 3}));

    // Noise: around the floor, then around the new one.
    QVERIFY(std::abs(uint8_t(peer.ask(2, Noise).value().at(1)) - 117) <= 5);
    QVERIFY(move("noise -100"));
    QVERIFY(std::abs(uint8_t(peer.ask(2, Noise).value().at(1)) - 100) <= 5);

    // Power: radio 2 whispering breaks the chain at 2, so 3 is out of reach too.
    QVERIFY(move("power 2 -10"));
    QVERIFY(!peer.ask(3, Traceroute));
    QVERIFY(move("power 2 20"));
    QCOMPARE(Hops(peer.ask(3, Traceroute).value()), (QList<int>{0, 1, 2, 3}));
    QCOMPARE(sim.stop(), 0);
}

void TestSimulatorScenario::demoFileAsDescribed()
{
    SimProcess sim({QStringLiteral("--tcp-port"), QStringLiteral("0"), QStringLiteral("--scenario"),
                    QStringLiteral(VX204_SOURCE_DIR "/dev/scenario-demo.json")},
                   false);
    QVERIFY2(sim.ok(), qPrintable(sim.log()));
    TcpPeer peer(sim.tcpPort());
    QVERIFY(peer.ok());
    // Radio 3 hears the gateway, radio 1, radio 2 and radio 5, not radio 4.
    QCOMPARE(Listed(peer.ask(3, Neighbours).value()), (QSet<int>{0, 1, 2, 5}));
    // Radio 5 at the edge loses some frames: asked until it answers.
    std::optional<QByteArray> route;
    int asked = 0;
    for (; !route && asked < 60; ++asked)
        route = peer.ask(5, Traceroute);
    QVERIFY(route);
    QCOMPARE(Hops(*route), (QList<int>{0, 1, 3, 5}));
    sim.command("where");
    QVERIFY(sim.waitForLog(QStringLiteral("radio 5 at 3400 2000 m, 17.0 dBm: route 0 1 3 5")));
}

void TestSimulatorScenario::withoutGeographyNothingMoves()
{
    // The fixture's default: --scenario none, every radio answers.
    SimProcess sim({QStringLiteral("--tcp-port"), QStringLiteral("0")}, false);
    QVERIFY2(sim.ok(), qPrintable(sim.log()));
    sim.command("move 1 5000 0");
    QVERIFY(sim.waitForLog(QStringLiteral("vx204-sim: no geography to change")));
    sim.command("where");
    QVERIFY(sim.waitForLog(QStringLiteral("vx204-sim: no geography")));
    TcpPeer peer(sim.tcpPort());
    QVERIFY(peer.ok());
    QCOMPARE(Hops(peer.ask(5, Traceroute).value()), (QList<int>{0, 2, 4, 5}));
}

QTEST_GUILESS_MAIN(TestSimulatorScenario)
#include "test_simulator_scenario.moc"
