// vx204-cli station end to end: a station process watching a folder where
// the simulator plugs and unplugs units, each a radio of its own.

#include "tests/firmware/hex_test_support.h"
#include "tests/support/cli_process.h"
#include "tests/support/json_text.h"
#include "tests/support/sim_process.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {


// Default build size. The two tests that must catch a unit mid-run ask for 400 records instead, so
// that programming lasts long enough.
constexpr int kRecords = 64;
// An upper bound, not a delay: the waits that use it return as soon as their condition holds, so
// only a failing run spends the full minute.
constexpr int kLongMs = 60000;

// A recipe with every step, on a build of `records` records.
struct Line {
    // Deleted with everything in it when the Line goes. The tests declare their Line before the
    // simulator and the station, so both processes are ended before their folder disappears.
    QTemporaryDir dir;
    // The bytes the build should leave in a unit, filled in with the hex file and compared later
    // with the simulator's dump.
    QByteArray image;
    QString hex;
    // The meeting point of the two processes: the simulator gets it as --plug-dir, the station as
    // --watch.
    QString plugDir;
    // Other paths derive from this one: the tests look for the state file at log + ".state" and
    // its lock at log + ".state.lock".
    QString log;

    explicit Line(int records = kRecords)
    {
        hex = WriteObjcopyBuild(dir.path(), records, 11, &image);
        plugDir = dir.filePath(QStringLiteral("by-id"));
        // Made before either process starts, so there is a folder to watch even in the test that
        // runs no simulator.
        QDir().mkpath(plugDir);
        log = dir.filePath(QStringLiteral("production.log"));
        write(QStringLiteral("config.json"), J("{'format': 1, 'channel': 7, 'radio_speed': '19k', 'vbat': true}"));
    }
    // Replaces a file of the same name and returns its full path. The QFile closes as it goes out
    // of scope, so the text is on disk before a station is started on it.
    QString write(const QString &name, const QByteArray &text) const
    {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(text);
        return f.fileName();
    }
    // `rfStep`: the rf_check step's object, or empty for none.
    QString recipe(const QByteArray &rfStep = J("{'step': 'rf_check', 'reference': 1, 'min_there_dbm': -100, 'min_back_dbm': -100, 'samples': 3}")) const
    {
        // The start and step values fix the numbers the tests expect. The n-th unit, counted from
        // 0, gets address 100 + n and production number 5000 + 3n, so the third one gets 102 and
        // 5006.
        QByteArray text = J("{'format': 1, 'steps': [\n"
          "            {'step': 'program', 'file': 'app.hex'},\n"
          "            {'step': 'configure', 'file': 'config.json',\n"
          "             'address': {'start': 100, 'step': 1, 'end': 2047},\n"
          "             'production_number': {'start': 5000, 'step': 3, 'end': 65535}},\n"
          "            {'step': 'verify'},\n"
          "            {'step': 'production_number'}");
        // The fixed steps end without a comma, so the optional step brings its own and the array
        // stays valid JSON either way. With it a recipe has five steps, without it four.
        if (!rfStep.isEmpty())
            text += ",\n" + rfStep;
        text += "]}";
        return write(QStringLiteral("recipe.json"), text);
    }
    // Two calls on one Line name the same log, so a second station carries on from what the first
    // one left. Callers append further options with <<.
    QStringList stationArguments(const QString &recipe) const
    {
        return {"station", recipe, "--watch", plugDir, "--log", log, "--baud", "115200", "--keys", DevelopmentKeyFile()};
    }
    // Every line of the log, each of which must parse.
    QList<QJsonObject> records() const
    {
        QList<QJsonObject> out;
        // Read afresh on each call. The newline that ends the last record leaves an empty piece
        // after the split, which is skipped below.
        for (const QByteArray &line : ReadFile(log).split('\n')) {
            if (line.isEmpty())
                continue;
            const QJsonDocument d = QJsonDocument::fromJson(line);
            if (!d.isObject())
                qWarning("unparsable log line: %s", line.constData());
            // An unparsable line still adds an object, an empty one, so the record count stays
            // true and a caller can find the damage with isEmpty().
            out << d.object();
        }
        return out;
    }
    // Counts newlines rather than records, so a line still being written does not count until it
    // is complete. That makes it fit for polling while the station runs.
    int lineCount() const { return int(ReadFile(log).count('\n')); }
};

