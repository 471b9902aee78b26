// vx204-cli batch program run as a process against several simulated
// radios, each on its own pty: all programmed at once from one process, a
// radio that loses acknowledgements gets there with retries, one that is
// unplugged fails alone, and Ctrl+C stops them all cleanly.

#include "tests/firmware/hex_test_support.h"
#include "tests/support/cli_process.h"
#include "tests/support/sim_process.h"
#include "tests/support/test_env.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <vector>

namespace {

// The batch has to outlast its faults. One test passes 15 to --unplug-after and then needs that
// radio's count below the total, and the Ctrl+C test needs records still unsent when the signal
// lands, so a much smaller number can break both.
constexpr int kDataRecords = 40;

// Returns the path of the build, which callers check for empty, and fills `image` with the bytes
// that each fully programmed radio's image file is later compared with.
QString WriteBuild(const QTemporaryDir &dir, QByteArray *image)
{
    return WriteObjcopyBuild(dir.path(), kDataRecords, 11, image);
}

// Every record of the build but the end record goes to the radio.
int RecordsToSend(const QString &file)
{
    // Counting "\n:" misses a record at the very start of the file, so that one is added apart,
    // and the end record is taken off. A file of three records gives 2 + 1 - 1 = 2. Counting the
    // file rather than using kDataRecords also takes in any record that carries no data.
    return int(ReadFile(file).count("\n:")) + (ReadFile(file).startsWith(':') ? 1 : 0) - 1;
}

// `sims` and `images` run in parallel: images[i] is the file that sims[i] is told to write.
// links() keeps the same order, so one index means the same radio in the arguments, the results
// and the images.
struct Radios {
    std::vector<std::unique_ptr<SimProcess>> sims;
    QStringList images;
    QStringList links() const
    {
        QStringList l;
        for (const auto &sim : sims)
            l << sim->serialLink();
        return l;
    }
};

// One simulator per entry of `faults`, each with its image written on exit.
bool StartRadios(Radios &radios, const QTemporaryDir &dir, const QList<QStringList> &faults)
{
    // The path and the simulator are both added before ok() is asked, so the two lists stay equal
    // in length even when a start fails and the loop ends early.
    for (qsizetype i = 0; i < faults.size(); ++i) {
        radios.images << dir.filePath(QStringLiteral("rebuilt%1.bin").arg(i));
        radios.sims.push_back(std::make_unique<SimProcess>(faults[i] + QStringList{"--image-out", radios.images.constLast()}));
        if (!radios.sims.back()->ok())
            return false;
    }
    return true;
}

// The device list must directly follow "--ports": the --ports-file variant finds the flag and
// overwrites the element after it.
QStringList BatchArguments(const QString &file, const QStringList &links)
{
    return {"batch", "program", file, "--ports", links.join(QLatin1Char(',')), "--id", "1", "--baud", "115200",
            "--keys", DevelopmentKeyFile()};
}

// Trimming first matters: output ending in a newline would otherwise split into a last piece that
// is empty. With no output at all, the split still yields one empty element, so constLast() is
// valid and the result is an empty object, which fails the callers' comparisons.
QJsonObject LastJsonLine(const QByteArray &out)
{
    const QList<QByteArray> lines = out.trimmed().split('\n');
    return QJsonDocument::fromJson(lines.constLast()).object();
}

} // namespace

