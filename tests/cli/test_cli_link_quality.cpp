// link-test, mesh and trace run as processes against the simulated radios
// over loopback TCP. What they print is compared with what the simulator
// answers to the same requests sent by hand (`send`), not with numbers
// written here, so these tests hold whatever the simulated mesh looks like.

#include "protocol/link_replies.h"
#include "tests/support/cli_process.h"
#include "tests/support/csv_reader.h"
#include "tests/support/sim_process.h"
#include "tests/support/test_env.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {
QString describe(const CliResult &r)
{
    // The two outputs go in through one arg() call, which fills %3 and %4 in a single pass.
    // Chained calls would scan text already inserted, so something like "%4" in the program's own
    // output could be taken for a placeholder.
    return QStringLiteral("exit %1, finished %2\nout: %3\nerr: %4")
        .arg(r.exitCode)
        .arg(r.finished)
        .arg(QString::fromUtf8(r.out), QString::fromUtf8(r.err));
}

// One line that is not a JSON object empties the whole result. A stray message on stdout therefore
// fails the caller's size check instead of being skipped unnoticed.
QList<QJsonObject> jsonLines(const QByteArray &out)
{
    QList<QJsonObject> lines;
    for (const QByteArray &line : out.split('\n')) {
        // Output that ends in a newline leaves an empty last piece after the split, which is not a
        // line.
        if (line.isEmpty())
            continue;
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
        if (error.error != QJsonParseError::NoError || !doc.isObject())
            return {};
        lines << doc.object();
    }
    return lines;
}

// The tests address columns by position in this list: 0 to 3 identify the sample, 4 to 13 are the
// measurements, and 14 says whether it was answered. Inserting or moving a column means changing
// those indexes too.
const QStringList kCsvHeader{"sequence",       "time",          "target",          "test",
                             "signal_there_dbm", "signal_back_dbm", "noise_min_dbm", "noise_median_dbm",
                             "noise_max_dbm",  "retries_there", "retries_back",    "hops_there",
                             "hops_back",      "round_trip_ms", "answered"};
// The session log's time: local, milliseconds, UTC offset.
const QRegularExpression kIsoTime(QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}([+-]\d\d:\d\d|Z)$)"));
} // namespace

// One simulator serves the whole class: initTestCase starts it and cleanupTestCase ends it. The
// tests run the command-line tool as separate processes that connect to it, so they share the
// simulated mesh but no state of the tool's own process. Where an expected answer is needed,
// askByHand fetches it first and the command under test is then held against it.
class TestCliLinkQuality : public QObject {
    Q_OBJECT

    std::unique_ptr<SimProcess> sim;
    // Shared by the tests that write CSV files, so each file needs its own name: the data rows use
    // the test's name, as in rssi.csv, and the silent radio uses silent.csv.
    QTemporaryDir dir;

    // Call this only after initTestCase has created the simulator. The port is read back from the
    // running process, because it was asked for as 0 and is not known beforehand.
    QStringList linkArguments() const
    {
        return {QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:%1").arg(sim->tcpPort()), QStringLiteral("--keys"),
                DevelopmentKeyFile()};
    }
    // The simulator's own reply to `request` from radio `id`, through `send`.
    QByteArray askByHand(int id, const QByteArray &request)
    {
        QStringList arguments{QStringLiteral("send")};
        // The bytes are passed to `send` as hexadecimal words. The cast to uint8_t matters where
        // char is signed: byte 210 must become "d2", while a plain char would be widened as a
        // negative number.
        for (char byte : request)
            arguments << QString::number(uint8_t(byte), 16);
        arguments << QStringLiteral("--id") << QString::number(id) << QStringLiteral("--json") << linkArguments();
        const CliResult r = RunCli(arguments);
        // A failed run gives an empty array. Callers check for that before parsing, so a failed
        // request is not mistaken for a radio with no neighbours or no route.
        if (r.exitCode != 0)
            return {};
        const QJsonObject reply = QJsonDocument::fromJson(r.out).object();
        return QByteArray::fromHex(reply.value(QStringLiteral("bytes")).toString().toLatin1());
    }

private slots:
    void initTestCase()
    {
        UseFreshConfigDir();
        sim = std::make_unique<SimProcess>(QStringList{QStringLiteral("--tcp-port"), QStringLiteral("0")}, false);
        // When this check fails, Qt Test runs none of the test functions, so they may rely on a
        // simulator that is up.
        QVERIFY2(sim->ok(), qPrintable(sim->log()));
    }
    void cleanupTestCase() { sim.reset(); }

