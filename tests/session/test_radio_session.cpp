// The session without a window: a QCoreApplication, the simulated radios on
// a virtual serial port or behind the TCP gateway, and the typed replies a
// command-line tool works with. This executable links no widget library.

#include "core/app_settings.h"
#include "core/cipher_keys.h"
#include "core/pending_reply.h"
#include "core/shared_state.h"
#include "core/text_sink.h"
#include "decode/reply_decoder.h"
#include "protocol/config_requests.h"
#include "link/frame_sender.h"
#include "link/serial_link.h"
#include "link/tcp_link.h"
#include "session/programming_run.h"
#include "session/radio_session.h"
#include "tests/firmware/hex_test_support.h"
#include "tests/support/pty_pair.h"
#include "tests/support/sim_process.h"
#include "tests/support/test_env.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Runs a freshly built RadioSession against peers the test can break, against a simulator process
// over serial or TCP, and with no link at all. A request goes out through ask(), which opens a
// wait in pending(), and the outcome comes back as a signal from the decoder, the programming run
// or the pending reply. The tests then compare that signal with the status text and the two text
// sinks. Each spy is made before the call that can trigger its signal, so a quick answer is not
// missed.
class TestRadioSession : public QObject {
    Q_OBJECT

    StringSink terminal;
    StringSink echo;
    std::unique_ptr<RadioSession> session;

private slots:
    // Qt Test runs this before every data row as well as every slot. The sinks outlive a session,
    // so without the clearing a contains() check could match text that an earlier row left behind.
    void init()
    {
        UseFreshConfigDir();
        terminal.clearText();
        echo.clearText();
        session = std::make_unique<RadioSession>(terminal, echo, CipherKeys::load(DevelopmentKeyFile()));
    }
    // Also runs when a slot leaves early on a failed QVERIFY. The slot's locals are gone by then,
    // so the session outlives the server, pty or simulator it was talking to.
    void cleanup() { session.reset(); }

    // The link of a programming run breaks after its first record went out:
    // the run ends at once, failed, naming the cause, instead of waiting out
    // the acknowledgement time-out of every retry.
    void programmingRun_endsAtOnceWhenItsLinkBreaks_data()
    {
        QTest::addColumn<bool>("overTcp");
        QTest::addColumn<QString>("cause");
        QTest::newRow("the gateway hangs up") << true << "connection closed by the gateway";
        QTest::newRow("the serial adapter is pulled") << false << "Serial port";
    }
    void programmingRun_endsAtOnceWhenItsLinkBreaks()
    {
        QFETCH(bool, overTcp);
        QFETCH(QString, cause);
        QTemporaryDir dir;
        QByteArray image;
        const QString hex = WriteObjcopyBuild(dir.path(), 8, 5, &image);
        QVERIFY(!hex.isEmpty());
        QTcpServer server;
        // Owned by the QTcpServer that hands it out, so it is not deleted here.
        QTcpSocket *gateway = nullptr;
        PtyPair pty;
        if (overTcp) {
            // Port 0 lets the system pick a free port, which serverPort() can report only after
            // listen() has succeeded.
            QVERIFY(server.listen(QHostAddress::LocalHost, 0));
            session->tcp().setHost(QStringLiteral("127.0.0.1"));
            session->tcp().setPort(server.serverPort());
            session->tcp().open();
            QVERIFY(server.waitForNewConnection(10000));
            gateway = server.nextPendingConnection();
            // An accepted connection is not yet a link that is up: the session's own socket learns
            // of it through the event loop, which qWaitFor keeps running.
            QVERIFY(QTest::qWaitFor([&] { return session->tcp().isUp(); }, 10000));
        } else {
            QVERIFY(pty.ok());
            SerialSettings settings;
            settings.port = pty.toolSide();
            session->serial().open(settings);
        }
        ProgrammingRun &run = session->programmingRun();
        // Far longer than the test waits: only the broken link may end it.
        run.setAckTimeout(120000);
        QSignalSpy finished(&run, &ProgrammingRun::finished);
        QVERIFY(run.start(hex, 1, {}));
        if (overTcp) {
            // The break must come in mid-run, so wait until bytes of the first record have reached
            // the far end.
            QTRY_VERIFY_WITH_TIMEOUT(gateway->bytesAvailable() > 0, 10000);
            gateway->close();
        } else {
            QVERIFY(!pty.receive(1).isEmpty());
            pty.unplug();
        }
        // wait() succeeds only on an emission made while it waits, so a run that had already ended
        // would fail here. Its 20 s limit is well below the 120 s acknowledgement time-out, so
        // that time-out cannot be what ends the run.
        QVERIFY(finished.wait(20000));
        // The signal's first argument is true for a failed run.
        QVERIFY(finished.first().at(0).toBool());
        QVERIFY(!run.running());
        QVERIFY2(terminal.text.contains(QStringLiteral("Link perdido: ")), qPrintable(terminal.text));
        QVERIFY2(terminal.text.contains(cause), qPrintable(terminal.text));
        // The failure line has to be the last one, after the line naming the lost link; trimmed()
        // drops its newline.
        QVERIFY(terminal.text.trimmed().endsWith(QStringLiteral("Erro na carga do firmware")));
    }

