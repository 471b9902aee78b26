// How vx204-cli fails, for a person and for a script: one line on stderr
// naming the device actually opened and the real cause, or with --json one
// object on stdout with a stable "error" code, the message and the exit
// status. The same failure gives the same code whichever way it is asked.

#include "tests/firmware/hex_test_support.h"
#include "tests/support/cli_process.h"
#include "tests/support/pty_pair.h"
#include "tests/support/sim_process.h"
#include "tests/support/test_env.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRandomGenerator>
#include <QSerialPort>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <sys/stat.h>

// Each test method starts the real command as a child process and judges it only from outside:
// exit status, stderr, stdout and the log of a simulated radio. Rows hold placeholders such as
// %sim, because device links and temporary paths exist only once a row runs; the method makes
// them, fills them in and adds the development key file where the row names none. Two rules recur:
// a failure is one short line on stderr, and a refused input leaves no "rx " entry in the
// simulator's log. The last test applies both to randomly damaged configuration files.
class TestCliErrors : public QObject {
    Q_OBJECT

    QTemporaryDir files_;

    // Files land in the directory shared by the whole class, and a second write under the same
    // name truncates the first, which the mutation loop relies on when it reuses one name for 300
    // rounds. The QFile closes on return, so the bytes are on disk before a command is started on
    // them.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = files_.filePath(name);
        QFile file(path);
        // QVERIFY cannot be used here: it leaves the function with a bare return, and this one
        // must return a path. qFatal ends the whole run instead.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

private slots:
    void initTestCase();
    // Qt Test pairs the slots by name: the _data slot fills a table once, then the slot without
    // the suffix runs once for each row, with its locals built anew.
    void failureNamesItsCause_data();
    void failureNamesItsCause();
    void hostileFilesAreRefusedUnread_data();
    void hostileFilesAreRefusedUnread();
    void portsFileIsReadAsWritten_data();
    void mutatedConfigurationFiles();
    void portsFileIsReadAsWritten();
};

void TestCliErrors::initTestCase()
{
    UseFreshConfigDir();
}

void TestCliErrors::failureNamesItsCause_data()
{
    QTest::addColumn<QStringList>("arguments"); // %sim, %held, %closed, %file, %hex replaced (no temporary path holds a %)
    // The rows use 3 when the link cannot be opened, 2 when the command line or a file is at
    // fault, and 1 when the link works but the radio stays silent.
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message"); // the stderr line after "vx204-cli: "; %1 the device
    QTest::addColumn<QString>("code");

    QTest::newRow("no such device, by path")
        << QStringList{"read-config", "--port", "/dev/nonexistent-vx204"} << 3
        << "/dev/nonexistent-vx204: no such serial port" << "no_such_port";
    // The short name a user types is the device under /dev that opens.
    QTest::newRow("no such device, by short name")
        << QStringList{"program", "%hex", "--port", "nonexistent-vx204"} << 3
        << "/dev/nonexistent-vx204: no such serial port" << "no_such_port";
    // The text stops at the opening parenthesis because the test does not fix what follows it. The
    // check on stderr is a prefix match, so a row may end wherever the predictable part ends.
    QTest::newRow("port held by another program")
        << QStringList{"read-config", "--port", "%held"} << 3
        << "%held: port busy: held by another program (" << "port_busy";
    QTest::newRow("connection refused")
        << QStringList{"send", "E2", "00", "--tcp", "%closed"} << 3 << "%closed: " << "link_unavailable";
    QTest::newRow("key file not there")
        << QStringList{"read-config", "--port", "%sim", "--keys", "/nonexistent/keys.ini"} << 2
        << "key file not found: /nonexistent/keys.ini" << "file_not_found";
    QTest::newRow("firmware fails its checks")
        << QStringList{"program", "%file", "--port", "%sim"} << 2
        << "%file: " + PaneText(QStringLiteral("Linha 1: Não começa com ':'")) << "file_invalid";
    // The simulator is running and its port opens, so the failure can only come from the silence
    // of id 40. The short timeout keeps the row quick.
    QTest::newRow("radio that does not answer")
        << QStringList{"send", "E2", "00", "--port", "%sim", "--id", "40", "--timeout", "300"} << 1
        << "no reply from radio 40" << "no_reply";
    QTest::newRow("bad command line")
        << QStringList{"read-config", "--port", "%sim", "--id", "5000"} << 2 << "--id" << "usage";
}

