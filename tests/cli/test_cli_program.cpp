// vx204-cli program run as a process against the simulated radio: the
// radio ends up holding the build, each way a run can fail has its own exit
// status and message, progress is reported as a script reads it, and Ctrl+C
// stops a run cleanly.

#include "tests/firmware/hex_test_support.h"
#include "tests/support/cli_process.h"
#include "tests/support/sim_process.h"
#include "tests/support/test_env.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// Keep this at 10 or more. The progress test expects a line for each tenth of a plain build, which
// holds only while one record moves the bar by no more than 10 points; 40 records move it by about
// 2.5 each.
constexpr int kRecords = 40;

// A build of `kRecords` 16-byte records at the application's address,
// written by objcopy; `image` gets its bytes.
QString WriteBuild(const QTemporaryDir &dir, QByteArray *image, quint32 seed = 7)
{
    // Callers treat an empty path as a failure to produce the build and check for it before using
    // `image`.
    return WriteObjcopyBuild(dir.path(), kRecords, seed, image);
}

// Where line `line` (from 1) of `text` ends, before its CR LF or LF.
qsizetype LineEnd(const QByteArray &text, int line)
{
    qsizetype at = -1;
    for (int i = 0; i < line; ++i)
        at = text.indexOf('\n', at + 1);
    // The test for at > 0 keeps the look at the preceding character inside the array when the text
    // begins with a line feed.
    return at > 0 && text[at - 1] == '\r' ? at - 1 : at;
}

QStringList LinkArguments(const SimProcess &sim, bool tcp)
{
    // Both ways lead to the same simulator. The TCP one needs a simulator started with --tcp-port;
    // the serial one uses the link it offers in place of a port.
    if (tcp)
        return {"--tcp", QStringLiteral("127.0.0.1:%1").arg(sim.tcpPort())};
    return {"--port", sim.serialLink(), "--baud", "115200"};
}

// The records a run sends: all but the end record and an encrypted file's
// header.
int RecordsToSend(const QString &file)
{
    // Counting from -1 takes off the end record in advance, so the file must have exactly one. A
    // file with 42 lines that begin with a colon gives 41.
    int records = -1;
    for (const QByteArray &line : ReadFile(file).split('\n'))
        if (line.startsWith(':'))
            ++records;
    // The header of an encrypted file is recognised by its length, address and type digits, and
    // one more is taken off for it: 42 such lines then give 40.
    return ReadFile(file).contains(":0200000F") ? records - 1 : records;
}

QList<QJsonObject> JsonLines(const QByteArray &out)
{
    QList<QJsonObject> objects;
    // Blank lines are skipped, but a line that does not parse is kept as an empty object. Its
    // "event" is then an empty string and fails the caller's comparison, so stray output is not
    // lost silently.
    for (const QByteArray &line : out.split('\n'))
        if (!line.trimmed().isEmpty())
            objects << QJsonDocument::fromJson(line).object();
    return objects;
}

} // namespace

