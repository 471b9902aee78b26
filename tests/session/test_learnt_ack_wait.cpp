// The wait for a programming acknowledgement learnt from the link's round
// trips: a lost acknowledgement is resent after about a round trip, not
// after the configured time-out (here a minute, far beyond the test's
// patience), the wait never leaves its bounds, an answer still coming in is
// waited for, and an answer that comes late for a copy already resent is not
// taken for the next record's refusal.

#include "core/cipher_keys.h"
#include "core/text_sink.h"
#include "protocol/acknowledgement_frame.h"
#include "link/frame_sender.h"
#include "link/serial_link.h"
#include "link/tcp_link.h"
#include "session/programming_run.h"
#include "session/radio_session.h"
#include "tests/firmware/hex_test_support.h"
#include "tests/support/pty_pair.h"
#include "tests/support/scripted_radio.h"
#include "tests/support/sim_process.h"
#include "tests/support/test_env.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int kBaud = 115200;
// Far beyond the test's patience: a wait of this length fails the test.
constexpr int kConfiguredTimeoutMs = 60000;

// Programs `records` records of 16 bytes (from 0x1000) to radio 1 through
// `session`'s serial link on `port` at kBaud, every wait bounded by
// kConfiguredTimeoutMs, and sees the run end successfully.
void ProgramOverPty(RadioSession &session, const StringSink &terminal, const QString &port, int records)
{
    QTemporaryDir dir;
    QStringList lines;
    for (int r = 0; r < records; ++r)
        lines << HexLine(0, 0x1000 + 16 * r, QByteArray(16, char(r)));
    const QString hex = dir.filePath(QStringLiteral("app.hex"));
    QVERIFY(WriteFile(hex, HexText(lines << QStringLiteral(":00000001FF"))));

    SerialSettings settings;
    settings.port = port;
    settings.baudRate = QString::number(kBaud);
    session.serial().open(settings);
    ProgrammingRun &run = session.programmingRun();
    run.setAckTimeout(kConfiguredTimeoutMs);
    QSignalSpy finished(&run, &ProgrammingRun::finished);
    QVERIFY(run.start(hex, 1, {}));
    QVERIFY2(!finished.isEmpty() || finished.wait(30000), qPrintable(terminal.text.right(1000)));
    QVERIFY2(!finished.first().at(0).toBool(), qPrintable(terminal.text.right(2000)));
}

} // namespace

