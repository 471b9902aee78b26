// discover run as a process against the simulated gateway. Everything stays
// on this computer: the simulator listens on the loopback broadcast address
// 127.255.255.255 (the tool binds 127.0.0.1 for it), on a port that was free.

#include "core/app_settings.h"
#include "tests/support/cli_process.h"
#include "tests/support/sim_process.h"
#include "tests/support/test_env.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkDatagram>
#include <QSet>
#include <QSettings>
#include <QTest>
#include <QUdpSocket>

namespace {
// Runs the discover command as a child process and judges it by exit code, stdout and stderr
// alone. The other side of the wire changes from test to test: a simulated gateway, silence, a
// socket that already holds the port, or a socket in this process that floods the tool with
// answers. The settings file is state shared by the tests, so it is set up before the first run,
// and the test that changes it puts it back. Ports are picked at run time and passed to both
// sides.
const QString kLoopbackBroadcast = QStringLiteral("127.255.255.255");

// Failure text for QVERIFY2. Both output streams go into a single arg() call, so a "%4" printed by
// the tool is not taken for a placeholder.
QString describe(const CliResult &r)
{
    return QStringLiteral("exit %1, finished %2\nout: %3\nerr: %4")
        .arg(r.exitCode)
        .arg(r.finished)
        .arg(QString::fromUtf8(r.out), QString::fromUtf8(r.err));
}
} // namespace

class TestCliDiscover : public QObject {
    Q_OBJECT

    QString config_;

    // The settings file points discovery at loopback, so that even a run
    // without --address stays on this computer.
    void pointSettingsAt(quint16 port)
    {
        {
            // The inner scope matters: QSettings writes its pending values when it is destroyed,
            // and the read below needs them on disk.
            QSettings ini(config_ + QStringLiteral("/vx204/TKM640_L.ini"), QSettings::IniFormat);
            ini.setValue(QStringLiteral("Discovery/BroadcastAddress"), kLoopbackBroadcast);
            ini.setValue(QStringLiteral("Discovery/Port"), port);
        }
        // Reading back through the application's own loader proves that the path and keys are the
        // ones it uses. A mismatch aborts the process, because a failed QVERIFY here would only
        // leave this helper and let the test go on to broadcast elsewhere.
        const DiscoverySettings read = SettingsFile::loadDiscovery();
        if (read.broadcastAddress != kLoopbackBroadcast || read.port != port)
            qFatal("the settings file does not keep discovery on loopback");
    }

private slots:
    void initTestCase()
    {
        // Must come first: pointSettingsAt builds its path from config_.
        config_ = UseFreshConfigDir();
        // A port nobody answers on, until a test says otherwise.
        pointSettingsAt(SimProcess::FreeUdpPort());
    }

