// vx204-cli batch read-config and batch write-config run as processes
// against several simulated radios: each device's configuration is what a
// read-config of it alone gives, a file is written to every device and read
// back, and a device that stops answering fails alone.

#include "tests/firmware/hex_test_support.h"
#include "tests/support/cli_process.h"
#include "tests/support/sim_process.h"
#include "tests/support/test_env.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

namespace {

// Text that does not parse, or whose top level is not an object, gives an empty object here
// without a warning. The failure then shows in the caller's first comparison, where a missing
// member reads as an empty string, 0 or false.
QJsonObject JsonOf(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).object();
}

// The links come out in the order of the simulators, and the tests rely on that: entry i of this
// list, of the --ports argument and of the report's devices array has to mean the same radio.
QStringList Links(const std::vector<std::unique_ptr<SimProcess>> &sims)
{
    QStringList links;
    for (const auto &sim : sims)
        links << sim->serialLink();
    return links;
}

// Appended to each command in these tests. Every simulator is its own process, so the same radio
// number, 1, can be addressed behind each link, and the 500 ms time-out keeps the wait for a
// silent radio short.
const QStringList kCommon{"--id", "1", "--timeout", "500"};

} // namespace

class TestCliBatchConfig : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { UseFreshConfigDir(); }

    // Three simulated radios are given different protocol values, a port that does not exist is
    // put among them, and one batch run reads all four. Each entry of the report is then held
    // against a separate read-config of that link.
    void readsEveryDevice()
    {
        // The vector holds pointers, so each SimProcess stays at one address while the vector
        // grows. The processes are released together when the test function returns, including on
        // an early return from a failed QVERIFY.
        std::vector<std::unique_ptr<SimProcess>> sims;
        for (int i = 0; i < 3; ++i) {
            sims.push_back(std::make_unique<SimProcess>());
            QVERIFY(sims.back()->ok());
        }
        // Each radio holds something of its own.
        for (int i = 0; i < 3; ++i) {
            QTemporaryDir dir;
            const QString file = dir.filePath(QStringLiteral("protocol.json"));
            // The loop index becomes the protocol, so the radios hold 0, 1 and 2. With equal
            // values, a batch that mixed up its devices would pass unnoticed.
            QVERIFY(WriteFile(file, QStringLiteral("{\"format\": 1, \"protocol\": %1}").arg(i).toUtf8()));
            const CliResult w = RunCli(QStringList{"write-config", file, "--port", sims[size_t(i)]->serialLink(),
                                                   "--keys", DevelopmentKeyFile()}
                                       + kCommon);
            QVERIFY2(w.exitCode == 0, w.err.constData());
        }
        QStringList links = Links(sims);
        // The bad port goes second, not last, so the two devices after it show that a failure does
        // not stop the rest. The insertion shifts the later links by one: simulators 0, 1 and 2
        // are now at positions 0, 2 and 3.
        links.insert(1, QStringLiteral("/nonexistent/ttyUSB9"));

        const CliResult r = RunCli(QStringList{"batch", "read-config", "--ports", links.join(QLatin1Char(',')), "--keys",
                                               DevelopmentKeyFile(), "--json"}
                                   + kCommon);
        QVERIFY(r.finished);
        // One failed device is enough for exit code 1, although the other three succeed and their
        // results are still in the report.
        QVERIFY2(r.exitCode == 1, r.out.constData());
        const QJsonObject report = JsonOf(r.out);
        // Every batch operation ends with the one report shape, one JSON line.
        QCOMPARE(r.out.count('\n'), 1);
        QCOMPARE(report[QStringLiteral("event")].toString(), QStringLiteral("report"));
        QCOMPARE(report[QStringLiteral("command")].toString(), QStringLiteral("batch read-config"));
        QCOMPARE(report[QStringLiteral("error")].toString(), QStringLiteral("devices_failed"));
        QCOMPARE(report[QStringLiteral("succeeded")].toInt(), 3);
        QCOMPARE(report[QStringLiteral("failed")].toInt(), 1);
        const QJsonArray devices = report[QStringLiteral("devices")].toArray();
        QCOMPARE(devices.size(), 4);
        for (qsizetype i = 0; i < devices.size(); ++i) {
            const QJsonObject d = devices[i].toObject();
            // The report keeps the order of --ports, so one index serves for both the devices
            // array and the links.
            QCOMPARE(d[QStringLiteral("device")].toString(), links[i]);
            QVERIFY(d.contains(QStringLiteral("elapsed_ms")) && d.contains(QStringLiteral("message")));
            if (i == 1) {
                QCOMPARE(d[QStringLiteral("result")].toString(), QStringLiteral("link error"));
                QCOMPARE(d[QStringLiteral("error")].toString(), QStringLiteral("no_such_port"));
                // A device that could not be read has no configuration member at all, rather than
                // an empty one. The loop moves on here because the comparison below needs a read
                // that succeeds.
                QVERIFY(!d.contains(QStringLiteral("configuration")));
                continue;
            }
            QCOMPARE(d[QStringLiteral("result")].toString(), QStringLiteral("ok"));
            // The batch has ended by now, so this read has the port to itself. Comparing parsed
            // objects leaves layout and member order out of it.
            const CliResult alone = RunCli(QStringList{"read-config", "--port", links[i], "--keys",
                                                       DevelopmentKeyFile(), "--json"}
                                           + kCommon);
            QVERIFY2(alone.exitCode == 0, alone.err.constData());
            QCOMPARE(d[QStringLiteral("configuration")].toObject(), JsonOf(alone.out));
            // Checked against what was written as well, since the batch and the single read could
            // agree on the wrong radio. The shift caused by the inserted port is undone: position
            // 2 expects protocol 1 and position 3 expects protocol 2.
            QCOMPARE(d[QStringLiteral("configuration")].toObject()[QStringLiteral("protocol")].toInt(), i == 0 ? 0 : int(i) - 1);
        }
    }

    void writesEveryDevice_data()
    {
        QTest::addColumn<bool>("json");
        QTest::newRow("table") << false;
        QTest::newRow("JSON report") << true;
    }
    // One file goes to three radios, the middle one with a fault. The run must exit with 1, report
    // the two healthy radios as verified and the middle one as written but not read back, in the
    // table as well as in JSON.
    void writesEveryDevice()
    {
        QFETCH(bool, json);
        std::vector<std::unique_ptr<SimProcess>> sims;
        // The second radio answers the first read only: its write and its
        // read-back get no reply.
        for (const QStringList &faults : {QStringList{}, QStringList{"--silent-after", "1"}, QStringList{}}) {
            sims.push_back(std::make_unique<SimProcess>(faults));
            QVERIFY(sims.back()->ok());
        }
        const QStringList links = Links(sims);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("config.json"));
        // Each of the three fields differs from what a fresh radio 1 holds, such as protocol 1 and
        // radio speed 19k, so a healthy radio must list exactly three changes. The "format" member
        // is not a field and is not counted.
        QVERIFY(WriteFile(file, R"({"format": 1, "protocol": 3, "radio_speed": "38k", "unique_id": "1.2.3.4"})"));

        QStringList args{"batch", "write-config", file, "--ports", links.join(QLatin1Char(',')), "--keys",
                         DevelopmentKeyFile()};
        if (json)
            args << "--json";
        const CliResult r = RunCli(args + kCommon);
        QVERIFY(r.finished);
        QVERIFY2(r.exitCode == 1, r.out.constData());
        if (json) {
            const QJsonObject report = JsonOf(r.out);
            QCOMPARE(report[QStringLiteral("event")].toString(), QStringLiteral("report"));
            QCOMPARE(report[QStringLiteral("command")].toString(), QStringLiteral("batch write-config"));
            const QJsonArray devices = report[QStringLiteral("devices")].toArray();
            QCOMPARE(devices.size(), 3);
            for (const int i : {0, 2}) {
                const QJsonObject d = devices[i].toObject();
                QCOMPARE(d[QStringLiteral("result")].toString(), QStringLiteral("ok"));
                QCOMPARE(d[QStringLiteral("verified")].toBool(), true);
                QCOMPARE(d[QStringLiteral("changed")].toArray().size(), 3);
                QCOMPARE(d[QStringLiteral("configuration")].toObject()[QStringLiteral("radio_speed")].toString(),
                         QStringLiteral("38k"));
            }
            const QJsonObject silent = devices[1].toObject();
            QCOMPARE(silent[QStringLiteral("result")].toString(), QStringLiteral("failed"));
            // The missing reply to the write does not itself end the operation. The device counts
            // as written and fails at the read-back that follows, which is why "written" is true
            // beside the result "failed".
            QCOMPARE(silent[QStringLiteral("written")].toBool(), true);
            QVERIFY(silent[QStringLiteral("message")].toString().contains(QStringLiteral("read-back failed")));
        } else {
            const QString out = QString::fromUtf8(r.out);
            QVERIFY2(out.contains(QStringLiteral("protocol: 1 -> 3")), qPrintable(out));
            QVERIFY2(out.contains(QStringLiteral("radio_speed: 19k -> 38k")), qPrintable(out));
            // MultilineOption lets ^ and $ match at each line, and the dot does not cross a line
            // break, so the link, its result and its message must share one row. The link is
            // escaped because a path may hold characters with a meaning in a pattern.
            QVERIFY2(out.contains(QRegularExpression(QStringLiteral("^%1 +ok .*written and read back$")
                                                         .arg(QRegularExpression::escape(links[0])),
                                                     QRegularExpression::MultilineOption)),
                     qPrintable(out));
            QVERIFY2(out.contains(QRegularExpression(QStringLiteral("^%1 +failed .*read-back failed")
                                                         .arg(QRegularExpression::escape(links[1])),
                                                     QRegularExpression::MultilineOption)),
                     qPrintable(out));
            QVERIFY2(out.contains(QStringLiteral("2 of 3 devices written and verified")), qPrintable(out));
        }
        // Read apart from the batch, the healthy radios hold the file.
        for (const int i : {0, 2}) {
            // The simulator's own log is a second witness beside the CLI's report that the write
            // arrived.
            QVERIFY(sims[size_t(i)]->log().contains(QStringLiteral("radio 1 configuration written")));
            const CliResult read = RunCli(QStringList{"read-config", "--port", links[i], "--keys", DevelopmentKeyFile(),
                                                      "--json"}
                                          + kCommon);
            const QJsonObject held = JsonOf(read.out);
            QCOMPARE(held[QStringLiteral("protocol")].toInt(), 3);
            QCOMPARE(held[QStringLiteral("radio_speed")].toString(), QStringLiteral("38k"));
            QCOMPARE(held[QStringLiteral("unique_id")].toString(), QStringLiteral("1.2.3.4"));
        }
    }

    // The misspelt key makes the file invalid, which has to be found before any port is used. Exit
    // code 2 marks bad input, as opposed to 1 for a failed device, and a log without an "rx "
    // entry shows that no frame reached the radio.
    void badFileSendsNothing()
    {
        SimProcess sim;
        QVERIFY(sim.ok());
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("config.json"));
        QVERIFY(WriteFile(file, R"({"format": 1, "chanel": 3})"));
        const CliResult r = RunCli(QStringList{"batch", "write-config", file, "--ports", sim.serialLink(), "--keys",
                                               DevelopmentKeyFile()}
                                   + kCommon);
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains("chanel"), r.err.constData());
        QVERIFY(!sim.log().contains(QStringLiteral("rx ")));
    }
};

// Supplies a main() with a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCliBatchConfig)
#include "test_cli_batch_config.moc"