class TestLearntAckWait : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { UseFreshConfigDir(); }

    void lostAcknowledgementCostsTheLearntWait_data()
    {
        QTest::addColumn<QString>("link"); // "fast", "silence" (serial) or "tcp"
        // With the first-contact check the ping's round trip is the first
        // known; without it, the first record's.
        QTest::addColumn<bool>("check");
        QTest::newRow("serial, fast acknowledgement") << QStringLiteral("fast") << false;
        QTest::newRow("serial, fast acknowledgement, pinged first") << QStringLiteral("fast") << true;
        QTest::newRow("serial, 40 ms silence, pinged first") << QStringLiteral("silence") << true;
        QTest::newRow("gateway over TCP, pinged first") << QStringLiteral("tcp") << true;
    }
    void lostAcknowledgementCostsTheLearntWait()
    {
        QFETCH(QString, link);
        QFETCH(bool, check);
        QTemporaryDir dir;
        QByteArray image;
        const QString hex = WriteObjcopyBuild(dir.path(), 24, 5, &image);
        QVERIFY(!hex.isEmpty());
        const QString rebuilt = dir.filePath(QStringLiteral("rebuilt.bin"));
        SimProcess sim({"--drop-ack-every", "4", "--image-out", rebuilt, "--tcp-port", "0"});
        QVERIFY2(sim.ok(), qPrintable(sim.log()));

        StringSink terminal, echo;
        RadioSession session(terminal, echo, CipherKeys::load(DevelopmentKeyFile()));
        if (link == QLatin1String("tcp")) {
            session.tcp().setHost(QStringLiteral("127.0.0.1"));
            session.tcp().setPort(sim.tcpPort());
            session.tcp().open();
            QTRY_VERIFY_WITH_TIMEOUT(session.tcp().isUp(), 10000);
        } else {
            SerialSettings settings;
            settings.port = sim.serialLink();
            settings.baudRate = QString::number(kBaud);
            session.serial().open(settings);
        }
        ProgrammingRun &run = session.programmingRun();
        run.setFastAck(link != QLatin1String("silence"));
        run.setAckTimeout(kConfiguredTimeoutMs);
        run.setContactCheck(check);
        // The wait of every frame as it goes out, and the least the line
        // lets it be.
        QList<int> waits;
        QList<double> floors;
        connect(&run, &ProgrammingRun::recordSent, this, [&] {
            waits << run.currentWaitMs();
            double floor = ProgrammingRun::kWaitMarginMs;
            if (link != QLatin1String("tcp"))
                floor += (session.sender().lastFrameLength() + kAcknowledgementBytes) * 10000.0 / kBaud;
            if (link == QLatin1String("silence"))
                floor += SerialLink::SilenceMs;
            floors << floor;
        });
        QSignalSpy finished(&run, &ProgrammingRun::finished);
        QVERIFY(run.start(hex, 1, {}));
        QVERIFY2(!finished.isEmpty() || finished.wait(120000), qPrintable(terminal.text.right(1000)));
        QVERIFY2(!finished.first().at(0).toBool(), qPrintable(terminal.text.right(2000)));
        QVERIFY2(terminal.text.contains(QStringLiteral("Time Out - Repetindo")), "no acknowledgement was lost");

        // Nothing known before the first round trip: the configured
        // time-out. Then learnt waits, inside their bounds.
        if (!check)
            QCOMPARE(waits.first(), kConfiguredTimeoutMs);
        for (qsizetype i = check ? 0 : 1; i < waits.size(); ++i) {
            const QString seen = QStringLiteral("frame %1 waits %2 ms, floor %3 ms").arg(i).arg(waits[i]).arg(floors[i]);
            QVERIFY2(waits[i] < 1000, qPrintable(seen));
            QVERIFY2(waits[i] >= floors[i], qPrintable(seen));
        }
        QVERIFY(run.roundTrips().hasSample());

        QCOMPARE(sim.stop(), 0);
        QCOMPARE(ReadFile(rebuilt).toHex(), image.toHex());
    }

    // Record 5's first answer comes long after the learnt wait: its copy is
    // sent and answered, the run moves on, and the first copy's answer then
    // arrives while a later record waits. It names record 5's address: no
    // refusal of the record in flight, no resend, and so no copy of every
    // later record either.
    void lateAnswerIsNoRefusalOfALaterRecord()
    {
        PtyPair pty;
        QVERIFY(pty.ok());
        ScriptedRadio radio(pty.farEnd());
        // Every answer after 20 ms, the first copy of record 5 (at 0x1050)
        // after 150 ms.
        int record5Copies = 0;
        radio.script = [&](int, const QByteArray &request) {
            const bool late = request.mid(4, 2) == QByteArray::fromHex("1050") && record5Copies++ == 0;
            return ScriptedRadio::Answer{ScriptedRadio::Ack(request), late ? 150 : 20};
        };
        // 20 records of 20 ms each: the late answer comes mid-run.
        constexpr int kRecords = 20;
        StringSink terminal, echo;
        RadioSession session(terminal, echo, CipherKeys::load(DevelopmentKeyFile()));
        ProgramOverPty(session, terminal, pty.toolSide(), kRecords);
        if (QTest::currentTestFailed())
            return;

        QVERIFY2(!terminal.text.contains(ProgrammingPaneText::verdictText(AckVerdict::TimedOut)),
                 qPrintable(terminal.text));
        // Record 5 went twice; any other copy was sent by a time-out of its
        // own (a busy machine may delay an answer past a learnt wait), none
        // by a refusal.
        QVERIFY(record5Copies >= 2);
        QCOMPARE(int(terminal.text.count(QStringLiteral("Time Out - Repetindo"))),
                 int(radio.programming.size()) - kRecords);
    }

    // Every third acknowledgement's CRC does not verify, so its block ends
    // only with the 40 ms of silence, long after the learnt wait of a few
    // ms: the answer is coming in, so it is waited for, not resent. The
    // held answers give no round trip (they measure the silence).
    void answerHeldBySilenceIsWaitedFor()
    {
        PtyPair pty;
        QVERIFY(pty.ok());
        ScriptedRadio radio(pty.farEnd());
        radio.script = [](int n, const QByteArray &request) {
            QByteArray ack = ScriptedRadio::Ack(request);
            if (n % 3 == 2)
                ack[ack.size() - 1] = char(ack[ack.size() - 1] ^ 0x5A);
            return ScriptedRadio::Answer{ack, 0};
        };
        constexpr int kRecords = 24;
        StringSink terminal, echo;
        RadioSession session(terminal, echo, CipherKeys::load(DevelopmentKeyFile()));
        ProgramOverPty(session, terminal, pty.toolSide(), kRecords);
        if (QTest::currentTestFailed())
            return;
        const ProgrammingRun &run = session.programmingRun();
        // Each held answer would cost a resend (8 of them); a busy machine
        // may still delay an answer that is not held past a learnt wait now
        // and then, as it delays this radio, which shares the test's loop.
        const int resends = int(radio.programming.size()) - kRecords;
        QCOMPARE(int(terminal.text.count(QStringLiteral("Time Out - Repetindo"))), resends);
        QVERIFY2(resends <= 2, qPrintable(terminal.text));
        QVERIFY2(run.roundTrips().smoothedMs() < SerialLink::SilenceMs / 2,
                 qPrintable(QString::number(run.roundTrips().smoothedMs())));
        QVERIFY(run.roundTrips().samples() < kRecords);
    }
};

QTEST_GUILESS_MAIN(TestLearntAckWait)
#include "test_learnt_ack_wait.moc"