    // Every sample is a CSV row (read back strictly) and a JSON line, the
    // two agree field by field, and each test fills exactly its columns.
    void linkTestCsvAndJsonAgree_data()
    {
        QTest::addColumn<QString>("test");
        // The first name in the list has a second use: it is the level whose minimum and maximum
        // are compared with the summary. It must therefore be one of the _dbm columns.
        QTest::addColumn<QStringList>("filled"); // the measurement columns that hold a value
        QTest::newRow("rssi") << "rssi" << QStringList{"signal_there_dbm", "signal_back_dbm"};
        QTest::newRow("retry-rssi") << "retry-rssi"
                                    << QStringList{"signal_there_dbm", "signal_back_dbm", "retries_there",
                                                   "retries_back", "hops_there", "hops_back", "round_trip_ms"};
        QTest::newRow("remote-rssi") << "remote-rssi" << QStringList{"signal_there_dbm", "signal_back_dbm"};
        QTest::newRow("noise") << "noise" << QStringList{"noise_min_dbm", "noise_median_dbm", "noise_max_dbm"};
    }
    void linkTestCsvAndJsonAgree()
    {
        QFETCH(QString, test);
        QFETCH(QStringList, filled);
        const QString csvPath = dir.filePath(test + QStringLiteral(".csv"));
        const CliResult r = RunCli(QStringList{"link-test", "--id", "2", "--test", test, "--count", "4", "--interval",
                                               "0", "--csv", csvPath, "--json"}
                                   + linkArguments());
        QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
        const QList<QJsonObject> lines = jsonLines(r.out);
        // Four samples and the closing summary make five JSON lines. The CSV also has five rows,
        // but there the extra one is the header at the top, so JSON line i belongs to CSV row i +
        // 1.
        QCOMPARE(lines.size(), 5);
        QFile file(csvPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const auto rows = ReadCsv(file.readAll());
        QVERIFY(rows);
        QCOMPARE(rows->size(), 5);
        QCOMPARE(rows->at(0), kCsvHeader);
        for (int i = 0; i < 4; ++i) {
            const QStringList &row = rows->at(i + 1);
            const QJsonObject &json = lines.at(i);
            QCOMPARE(json.value("event").toString(), QStringLiteral("sample"));
            QCOMPARE(row.at(0), QString::number(i + 1));
            QCOMPARE(json.value("sequence").toInt(), i + 1);
            QVERIFY2(kIsoTime.match(row.at(1)).hasMatch(), qPrintable(row.at(1)));
            QCOMPARE(json.value("time").toString(), row.at(1));
            QCOMPARE(row.at(2), QStringLiteral("2"));
            QCOMPARE(row.at(3), test);
            QCOMPARE(row.at(14), QStringLiteral("true"));
            for (int column = 4; column < 14; ++column) {
                const QString name = kCsvHeader.at(column);
                // Comparing the two booleans checks both directions: a column the test should fill
                // must not be empty, and a column it does not measure must not hold a value. A
                // noise test with a value under retries_there fails here.
                QCOMPARE(!row.at(column).isEmpty(), filled.contains(name));
                QCOMPARE(json.contains(name), filled.contains(name));
                // An unmeasured field has to be left out of the JSON. Its value is read only when
                // the key exists, since toInt() on a missing key gives 0, which looks like a real
                // reading.
                if (json.contains(name))
                    QCOMPARE(QString::number(json.value(name).toInt()), row.at(column));
                if (name.endsWith(QLatin1String("_dbm")) && !row.at(column).isEmpty())
                    QVERIFY(row.at(column).toInt() <= 0 && row.at(column).toInt() >= -255);
            }
        }
        const QJsonObject summary = lines.last();
        QCOMPARE(summary.value("event").toString(), QStringLiteral("summary"));
        QCOMPARE(summary.value("sent").toInt(), 4);
        QCOMPARE(summary.value("answered").toInt(), 4);
        QCOMPARE(summary.value("loss_percent").toDouble(), 0.0);
        QCOMPARE(summary.value("exit_status").toInt(), 0);
        // The summary's extremes are those of the samples.
        const QString level = filled.first();
        // The starting values lie at or beyond the ends of the range checked above, 0 down to
        // -255, so the first sample replaces them or equals them. With samples of -80, -75, -78
        // and -80, low ends at -80 and high at -75.
        int low = 0, high = -1000;
        for (int i = 0; i < 4; ++i) {
            low = std::min(low, lines.at(i).value(level).toInt());
            high = std::max(high, lines.at(i).value(level).toInt());
        }
        const QJsonObject stats = summary.value("levels").toObject().value(level).toObject();
        QCOMPARE(stats.value("min").toInt(), low);
        QCOMPARE(stats.value("max").toInt(), high);
        QCOMPARE(stats.value("count").toInt(), 4);
    }

    // A radio that is not there: every sample is a row with answered false
    // and nothing measured, the summary counts them lost, exit 1.
    void silentRadioIsLostNotDropped()
    {
        const QString csvPath = dir.filePath(QStringLiteral("silent.csv"));
        // The short timeout bounds the wait, as three samples have to run out of time. No --json
        // is given, so the text summary and the messages for the samples can be checked below.
        const CliResult r = RunCli(QStringList{"link-test", "--id", "40", "--test", "rssi", "--count", "3",
                                               "--interval", "0", "--timeout", "200", "--csv", csvPath}
                                   + linkArguments());
        QVERIFY2(r.exitCode == 1, qPrintable(describe(r)));
        QFile file(csvPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const auto rows = ReadCsv(file.readAll());
        QVERIFY(rows);
        // The header and three rows: an unanswered sample still takes its place in the file and
        // its sequence number.
        QCOMPARE(rows->size(), 4);
        for (int i = 1; i <= 3; ++i) {
            QCOMPARE(rows->at(i).at(0), QString::number(i));
            QCOMPARE(rows->at(i).at(14), QStringLiteral("false"));
            for (int column = 4; column < 14; ++column)
                QVERIFY(rows->at(i).at(column).isEmpty());
        }
        QVERIFY2(r.out.contains("3 sent, 0 answered, 3 lost (100.0 %)"), qPrintable(describe(r)));
        QCOMPARE(r.out.count("no reply within 200 ms"), 3);
        // The whole of stderr is compared, so any additional warning fails the test. The message
        // for each sample belongs on stdout, where it is counted just above.
        QCOMPARE(QString::fromUtf8(r.err), QStringLiteral("vx204-cli: 3 of 3 samples unanswered\n"));
    }

    // Ctrl+C mid-run ends it with the summary of the samples taken, exit 1.
    void interruptGivesTheSummary_data()
    {
        QTest::addColumn<bool>("json");
        QTest::newRow("text") << false;
        QTest::newRow("JSON lines") << true;
    }
    void interruptGivesTheSummary()
    {
        QFETCH(bool, json);
        // With a count of 0 the run is not expected to end by itself, so the signal below is what
        // finishes it.
        QStringList arguments = QStringList{"link-test", "--id", "1", "--test", "rssi", "--count", "0",
                                            "--interval", "20"}
                                + linkArguments();
        if (json)
            arguments << QStringLiteral("--json");
        QProcess cli;
        QByteArray out;
        // The output has to be gathered while the process runs, because the wait for three samples
        // looks at `out`. The signal is delivered by the event loop, which
        // QTRY_VERIFY_WITH_TIMEOUT and finished.wait() keep turning.
        connect(&cli, &QProcess::readyReadStandardOutput, this, [&] { out += cli.readAllStandardOutput(); });
        // Created before the process starts, so its end is recorded even if it comes earlier than
        // expected.
        QSignalSpy finished(&cli, &QProcess::finished);
        cli.start(CliProgram(), CliArguments(arguments));
        QVERIFY(cli.waitForStarted(10000));
        // Three samples in, whatever the pace.
        QTRY_VERIFY_WITH_TIMEOUT(out.count("sample") >= 3, 30000);
        QCOMPARE(::kill(pid_t(cli.processId()), SIGINT), 0);
        QVERIFY(finished.wait(30000));
        // Takes whatever arrived after the last readyRead was handled. The summary is the last
        // thing printed and would be the first to be missed.
        out += cli.readAllStandardOutput();
        // NormalExit shows that the program caught SIGINT and returned by itself. A process killed
        // by the signal would report CrashExit and have no meaningful exit code.
        QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
        QCOMPARE(cli.exitCode(), 1);
        QCOMPARE(QString::fromUtf8(cli.readAllStandardError()),
                 json ? QString() : QStringLiteral("vx204-cli: interrupted\n"));
        if (json) {
            const QList<QJsonObject> lines = jsonLines(out);
            QVERIFY(lines.size() >= 4);
            const QJsonObject summary = lines.last();
            QCOMPARE(summary.value("event").toString(), QStringLiteral("summary"));
            QCOMPARE(summary.value("interrupted").toBool(), true);
            QCOMPARE(summary.value("exit_status").toInt(), 1);
            QCOMPARE(summary.value("error").toString(), QStringLiteral("interrupted"));
            // All lines but the last are samples, so a run that printed 7 lines must report 6
            // sent. This also catches a sample that was sent but never printed when the signal
            // came.
            QCOMPARE(summary.value("sent").toInt(), lines.size() - 1);
        } else {
            const qsizetype samples = out.count(": there ");
            QVERIFY(samples >= 3);
            // The placeholder %1 stands twice in the pattern and one arg() fills both. Five
            // printed samples must give "5 sent, 5 answered", so a request cut off by the signal
            // may not be counted as sent.
            QVERIFY2(out.contains(QStringLiteral("radio 1, rssi: %1 sent, %1 answered").arg(samples).toUtf8()),
                     out.constData());
            QVERIFY(out.contains("signal there (dBm)"));
        }
    }

    // The links are exactly those the radios' own neighbour lists give,
    // the way back judged from the other radio's list, and the radio that
    // does not answer is named.
    void meshListsWhatTheRadiosAnswer()
    {
        const QList<int> asked{0, 1, 2, 3};
        QMap<int, NeighbourListReply> lists;
        for (int id : asked) {
            const QByteArray block = askByHand(id, NeighbourListRequest());
            QVERIFY(!block.isEmpty());
            lists.insert(id, ParseNeighbourListReply(reinterpret_cast<const uint8_t *>(block.constData()),
                                                     int(block.size())));
        }
        // Tells whether `neighbour` is in the list of `radio`, that is, whether `radio` hears it.
        // Call it only for radios that were asked: operator[] on a QMap inserts a missing key, and
        // the radio would then pass the contains() test below as if it had answered.
        const auto lists_ = [&lists](int radio, int neighbour) {
            for (const NeighbourSlot &slot : lists[radio].neighbours())
                if (slot.address == neighbour)
                    return true;
            return false;
        };
        QSet<QString> expected;
        for (int to : asked)
            for (const NeighbourSlot &slot : lists[to].neighbours()) {
                // An entry in the list of `to` means that `to` hears that address, so the link
                // runs from the slot's address to `to`. If radio 2 lists 3 and radio 3 lists 2,
                // the result is "3>2 two-way"; if 3 does not list 2, it is "3>2 one-way". An
                // address outside the asked radios has no list to consult and stays "unknown". The
                // contains() test must come first, as it keeps lists_ away from missing keys.
                const QString direction = !lists.contains(slot.address) ? QStringLiteral("unknown")
                                          : lists_(slot.address, to)     ? QStringLiteral("two-way")
                                                                         : QStringLiteral("one-way");
                expected << QStringLiteral("%1>%2 %3").arg(slot.address).arg(to).arg(direction);
            }

        // Radio 40 is the one that does not answer. It turns the exit status to 1, yet the report
        // must still carry the links learned from the other four.
        const CliResult r = RunCli(QStringList{"mesh", "--ids", "0-3,40", "--timeout", "300", "--json"}
                                   + linkArguments());
        QVERIFY2(r.exitCode == 1, qPrintable(describe(r)));
        const QJsonObject report = QJsonDocument::fromJson(r.out).object();
        QCOMPARE(report.value("answered").toArray(), (QJsonArray{0, 1, 2, 3}));
        QCOMPARE(report.value("not_answering").toArray(), QJsonArray{40});
        QCOMPARE(report.value("error").toString(), QStringLiteral("no_reply"));
        // Sets are compared because the order in which links are printed is not part of what is
        // tested. Direction is part of each string, so a link with the wrong direction shows up as
        // a difference.
        QSet<QString> got;
        for (const QJsonValue &v : report.value("links").toArray()) {
            const QJsonObject link = v.toObject();
            got << QStringLiteral("%1>%2 %3")
                       .arg(link.value("from").toInt())
                       .arg(link.value("to").toInt())
                       .arg(link.value("direction").toString());
            QVERIFY(link.value("level_dbm").toInt() <= 0);
        }
        QCOMPARE(got, expected);
    }

    // --dot is a graph Graphviz draws: dot reads it without a complaint,
    // with a node for the radio that did not answer.
    void meshDotIsDrawnByGraphviz()
    {
        const CliResult r = RunCli(QStringList{"mesh", "--ids", "1,2,40", "--timeout", "300", "--dot"}
                                   + linkArguments());
        QVERIFY2(r.exitCode == 1, qPrintable(describe(r)));
        QVERIFY(r.out.startsWith("digraph mesh {"));
        QVERIFY(r.out.contains("\"40\" [style=filled"));
        QVERIFY(r.out.contains("style=dotted")); // radios heard but not asked
        QProcess dot;
        // Without a file name dot reads the graph from its standard input, so the tool's output is
        // piped in unchanged.
        dot.start(QStringLiteral("dot"), {QStringLiteral("-Tsvg")});
        QVERIFY2(dot.waitForStarted(10000), "dot (graphviz, scripts/install-deps.sh) is needed");
        dot.write(r.out);
        // Closing the channel gives dot its end of input. Without it dot would go on waiting for
        // more and the wait below would time out.
        dot.closeWriteChannel();
        QVERIFY(dot.waitForFinished(30000));
        // Graphviz can print a warning and still exit with 0, so stderr has to be empty as well as
        // the status good.
        QCOMPARE(QString::fromUtf8(dot.readAllStandardError()), QString());
        QCOMPARE(dot.exitCode(), 0);
        const QByteArray svg = dot.readAllStandardOutput();
        QVERIFY(svg.contains("<svg"));
        // Graphviz puts the name of each node into a title element of the SVG, which shows that 40
        // was drawn as a node and not only mentioned in the input.
        QVERIFY(svg.contains("<title>40</title>"));
    }

    // trace prints the hops the radio's own 210 reply names, in order.
    void traceMatchesTheRadiosAnswer_data()
    {
        QTest::addColumn<int>("id");
        QTest::newRow("the gateway") << 0;
        QTest::newRow("radio 3") << 3;
        QTest::newRow("radio 4") << 4;
    }
    void traceMatchesTheRadiosAnswer()
    {
        QFETCH(int, id);
        const QByteArray block = askByHand(id, TraceRequest());
        QVERIFY(!block.isEmpty());
        const TraceReply route = ParseTraceReply(reinterpret_cast<const uint8_t *>(block.constData()), int(block.size()));
        QJsonArray expected;
        QStringList words;
        // The same hops are kept in two forms, numbers for the JSON array and words for the text
        // line, so both outputs are held to one reply.
        for (uint16_t hop : route.hops) {
            expected.append(hop);
            words << QString::number(hop);
        }
        const CliResult json = RunCli(QStringList{"trace", "--id", QString::number(id), "--json"} + linkArguments());
        QVERIFY2(json.exitCode == 0, qPrintable(describe(json)));
        QCOMPARE(QJsonDocument::fromJson(json.out).object().value("hops").toArray(), expected);
        const CliResult text = RunCli(QStringList{"trace", "--id", QString::number(id)} + linkArguments());
        QVERIFY2(text.exitCode == 0, qPrintable(describe(text)));
        // The text is decoded as UTF-8 because of the arrow between hops. Hops 0, 1 and 3 must
        // print as "route to radio 3: 0 → 1 → 3" with one newline and nothing else.
        QCOMPARE(QString::fromUtf8(text.out),
                 QStringLiteral("route to radio %1: %2\n").arg(id).arg(words.join(QStringLiteral(" → "))));
    }

    void traceOfASilentRadioFails()
    {
        const CliResult r = RunCli(QStringList{"trace", "--id", "40", "--timeout", "200"} + linkArguments());
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(QString::fromUtf8(r.err), QStringLiteral("vx204-cli: no reply from radio 40 within 200 ms\n"));
    }

    // A list that cannot be read is refused by name before anything is sent.
    void badInputIsRefused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // Only a part of the output has to match. Messages with quotation marks are looked for in
        // plain text; inside a JSON string those marks would be escaped and the search would miss
        // them.
        QTest::addColumn<QString>("message");
        QTest::newRow("backwards range") << QStringList{"mesh", "--ids", "5-3"} << "--ids: \"5-3\" runs backwards";
        QTest::newRow("empty item") << QStringList{"mesh", "--ids", "1,,2"}
                                    << "--ids: \"\" is neither an address nor a range A-B";
        // The start of the range is valid and only its end is too high, so both ends have to be
        // checked.
        QTest::newRow("beyond 2047") << QStringList{"mesh", "--ids", "2000-2048"}
                                     << "--ids: \"2000-2048\" is out of range 0..2047";
        // Radio 3 is repeated through a range, not as the same item twice, so duplicates must be
        // looked for after ranges are expanded.
        QTest::newRow("listed twice") << QStringList{"mesh", "--ids", "1-4,3"} << "--ids: radio 3 is listed twice";
        QTest::newRow("a word") << QStringList{"mesh", "--ids", "all"}
                                << "--ids: \"all\" is neither an address nor a range A-B";
        QTest::newRow("both --json and --dot") << QStringList{"mesh", "--ids", "1", "--json", "--dot"}
                                               << "at most one of --json and --dot";
        QTest::newRow("unknown test") << QStringList{"link-test", "--test", "snr"} << "--test";
        QTest::newRow("negative count") << QStringList{"link-test", "--test", "rssi", "--count", "-1"} << "--count";
    }
    void badInputIsRefused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const CliResult r = RunCli(arguments + linkArguments());
        // Status 2 sets a refused command line apart from status 1, which the tests above expect
        // when a radio does not answer or the run is interrupted.
        QVERIFY2(r.exitCode == 2, qPrintable(describe(r)));
        // With --json the refusal is the JSON object on stdout.
        QVERIFY2(QString::fromUtf8(r.err + r.out).contains(message), qPrintable(describe(r)));
    }
};

// The guiless main creates a QCoreApplication, so no display is needed. The .moc include after it
// is required because the Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestCliLinkQuality)
#include "test_cli_link_quality.moc"
