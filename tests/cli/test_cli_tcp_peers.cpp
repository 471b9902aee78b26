// vx204-cli against gateways and radios that do not behave: a gateway that
// hangs up is a lost link at once (exit 3), whatever the command was doing;
// replies the line cuts in two are read as whole replies, over TCP as over
// the serial line.

#include "tests/firmware/hex_test_support.h"
#include "tests/support/cli_process.h"
#include "tests/support/sim_process.h"
#include "tests/support/test_env.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString Describe(const CliResult &r)
{
    return QStringLiteral("exit %1, finished %2\nout: %3\nerr: %4")
        .arg(r.exitCode)
        .arg(r.finished)
        .arg(QString::fromUtf8(r.out), QString::fromUtf8(r.err));
}

} // namespace

class TestCliTcpPeers : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { UseFreshConfigDir(); }

    void gatewayHangingUp_isALostLink_data()
    {
        QTest::addColumn<QStringList>("command"); // %hex: a plain build
        QTest::addColumn<bool>("afterFirstFrame"); // else at once
        const QStringList readConfig{"read-config", "--id", "1"};
        const QStringList send{"send", "E2", "00", "00", "00", "--id", "1"};
        const QStringList program{"program", "%hex", "--id", "1"};
        for (const bool afterFirstFrame : {false, true}) {
            const char *when = afterFirstFrame ? "after the first frame" : "at once";
            QTest::addRow("read-config, %s", when) << readConfig << afterFirstFrame;
            QTest::addRow("send, %s", when) << send << afterFirstFrame;
            QTest::addRow("program, %s", when) << program << afterFirstFrame;
        }
    }
    void gatewayHangingUp_isALostLink()
    {
        QFETCH(QStringList, command);
        QFETCH(bool, afterFirstFrame);
        QTemporaryDir dir;
        QByteArray image;
        const QString hex = WriteObjcopyBuild(dir.path(), 8, 3, &image);
        QVERIFY(!hex.isEmpty());
        command.replaceInStrings(QStringLiteral("%hex"), hex);

        // A gateway that accepts the connection and hangs up.
        QTcpServer gateway;
        QVERIFY(gateway.listen(QHostAddress::LocalHost, 0));
        int heard = 0;
        connect(&gateway, &QTcpServer::newConnection, this, [&] {
            QTcpSocket *peer = gateway.nextPendingConnection();
            if (!afterFirstFrame) {
                peer->close();
                return;
            }
            connect(peer, &QTcpSocket::readyRead, peer, [&heard, peer] {
                heard += int(peer->readAll().size());
                peer->close();
            });
        });
        // Time-outs far longer than the run may take: only the hang-up
        // may end it.
        const CliResult r = RunCli(command + QStringList{"--tcp", QStringLiteral("127.0.0.1:%1").arg(gateway.serverPort()),
                                                         "--timeout", "120000"},
                                   30000);
        QVERIFY2(r.finished && r.exitCode == 3, qPrintable(Describe(r)));
        QVERIFY2(r.err.contains("connection closed by the gateway"), qPrintable(Describe(r)));
        QCOMPARE(heard > 0, afterFirstFrame);
    }

    // The simulator cuts every reply in two, 20 ms apart: read over either
    // link, the configuration is the one it holds (no false differences).
    void repliesCutInTwo_areReadWhole_data()
    {
        QTest::addColumn<bool>("overTcp");
        QTest::newRow("serial") << false;
        QTest::newRow("gateway") << true;
    }
    void repliesCutInTwo_areReadWhole()
    {
        QFETCH(bool, overTcp);
        QTemporaryDir dir;
        const auto linkOf = [overTcp](SimProcess &sim) {
            return overTcp ? QStringList{"--tcp", QStringLiteral("127.0.0.1:%1").arg(sim.tcpPort())}
                           : QStringList{"--port", sim.serialLink()};
        };
        const QStringList simLink = overTcp ? QStringList{"--tcp-port", "0"} : QStringList{};
        const QString file = dir.filePath(QStringLiteral("radio1.json"));
        {
            SimProcess whole(simLink, !overTcp);
            QVERIFY2(whole.ok(), qPrintable(whole.log()));
            const CliResult read = RunCli(QStringList{"read-config", "--id", "1", "--json"} + linkOf(whole));
            QVERIFY2(read.finished && read.exitCode == 0, qPrintable(Describe(read)));
            QVERIFY(WriteFile(file, read.out));
        }
        SimProcess split(simLink + QStringList{"--split-gap-ms", "20"}, !overTcp);
        QVERIFY2(split.ok(), qPrintable(split.log()));
        for (int run = 0; run < 3; ++run) {
            const CliResult diff = RunCli(QStringList{"diff", file, "--id", "1"} + linkOf(split));
            QVERIFY2(diff.finished && diff.exitCode == 0, qPrintable(Describe(diff)));
        }
    }
};

QTEST_GUILESS_MAIN(TestCliTcpPeers)
#include "test_cli_tcp_peers.moc"