    void gatewayIsListed_data()
    {
        QTest::addColumn<bool>("fromSettings");
        QTest::addColumn<bool>("json");
        QTest::newRow("--address and --port") << false << false;
        QTest::newRow("--address and --port, JSON") << false << true;
        QTest::newRow("the window's settings") << true << false;
    }
    void gatewayIsListed()
    {
        QFETCH(bool, fromSettings);
        QFETCH(bool, json);
        const quint16 port = SimProcess::FreeUdpPort();
        // TCP port 0 lets the system choose, so the expected port is asked from sim.tcpPort()
        // later.
        SimProcess sim({QStringLiteral("--tcp-port"), QStringLiteral("0"), QStringLiteral("--discovery-port"),
                        QString::number(port), QStringLiteral("--discovery-address"), kLoopbackBroadcast,
                        QStringLiteral("--mac"), QStringLiteral("SIM-GW-01")},
                       false);
        QVERIFY2(sim.ok(), qPrintable(sim.log()));
        QStringList args{QStringLiteral("discover"), QStringLiteral("--wait"), QStringLiteral("1500")};
        // Either the settings file or the command line carries the address and port, not both, so
        // a gateway found proves that this one source was read.
        if (fromSettings)
            pointSettingsAt(port);
        else
            args << QStringLiteral("--address") << kLoopbackBroadcast << QStringLiteral("--port")
                 << QString::number(port);
        if (json)
            args << QStringLiteral("--json");
        const CliResult r = RunCli(args);
        // Put back before the checks, since a failing QVERIFY2 returns at once and would leave the
        // settings on this simulator's port for later tests.
        pointSettingsAt(SimProcess::FreeUdpPort());
        QVERIFY2(r.finished && r.exitCode == 0, qPrintable(describe(r)));
        QVERIFY(sim.log().contains(QStringLiteral("discovery datagram \"VX204\"")));
        if (json) {
            // Output that is not valid JSON parses to an empty object and so to an empty array,
            // which the size check catches.
            const QJsonArray gateways = QJsonDocument::fromJson(r.out).object().value(QStringLiteral("gateways")).toArray();
            QCOMPARE(gateways.size(), 1);
            // Whole objects are compared, so an extra or missing key fails as well as a wrong
            // value.
            QCOMPARE(gateways.at(0).toObject(),
                     (QJsonObject{{"mac", "SIM-GW-01"}, {"ip", "127.0.0.1"}, {"port", sim.tcpPort()}}));
        } else {
            // Header, one gateway, and the empty piece after the final newline make 3.
            const QList<QByteArray> lines = r.out.split('\n');
            QCOMPARE(lines.size(), 3);
            QCOMPARE(lines[0].simplified(), QByteArray("MAC IP PORT"));
            QCOMPARE(lines[1].simplified(), "SIM-GW-01 127.0.0.1 " + QByteArray::number(sim.tcpPort()));
        }
    }

    void nobodyAnsweringFailsWithOne()
    {
        const quint16 port = SimProcess::FreeUdpPort();
        const CliResult r = RunCli({QStringLiteral("discover"), QStringLiteral("--address"), kLoopbackBroadcast,
                                    QStringLiteral("--port"), QString::number(port), QStringLiteral("--wait"),
                                    QStringLiteral("300")});
        QVERIFY2(r.finished && r.exitCode == 1, qPrintable(describe(r)));
        // The failure goes to stderr only; a script reading stdout gets not even the table header.
        QVERIFY(r.out.isEmpty());
        QVERIFY2(r.err.contains(QStringLiteral("no gateway answered on 127.255.255.255 port %1 within 300 ms")
                                    .arg(port)
                                    .toUtf8()),
                 r.err.constData());
    }

    void portHeldByAnotherProgramExitsWithThree()
    {
        QUdpSocket holder;
        // Bound to the address the tool itself binds, and without sharing, so the tool's own bind
        // on this port has to fail.
        QVERIFY(holder.bind(QHostAddress::LocalHost, 0, QAbstractSocket::DontShareAddress));
        const CliResult r = RunCli({QStringLiteral("discover"), QStringLiteral("--address"), kLoopbackBroadcast,
                                    QStringLiteral("--port"), QString::number(holder.localPort()),
                                    QStringLiteral("--wait"), QStringLiteral("300")});
        QVERIFY2(r.finished && r.exitCode == 3, qPrintable(describe(r)));
        QVERIFY2(r.err.contains("Could not bind socket. Address and port are already in use."), r.err.constData());
        QVERIFY(!holder.hasPendingDatagrams());
    }