    void readsTheConfigurationOverSerial_data()
    {
        QTest::addColumn<bool>("remote");
        QTest::newRow("local read") << false;
        QTest::newRow("remote read") << true;
    }
    void readsTheConfigurationOverSerial()
    {
        QFETCH(bool, remote);
        QVERIFY(qobject_cast<QCoreApplication *>(QCoreApplication::instance()));
        SimProcess sim;
        QVERIFY2(sim.ok(), qPrintable(sim.log()));
        SerialSettings settings;
        settings.port = sim.serialLink();
        session->serial().open(settings);

        QSignalSpy replies(&session->decoder(), &ReplyDecoder::configReplied);
        session->ask(1, ConfigReadRequest(remote));
        // Checked before the event loop runs again, while the wait opened by ask() is still in
        // progress.
        QVERIFY(session->pending().waiting());
        // The remote row expects command 212 (D4 in hex) and the local row 226 (E2), the same
        // values the echo is searched for below.
        QCOMPARE(session->pending().command(), std::optional<uint8_t>(remote ? 212 : 226));
        QCOMPARE(session->state().statusText(), QStringLiteral("Aguardando Resposta"));
        QVERIFY(replies.wait(10000));

        // Radio 1 of the simulated mesh: unique ID 90.16.33.55, hardware 5,
        // channel 7, SS on at 19k, network 16.
        const auto reply = replies.takeFirst().at(0).value<ConfigReply>();
        QCOMPARE(reply.address, std::optional<uint16_t>(1));
        QCOMPARE(reply.network, std::optional<uint16_t>(16));
        const std::array<std::optional<uint8_t>, 4> uniqueId{90, 16, 33, 55};
        QCOMPARE(reply.uniqueId, uniqueId);
        QCOMPARE(reply.hardware, std::optional<uint8_t>(5));
        QCOMPARE(reply.channel, std::optional<uint8_t>(7));
        QVERIFY(reply.ssFlag());
        QCOMPARE(reply.speedCode(), std::optional<int>(3));
        // Only the presence of the trim is required, not its value.
        QVERIFY(reply.xtalTrim);
        QVERIFY(!session->pending().waiting());
        QCOMPARE(session->state().statusText(), QString());
        // The echo and the decoded reply went to the two text sinks.
        QVERIFY(echo.text.contains(QStringLiteral("E2")) || echo.text.contains(QStringLiteral("226"))
                || echo.text.contains(QStringLiteral("D4")) || echo.text.contains(QStringLiteral("212")));
        QVERIFY(terminal.text.contains(QStringLiteral("IDL IDM COM")));
    }

    void readsTheConfigurationThroughTheGateway()
    {
        SimProcess sim({QStringLiteral("--tcp-port"), QStringLiteral("0")}, false);
        QVERIFY2(sim.ok() && sim.tcpPort(), qPrintable(sim.log()));
        session->tcp().setHost(QStringLiteral("127.0.0.1"));
        session->tcp().setPort(sim.tcpPort());
        session->tcp().open();
        QTRY_VERIFY_WITH_TIMEOUT(session->tcp().isUp(), 10000);
        // The cast gives both sides the same pointer type, which QCOMPARE needs.
        QCOMPARE(session->activeLink(), static_cast<RadioLink *>(&session->tcp()));

        QSignalSpy replies(&session->decoder(), &ReplyDecoder::configReplied);
        session->ask(2, ConfigReadRequest(true));
        QVERIFY(replies.wait(10000));
        QCOMPARE(replies.takeFirst().at(0).value<ConfigReply>().address, std::optional<uint16_t>(2));
    }

    void noReplyEndsTheWaitWithSemResposta()
    {
        // No link at all: the frame goes nowhere and nothing answers.
        session->pending().setTimeoutMs(200);
        QSignalSpy timedOut(&session->pending(), &PendingReply::timedOut);
        session->ask(5, ConfigReadRequest(false));
        QVERIFY(timedOut.wait(10000));
        // The second argument is the address that was asked, here 5.
        QCOMPARE(timedOut.takeFirst().at(1).toInt(), 5);
        QVERIFY(!session->pending().waiting());
        // Unlike an answered wait, which empties the status text, one that ran out leaves its
        // result showing.
        QCOMPARE(session->state().statusText(), QStringLiteral("Sem resposta"));
    }
};

QTEST_GUILESS_MAIN(TestRadioSession)
#include "test_radio_session.moc"