void TestCliErrors::failureNamesItsCause()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, message);
    QFETCH(QString, code);

    SimProcess sim;
    QVERIFY2(sim.ok(), qPrintable(sim.log()));
    PtyPair held;
    QVERIFY(held.ok());
    // Another program (this test) has the port open, as a second window
    // or a terminal program would.
    QSerialPort holder(held.toolSide());
    QVERIFY2(holder.open(QIODevice::ReadWrite), qPrintable(holder.errorString()));
    // Listening on port 0 lets the system pick a free port. The probe closes at the end of the
    // block, so a later connection to that number finds no listener and is refused.
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    const QString closed = QStringLiteral("127.0.0.1:%1").arg(closedPort);
    const QString text = writeFile(QStringLiteral("notes.hex"), "release notes\nversion 7\n");
    QTemporaryDir dir;
    QByteArray image;
    // The row that programs a missing device needs a well-formed build, so that the port and not
    // the file is the cause reported.
    const QString hex = WriteObjcopyBuild(dir.path(), 4, 1, &image);
    QVERIFY(!hex.isEmpty());
    const auto fill = [&](QString s) {
        return s.replace(QLatin1String("%sim"), sim.serialLink())
            .replace(QLatin1String("%held"), held.toolSide())
            .replace(QLatin1String("%closed"), closed)
            .replace(QLatin1String("%file"), text)
            .replace(QLatin1String("%hex"), hex);
    };
    for (QString &a : arguments)
        a = fill(a);
    message = fill(message);
    // A row with its own --keys keeps it, since there the key file is what is being tested. Adding
    // a second one would change the failure.
    if (!arguments.contains(QStringLiteral("--keys")))
        arguments << "--keys" << DevelopmentKeyFile();

    const CliResult person = RunCli(arguments);
    QVERIFY(person.finished);
    QVERIFY2(person.exitCode == status, person.err.constData());
    const QString line = QString::fromUtf8(person.err);
    // The prefix must come directly before the expected text, so a device named wrongly, or a
    // cause placed ahead of the device, fails here.
    QVERIFY2(line.startsWith(QStringLiteral("vx204-cli: ") + message), person.err.constData());
    // One newline, and that at the end: a second line of explanation fails, and so does a line
    // left unfinished.
    QVERIFY2(line.count(QLatin1Char('\n')) == 1 && line.endsWith(QLatin1Char('\n')), person.err.constData());

    // The operator appends to arguments itself. That does no harm because the plain run is over
    // and the later test on the first argument still sees the subcommand.
    const CliResult script = RunCli(arguments << "--json");
    QVERIFY(script.finished);
    QCOMPARE(script.exitCode, status);
    // With --json the failure is told on stdout only, so a script need not read two streams.
    QVERIFY2(script.err.isEmpty(), script.err.constData());
    // One object; `program` reports in JSON lines, its result last.
    const QList<QByteArray> lines = script.out.trimmed().split('\n');
    if (arguments.first() != QLatin1String("program"))
        QCOMPARE(lines.size(), 1);
    QJsonParseError error;
    const QJsonObject report = QJsonDocument::fromJson(lines.constLast(), &error).object();
    QVERIFY2(error.error == QJsonParseError::NoError, script.out.constData());
    QCOMPARE(report[QStringLiteral("error")].toString(), code);
    QCOMPARE(report[QStringLiteral("exit_status")].toInt(), status);
    // The device may stand in a field of its own.
    QString said = report[QStringLiteral("message")].toString();
    const QString device = report[QStringLiteral("device")].toString();
    // Both layouts are brought to one form before comparing. A device field "/dev/x" with the
    // message "no such serial port" becomes "/dev/x: no such serial port", while a message that
    // already starts with the device is left alone.
    if (!device.isEmpty() && !said.startsWith(device))
        said = device + QStringLiteral(": ") + said;
    // Only the part before the first parenthesis is required, so "port busy: held by another
    // program (" is compared up to "program ". A message without a parenthesis is compared whole.
    QVERIFY2(said.contains(message.section(QLatin1Char('('), 0, 0)), script.out.constData());
}