    // A "gateway" that answers the discovery word with a flood: every
    // gateway twice, more of them than the list takes, and answers made to
    // forge a line of the table or drive the terminal. Each gateway is listed
    // once, no more than the cap, and nothing forged reaches the output.
    void hostileAnswers_eachGatewayOnceAndNothingForged()
    {
        const quint16 port = SimProcess::FreeUdpPort();
        QUdpSocket gateway;
        QVERIFY(gateway.bind(QHostAddress(kLoopbackBroadcast), port, QAbstractSocket::ShareAddress));
        const int distinct = 300;
        // The lambda runs in this thread, so answers go out only while events are processed during
        // RunCli.
        connect(&gateway, &QUdpSocket::readyRead, &gateway, [&] {
            while (gateway.hasPendingDatagrams()) {
                const QNetworkDatagram request = gateway.receiveDatagram();
                if (request.data() != "VX204")
                    continue;
                // Malformed answers go first, while the list still has room; sent after 256 good
                // ones, the cap alone could hide them.
                QByteArrayList answers{"/evil\r\nFORGED 1.2.3.4 99/127.0.0.1/2000", "/\x1b]0;pwned\x07/127.0.0.1/2000",
                                       "/", "/only/127.0.0.1"};
                // The second copy starts after the first is complete, so GW-0 repeats when the
                // list is already full. For i = 299 the address is 127.0.1.43. With the four
                // above, 604 datagrams go out.
                for (int copy = 0; copy < 2; ++copy)
                    for (int i = 0; i < distinct; ++i)
                        answers << QStringLiteral("/GW-%1/127.0.%2.%3/2000").arg(i).arg(i / 256).arg(i % 256).toLatin1();
                int sent = 0;
                for (const QByteArray &answer : answers) {
                    gateway.writeDatagram(answer, request.senderAddress(), quint16(request.senderPort()));
                    // Paced, so the system drops none of them on the way.
                    if (++sent % 16 == 0)
                        QTest::qWait(2);
                }
            }
        });
        const CliResult r = RunCli({QStringLiteral("discover"), QStringLiteral("--address"), kLoopbackBroadcast,
                                    QStringLiteral("--port"), QString::number(port), QStringLiteral("--wait"),
                                    QStringLiteral("3000")});
        QVERIFY2(r.finished && r.exitCode == 0, qPrintable(describe(r)));
        QVERIFY2(!r.out.contains("FORGED") && !r.out.contains("pwned"), r.out.constData());
        // Bytes from 0x80 up fail whether char is signed (negative, below 0x20) or unsigned (above
        // 0x7e). Escape, carriage return and tab fail too.
        for (const char c : r.out)
            QVERIFY2(c == '\n' || (c >= 0x20 && c < 0x7f), r.out.constData());
        QList<QByteArray> lines = r.out.split('\n');
        QCOMPARE(lines.takeLast(), QByteArray());
        QCOMPARE(lines.takeFirst().simplified(), QByteArray("MAC IP PORT"));
        QCOMPARE(lines.size(), 256);
        // A gateway listed twice would give two equal lines, and the set would shrink below 256.
        QCOMPARE(QSet<QByteArray>(lines.cbegin(), lines.cend()).size(), 256);
        QCOMPARE(lines.first().simplified(), QByteArray("GW-0 127.0.0.0 2000"));
        // Reaching the cap is a warning, not a failure: the exit code stays 0 and the table stays
        // clear of the notice.
        QVERIFY2(r.err.contains("more than 256 gateways answered"), r.err.constData());
    }

    void badOptionsExitWithTwo_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("not an address") << QStringList{"--address", "gateways.local"}
                                        << QByteArray("\"gateways.local\" is not an IPv4 broadcast address");
        QTest::newRow("IPv6") << QStringList{"--address", "::1"} << QByteArray("\"::1\" is not an IPv4");
        QTest::newRow("port 0") << QStringList{"--port", "0"} << QByteArray("--port");
        // One past the largest port; cut to 16 bits it would turn into 0.
        QTest::newRow("port 65536") << QStringList{"--port", "65536"} << QByteArray("--port");
        QTest::newRow("no wait") << QStringList{"--wait", "0"} << QByteArray("--wait");
    }
    void badOptionsExitWithTwo()
    {
        QFETCH(QStringList, options);
        QFETCH(QByteArray, message);
        // Options a row leaves out come from the settings file, so a bad value accepted by mistake
        // alongside them still meets the loopback port set earlier.
        const CliResult r = RunCli(QStringList{QStringLiteral("discover")} << options);
        QVERIFY2(r.finished && r.exitCode == 2, qPrintable(describe(r)));
        QVERIFY2(r.err.contains(message), r.err.constData());
    }
};

QTEST_GUILESS_MAIN(TestCliDiscover)
#include "test_cli_discover.moc"
