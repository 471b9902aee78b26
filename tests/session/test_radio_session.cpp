// The session without a window: a QCoreApplication, the simulated radios on
// a virtual serial port or behind the TCP gateway, and the typed replies a
// command-line tool works with. This executable links no widget library.

#include "core/app_settings.h"
#include "core/cipher_keys.h"
#include "core/pending_reply.h"
#include "core/shared_state.h"
#include "core/text_sink.h"
#include "decode/reply_decoder.h"
#include "link/config_requests.h"
#include "link/frame_sender.h"
#include "link/serial_link.h"
#include "link/tcp_link.h"
#include "session/radio_session.h"
#include "tests/support/sim_process.h"
#include "tests/support/test_env.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <memory>

class TestRadioSession : public QObject {
    Q_OBJECT

    StringSink terminal;
    StringSink echo;
    std::unique_ptr<RadioSession> session;

private slots:
    void init()
    {
        UseFreshConfigDir();
        terminal.Clear();
        echo.Clear();
        session = std::make_unique<RadioSession>(terminal, echo, CipherKeys::load(DevelopmentKeyFile()));
    }
    void cleanup() { session.reset(); }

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
        QVERIFY(session->pending().waiting());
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
        QCOMPARE(session->activeLink(), static_cast<ByteLink *>(&session->tcp()));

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
        QCOMPARE(timedOut.takeFirst().at(1).toInt(), 5);
        QVERIFY(!session->pending().waiting());
        QCOMPARE(session->state().statusText(), QStringLiteral("Sem resposta"));
    }
};

QTEST_GUILESS_MAIN(TestRadioSession)
#include "test_radio_session.moc"