// Files that are no files, or say too much: refused by name before the
// link opens, in one short printable line.
void TestCliErrors::hostileFilesAreRefusedUnread_data()
{
    QTest::addColumn<QStringList>("arguments"); // %fifo, %big, %dup, %esc, %term, %keys, %sim replaced
    QTest::addColumn<QString>("message");
    QTest::newRow("diff /dev/zero") << QStringList{"diff", "/dev/zero", "--port", "%sim"}
                                    << "/dev/zero: not a regular file";
    QTest::newRow("write-config of a pipe") << QStringList{"write-config", "%fifo", "--port", "%sim"}
                                            << "%fifo: not a regular file";
    // The size is the one the test makes below: 200 << 20 is 200 times 1048576, which is 209715200
    // bytes.
    QTest::newRow("a configuration file of 200 MB") << QStringList{"diff", "%big", "--port", "%sim"}
                                                    << "%big: too large (209715200 bytes; at most 1 MB)";
    QTest::newRow("a key given twice") << QStringList{"write-config", "%dup", "--port", "%sim"}
                                       << R"(key "cmd01" given twice)";
    QTest::newRow("an escape JSON has not") << QStringList{"write-config", "%esc", "--port", "%sim"}
                                            << R"(invalid escape \e)";
    QTest::newRow("a key that would retitle the terminal")
        << QStringList{"write-config", "%term", "--port", "%sim"} << R"(unknown key "\u001b]0;pwned\u0007")";
    QTest::newRow("a key word with a digit missing")
        << QStringList{"read-config", "--port", "%sim", "--keys", "%keys"}
        << "key file %keys: FirmwareKeyWord: one word of 8 hexadecimal digits";
    QTest::newRow("a key file that is a pipe") << QStringList{"read-config", "--port", "%sim", "--keys", "%fifo"}
                                               << "%fifo: not a regular file";
    QTest::newRow("firmware that is a pipe") << QStringList{"program", "%fifo", "--port", "%sim"}
                                             << "%fifo: not a regular file";
    QTest::newRow("a ports file that is a pipe")
        << QStringList{"batch", "read-config", "--ports-file", "%fifo"} << "--ports-file %fifo: not a regular file";
}