// Each test makes its own folder, build and simulators. The QTemporaryDir is declared before the
// simulators in every test, so it is destroyed after them and the folder still exists while they
// shut down.
class TestCliBatch : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { UseFreshConfigDir(); }

    void fourRadiosOneLosingAcksOneUnplugged_data()
    {
        // Two rows cover both report formats and both ways of naming the devices, paired rather
        // than crossed.
        QTest::addColumn<bool>("json");
        QTest::addColumn<bool>("portsFile");
        QTest::newRow("table, --ports") << false << false;
        QTest::newRow("JSON report, --ports-file") << true << true;
    }
    void fourRadiosOneLosingAcksOneUnplugged()
    {
        QFETCH(bool, json);
        QFETCH(bool, portsFile);
        QTemporaryDir dir;
        QByteArray image;
        const QString file = WriteBuild(dir, &image);
        QVERIFY(!file.isEmpty());
        const int records = RecordsToSend(file);
        Radios radios;
        // The order is fixed by the checks below: 0 and 3 have no fault, 1 loses acknowledgements,
        // 2 is unplugged. The retry check needs at least one acknowledgement lost, so a change of
        // percentage, seed or record count can upset it.
        QVERIFY(StartRadios(radios, dir,
                            {{}, {"--drop-ack-percent", "30", "--seed", "3"}, {"--unplug-after", "15"}, {}}));
        const QStringList links = radios.links();

        // A resend costs the lossy radio a 250 ms wait, so four of them add about a second. The
        // comparison of elapsed times at the end depends on that gap.
        QStringList args = BatchArguments(file, links) + QStringList{"--timeout", "250"};
        if (portsFile) {
            const QString list = dir.filePath(QStringLiteral("ports.txt"));
            // The comment line and the blank lines between links are deliberate: the batch must
            // skip them and still see exactly four devices, in this order.
            QVERIFY(WriteFile(list, ("# bench 1\n" + links.join(QLatin1String("\n\n")) + "\n").toUtf8()));
            const qsizetype at = args.indexOf(QStringLiteral("--ports"));
            args[at] = QStringLiteral("--ports-file");
            args[at + 1] = list;
        }
        if (json)
            args << "--json";
        const CliResult r = RunCli(args, 180000);
        QVERIFY2(r.finished, r.err.constData());
        // One failed device is enough for status 1, even though the other three succeed. Full
        // success is 0 and bad usage is 2, as the other tests check.
        QVERIFY2(r.exitCode == 1, r.out.constData());

        QList<QString> results;
        QList<int> done, retries;
        QList<qint64> elapsed;
        if (json) {
            // Both branches fill the same four lists in device order, so the checks after them
            // serve either format.
            const QJsonObject report = LastJsonLine(r.out);
            QCOMPARE(report[QStringLiteral("event")].toString(), QStringLiteral("report"));
            QCOMPARE(report[QStringLiteral("succeeded")].toInt(), 3);
            QCOMPARE(report[QStringLiteral("failed")].toInt(), 1);
            const QJsonArray devices = report[QStringLiteral("devices")].toArray();
            QCOMPARE(devices.size(), 4);
            for (qsizetype i = 0; i < devices.size(); ++i) {
                const QJsonObject d = devices[i].toObject();
                QCOMPARE(d[QStringLiteral("device")].toString(), links[i]);
                QCOMPARE(d[QStringLiteral("records_total")].toInt(), records);
                results << d[QStringLiteral("result")].toString();
                done << d[QStringLiteral("records_done")].toInt();
                retries << d[QStringLiteral("retries")].toInt();
                elapsed << qint64(d[QStringLiteral("elapsed_ms")].toDouble());
            }
            QVERIFY2(devices[2].toObject()[QStringLiteral("message")].toString().contains(QStringLiteral("Serial port")),
                     r.out.constData());
        } else {
            const QString out = QString::fromUtf8(r.out);
            for (const QString &link : links) {
                // The link is escaped because it is a path put into a pattern, and the multiline
                // option lets ^ match at each row. With 41 records, a row such as "<link> link
                // lost 12/41 0 1.5 s" yields "link lost", 12, 0 and 1.5. Any other result word or
                // total leaves the row unmatched.
                const QRegularExpression row(QStringLiteral("^%1 +(ok|link lost) +(\\d+)/%2 +(\\d+) +([\\d.]+) s")
                                                 .arg(QRegularExpression::escape(link))
                                                 .arg(records),
                                             QRegularExpression::MultilineOption);
                const auto m = row.match(out);
                QVERIFY2(m.hasMatch(), qPrintable(out));
                results << m.captured(1);
                done << m.captured(2).toInt();
                retries << m.captured(3).toInt();
                // The table gives seconds and the JSON report milliseconds; 1.5 becomes 1500 here
                // so that both are compared in one unit.
                elapsed << qint64(m.captured(4).toDouble() * 1000);
            }
            QVERIFY2(out.contains(QStringLiteral("3 of 4 devices programmed")), qPrintable(out));
        }
        QCOMPARE(results, (QList<QString>{"ok", "ok", "link lost", "ok"}));
        QCOMPARE(done[0], records);
        QCOMPARE(done[1], records);
        QVERIFY(done[2] < records);
        QCOMPARE(done[3], records);
        QVERIFY2(retries[1] > 0, "the radio that loses acknowledgements got there without a resend");
        // Zero resends on the faultless radios shows that their neighbours' lost acknowledgements
        // and unplugging did not disturb them.
        QCOMPARE(retries[0], 0);
        QCOMPARE(retries[3], 0);
        // Each time-out of the lossy radio is a quarter of a second of its
        // own; the others did not wait for it.
        QVERIFY2(elapsed[0] < elapsed[1] && elapsed[3] < elapsed[1],
                 qPrintable(QStringLiteral("%1 %2 %3 ms").arg(elapsed[0]).arg(elapsed[1]).arg(elapsed[3])));

        // Radio 2 is left out because it received only part of the build. stop() has to come
        // before the read, since a simulator writes its image on exit.
        for (const int i : {0, 1, 3}) {
            QCOMPARE(radios.sims[size_t(i)]->stop(), 0);
            QCOMPARE(ReadFile(radios.images[i]).toHex(), image.toHex());
        }
    }

    // Ctrl+C mid-batch: every device stops where it stands, the table says
    // so, every link is closed (each radio takes a new batch at once) and
    // the status is the documented 1.
    void ctrlCStopsEveryDevice()
    {
        QTemporaryDir dir;
        QByteArray image;
        const QString file = WriteBuild(dir, &image);
        QVERIFY(!file.isEmpty());
        const int records = RecordsToSend(file);
        Radios radios;
        // The delay keeps the batch running long enough to be interrupted: at 100 ms a reply, 40
        // data records sent one after another take about four seconds.
        QVERIFY(StartRadios(radios, dir, {{"--reply-delay-ms", "100"}, {"--reply-delay-ms", "100"}, {"--reply-delay-ms", "100"}}));
        const QStringList links = radios.links();

        QProcess cli;
        cli.start(CliProgram(), CliArguments(BatchArguments(file, links)));
        QVERIFY(cli.waitForStarted(10000));
        QByteArray out;
        // Each read drains the pipe, so the output is accumulated. That lets the word be found
        // even when it is split between two reads, and keeps the condition true when the macro
        // evaluates it again. Waiting for it also puts the signal after the batch has begun to
        // report.
        QTRY_VERIFY_WITH_TIMEOUT((out += cli.readAllStandardOutput()).contains("records"), 60000);
        QCOMPARE(::kill(pid_t(cli.processId()), SIGINT), 0);
        // Creating the spy after the signal is sent loses nothing: QProcess notices the exit only
        // when events are processed, and that first happens in wait().
        QSignalSpy finished(&cli, &QProcess::finished);
        QVERIFY(finished.wait(30000));
        out += cli.readAllStandardOutput();
        // A process killed by SIGINT would be reported as CrashExit, so this shows that the
        // program handled the signal and left by itself.
        QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
        QCOMPARE(cli.exitCode(), 1);
        const QString text = QString::fromUtf8(out);
        for (const QString &link : links) {
            const QRegularExpression row(QStringLiteral("^%1 +interrupted +(\\d+)/%2 ")
                                             .arg(QRegularExpression::escape(link))
                                             .arg(records),
                                         QRegularExpression::MultilineOption);
            const auto m = row.match(text);
            QVERIFY2(m.hasMatch(), qPrintable(text));
            QVERIFY(m.captured(1).toInt() < records);
        }
        QVERIFY2(text.contains(QStringLiteral("Interrupted: every link is closed")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("0 of 3 devices programmed")), qPrintable(text));

        // The same simulators are used again without a restart. A link still held, or a radio
        // stuck in the interrupted programming, would fail here, and the images below must then be
        // complete.
        const CliResult again = RunCli(BatchArguments(file, links), 120000);
        QVERIFY2(again.exitCode == 0, again.out.constData());
        for (qsizetype i = 0; i < links.size(); ++i) {
            QCOMPARE(radios.sims[size_t(i)]->stop(), 0);
            QCOMPARE(ReadFile(radios.images[i]).toHex(), image.toHex());
        }
    }

    // Whatever is wrong with the command line or the file, nothing is
    // opened or sent.
    void badUsageSendsNothing_data()
    {
        QTest::addColumn<QStringList>("arguments"); // %file, %port, %list replaced
        QTest::addColumn<QString>("message");
        QTest::newRow("no device list") << QStringList{"batch", "program", "%file"} << "--ports";
        QTest::newRow("both lists") << QStringList{"batch", "program", "%file", "--ports", "%port", "--ports-file", "%list"}
                                    << "exactly one";
        QTest::newRow("a device twice") << QStringList{"batch", "program", "%file", "--ports", "%port,%port"}
                                        << "named twice";
        QTest::newRow("an empty list file") << QStringList{"batch", "program", "%file", "--ports-file", "%empty"}
                                            << "empty";
        QTest::newRow("--port is no batch option") << QStringList{"batch", "program", "%file", "--port", "%port"}
                                                   << "--port";
        // The line number in this message must match the line that the test body passes to
        // Damaged().
        QTest::newRow("a damaged build") << QStringList{"batch", "program", "%bad", "--ports", "%port"}
                                         << PaneText(QStringLiteral("Checksum inválido na linha 2"));
        QTest::newRow("no operation") << QStringList{"batch", "--ports", "%port"} << "subcommand";
    }
    void badUsageSendsNothing()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QByteArray image;
        const QString file = WriteBuild(dir, &image);
        QVERIFY(!file.isEmpty());
        const QString bad = dir.filePath(QStringLiteral("bad.hex"));
        QVERIFY(WriteFile(bad, Damaged(ReadFile(file), 2, QStringLiteral("data digit"))));
        const QString list = dir.filePath(QStringLiteral("ports.txt"));
        const QString empty = dir.filePath(QStringLiteral("empty.txt"));
        // The port is real and answering, so a refusal comes from the arguments or the file and
        // not from a missing device.
        SimProcess sim;
        QVERIFY(sim.ok());
        QVERIFY(WriteFile(list, sim.serialLink().toUtf8()));
        // A file holding only a comment must count as an empty list.
        QVERIFY(WriteFile(empty, "# nothing yet\n"));
        // Each replace() changes every occurrence, so "%port,%port" becomes the same link twice,
        // as the duplicate row needs.
        for (QString &a : arguments)
            a.replace(QLatin1String("%file"), file)
                .replace(QLatin1String("%bad"), bad)
                .replace(QLatin1String("%port"), sim.serialLink())
                .replace(QLatin1String("%list"), list)
                .replace(QLatin1String("%empty"), empty);
        // The key file is given in every row, so its absence can't be the reason for a refusal.
        const CliResult r = RunCli(arguments + QStringList{"--keys", DevelopmentKeyFile()});
        QVERIFY(r.finished);
        QVERIFY2(r.exitCode == 2, r.err.constData());
        QVERIFY2(QString::fromUtf8(r.err).contains(message), r.err.constData());
        // The status and message alone would not show this: the program could have sent something
        // before it refused.
        QVERIFY(!sim.log().contains(QStringLiteral("rx ")));
    }
};

// The guiless main needs no display, yet still provides the application object and event handling
// that QProcess and QSignalSpy::wait() rely on.
QTEST_GUILESS_MAIN(TestCliBatch)
#include "test_cli_batch.moc"
