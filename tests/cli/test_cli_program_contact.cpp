// vx204-cli program against a radio that never answers: the ping before the
// first record (or, with --no-check, the first record's few sends) gives up
// in seconds with "no answer from radio N", not after every retry of the
// first record (126 sends of 3 s). A radio that answers is pinged, then
// programmed; --no-check sends the first record straight away.

#include "tests/firmware/hex_test_support.h"
#include "tests/support/cli_process.h"
#include "tests/support/pty_pair.h"
#include "tests/support/scripted_radio.h"
#include "tests/support/sim_process.h"
#include "tests/support/test_env.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int kRecords = 40;
// Wide of the few seconds a dead radio now costs, far short of the minutes
// it cost before.
constexpr qint64 kFastMs = 30000;

QJsonObject LastJsonLine(const QByteArray &out)
{
    const QList<QByteArray> lines = out.trimmed().split('\n');
    return QJsonDocument::fromJson(lines.constLast()).object();
}

} // namespace

class TestCliProgramContact : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { UseFreshConfigDir(); }

    void deadRadioIsGivenUpOnInSeconds_data()
    {
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<bool>("json");
        QTest::addColumn<int>("pings");
        QTest::addColumn<int>("records"); // programming frames that reached the radio
        // The default time-out (3 s a ping): three pings, nothing programmed.
        QTest::newRow("pinged first") << QStringList{} << false << 3 << 0;
        // No ping: the first record goes four times, then no more.
        QTest::newRow("--no-check: the first record's sends") << QStringList{"--no-check"} << false << 0 << 4;
        QTest::newRow("JSON") << QStringList{"--timeout", "500"} << true << 3 << 0;
    }
    void deadRadioIsGivenUpOnInSeconds()
    {
        QFETCH(QStringList, extra);
        QFETCH(bool, json);
        QFETCH(int, pings);
        QFETCH(int, records);
        QTemporaryDir dir;
        QByteArray image;
        const QString file = WriteObjcopyBuild(dir.path(), kRecords, 3, &image);
        QVERIFY(!file.isEmpty());
        PtyPair pty;
        QVERIFY(pty.ok());
        ScriptedRadio radio(pty.farEnd());
        radio.answersPing = false;

        QStringList args{"program", file, "--port", pty.toolSide(), "--baud", "115200", "--id", "7",
                         "--keys", DevelopmentKeyFile()};
        args << extra;
        if (json)
            args << "--json";
        QElapsedTimer clock;
        clock.start();
        const CliResult r = RunCli(args, 5 * kFastMs);
        const qint64 ms = clock.elapsed();
        QVERIFY2(r.finished, "still waiting for the radio");
        QVERIFY2(ms < kFastMs, qPrintable(QStringLiteral("%1 ms").arg(ms)));
        QCOMPARE(r.exitCode, 1);
        if (json) {
            const QJsonObject result = LastJsonLine(r.out);
            QCOMPARE(result[QStringLiteral("event")].toString(), QStringLiteral("result"));
            QCOMPARE(result[QStringLiteral("error")].toString(), QStringLiteral("no_reply"));
            QCOMPARE(result[QStringLiteral("exit_status")].toInt(), 1);
            QCOMPARE(result[QStringLiteral("message")].toString(), QStringLiteral("no answer from radio 7"));
        } else {
            QVERIFY2(r.err.startsWith("vx204-cli: " + pty.toolSide().toUtf8() + ": no answer from radio 7 ("),
                     r.err.constData());
            QCOMPARE(r.err.count('\n'), 1);
        }
        QCOMPARE(radio.pings, pings);
        QCOMPARE(int(radio.programming.size()), records);
        // The pings name the radio asked for: 07 00 D4 00 00 00 and the CRC.
        for (const QByteArray &frame : std::as_const(radio.frames))
            if (uint8_t(frame[2]) == 0xD4)
                QCOMPARE(frame.left(6).toHex(), QByteArray("0700d4000000"));
    }

    // A radio that answers: the ping goes first and the build follows;
    // --no-check leaves the ping out.
    void liveRadioIsPingedThenProgrammed_data()
    {
        QTest::addColumn<bool>("check");
        QTest::newRow("pinged first") << true;
        QTest::newRow("--no-check") << false;
    }
    void liveRadioIsPingedThenProgrammed()
    {
        QFETCH(bool, check);
        QTemporaryDir dir;
        QByteArray image;
        const QString file = WriteObjcopyBuild(dir.path(), kRecords, 4, &image);
        QVERIFY(!file.isEmpty());
        const QString rebuilt = dir.filePath(QStringLiteral("rebuilt.bin"));
        SimProcess sim({"--image-out", rebuilt});
        QVERIFY2(sim.ok(), qPrintable(sim.log()));
        QStringList args{"program", file, "--port", sim.serialLink(), "--baud", "115200", "--id", "2",
                         "--keys", DevelopmentKeyFile()};
        if (!check)
            args << "--no-check";
        const CliResult r = RunCli(args, 120000);
        QVERIFY2(r.exitCode == 0, r.err.constData());
        QCOMPARE(sim.stop(), 0);
        QCOMPARE(ReadFile(rebuilt).toHex(), image.toHex());
        const QString log = sim.log();
        const qsizetype ping = log.indexOf(QStringLiteral("radio 2: command 212"));
        const qsizetype firstRecord = log.indexOf(QStringLiteral("radio 2: command 235"));
        QVERIFY2(firstRecord >= 0, qPrintable(log.left(2000)));
        if (check)
            QVERIFY2(ping >= 0 && ping < firstRecord, qPrintable(log.left(2000)));
        else
            QVERIFY2(ping < 0, qPrintable(log.left(2000)));
    }

    // In a batch the dead radio is given up on as quickly, and the others
    // are programmed meanwhile.
    void batchGivesUpOnTheDeadRadioOnly()
    {
        QTemporaryDir dir;
        QByteArray image;
        const QString file = WriteObjcopyBuild(dir.path(), kRecords, 6, &image);
        QVERIFY(!file.isEmpty());
        SimProcess sim;
        QVERIFY2(sim.ok(), qPrintable(sim.log()));
        PtyPair pty;
        QVERIFY(pty.ok());
        ScriptedRadio radio(pty.farEnd());
        radio.answersPing = false;

        QElapsedTimer clock;
        clock.start();
        const CliResult r = RunCli({"batch", "program", file, "--ports", sim.serialLink() + "," + pty.toolSide(),
                                    "--baud", "115200", "--id", "1", "--keys", DevelopmentKeyFile(), "--json"},
                                   5 * kFastMs);
        QVERIFY2(r.finished, "still waiting for the radio");
        QVERIFY2(clock.elapsed() < kFastMs, qPrintable(QStringLiteral("%1 ms").arg(clock.elapsed())));
        QCOMPARE(r.exitCode, 1);
        const QJsonObject report = LastJsonLine(r.out);
        QCOMPARE(report[QStringLiteral("succeeded")].toInt(), 1);
        const QJsonArray devices = report[QStringLiteral("devices")].toArray();
        QCOMPARE(devices.size(), 2);
        QCOMPARE(devices[0].toObject()[QStringLiteral("result")].toString(), QStringLiteral("ok"));
        const QJsonObject dead = devices[1].toObject();
        QCOMPARE(dead[QStringLiteral("result")].toString(), QStringLiteral("failed"));
        QCOMPARE(dead[QStringLiteral("error")].toString(), QStringLiteral("no_reply"));
        QCOMPARE(dead[QStringLiteral("message")].toString(), QStringLiteral("no answer from radio 1"));
        QCOMPARE(radio.pings, 3);
        QVERIFY(radio.programming.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCliProgramContact)
#include "test_cli_program_contact.moc"