void TestCliErrors::hostileFilesAreRefusedUnread()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    SimProcess sim;
    QVERIFY2(sim.ok(), qPrintable(sim.log()));
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    // Opening a pipe for reading normally blocks until a writer appears, and none ever does here.
    // A command that opens the file before looking at its type would hang, which the time limit
    // below turns into a failure.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString big = dir.filePath(QStringLiteral("big.json"));
    {
        QFile f(big);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.resize(200 << 20)); // sparse: nothing is written
    }
    const QString dup = writeFile(QStringLiteral("dup.json"), R"({"format":1,"cmd01":true,"cmd01":false})");
    const QString esc = writeFile(QStringLiteral("esc.json"), R"({"format":1,"addr\ess":3})");
    const QString term = writeFile(QStringLiteral("term.json"), "{\"format\":1,\"\\u001b]0;pwned\\u0007\":1}");
    QByteArray keyText = ReadFile(DevelopmentKeyFile());
    // "FirmwareKeyWord=0x" is 18 characters long, so the position is that of the first digit after
    // the prefix, and removing one character there leaves the word a digit short.
    const qsizetype at = keyText.indexOf("FirmwareKeyWord=0x") + 18;
    keyText.remove(at, 1); // one digit lost in copying
    const QString keys = writeFile(QStringLiteral("keys.ini"), keyText);
    const auto fill = [&](QString s) {
        return s.replace(QLatin1String("%fifo"), fifo)
            .replace(QLatin1String("%big"), big)
            .replace(QLatin1String("%dup"), dup)
            .replace(QLatin1String("%esc"), esc)
            .replace(QLatin1String("%term"), term)
            .replace(QLatin1String("%keys"), keys)
            .replace(QLatin1String("%sim"), sim.serialLink());
    };
    for (QString &a : arguments)
        a = fill(a);
    if (!arguments.contains(QStringLiteral("--keys")))
        arguments << "--keys" << DevelopmentKeyFile();

    const CliResult r = RunCli(arguments, 20000);
    QVERIFY2(r.finished, "the command hung on the file");
    QCOMPARE(r.exitCode, 2);
    // The text may stand anywhere in the line, because some rows give only the cause and not the
    // file name before it.
    QVERIFY2(QString::fromUtf8(r.err).contains(fill(message)), r.err.constData());
    QVERIFY2(r.err.count('\n') == 1 && r.err.size() < 600, r.err.left(600).constData());
    // Escape and bell are the raw bytes that would make a terminal act on the text instead of
    // showing it.
    QVERIFY2(!r.err.contains('\x1b') && !r.err.contains('\x07'), r.err.constData());
    // The message may name the entry at fault but must not quote the key: the slice starts 18
    // characters before the digits, at the entry's name, and runs on into the digits.
    QVERIFY(!keyText.isEmpty() && !r.err.contains(keyText.mid(at - 18, 26)));
    QVERIFY(!sim.log().contains(QStringLiteral("rx ")));
}

// A ports file written by hand: comments after a device, and a device
// given twice (by two names) is refused before anything is opened.
void TestCliErrors::portsFileIsReadAsWritten_data()
{
    QTest::addColumn<QByteArray>("ports"); // %sim replaced
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    // This row also has a line that is only a comment and an empty line, neither of which may
    // count as a device. Its message is empty, and every string contains the empty string, so the
    // status is what decides.
    QTest::newRow("comment after a device")
        << QByteArray("# bench 3\n%sim   # the simulator\n\n") << 0 << QString();
    QTest::newRow("the same device twice")
        << QByteArray("%sim\n%sim # again\n") << 2 << QStringLiteral("is named twice in the device list");
    QTest::newRow("the same device by a link and its target")
        << QByteArray("%sim\n%target\n") << 2 << QStringLiteral("are the same device");
}

void TestCliErrors::portsFileIsReadAsWritten()
{
    QFETCH(QByteArray, ports);
    QFETCH(int, status);
    QFETCH(QString, message);
    SimProcess sim;
    QVERIFY2(sim.ok(), qPrintable(sim.log()));
    // The simulator's link is a symbolic link, and its target is the second name for the same
    // device. An empty target would mean there is no link and the row would test nothing.
    const QString target = QFileInfo(sim.serialLink()).symLinkTarget();
    QVERIFY(!target.isEmpty());
    ports.replace("%sim", sim.serialLink().toUtf8()).replace("%target", target.toUtf8());
    const QString file = writeFile(QStringLiteral("ports.txt"), ports);
    const CliResult r = RunCli({"batch", "read-config", "--ports-file", file, "--id", "0"});
    QVERIFY(r.finished);
    QVERIFY2(r.exitCode == status, qPrintable(QString::fromUtf8(r.out + r.err)));
    QVERIFY2(QString::fromUtf8(r.err).contains(message), r.err.constData());
    // Only the refused rows must leave the radio untouched; the accepted one reads from it.
    if (status == 2)
        QVERIFY(!sim.log().contains(QStringLiteral("rx ")));
}