// The station as a user runs it, in the background.
struct StationProcess {
    QProcess process;
    explicit StationProcess(const QStringList &arguments)
    {
        process.setProgram(CliProgram());
        process.setArguments(CliArguments(arguments));
        process.start();
        // Returns once the process exists, which is earlier than the station watching its folder.
        // Tests that need it further along wait for a log line or the lock file.
        process.waitForStarted(10000);
    }
    ~StationProcess()
    {
        // A failed check returns from the test at once and leaves the station running; this ends
        // it and waits, so that it no longer writes to the folder about to be deleted.
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(10000);
        }
    }
    // Ctrl+C, then the exit.
    bool interrupt(int timeoutMs = kLongMs)
    {
        ::kill(pid_t(process.processId()), SIGINT);
        // False if the station has not ended in time. SIGINT, unlike kill(), lets it print its
        // totals and choose its exit code, which the tests read next.
        return process.waitForFinished(timeoutMs);
    }
    // Drains the buffer: each call returns only what arrived since the last one, so a caller that
    // polls has to add the pieces up.
    QByteArray out() { return process.readAllStandardOutput(); }
};

// `i` must lie within the record's steps, so compare their count first. A key the step lacks gives
// an empty string.
QString step(const QJsonObject &record, int i, const char *key)
{
    return record[QStringLiteral("steps")].toArray()[i].toObject()[QLatin1String(key)].toString();
}

// The first step that failed: its name and cause.
QPair<QString, QString> failedStep(const QJsonObject &record)
{
    // Whatever is not "pass" counts as failed, a step without a result included.
    for (const QJsonValue &s : record[QStringLiteral("steps")].toArray())
        if (s.toObject()[QStringLiteral("result")].toString() != QLatin1String("pass"))
            return {s.toObject()[QStringLiteral("step")].toString(), s.toObject()[QStringLiteral("cause")].toString()};
    // Two empty strings: every step passed, or there were none.
    return {};
}

} // namespace

