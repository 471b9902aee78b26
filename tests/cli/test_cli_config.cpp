// read-config, diff and write-config run as processes against the simulated
// gateway and radios, over the virtual serial port and over TCP: the values
// the simulator holds, files written and read back, and bad input refused
// with nothing sent.

#include "tests/support/cli_process.h"
#include "tests/support/sim_process.h"
#include "tests/support/test_env.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>

namespace {
// An unscoped enum converts to int by itself, so the data tables can carry it in a plain int
// column without registering a type. The tests turn it back with LinkKind(kind).
enum LinkKind { Serial, Tcp };

// The simulator with the link the test uses, and the options naming it.
struct SimLink {
    // The simulator has to be running before its link can be named, so the member is built first
    // and the body then asks it for the link. TCP port 0 lets the system choose a free port, which
    // tcpPort() reports back. The key file is added here, so a command that appends the link needs
    // no --keys of its own.
    explicit SimLink(LinkKind kind)
        : sim(kind == Tcp ? QStringList{QStringLiteral("--tcp-port"), QStringLiteral("0")} : QStringList{},
              kind == Serial)
    {
        link = kind == Serial ? QStringList{QStringLiteral("--port"), sim.serialLink()}
                              : QStringList{QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:%1").arg(sim.tcpPort())};
        link << QStringLiteral("--keys") << DevelopmentKeyFile();
    }
    SimProcess sim;
    QStringList link;
};

// Text that does not parse gives an empty object, after a warning that holds the parser's reason
// and the text itself. Without that warning a later comparison would only show a missing member.
QJsonObject jsonOf(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument d = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        qWarning("not JSON (%s): %s", qPrintable(error.errorString()), text.constData());
    return d.object();
}

// Puts the whole outcome of a run into one failure message. The two outputs are filled in by a
// single arg() call, so a sequence such as %4 inside the program's standard output is not taken
// for a place marker.
QString describe(const CliResult &r)
{
    return QStringLiteral("exit %1, finished %2\nout: %3\nerr: %4")
        .arg(r.exitCode)
        .arg(r.finished)
        .arg(QString::fromUtf8(r.out), QString::fromUtf8(r.err));
}
} // namespace

// Each test that needs a simulator starts its own, so a configuration written in one test or data
// row is gone in the next. What the tests do share is the temporary directory, where a file name
// used again simply gets new content.
class TestCliConfig : public QObject {
    Q_OBJECT

    QTemporaryDir files_;

    // Opening with WriteOnly truncates, so a name can be used again from row to row. The QFile
    // closes on return, which puts the content on disk before the CLI is started. A failure is
    // fatal because QVERIFY cannot be used in a function that returns a value.
    QString writeFile(const QString &name, const QByteArray &content)
    {
        QFile f(files_.filePath(name));
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(f.fileName()));
        f.write(content);
        return f.fileName();
    }

private slots:
    // When this function fails, Qt Test skips the test functions, so none of them runs without a
    // usable directory for its files.
    void initTestCase()
    {
        UseFreshConfigDir();
        QVERIFY(files_.isValid());
    }