// A few hundred configuration files made from a radio's own read-back by
// flipping, cutting, repeating and inserting bytes and members: the command
// ends with one of its documented statuses, and a refused file (2) never
// reaches the radio.
void TestCliErrors::mutatedConfigurationFiles()
{
    SimProcess sim;
    QVERIFY2(sim.ok(), qPrintable(sim.log()));
    const QStringList link{"--port", sim.serialLink(), "--id", "2", "--keys", DevelopmentKeyFile(), "--timeout", "1500"};
    // The starting text is what the command itself prints, so before any edit it is a file in the
    // tool's own format.
    const CliResult read = RunCli(QStringList{"read-config", "--json"} + link);
    QVERIFY2(read.exitCode == 0, read.err.constData());
    const QByteArray original = read.out;

    // The fixed seed makes every run produce the same sequence of edits, so a failing round can be
    // repeated.
    QRandomGenerator random(2412);
    const QList<QByteArray> pieces{"\"", "\\", "{", "}", ",", ":", "\\e", "\\u001b", "\"cmd01\": true,",
                                    "\"vbat\": 7,", "1e999", "-0", "null", "\x00", "\x1b]0;x\x07", "\xff\xfe"};
    QMap<int, int> statuses;
    for (int round = 0; round < 300; ++round) {
        QByteArray text = original;
        for (int edits = 1 + int(random.bounded(3)); edits > 0; --edits) {
            // The position lies between 0 and size - 1, so it always names an existing byte. Three
            // edits remove at most 24 bytes, far too few to empty the text of a read-back.
            const qsizetype at = qsizetype(random.bounded(int(text.size())));
            switch (random.bounded(4)) {
            case 0:
                text[at] = char(random.bounded(256));
                break;
            case 1:
                text.remove(at, 1 + qsizetype(random.bounded(8)));
                break;
            case 2:
                text.insert(at, pieces[random.bounded(int(pieces.size()))]);
                break;
            default: // a member said twice
                // The line after the position is doubled. With "a\nb\nc\n" and position 0, line is
                // 1 and next is 3, so "b\n" is inserted again at 2. Near the end, where no
                // complete line follows, the edit does nothing.
                const qsizetype line = text.indexOf('\n', at);
                const qsizetype next = line < 0 ? -1 : text.indexOf('\n', line + 1);
                if (next > line && line >= 0)
                    text.insert(line + 1, text.mid(line + 1, next - line));
                break;
            }
        }
        const QString path = writeFile(QStringLiteral("mutated.json"), text);
        // One simulator serves all rounds and its log keeps growing, so a refused round is judged
        // by an unchanged count and not by the absence of entries.
        const int heardBefore = int(sim.log().count(QStringLiteral("rx ")));
        const CliResult r = RunCli(QStringList{"write-config", path} + link, 20000);
        QVERIFY2(r.finished, text.constData());
        // Status 3 is not accepted: the simulator's link is there throughout, so no mutation of a
        // file may end as a link failure.
        QVERIFY2(r.exitCode >= 0 && r.exitCode <= 2, qPrintable(QString::fromUtf8(text + "\n" + r.err)));
        QVERIFY2(!r.err.contains('\x1b') && r.err.size() < 2000, r.err.left(2000).constData());
        if (r.exitCode == 2)
            QVERIFY2(sim.log().count(QStringLiteral("rx ")) == heardBefore, text.constData());
        ++statuses[r.exitCode];
    }
    // The mutations reach every outcome, the refusals most.
    QVERIFY2(statuses.value(2) > 100, qPrintable(QString::number(statuses.value(2))));
    QVERIFY(statuses.value(0) > 0);
}

QTEST_GUILESS_MAIN(TestCliErrors)
#include "test_cli_errors.moc"