// Each test builds its own Line, so logs, state files and number ranges start fresh and no test
// depends on what another one used up.
class TestCliStation : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { UseFreshConfigDir(); }

    void fourUnitsPluggedAtDifferentTimesAllPass()
    {
        Line line;
        const QString images = line.dir.filePath(QStringLiteral("flash"));
        SimProcess sim({"--plug-dir", line.plugDir, "--image-out", images}, false);
        QVERIFY2(sim.ok(), qPrintable(sim.log()));
        StationProcess station(line.stationArguments(line.recipe()) << "--csv" << line.log + ".csv");

        sim.command("plug usb-FTDI_A");
        // The first unit is finished before the second is plugged, so the station has to pick up a
        // new unit after standing idle as well as, further down, while busy.
        QTRY_COMPARE_WITH_TIMEOUT(line.lineCount(), 1, kLongMs);
        sim.command("plug usb-FTDI_B");
        // Two more while the second one runs.
        QVERIFY(sim.waitForLog(QStringLiteral("usb-FTDI_B: radio 0: command 235"), kLongMs));
        sim.command("plug usb-FTDI_C");
        sim.command("plug usb-FTDI_D");
        // Ctrl+C comes only after the fourth record is written; sooner, it could cut a unit short.
        QTRY_COMPARE_WITH_TIMEOUT(line.lineCount(), 4, kLongMs);
        QVERIFY(station.interrupt());
        QCOMPARE(station.process.exitCode(), 0);
        QVERIFY(station.out().contains("4 passed, 0 failed"));

        // Units that overlap may end in either order, so the values are gathered as sets. A number
        // given out twice would leave a set one short and fail the comparison.
        QSet<qint64> addresses, numbers;
        QSet<QString> units, ports;
        for (const QJsonObject &r : line.records()) {
            QCOMPARE(r[QStringLiteral("result")].toString(), QStringLiteral("pass"));
            QCOMPARE(r[QStringLiteral("steps")].toArray().size(), 5);
            QCOMPARE(step(r, 0, "step"), QStringLiteral("program"));
            QCOMPARE(r[QStringLiteral("firmware")].toString(), QStringLiteral("app.hex"));
            // A SHA-256 is 32 bytes, so 64 hex digits.
            QCOMPARE(r[QStringLiteral("firmware_sha256")].toString().size(), 64);
            addresses << r[QStringLiteral("address")].toInteger();
            numbers << r[QStringLiteral("production_number")].toInteger();
            units << r[QStringLiteral("unit_id")].toString();
            ports << r[QStringLiteral("port_name")].toString();
        }
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(addresses, (QSet<qint64>{100, 101, 102, 103}));
        // Four units from 5000 in steps of 3: the last gets 5000 + 3 * 3 = 5009.
        QCOMPARE(numbers, (QSet<qint64>{5000, 5003, 5006, 5009}));
        QCOMPARE(units.size(), 4);
        QCOMPARE(ports, (QSet<QString>{"usb-FTDI_A", "usb-FTDI_B", "usb-FTDI_C", "usb-FTDI_D"}));
        // The CSV twin: a header and one row per unit.
        QCOMPARE(ReadFile(line.log + ".csv").count('\n'), 5);
        // Every unit holds the file's bytes, byte for byte.
        sim.command("dump");
        for (const char *name : {"A", "B", "C", "D"}) {
            const QString path = images + QStringLiteral(".usb-FTDI_") + QLatin1String(name);
            // The dump is written by another process after the command is sent, so the file may
            // not be there yet.
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path), 10000);
            QCOMPARE(ReadFile(path).toHex(), line.image.toHex());
        }
    }

    void oneUnit_data()
    {
        QTest::addColumn<QStringList>("simArguments");
        QTest::addColumn<QByteArray>("rfStep");
        QTest::addColumn<QString>("failingStep"); // empty: passes
        QTest::addColumn<QString>("cause");

        // The empty rfStep leaves the radio check out of the recipe, so the lost acknowledgements
        // are the only difficulty in this row.
        QTest::newRow("30 % of the acknowledgements lost") << QStringList{"--drop-ack-percent", "30"} << QByteArray()
                                                           << QString() << QString();
        // Two samples of 300 ms keep the wait for a reference that does not answer short.
        QTest::newRow("reference radio beyond reach")
            << QStringList() << QByteArray(J("{'step': 'rf_check', 'reference': 40, 'min_there_dbm': -100, 'min_back_dbm': -100, 'samples': 2, 'timeout_ms': 300}"))
            << QStringLiteral("rf_check") << QStringLiteral("samples lost");
        // Only the way there can fail: -50 dBm is above what the simulated link delivers, while
        // -255 is low enough for the way back to pass. The same link meets the default recipe's
        // floor of -100.
        QTest::newRow("signal below the floor")
            << QStringList() << QByteArray(J("{'step': 'rf_check', 'reference': 1, 'min_there_dbm': -50, 'min_back_dbm': -255}"))
            << QStringLiteral("rf_check") << QStringLiteral("signal too weak");
    }
    void oneUnit()
    {
        QFETCH(QStringList, simArguments);
        QFETCH(QByteArray, rfStep);
        QFETCH(QString, failingStep);
        QFETCH(QString, cause);
        Line line;
        SimProcess sim(QStringList{"--plug-dir", line.plugDir} + simArguments, false);
        QVERIFY2(sim.ok(), qPrintable(sim.log()));
        sim.command("plug usb-1");
        // The unit is in place before the station starts, so this also covers units found at
        // start-up, not only those plugged later.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(line.plugDir + "/usb-1"), 10000);
        // With --once the station ends by itself after its unit, so it can be run to completion
        // here instead of being interrupted.
        const CliResult r = RunCli(line.stationArguments(line.recipe(rfStep)) << "--once", kLongMs);
        QVERIFY2(r.finished, r.err.constData());
        const QList<QJsonObject> records = line.records();
        QCOMPARE(records.size(), 1);
        if (failingStep.isEmpty()) {
            QCOMPARE(records[0][QStringLiteral("result")].toString(), QStringLiteral("pass"));
            QCOMPARE(r.exitCode, 0);
            // Proves that the fault really struck; otherwise the row could pass without an
            // acknowledgement ever being lost.
            if (simArguments.contains("--drop-ack-percent"))
                QVERIFY(sim.log().contains(QStringLiteral("fault: acknowledgement dropped")));
        } else {
            QCOMPARE(records[0][QStringLiteral("result")].toString(), QStringLiteral("fail"));
            QCOMPARE(r.exitCode, 1);
            QCOMPARE(failedStep(records[0]).first, failingStep);
            QVERIFY2(failedStep(records[0]).second.contains(cause), qPrintable(failedStep(records[0]).second));
            // The failing step must also be named on standard output, where the operator sees it,
            // and not just in the log.
            QVERIFY(r.out.contains(failingStep.toUtf8()));
        }
    }

    void unitUnpluggedMidProgramFailsAloneAndItsPortPassesPluggedAgain()
    {
        // With one reply per record, 400 records at the 5 ms delay set below take at least 2 s,
        // ample time for the unplug to land.
        Line line(400);
        // Slow enough replies that the unplug lands mid-program.
        SimProcess sim({"--plug-dir", line.plugDir, "--reply-delay-ms", "5"}, false);
        QVERIFY2(sim.ok(), qPrintable(sim.log()));
        StationProcess station(line.stationArguments(line.recipe()));
        sim.command("plug usb-A");
        sim.command("plug usb-B");
        QVERIFY(sim.waitForLog(QStringLiteral("usb-A: radio 0: command 235"), kLongMs));
        sim.command("unplug usb-A");
        // Two lines are usb-A's failure and usb-B's pass, in either order. Plugging usb-A again
        // only now keeps its second run apart from the first.
        QTRY_COMPARE_WITH_TIMEOUT(line.lineCount(), 2, kLongMs);
        sim.command("plug usb-A");
        QTRY_COMPARE_WITH_TIMEOUT(line.lineCount(), 3, kLongMs);
        QVERIFY(station.interrupt());

        const QList<QJsonObject> records = line.records();
        QCOMPARE(records.size(), 3);
        QList<QString> results;
        for (const QJsonObject &r : records)
            results << r[QStringLiteral("port_name")].toString() + QLatin1Char(' ') + r[QStringLiteral("result")].toString();
        QCOMPARE(results.count(QStringLiteral("usb-A fail")), 1);
        QCOMPARE(results.count(QStringLiteral("usb-B pass")), 1);
        QCOMPARE(results.count(QStringLiteral("usb-A pass")), 1);
        // Of the order in the log only this much is certain; usb-B's line may fall before, between
        // or after.
        QVERIFY(results.indexOf(QStringLiteral("usb-A fail")) < results.indexOf(QStringLiteral("usb-A pass")));
        for (const QJsonObject &r : records)
            if (r[QStringLiteral("result")].toString() == QLatin1String("fail"))
                QCOMPARE(failedStep(r), (QPair<QString, QString>{"program", "unplugged"}));
        // The later pass does not wipe out the failure: one failed unit is enough for exit code 1.
        QCOMPARE(station.process.exitCode(), 1);
    }

    void aSecondStationOnTheStateFileIsRefused()
    {
        Line line;
        const QString recipe = line.recipe();
        StationProcess first(line.stationArguments(recipe));
        // The lock shows that the first station holds the state file. Without this wait the second
        // could get there first and the wrong one would be refused.
        QTRY_VERIFY(QFile::exists(line.log + ".state.lock"));
        // Another log, the same state file.
        const CliResult second = RunCli(QStringList{"station", recipe, "--watch", line.plugDir, "--log",
                                                    line.dir.filePath("other.log"), "--state", line.log + ".state",
                                                    "--keys", DevelopmentKeyFile()},
                                        kLongMs);
        QCOMPARE(second.exitCode, 1);
        QVERIFY2(second.err.contains("in use by another station"), second.err.constData());
        // The refusal must leave the first station undisturbed: it still runs and ends cleanly.
        QVERIFY(first.interrupt());
        QCOMPARE(first.process.exitCode(), 0);
    }

    void aUnitThatPassedIsSkippedUnlessAgain()
    {
        Line line;
        SimProcess sim({"--plug-dir", line.plugDir}, false);
        QVERIFY2(sim.ok(), qPrintable(sim.log()));
        sim.command("plug usb-1");
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(line.plugDir + "/usb-1"), 10000);
        const QString recipe = line.recipe(QByteArray());
        // The first run makes the unit one that has passed; the two runs below use the same log
        // and so meet it again.
        QCOMPARE(RunCli(line.stationArguments(recipe) << "--once", kLongMs).exitCode, 0);
        {
            // A skipped unit does not end a --once station: Ctrl+C does.
            StationProcess skipping(line.stationArguments(recipe) << "--once");
            QByteArray out;
            // The macro evaluates its condition repeatedly and each read drains the output, so the
            // pieces are added to `out` rather than searched one by one.
            QTRY_VERIFY_WITH_TIMEOUT((out += skipping.out()).contains("skipped: already passed"), kLongMs);
            QVERIFY(skipping.interrupt());
            QCOMPARE(skipping.process.exitCode(), 0);
            QVERIFY2((out += skipping.out()).contains("0 passed, 0 failed, 1 skipped"), out.constData());
            // Still one line: skipping a unit writes no record.
            QCOMPARE(line.lineCount(), 1);
        }
        const CliResult again = RunCli(line.stationArguments(recipe) << "--once" << "--again", kLongMs);
        QCOMPARE(again.exitCode, 0);
        QCOMPARE(line.lineCount(), 2);
    }

    void killedMidRunLeavesAValidLogAndStateFile()
    {
        Line line(400);
        SimProcess sim({"--plug-dir", line.plugDir, "--reply-delay-ms", "5"}, false);
        QVERIFY2(sim.ok(), qPrintable(sim.log()));
        const QString recipe = line.recipe(QByteArray());
        {
            StationProcess station(line.stationArguments(recipe));
            sim.command("plug usb-A");
            // usb-A has to finish first, so that it holds 100 and 5000 and usb-B is sure to take
            // 101 and 5003.
            QTRY_COMPARE_WITH_TIMEOUT(line.lineCount(), 1, kLongMs);
            sim.command("plug usb-B");
            // The second unit holds its numbers and is being configured.
            QVERIFY(sim.waitForLog(QStringLiteral("usb-B: radio 0 configuration written"), kLongMs));
            // SIGKILL cannot be caught, so the station gets no chance to save anything now. What
            // the next one finds is what was on disk before usb-B was configured.
            station.process.kill(); // SIGKILL
            QVERIFY(station.process.waitForFinished(10000));
        }
        sim.command("unplug usb-B");
        sim.command("plug usb-C");
        // usb-A is still plugged but has passed, so it is skipped, and a skipped unit does not end
        // a --once station. The run ends with usb-C.
        const CliResult after = RunCli(line.stationArguments(recipe) << "--once", kLongMs);
        QVERIFY2(after.exitCode == 0, after.err + after.out + ReadFile(line.log));

        QSet<qint64> addresses, numbers;
        const QList<QJsonObject> records = line.records();
        // usb-A, and usb-C after the restart (usb-B too, should it have
        // ended before the kill landed).
        QVERIFY2(records.size() == 2 || records.size() == 3, ReadFile(line.log).constData());
        QCOMPARE(records.constLast()[QStringLiteral("port_name")].toString(), QStringLiteral("usb-C"));
        // usb-B's numbers stay spent.
        QCOMPARE(records.constLast()[QStringLiteral("address")].toInteger(), 102);
        // The third pair of numbers although usb-B may have no record: 5000 + 2 * 3 = 5006.
        QCOMPARE(records.constLast()[QStringLiteral("production_number")].toInteger(), 5006);
        for (const QJsonObject &r : records) {
            QVERIFY(!r.isEmpty());
            // Looked up before it is inserted below, so a repeated address fails at the record
            // that repeats it.
            QVERIFY(!addresses.contains(r[QStringLiteral("address")].toInteger()));
            QVERIFY(!numbers.contains(r[QStringLiteral("production_number")].toInteger()));
            addresses << r[QStringLiteral("address")].toInteger();
            numbers << r[QStringLiteral("production_number")].toInteger();
        }
        const QJsonObject state = QJsonDocument::fromJson(ReadFile(line.log + ".state")).object();
        QCOMPARE(state[QStringLiteral("format")].toInt(), 1);
        // With 102 in the log the state must already point to 103 or beyond, or the next unit
        // would get a used address.
        QVERIFY(state[QStringLiteral("next_address")].toInteger() > *std::max_element(addresses.begin(), addresses.end()));
    }

    void stationReportCountsResultsStepsAndYield()
    {
        Line line;
        // A log written by hand, so no station is needed: five whole records for four units and a
        // last line cut off in the middle of a key.
        line.write(QStringLiteral("production.log"),
                   J("{'unit_id':'1.1.1.1','result':'fail','steps':[{'step':'program','result':'pass'},{'step':'verify','result':'fail'}]}\n"
          "{'unit_id':'1.1.1.1','result':'pass','steps':[]}\n"
          "{'unit_id':'2.2.2.2','result':'pass','steps':[]}\n"
          "{'unit_id':'3.3.3.3','result':'fail','steps':[{'step':'rf_check','result':'fail'}]}\n"
          "{'unit_id':'4.4.4.4','result':'pass','steps':[]}\n"
          "{'unit_id':'5.5.5.5','res"));
        const CliResult r = RunCli({"station-report", line.log});
        QCOMPARE(r.exitCode, 0);
        const QString out = QString::fromUtf8(r.out);
        // The newline in the pattern ends the number, so a count of 2 is not mistaken for the
        // start of a longer one.
        QVERIFY2(out.contains(QRegularExpression(QStringLiteral("fail\\s+2\\n"))), qPrintable(out));
        QVERIFY2(out.contains(QRegularExpression(QStringLiteral("pass\\s+3\\n"))), qPrintable(out));
        // Only failed steps are counted: the `program` step that passed in the same record adds
        // nothing.
        QVERIFY2(out.contains(QRegularExpression(QStringLiteral("verify\\s+1\\n"))), qPrintable(out));
        QVERIFY2(out.contains(QRegularExpression(QStringLiteral("rf_check\\s+1\\n"))), qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("First-pass yield: 50.0% (2 of 4 units")), qPrintable(out));
        QVERIFY(out.contains(QStringLiteral("1 line(s) could not be read")));
    }
};

// The guiless main gives the tests a QCoreApplication, enough for QProcess and the timed waits,
// and needs no display.
QTEST_GUILESS_MAIN(TestCliStation)
#include "test_cli_station.moc"