// The tests share no simulator: each starts its own together with a temporary directory, so a
// radio that was silenced, unplugged or half programmed cannot affect the next test. The usual
// path is to write a build, start the simulator, run the tool on the file, and then judge exit
// status and output. Where programming should succeed, the image the simulator wrote is also
// compared with the build.
class TestCliProgram : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { UseFreshConfigDir(); }

    void programsTheRadio_data()
    {
        QTest::addColumn<bool>("tcp");
        QTest::addColumn<bool>("encrypted");
        QTest::addColumn<bool>("json");
        QTest::newRow("plain build, serial") << false << false << false;
        QTest::newRow("plain build, serial, JSON") << false << false << true;
        QTest::newRow("encrypted file, serial") << false << true << false;
        QTest::newRow("plain build, gateway over TCP") << true << false << false;
    }
    void programsTheRadio()
    {
        QFETCH(bool, tcp);
        QFETCH(bool, encrypted);
        QFETCH(bool, json);
        QTemporaryDir dir;
        QByteArray image;
        QString file = WriteBuild(dir, &image);
        QVERIFY(!file.isEmpty());
        // Only `file` changes to the encrypted version, while `image` keeps the plain bytes. The
        // comparison at the end therefore shows that the radio holds the decrypted build.
        if (encrypted) {
            const QString zvx = dir.filePath(QStringLiteral("app.zvx"));
            const CliResult made = RunCli({"encrypt", file, "-o", zvx, "--hw", "24", "--keys", DevelopmentKeyFile()});
            QVERIFY2(made.exitCode == 0, made.err.constData());
            file = zvx;
        }
        const QString rebuilt = dir.filePath(QStringLiteral("rebuilt.bin"));
        SimProcess sim({"--image-out", rebuilt, "--tcp-port", "0"});
        QVERIFY2(sim.ok(), qPrintable(sim.log()));

        QStringList args = QStringList{"program", file, "--id", "1", "--keys", DevelopmentKeyFile()}
            + LinkArguments(sim, tcp);
        if (json)
            args << "--json";
        const CliResult r = RunCli(args, 120000);
        QVERIFY2(r.finished, r.err.constData());
        QVERIFY2(r.exitCode == 0, r.err.constData());
        // Counted from the file that was really sent, after any encryption, because an encrypted
        // file has a different number of records than its source.
        const int records = RecordsToSend(file);

        if (json) {
            const QList<QJsonObject> lines = JsonLines(r.out);
            QVERIFY(lines.size() >= 2);
            // Starting below zero lets a first line of 0 % pass. From then on the percentage must
            // rise with each line, so a repeated value fails.
            int last = -1;
            // The last line is the result and is left out of the loop. At least one progress line
            // comes before it, as the size check above demands two lines.
            for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
                QCOMPARE(lines[i][QStringLiteral("event")].toString(), QStringLiteral("progress"));
                QVERIFY(lines[i][QStringLiteral("percent")].toInt() > last);
                last = lines[i][QStringLiteral("percent")].toInt();
            }
            QCOMPARE(last, 100);
            const QJsonObject result = lines.constLast();
            QCOMPARE(result[QStringLiteral("event")].toString(), QStringLiteral("result"));
            QCOMPARE(result[QStringLiteral("result")].toString(), QStringLiteral("ok"));
            QCOMPARE(result[QStringLiteral("records_done")].toInt(), records);
            QCOMPARE(result[QStringLiteral("records_total")].toInt(), records);
            QCOMPARE(result[QStringLiteral("exit_status")].toInt(), 0);
            QVERIFY(!result.contains(QStringLiteral("error")));
            const QJsonObject rates = result[QStringLiteral("rates")].toObject();
            // isDouble() is true for any JSON number, so this rejects a rate written as a string
            // or left out, and the second half rejects zero.
            for (const char *number : {"file_bytes", "link_bytes", "seconds", "file_bits_per_second",
                                       "link_bits_per_second"})
                QVERIFY2(rates[QLatin1String(number)].isDouble() && rates[QLatin1String(number)].toDouble() > 0,
                         number);
        } else {
            const QString out = QString::fromUtf8(r.out);
            QVERIFY2(out.contains(PaneText(QStringLiteral("Firmware carregado com sucesso"))), r.out.constData());
            // The rates in the CLI's own words, bits per second scaled.
            static const QRegularExpression rates(QStringLiteral("\n  file: \\d+ bytes in [0-9.]+ s, [0-9.]+ (k|M)?bit/s\n"
                                                                 "  link: \\d+ bytes in [0-9.]+ s, [0-9.]+ (k|M)?bit/s\n"));
            QVERIFY2(rates.match(out).hasMatch(), r.out.constData());
            // Not a terminal: one line per 10 %, each with records, rate and times.
            const QRegularExpression progress(
                QStringLiteral("^\\[[#.]{20}\\] +(\\d+)%  (\\d+)/(\\d+) records  [0-9.]+ (k|M)?bit/s  elapsed \\d+:\\d\\d"),
                QRegularExpression::MultilineOption);
            QList<int> tens;
            for (auto it = progress.globalMatch(out); it.hasNext();) {
                const auto m = it.next();
                // Integer division reduces a percentage to its step, so 37 % counts as 3 and 100 %
                // as 10. A printed line for 0 % would appear as a 0 and fail the comparison below.
                tens << m.captured(1).toInt() / 10;
                QCOMPARE(m.captured(3).toInt(), records);
            }
            // A record may move the bar past more than one step (an
            // encrypted file has few, long records): never a line twice.
            if (records >= 10) {
                // One record moves the bar by at most 10 points here, so no step can be jumped
                // over and the list must be complete.
                QCOMPARE(tens, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
            } else {
                // With few records some steps are passed over: 4 records could give 25, 50, 75 and
                // 100 %, which is 2, 5, 7, 10. What must still hold is that the steps rise and the
                // last is 10.
                QVERIFY2(!tens.isEmpty() && tens.constLast() == 10, r.out.constData());
                for (qsizetype i = 1; i < tens.size(); ++i)
                    QVERIFY(tens[i] > tens[i - 1]);
            }
        }

        // The simulator is stopped before its output file is read, so the comparison is made after
        // the process that writes it has ended.
        QCOMPARE(sim.stop(), 0);
        // Hexadecimal text makes a mismatch readable in the test log, where raw bytes would not
        // be.
        QCOMPARE(ReadFile(rebuilt).toHex(), image.toHex());
    }

    void failuresHaveTheirExitStatus_data()
    {
        QTest::addColumn<QStringList>("simArguments");
        QTest::addColumn<QStringList>("extra"); // more arguments for the tool
        QTest::addColumn<QString>("damage");    // HexLine damage of line 3, or empty
        // Status 1 is a run that began and failed at the radio, 2 is a file refused beforehand,
        // and 3 is a serial port that is missing or lost.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message"); // part of what stderr says
        QTest::addColumn<bool>("sent");       // whether any frame reached the radio

        // The radio falls silent partway through the run, not at its start. The short timeout
        // keeps the wait for replies brief.
        QTest::newRow("no reply") << QStringList{"--silent-after", "5"} << QStringList{"--timeout", "50"} << QString()
                                  << 1 << PaneText(QStringLiteral("Erro de Transmissao - Time Out")) << true;
        // The radio does answer here, but with an error status. The message must therefore name
        // that last acknowledgement between the time-out and the closing statement, in exactly
        // this order.
        QTest::newRow("refused") << QStringList{"--ack-status-every", "1", "--ack-status", "4"} << QStringList{}
                                 << QString() << 1
                                 << PaneText(QStringLiteral("Erro de Transmissao - Time Out")) + QStringLiteral("; last acknowledgement: ")
                                        + PaneText(QStringLiteral("Erro: Gravação na Flash")) + QStringLiteral("; ")
                                        + PaneText(QStringLiteral("Erro na carga do firmware"))
                                 << true;
        // The port disappears in mid-run, which has to be reported as a link failure with status
        // 3, not as a radio that stopped replying.
        QTest::newRow("cable pulled") << QStringList{"--unplug-after", "12"} << QStringList{} << QString() << 3
                                      << QStringLiteral("Serial port ") << true;
        QTest::newRow("bad checksum") << QStringList{} << QStringList{} << QStringLiteral("checksum digit") << 2
                                      << PaneText(QStringLiteral("Checksum inválido na linha 3")) << false;
        QTest::newRow("record cut short") << QStringList{} << QStringList{} << QStringLiteral("cut") << 2
                                          << PaneText(QStringLiteral("Linha 3: registro incompleto")) << false;
        QTest::newRow("no such file") << QStringList{} << QStringList{} << QStringLiteral("missing") << 2
                                      << QStringLiteral("file not found") << false;
        // Whatever the file's fault, it is found before the link opens.
        QTest::newRow("no end record") << QStringList{} << QStringList{} << QStringLiteral("no end") << 2
                                       << PaneText(QStringLiteral("Arquivo sem registro de fim")) << false;
        QTest::newRow("an empty file") << QStringList{} << QStringList{} << QStringLiteral("empty") << 2
                                       << PaneText(QStringLiteral("Arquivo sem registros Intel HEX")) << false;
        QTest::newRow("a text file") << QStringList{} << QStringList{} << QStringLiteral("text") << 2
                                     << PaneText(QStringLiteral("Linha 1: Não começa com ':'")) << false;
        QTest::newRow("a digit too many") << QStringList{} << QStringList{} << QStringLiteral("trailing") << 2
                                          << PaneText(QStringLiteral("Linha 3: caracteres após o checksum")) << false;
        // The file is well formed: it has an extended address record and an end record, but no
        // data record between them.
        QTest::newRow("nothing to program") << QStringList{} << QStringList{} << QStringLiteral("no data") << 2
                                            << PaneText(QStringLiteral("Arquivo sem dados para gravar")) << false;
        // The extra arguments bring their own --port, which takes the place of the simulator's
        // link when the command line is put together below.
        QTest::newRow("no such port") << QStringList{} << QStringList{"--port", "/nonexistent/tty"} << QString() << 3
                                      << QStringLiteral("vx204-cli: /nonexistent/tty: no such serial port\n") << false;
    }
    void failuresHaveTheirExitStatus()
    {
        QFETCH(QStringList, simArguments);
        QFETCH(QStringList, extra);
        QFETCH(QString, damage);
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(bool, sent);
        QTemporaryDir dir;
        QByteArray image;
        QString file = WriteBuild(dir, &image);
        QVERIFY(!file.isEmpty());
        // Read before any damage is done, as several branches build the faulty file from the good
        // text. The last branch passes any other name on to Damaged, so a new kind of damage
        // handled here must be tested for before it.
        QByteArray text = ReadFile(file);
        if (damage == QLatin1String("missing"))
            file = dir.filePath(QStringLiteral("nothere.hex"));
        else if (damage == QLatin1String("no end"))
            QVERIFY(WriteFile(file, text.left(text.lastIndexOf(":00000001FF"))));
        else if (damage == QLatin1String("empty"))
            QVERIFY(WriteFile(file, QByteArray()));
        else if (damage == QLatin1String("text"))
            QVERIFY(WriteFile(file, "release notes\nversion 7\n"));
        else if (damage == QLatin1String("trailing"))
            QVERIFY(WriteFile(file, text.insert(LineEnd(text, 3), 'A')));
        else if (damage == QLatin1String("no data"))
            QVERIFY(WriteFile(file, ":020000040800F2\n:00000001FF\n"));
        else if (!damage.isEmpty())
            QVERIFY(WriteFile(file, Damaged(ReadFile(file), 3, damage)));
        // Started even for rows whose file is refused. Its log can then prove that no frame was
        // sent, which the absence of a simulator could not.
        SimProcess sim(simArguments);
        QVERIFY2(sim.ok(), qPrintable(sim.log()));

        QStringList args{"program", file, "--id", "1", "--keys", DevelopmentKeyFile()};
        args << (extra.contains(QStringLiteral("--port")) ? QStringList{} : LinkArguments(sim, false)) << extra;
        const CliResult r = RunCli(args, 120000);
        QVERIFY2(r.finished, r.err.constData());
        QVERIFY2(r.exitCode == status, r.err.constData());
        QVERIFY2(QString::fromUtf8(r.err).contains(message), r.err.constData());
        QVERIFY2(r.err.startsWith("vx204-cli: "), r.err.constData());
        // A run that failed at the radio must also carry the general failure text followed by an
        // opening bracket, in addition to the row's own message.
        if (status == 1)
            QVERIFY2(QString::fromUtf8(r.err).contains(PaneText(QStringLiteral("Erro na carga do firmware")) + QStringLiteral(" (")),
                     r.err.constData());
        // Checked both ways: a failed run must have reached the radio where the row says so, and a
        // refused file or port must leave no received frame in the log.
        QCOMPARE(sim.log().contains(QStringLiteral("rx ")), sent);
    }

    // Ctrl+C mid-run: the summary of what was done, the link closed (the
    // radio takes a new run at once), the documented status 1.
    // On a terminal 50 columns wide the live line is redrawn in place: a
    // line that wrapped would leave a stale copy at every redraw.
    void progressLineFitsTheTerminal()
    {
        QTemporaryDir dir;
        QByteArray image;
        const QString file = WriteBuild(dir, &image);
        QVERIFY(!file.isEmpty());
        SimProcess sim;
        QVERIFY2(sim.ok(), qPrintable(sim.log()));

        // The tool's stdout is attached to the slave side of a pseudo-terminal, so it sees a real
        // terminal while the test reads the screen from the master side. O_NOCTTY keeps it from
        // becoming the test's controlling terminal. grantpt and unlockpt must both succeed before
        // the slave can be opened.
        const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
        QVERIFY(master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0);
        // The QVERIFY and QCOMPARE macros return from the function on failure, so the descriptor
        // is closed by a guard and not by a call at the end.
        const auto closeMaster = qScopeGuard([master] { ::close(master); });
        winsize size{};
        size.ws_row = 24;
        size.ws_col = 50;
        // The size is set before the tool starts, so 50 columns is already in force when it first
        // asks for the width.
        QVERIFY(::ioctl(master, TIOCSWINSZ, &size) == 0);
        ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);

        QProcess cli;
        cli.setStandardOutputFile(QString::fromLocal8Bit(::ptsname(master)));
        cli.start(CliProgram(), CliArguments(QStringList{"program", file, "--id", "1", "--keys", DevelopmentKeyFile()}
                                    + LinkArguments(sim, false)));
        QByteArray screen;
        // Reads until nothing is waiting. This depends on the O_NONBLOCK set above: an empty
        // terminal then makes read() return -1 and ends the loop, where a blocking read would hang
        // until more output came.
        const auto drain = [&] {
            char buffer[4096];
            for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;)
                screen.append(buffer, n);
        };
        // The screen must be emptied while the tool runs. A pseudo-terminal buffers only a limited
        // amount, and once it is full the tool would block in write() and never finish.
        while (!cli.waitForFinished(50))
            drain();
        // Collects what was written between the last pass and the exit, which includes the final
        // 100 % line.
        drain();
        QCOMPARE(cli.exitCode(), 0);
        QVERIFY2(screen.contains("100%"), screen.constData());
        // This is the escape sequence that erases to the end of the line. It takes no column on
        // the screen, so it is removed before widths are measured.
        screen.replace("\x1b[K", "");
        for (const QByteArray &row : screen.split('\r')) {
            // A carriage return separates redraws of the same line and a line feed separates
            // lines, so splitting at both gives each drawn state by itself. Only those that start
            // with the bar's bracket are measured, after decoding, so that characters and not
            // bytes are counted. At most 49 of the 50 columns may be used.
            for (const QByteArray &line : row.split('\n')) {
                if (line.startsWith('['))
                    QVERIFY2(QString::fromUtf8(line).size() < 50, line.constData());
            }
        }
    }

    void ctrlCStopsTheRun()
    {
        QTemporaryDir dir;
        QByteArray image;
        const QString file = WriteBuild(dir, &image);
        QVERIFY(!file.isEmpty());
        const QString rebuilt = dir.filePath(QStringLiteral("rebuilt.bin"));
        // The delayed replies stretch the run, which leaves time for the signal to arrive before
        // the last record is done.
        SimProcess sim({"--reply-delay-ms", "100", "--image-out", rebuilt});
        QVERIFY2(sim.ok(), qPrintable(sim.log()));

        QProcess cli;
        cli.start(CliProgram(), CliArguments(QStringList{"program", file, "--id", "1", "--keys", DevelopmentKeyFile()}
                                    + LinkArguments(sim, false)));
        QVERIFY(cli.waitForStarted(10000));
        QByteArray out;
        // The macro evaluates this expression repeatedly. Each pass appends only newly arrived
        // output, so nothing is lost or doubled while waiting for the first progress line.
        QTRY_VERIFY_WITH_TIMEOUT((out += cli.readAllStandardOutput()).contains("records"), 60000);
        QCOMPARE(::kill(pid_t(cli.processId()), SIGINT), 0);
        // The spy may be created after the signal is sent: finished() is emitted while events are
        // processed, and none are processed between kill() and this line.
        QSignalSpy finished(&cli, &QProcess::finished);
        QVERIFY(finished.wait(30000));
        out += cli.readAllStandardOutput();
        QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
        QCOMPARE(cli.exitCode(), 1);
        // The total is filled into the pattern, so the summary must name the number of records in
        // this file and not just any number.
        const QRegularExpression summary(QStringLiteral("Interrupted after (\\d+) of %1 records .* the link is closed")
                                             .arg(RecordsToSend(file)));
        const auto match = summary.match(QString::fromUtf8(out));
        QVERIFY2(match.hasMatch(), out.constData());
        QVERIFY(match.captured(1).toInt() < RecordsToSend(file));

        // The same simulator is used again straight away, so this run succeeds only if the first
        // one let go of the serial link and left the radio able to start over.
        const CliResult again = RunCli(QStringList{"program", file, "--id", "1", "--keys", DevelopmentKeyFile()}
                                           + LinkArguments(sim, false),
                                       120000);
        QVERIFY2(again.exitCode == 0, again.err.constData());
        QCOMPARE(sim.stop(), 0);
        // The image must be the complete build, with nothing missing or left over from the
        // interrupted attempt.
        QCOMPARE(ReadFile(rebuilt).toHex(), image.toHex());
    }
};

QTEST_GUILESS_MAIN(TestCliProgram)
#include "test_cli_program.moc"