    // What the simulator's radios hold from the start, as the page shows it:
    // radio n has unique ID 90.16.(32+n).(48+7n) and trim -12+5n; the
    // gateway (0) is hardware 10 at 9600 with a periodic test of 300 s.
    void readConfigValues_data()
    {
        // The lines column lists complete output lines that must be present, not the whole output.
        // The gateway's list is used over serial and over TCP, so both links have to give the same
        // values.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("radio");
        QTest::addColumn<bool>("remote");
        QTest::addColumn<QStringList>("lines");
        const QStringList gateway{"address: 0", "unique_id: 90.16.32.48", "hardware: 10-GW-TQLN",
                                  "radio_speed: 19k", "ss_flag: true", "serial_rate: 9600",
                                  "periodic_test_time: 300", "mesh_mask: 259", "xtal_tune: -19", "vbat: false"};
        const QStringList radio1{"address: 1", "unique_id: 90.16.33.55", "hardware: 5-VX204 CP/CS",
                                 "serial_rate: 9600", "gateway_sync_time: 258", "sync_level: 1", "xtal_tune: -11"};
        QTest::newRow("serial, gateway") << int(Serial) << 0 << false << gateway;
        QTest::newRow("serial, radio 1, remote") << int(Serial) << 1 << true << radio1;
        QTest::newRow("TCP, gateway") << int(Tcp) << 0 << false << gateway;
        QTest::newRow("TCP, radio 1") << int(Tcp) << 1 << false << radio1;
    }
    // Reads the configuration once as text and once as JSON. The text is checked against the
    // expected lines, then the JSON against the text, so fields the table does not list are
    // covered too.
    void readConfigValues()
    {
        QFETCH(int, kind);
        QFETCH(int, radio);
        QFETCH(bool, remote);
        QFETCH(QStringList, lines);
        SimLink s{LinkKind(kind)};
        QVERIFY2(s.sim.ok(), qPrintable(s.sim.log()));
        QStringList args = QStringList{QStringLiteral("read-config"), QStringLiteral("--id"), QString::number(radio)}
                           << s.link;
        if (remote)
            args << QStringLiteral("--remote");
        const CliResult text = RunCli(args);
        QVERIFY2(text.finished && text.exitCode == 0, qPrintable(describe(text)));
        // Dropping empty parts removes the piece after the last line break, so the size of this
        // list is the number of fields shown. The size check on the JSON below depends on that.
        const QStringList shown = QString::fromUtf8(text.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // QStringList::contains compares whole lines, so an output line "xtal_tune: -110" would
        // not pass for "xtal_tune: -11".
        for (const QString &line : lines)
            QVERIFY2(shown.contains(line), qPrintable(line + QStringLiteral(" not in:\n") + shown.join('\n')));
        // The output alone does not show which request was used. The simulator logs the command
        // number it received, 212 with --remote and 226 without.
        QVERIFY(s.sim.log().contains(QStringLiteral("command %1").arg(remote ? 212 : 226)));

        // The file holds the same fields with the same values, "format" first.
        const CliResult json = RunCli(QStringList(args) << QStringLiteral("--json"));
        QVERIFY2(json.finished && json.exitCode == 0, qPrintable(describe(json)));
        // Checked on the raw text because a parsed QJsonObject does not keep the order of members
        // in the file.
        QVERIFY2(json.out.startsWith("{\n    \"format\": 1,\n"), json.out.constData());
        const QJsonObject file = jsonOf(json.out);
        // The extra member is "format", which the text form does not print. Together with the
        // lookup of every shown key below, the equal count rules out a JSON field that the text
        // leaves out.
        QCOMPARE(file.size(), shown.size() + 1);
        for (const QString &line : shown) {
            const QString key = line.section(QStringLiteral(": "), 0, 0);
            const QJsonValue value = file.value(key);
            QVERIFY2(!value.isUndefined(), qPrintable(key));
            const QString text = value.isString() ? value.toString()
                                 : value.isBool() ? QString::fromLatin1(value.toBool() ? "true" : "false")
                                                  : QString::number(value.toInteger());
            // The human form names the hardware's model after its code.
            const QString human = line.section(QStringLiteral(": "), 1);
            // The dash is part of the comparison so that a code cannot match as a mere prefix: for
            // "10-GW-TQLN" the JSON value 10 passes and a 1 would not.
            if (key == QStringLiteral("hardware"))
                QVERIFY2(human.startsWith(text + QLatin1Char('-')), qPrintable(line));
            else
                QCOMPARE(human, text);
        }
    }

    void writeConfigRoundTrip_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("radio");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("changes");
        // Channel 7 is what the radio already holds. A file may name a field the write cannot set
        // as long as the value agrees, so it is accepted and does not appear among the expected
        // changes.
        QTest::newRow("serial, radio 2: ID, speed, bits")
            << int(Serial) << 2
            << QByteArray(R"({"format": 1, "unique_id": "1.2.3.4", "radio_speed": "50k", "vbat": true,
                             "cmd01": true, "channel": 7})")
            << QStringList{"unique_id: 90.16.34.62 -> 1.2.3.4", "radio_speed: 19k -> 50k", "vbat: false -> true",
                           "cmd01: false -> true"};
        // The address in the file is the gateway's own, 0, so it is accepted and not listed as a
        // change. Of the three fields, two are expected in the output.
        QTest::newRow("TCP, gateway: serial rate and protocol")
            << int(Tcp) << 0 << QByteArray(R"({"format": 1, "serial_rate": 115200, "protocol": 3, "address": 0})")
            << QStringList{"protocol: 1 -> 3", "serial_rate: 9600 -> 115200"};
    }
    // The write is confirmed in several ways: by the CLI's list of changes and its own read-back,
    // by the simulator's log, by a separate read-config and by diff. An error in the read-back
    // inside write-config could not hide from all of them.
    void writeConfigRoundTrip()
    {
        QFETCH(int, kind);
        QFETCH(int, radio);
        QFETCH(QByteArray, file);
        QFETCH(QStringList, changes);
        SimLink s{LinkKind(kind)};
        QVERIFY2(s.sim.ok(), qPrintable(s.sim.log()));
        const QStringList target{QStringLiteral("--id"), QString::number(radio)};
        const QString path = writeFile(QStringLiteral("write.json"), file);
        const CliResult w = RunCli(QStringList{QStringLiteral("write-config"), path} << target << s.link);
        QVERIFY2(w.finished && w.exitCode == 0, qPrintable(describe(w)));
        for (const QString &change : changes)
            QVERIFY2(w.out.contains(change.toUtf8()), qPrintable(change + QStringLiteral(" not in ") + w.out));
        QVERIFY(w.out.contains("read back: every field of the file holds"));
        QVERIFY(s.sim.log().contains(QStringLiteral("radio %1 configuration written").arg(radio)));

        // A separate read sees every field of the file.
        const CliResult r = RunCli(QStringList{QStringLiteral("read-config"), QStringLiteral("--json")} << target
                                   << s.link);
        QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
        const QJsonObject read = jsonOf(r.out);
        const QJsonObject wanted = jsonOf(file);
        // The loop runs over the file's members, so fields of the radio that the file does not
        // name are not compared. The "format" member takes part as well and matches because
        // read-config --json writes it. A key missing from the read gives an undefined value and
        // fails.
        for (auto it = wanted.begin(); it != wanted.end(); ++it)
            QCOMPARE(read.value(it.key()), it.value());
        // And diff agrees.
        const CliResult d = RunCli(QStringList{QStringLiteral("diff"), path} << target << s.link);
        QVERIFY2(d.exitCode == 0, qPrintable(describe(d)));
    }

    // The file a user edits is the radio's own read-back: every field it
    // holds goes back, the shared bytes (option bits in `network`, speed,
    // SS flag and serial rate in `target_address`) included.
    void editedReadBackWritesBack_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("radio");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value"); // null: the flag flipped
        QTest::newRow("serial, radio 2: vbat flipped") << int(Serial) << 2 << "vbat" << QJsonValue();
        QTest::newRow("serial, radio 1: cmd01 flipped") << int(Serial) << 1 << "cmd01" << QJsonValue();
        QTest::newRow("TCP, radio 2: radio speed") << int(Tcp) << 2 << "radio_speed" << QJsonValue("38k");
        QTest::newRow("serial, gateway: serial rate") << int(Serial) << 0 << "serial_rate" << QJsonValue(115200);
    }
    // Takes a radio's full read-back, changes a single field and writes the whole file back.
    // Fields the write cannot set, such as the channel, go along unchanged, and the write must
    // accept them because they still agree with the radio.
    void editedReadBackWritesBack()
    {
        QFETCH(int, kind);
        QFETCH(int, radio);
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        SimLink s{LinkKind(kind)};
        QVERIFY2(s.sim.ok(), qPrintable(s.sim.log()));
        const QStringList target{QStringLiteral("--id"), QString::number(radio)};
        const CliResult r = RunCli(QStringList{QStringLiteral("read-config"), QStringLiteral("--json")} << target
                                   << s.link);
        QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
        QJsonObject file = jsonOf(r.out);
        QVERIFY(file.contains(key));
        // For a null value the flag is inverted from what was just read, so those rows do not
        // depend on the simulator's starting state.
        file[key] = value.isNull() ? QJsonValue(!file[key].toBool()) : value;
        // Guards the table itself. If a row's value were what the radio already holds, the write
        // would have nothing to change and the checks below would fail for a misleading reason.
        QVERIFY(file[key] != jsonOf(r.out)[key]);
        // QJsonObject writes its members sorted by name, so in this file "address" and "channel"
        // come before "format". The CLI must therefore accept "format" at any position.
        const QString path = writeFile(QStringLiteral("edited.json"), QJsonDocument(file).toJson());

        const CliResult w = RunCli(QStringList{QStringLiteral("write-config"), path} << target << s.link);
        QVERIFY2(w.exitCode == 0, qPrintable(describe(w)));
        QVERIFY2(w.out.contains(key.toUtf8() + ": "), w.out.constData());
        QVERIFY2(w.out.contains("read back: every field of the file holds"), w.out.constData());
        // Run again, the radio already holds the file.
        const CliResult again = RunCli(QStringList{QStringLiteral("write-config"), path} << target << s.link);
        QVERIFY2(again.exitCode == 0 && again.out.contains("Nothing to change"), qPrintable(describe(again)));
        const CliResult d = RunCli(QStringList{QStringLiteral("diff"), path} << target << s.link);
        QVERIFY2(d.exitCode == 0, qPrintable(describe(d)));
    }

    // Writes one field the radio reports and one it does not. The "bus" field cannot be checked by
    // the read-back, so it is listed under not_reported, while "verified" stays true and "changed"
    // holds the protocol alone.
    void writeConfigReportsInJson()
    {
        SimLink s{Serial};
        QVERIFY(s.sim.ok());
        const QString path = writeFile(QStringLiteral("protocol.json"), R"({"format": 1, "protocol": 0, "bus": true})");
        const CliResult w = RunCli(QStringList{QStringLiteral("write-config"), path, QStringLiteral("--id"),
                                               QStringLiteral("1"), QStringLiteral("--json")}
                                   << s.link);
        QVERIFY2(w.exitCode == 0, qPrintable(describe(w)));
        // The whole object is compared, so an extra member in the report fails the test just as a
        // missing one does. An empty not_held list is therefore expected to be present, not left
        // out.
        const QJsonObject expected{
            {"written", true},
            {"verified", true},
            {"changed", QJsonArray{QJsonObject{{"field", "protocol"}, {"from", 1}, {"to", 0}}}},
            {"not_held", QJsonArray{}},
            {"not_reported", QJsonArray{"bus"}},
        };
        QCOMPARE(jsonOf(w.out), expected);
    }

    // The output of read-config --json is used as the file byte for byte, which also shows that it
    // is valid input for write-config. Exit code 0 says that a radio which already matches is a
    // success.
    void writeConfigWithNothingToChangeSendsNoWrite()
    {
        SimLink s{Serial};
        QVERIFY(s.sim.ok());
        const CliResult r = RunCli({QStringLiteral("read-config"), QStringLiteral("--json"), QStringLiteral("--id"),
                                    QStringLiteral("3"), QStringLiteral("--port"), s.sim.serialLink()});
        QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
        const QString path = writeFile(QStringLiteral("same.json"), r.out);
        const CliResult w = RunCli({QStringLiteral("write-config"), path, QStringLiteral("--id"), QStringLiteral("3"),
                                    QStringLiteral("--port"), s.sim.serialLink()});
        QVERIFY2(w.exitCode == 0, qPrintable(describe(w)));
        QVERIFY2(w.out.contains("Nothing to change"), w.out.constData());
        // Command 202 in the simulator's log stands for the write in these tests. Its absence
        // shows that write-config stopped after reading and comparing.
        QVERIFY(!s.sim.log().contains(QStringLiteral("command 202")));
    }

    // A field the write cannot set must already hold the file's value;
    // otherwise nothing is written and the field is named.
    void writeConfigRefusesWhatItCannotWrite_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("named");
        // The file also asks for vbat, which could be written by itself. The refusal covers the
        // whole file, so a radio is not left with half of what was wanted.
        QTest::newRow("channel (read-only)") << QByteArray(R"({"format": 1, "vbat": true, "channel": 9})")
                                             << QStringLiteral("channel (file 9, radio 7)");
        QTest::newRow("another radio's address") << QByteArray(R"({"format": 1, "address": 4, "vbat": true})")
                                                 << QStringLiteral("address (file 4, radio 1)");
        // The value 7 is within the 0..255 that the file check allows, so the file itself is valid
        // and the refusal comes at a later step, with exit code 1 instead of 2.
        QTest::newRow("a protocol the write has no code for")
            << QByteArray(R"({"format": 1, "protocol": 7})") << QStringLiteral("protocol (file 7, radio 1)");
        // Radio 1 does not report this field, so there is no value to compare with, and the
        // message says "not reported" where the other rows show the radio's number.
        QTest::newRow("the gateway's periodic test on a radio")
            << QByteArray(R"({"format": 1, "periodic_test_time": 300})")
            << QStringLiteral("periodic_test_time (file 300, radio not reported)");
    }
    // These files pass the check of their format, and only a comparison with the radio shows that
    // they cannot be written. Hence the log must hold the read, command 226, but not the write,
    // command 202.
    void writeConfigRefusesWhatItCannotWrite()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, named);
        SimLink s{Serial};
        QVERIFY(s.sim.ok());
        const QString path = writeFile(QStringLiteral("refused.json"), file);
        const CliResult w = RunCli(QStringList{QStringLiteral("write-config"), path, QStringLiteral("--id"),
                                               QStringLiteral("1")}
                                   << s.link);
        QVERIFY2(w.finished && w.exitCode == 1, qPrintable(describe(w)));
        QVERIFY2(w.err.contains(named.toUtf8()), w.err.constData());
        QVERIFY(w.err.contains("nothing written"));
        QVERIFY(s.sim.log().contains(QStringLiteral("command 226")));
        QVERIFY(!s.sim.log().contains(QStringLiteral("command 202")));
    }

    void diffNamesTheFieldsThatDiffer_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("serial") << int(Serial);
        QTest::newRow("TCP") << int(Tcp);
    }
    // Starts from radio 4's own read-back, which must compare as equal, then alters the file and
    // checks the differences in the table and in JSON. Finding a difference is reported by exit
    // code 1, so a script can tell the two outcomes apart.
    void diffNamesTheFieldsThatDiffer()
    {
        QFETCH(int, kind);
        SimLink s{LinkKind(kind)};
        QVERIFY(s.sim.ok());
        const QStringList radio4 = QStringList{QStringLiteral("--id"), QStringLiteral("4")} << s.link;
        const CliResult r = RunCli(QStringList{QStringLiteral("read-config"), QStringLiteral("--json")} << radio4);
        QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
        const QString same = writeFile(QStringLiteral("radio4.json"), r.out);
        const CliResult equal = RunCli(QStringList{QStringLiteral("diff"), same} << radio4);
        QVERIFY2(equal.finished && equal.exitCode == 0, qPrintable(describe(equal)));
        // The count leaves out "format", which describes the file and is not a field of the radio.
        QVERIFY2(equal.out.startsWith("Equal: the radio holds the 23 field(s) of the file."), equal.out.constData());

        // Two fields changed, one of the radio's not in the file at all.
        QJsonObject changed = jsonOf(r.out);
        // Inserting a key that exists replaces its value, so the number of fields stays at 23
        // until xtal_tune is removed. The comparison goes by the file's fields, so 22 are compared
        // and the missing one is not a difference.
        changed.insert(QStringLiteral("channel"), 9);
        changed.insert(QStringLiteral("unique_id"), QStringLiteral("1.2.3.4"));
        changed.remove(QStringLiteral("xtal_tune"));
        const QString other = writeFile(QStringLiteral("changed.json"), QJsonDocument(changed).toJson());
        const CliResult differ = RunCli(QStringList{QStringLiteral("diff"), other} << radio4);
        QVERIFY2(differ.finished && differ.exitCode == 1, qPrintable(describe(differ)));
        const QList<QByteArray> lines = differ.out.split('\n');
        QCOMPARE(lines.size(), 4); // header, two rows, the end of the last line
        // simplified() turns each run of spaces into one, so the column widths of the table may
        // change without breaking these checks.
        QCOMPARE(lines[0].simplified(), QByteArray("field file radio"));
        // The radio's value follows the simulator's pattern: for radio 4, 32+4 is 36 and 48+7*4 is
        // 76. The rows do not follow the file, where sorting by name puts channel before
        // unique_id.
        QCOMPARE(lines[1].simplified(), QByteArray("unique_id 1.2.3.4 90.16.36.76"));
        QCOMPARE(lines[2].simplified(), QByteArray("channel 9 7"));

        const CliResult json = RunCli(QStringList{QStringLiteral("diff"), other, QStringLiteral("--json")} << radio4);
        QCOMPARE(json.exitCode, 1);
        const QJsonObject report = jsonOf(json.out);
        // The default of true makes a report without an "equal" member fail, since a missing
        // member would otherwise read as false and pass.
        QCOMPARE(report.value(QStringLiteral("equal")).toBool(true), false);
        QCOMPARE(report.value(QStringLiteral("compared")).toInt(), 22);
        QCOMPARE(report.value(QStringLiteral("differences")).toArray().at(1).toObject(),
                 (QJsonObject{{"field", "channel"}, {"file", 9}, {"radio", 7}}));
    }

    void noReplyFailsWithOne_data()
    {
        QTest::addColumn<QString>("subcommand");
        QTest::newRow("read-config") << QStringLiteral("read-config");
        QTest::newRow("diff") << QStringLiteral("diff");
        QTest::newRow("write-config") << QStringLiteral("write-config");
    }
    // Each subcommand begins by reading the radio, so all three fail in the same way when that
    // first read gets no answer. For write-config this also means that no write is sent to a radio
    // that has not been heard.
    void noReplyFailsWithOne()
    {
        QFETCH(QString, subcommand);
        SimLink s{Serial};
        QVERIFY(s.sim.ok());
        QStringList args{subcommand};
        // read-config takes no file, while the other two need a valid one to get as far as the
        // link.
        if (subcommand != QStringLiteral("read-config"))
            args << writeFile(QStringLiteral("vbat.json"), R"({"format": 1, "vbat": true})");
        // Radio 40 is not in the simulated mesh.
        args << QStringLiteral("--id") << QStringLiteral("40") << QStringLiteral("--timeout") << QStringLiteral("400")
             << s.link;
        const CliResult r = RunCli(args);
        QVERIFY2(r.finished && r.exitCode == 1, qPrintable(describe(r)));
        QVERIFY2(r.err.contains("no reply from radio 40 within 400 ms"), r.err.constData());
        QVERIFY(!s.sim.log().contains(QStringLiteral("command 202")));
    }

    // What the user is told depends on how far the write got: nothing
    // sent, the write sent but not known to be held, or written and not
    // read back.
    void writeConfigLinkFaults_data()
    {
        QTest::addColumn<QStringList>("faults");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("framesHeard"); // by the simulator: read, write, read-back
        // The message is only the common prefix here, because nothing more specific is promised
        // for a link lost before the write. The frame count of 1 then matters: it says that the
        // failure came at the first read.
        QTest::newRow("unplugged at the first read") << QStringList{"--unplug-after", "1"} << 3
                                                     << QStringLiteral("vx204-cli: ") << 1;
        // The first frame is the read and the second is the write, so the link is lost just as the
        // write arrives. Whether it took effect is unknown, and the message sends the user to the
        // radio instead of claiming either.
        QTest::newRow("unplugged at the write")
            << QStringList{"--unplug-after", "2"} << 3
            << QStringLiteral(" after the write was sent; read the radio to see what it holds\n") << 2;
        // The link stays open here, so the write goes out and the read-back is still attempted,
        // which makes three frames. A radio that does not answer gives exit code 1, whereas a lost
        // link gives 3.
        QTest::newRow("silent after the first read")
            << QStringList{"--silent-after", "1"} << 1
            << QStringLiteral("vx204-cli: written, but the read-back failed: no reply from radio 1 within 400 ms\n")
            << 3;
    }
    void writeConfigLinkFaults()
    {
        QFETCH(QStringList, faults);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        QFETCH(int, framesHeard);
        // Started directly, because SimLink offers no way to pass fault options. For the same
        // reason the link and key options are spelled out in the command below.
        SimProcess sim(faults);
        QVERIFY2(sim.ok(), qPrintable(sim.log()));
        const QString path = writeFile(QStringLiteral("vbat.json"), R"({"format": 1, "vbat": true})");
        const CliResult r = RunCli({QStringLiteral("write-config"), path, QStringLiteral("--id"), QStringLiteral("1"),
                                    QStringLiteral("--timeout"), QStringLiteral("400"), QStringLiteral("--port"),
                                    sim.serialLink(), QStringLiteral("--keys"), DevelopmentKeyFile()});
        QVERIFY2(r.finished && r.exitCode == exitCode, qPrintable(describe(r)));
        QVERIFY2(r.err.startsWith("vx204-cli: ") && r.err.contains(message.toUtf8()), r.err.constData());
        // "the write was sent", "written, but": nothing of the sort before it went.
        QCOMPARE(r.err.contains("writ"), framesHeard > 1);
        // The simulator is a separate process, and its log may arrive a little after the CLI has
        // exited. The check is therefore repeated for a while instead of being made once.
        QTRY_COMPARE(sim.log().count(QStringLiteral("rx ")), framesHeard);
        QVERIFY(r.out.isEmpty());
    }

    // Ctrl+C ends the wait for a reply at once, and says whether the
    // write had gone out.
    void interruptEndsTheWait_data()
    {
        QTest::addColumn<QStringList>("command"); // FILE stands for a configuration file
        QTest::addColumn<QStringList>("faults");
        QTest::addColumn<QString>("waitingFor"); // in the simulator's log once the awaited frame is in
        QTest::addColumn<QString>("message");
        QTest::newRow("read-config, radio not in the mesh")
            << QStringList{"read-config", "--id", "40"} << QStringList{}
            << QStringLiteral("radio 40 is not in the mesh") << QStringLiteral("vx204-cli: interrupted\n");
        QTest::newRow("send, radio not in the mesh")
            << QStringList{"send", "E2", "00", "00", "00", "--id", "40"} << QStringList{}
            << QStringLiteral("radio 40 is not in the mesh") << QStringLiteral("vx204-cli: interrupted\n");
        // The read is answered and the write is not, so the log entry about the silence appears
        // once the write has arrived. An interrupt sent then must lead to the longer message.
        QTest::newRow("write-config, the write unanswered")
            << QStringList{"write-config", "FILE", "--id", "1"} << QStringList{"--silent-after", "1"}
            << QStringLiteral("fault: silent")
            << QStringLiteral(
                   "vx204-cli: interrupted after the write was sent; read the radio to see what it holds\n");
    }
    // Starts the CLI, waits until the simulator's log shows the frame whose reply will not come,
    // and then sends SIGINT. The exit code, the exact message and an empty standard output are
    // checked afterwards.
    void interruptEndsTheWait()
    {
        QFETCH(QStringList, command);
        QFETCH(QStringList, faults);
        QFETCH(QString, waitingFor);
        QFETCH(QString, message);
        SimProcess sim(faults);
        QVERIFY2(sim.ok(), qPrintable(sim.log()));
        // replaceInStrings works on parts of arguments too, so a command in the table must not
        // contain FILE for any other purpose. The file is written for every row, including those
        // that do not use it.
        command.replaceInStrings(QStringLiteral("FILE"),
                                 writeFile(QStringLiteral("vbat.json"), R"({"format": 1, "vbat": true})"));
        // A time-out far beyond the test's own waits: only Ctrl+C ends it.
        command << QStringLiteral("--timeout") << QStringLiteral("120000") << QStringLiteral("--port")
                << sim.serialLink() << QStringLiteral("--keys") << DevelopmentKeyFile();
        // RunCli hands back a finished result, whereas this test has to act while the program is
        // still running, so the process is managed here.
        QProcess cli;
        QSignalSpy finished(&cli, &QProcess::finished);
        cli.start(CliProgram(), CliArguments(command));
        QVERIFY(cli.waitForStarted(10000));
        // The signal must not be sent earlier: before the awaited frame is out, write-config would
        // still be reading and would rightly print the shorter message.
        QVERIFY2(sim.waitForLog(waitingFor, 30000), qPrintable(sim.log()));
        QCOMPARE(::kill(pid_t(cli.processId()), SIGINT), 0);
        // QProcess reports the end of the program while events are processed, so even an exit
        // right after the signal is still seen inside this wait.
        QVERIFY(finished.wait(30000));
        // Left to its default action, SIGINT would kill the process and QProcess would report a
        // crash. A normal exit shows that the program handled the signal and ended by itself.
        QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
        QCOMPARE(cli.exitCode(), 1);
        QCOMPARE(QString::fromUtf8(cli.readAllStandardError()), message);
        QVERIFY(cli.readAllStandardOutput().isEmpty());
    }

    // Refused before any link is opened: the simulator hears nothing.
    void badInputExitsWithTwo_data()
    {
        // The rows are set up before any simulator runs, so its link is not yet known and the
        // table holds a placeholder. A row without SIM or --tcp names no link at all, which is
        // what the second row is about.
        QTest::addColumn<QStringList>("arguments"); // "SIM" stands for the simulator's link
        QTest::addColumn<QByteArray>("file");       // written to FILE when not empty
        QTest::addColumn<QString>("message");
        const QByteArray good = R"({"format": 1, "vbat": true})";
        QTest::newRow("both --port and --tcp")
            << QStringList{"read-config", "SIM", "--tcp", "127.0.0.1:1"} << QByteArray() << "exactly one of --port";
        QTest::newRow("neither --port nor --tcp")
            << QStringList{"diff", "FILE"} << good << "exactly one of --port";
        QTest::newRow("TCP port out of range")
            << QStringList{"read-config", "--tcp", "127.0.0.1:70000"} << QByteArray() << "port 70000 is out of range";
        QTest::newRow("id 2048") << QStringList{"write-config", "FILE", "SIM", "--id", "2048"} << good << "--id";
        QTest::newRow("malformed JSON") << QStringList{"write-config", "FILE", "SIM"}
                                        << QByteArray(R"({"format": 1, "vbat": tru})") << "malformed JSON";
        QTest::newRow("unknown key named") << QStringList{"write-config", "FILE", "SIM"}
                                           << QByteArray(R"({"format": 1, "vbatt": true})")
                                           << "unknown key \"vbatt\"";
        QTest::newRow("wrong format") << QStringList{"diff", "FILE", "SIM"} << QByteArray(R"({"format": 2})")
                                      << "\"format\" is 2";
        QTest::newRow("no format") << QStringList{"diff", "FILE", "SIM"} << QByteArray(R"({"vbat": true})")
                                   << "no \"format\" member";
        // The first value past the upper limit, so a check that is off by one would let it
        // through.
        QTest::newRow("value out of range") << QStringList{"write-config", "FILE", "SIM"}
                                            << QByteArray(R"({"format": 1, "protocol": 256})")
                                            << "\"protocol\" is 256, out of range 0..255";
        // The number 1 is not taken as true: flags must be JSON booleans.
        QTest::newRow("wrong type") << QStringList{"write-config", "FILE", "SIM"}
                                    << QByteArray(R"({"format": 1, "cmd01": 1})") << "\"cmd01\" must be true or false";
        QTest::newRow("missing file") << QStringList{"diff", "/nonexistent/radio.json", "SIM"} << QByteArray()
                                      << "/nonexistent/radio.json";
        QTest::newRow("no file") << QStringList{"write-config", "SIM"} << QByteArray() << "FILE";
        QTest::newRow("request not hexadecimal") << QStringList{"send", "E2", "0G", "SIM"} << QByteArray()
                                                 << "\"0G\" is not a hexadecimal byte";
        QTest::newRow("request of an odd digit count") << QStringList{"send", "E20", "SIM"} << QByteArray()
                                                       << "odd number";
        QTest::newRow("two display bases") << QStringList{"send", "E2", "--hex", "--dec", "SIM"} << QByteArray()
                                           << "at most one of --hex, --dec and --text";
        // A single argument with 1997 bytes parted by spaces. The text is well-formed hexadecimal,
        // so the length alone must cause the refusal.
        QTest::newRow("a request too long for a frame")
            << QStringList{"send", QString(QStringLiteral("00 ")).repeated(1997), "SIM"} << QByteArray()
            << "do not fit one frame";
    }
    // Fills in the placeholders, runs the command and expects exit code 2 with a message that
    // names the problem. The simulator runs even for rows that do not address it, so its log can
    // be checked in the same way each time.
    void badInputExitsWithTwo()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, file);
        QFETCH(QString, message);
        SimLink s{Serial};
        QVERIFY(s.sim.ok());
        QStringList args;
        for (const QString &a : arguments) {
            // Whole arguments are compared, so SIM becomes two arguments, the option and the link.
            // A row that adds --tcp after it therefore names both kinds of link.
            if (a == QStringLiteral("SIM"))
                args << QStringLiteral("--port") << s.sim.serialLink();
            else if (a == QStringLiteral("FILE"))
                args << writeFile(QStringLiteral("bad.json"), file);
            else
                args << a;
        }
        const CliResult r = RunCli(args);
        QVERIFY2(r.finished && r.exitCode == 2, qPrintable(describe(r)));
        QVERIFY2(r.err.contains(message.toUtf8()), r.err.constData());
        QVERIFY(r.out.isEmpty());
        // Any command number would be caught by this word, so it rules out the read that normally
        // comes first as well as a write.
        QVERIFY2(!s.sim.log().contains(QStringLiteral("command")), qPrintable(s.sim.log()));
    }

    void unreachableLinkExitsWithThree_data()
    {
        QTest::addColumn<QStringList>("link");
        QTest::newRow("missing serial device") << QStringList{"--port", "/dev/nonexistent-vx204-adapter"};
        QTest::newRow("refused TCP connection") << QStringList{"--tcp", "CLOSED"};
    }
    // Runs all four subcommands against a link that cannot be opened. Each must exit with 3, which
    // keeps a link problem apart from bad input (2) and from a radio that does not answer (1).
    void unreachableLinkExitsWithThree()
    {
        QFETCH(QStringList, link);
        // A port that was free a moment ago: nobody listens there.
        quint16 closedPort = 0;
        {
            // The inner scope destroys the server, and so closes the port, before the CLI tries to
            // connect. With the server still listening, the connection would be accepted and not
            // refused.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            closedPort = probe.serverPort();
        }
        link.replaceInStrings(QStringLiteral("CLOSED"), QStringLiteral("127.0.0.1:%1").arg(closedPort));
        // A file with "format" alone is valid and names no field. It has to pass the file check,
        // since a bad file would end the command with 2 before the link was tried.
        const QString file = writeFile(QStringLiteral("ok.json"), R"({"format": 1})");
        for (const QStringList &command : {QStringList{"read-config"}, QStringList{"diff", file},
                                           QStringList{"write-config", file}, QStringList{"send", "E2", "00"}}) {
            const CliResult r = RunCli(QStringList(command) << link);
            QVERIFY2(r.finished && r.exitCode == 3, qPrintable(command.first() + QLatin1Char(' ') + describe(r)));
            QVERIFY2(r.err.startsWith("vx204-cli: "), r.err.constData());
        }
    }
};

// Generates main() without a GUI application. The test still needs the QCoreApplication this
// creates, since running processes and waiting for signals depend on Qt's event handling.
QTEST_GUILESS_MAIN(TestCliConfig)
#include "test_cli_config.moc"
