// What an installed vx204 offers besides its pages: --version from the one
// project version, a --help that names the manual page, and the bash
// completion of vx204-cli, which reads the subcommands and options from the
// program's own --help.

#include "tests/support/cli_process.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Result of one child process. exitCode stays -1 when the program cannot be started, runs out of
// time or crashes, so a check for 0 covers all of these; in the first two cases out and err are
// empty.
struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs a program to its end and collects its output, blocking for up to 60 seconds.
Run RunProgram(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    Run run;
    // False means a timeout or a failed start. After kill() the second wait lets the child end
    // before the QProcess is destroyed.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished(5000);
        return run;
    }
    // An exit code has meaning only after a normal exit, so a crash is mapped to -1.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// The words bash would offer after `line` (the last word being completed,
// empty after a trailing space), from the completion file as installed.
QStringList Complete(const QString &line, const QString &workingDir = QString())
{
    // Empty parts are kept on purpose: "vx204-cli batch " splits into three words, the last one
    // empty, and COMP_CWORD becomes 2, the word being completed.
    QStringList words = line.split(QLatin1Char(' '));
    // The word in command position becomes the path of the program under test, so that an
    // installed vx204-cli is not picked up by name.
    words[0] = CliProgram();
    QString assignment = QStringLiteral("COMP_WORDS=(");
    // Single quotes stop bash from expanding a word and keep an empty one as an element of the
    // array. A test line must therefore not contain a single quote itself.
    for (const QString &word : words)
        assignment += QLatin1Char('\'') + word + QStringLiteral("' ");
    assignment += QLatin1Char(')');
    // Does by hand what bash does on Tab: sets the COMP_ variables, calls the completion function
    // and prints COMPREPLY, one entry per line. With nothing to offer, printf still prints one
    // empty line, which SkipEmptyParts drops below.
    const QString script = QStringLiteral("source '%1'; %2; COMP_CWORD=%3; _vx204_cli; "
                                          "printf '%s\\n' \"${COMPREPLY[@]}\"")
                               .arg(QStringLiteral(VX204_SOURCE_DIR "/dist/vx204-cli.bash-completion"), assignment)
                               .arg(words.size() - 1);
    QProcess bash;
    if (!workingDir.isEmpty())
        bash.setWorkingDirectory(workingDir);
    // In a Portuguese shell: the completion reads the help's section names,
    // which the tool would otherwise print in Portuguese there.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // These three take precedence over LANG for messages, so a value inherited from the caller
    // would defeat the setting below.
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"})
        environment.remove(QLatin1String(name));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("pt_BR.UTF-8"));
    bash.setProcessEnvironment(environment);
    bash.start(QStringLiteral("bash"), {QStringLiteral("-c"), script});
    // The marker takes the place of the word list, so a row that expects a word fails with this
    // text in its message.
    if (!bash.waitForFinished(60000))
        return {QStringLiteral("<bash did not finish>")};
    return QString::fromUtf8(bash.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

// Runs vx204 and vx204-sim from the build tree and reads the dist files from the source tree, both
// through paths compiled in as macros. The programs must be built before the test runs.
class TestInstalledFiles : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls this once before the first test, so the setup is in place before any program is
    // started.
    void initTestCase() { UseFreshConfigDir(); }

    void versionIsTheProjectVersion_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QByteArray>("expected");
        // The version macro is a string literal joined to its neighbours at compile time. The
        // whole output is compared, so an extra line or a missing line break fails too.
        QTest::newRow("vx204") << QStringLiteral(VX204_BINARY_DIR "/vx204") << QByteArray("vx204 " VX204_EXPECTED_VERSION "\n");
        QTest::newRow("vx204-cli") << CliProgram() << QByteArray("vx204-cli " VX204_EXPECTED_VERSION "\n");
        QTest::newRow("vx204-sim") << QStringLiteral(VX204_BINARY_DIR "/tools/vx204-sim")
                                   << QByteArray("vx204-sim " VX204_EXPECTED_VERSION "\n");
    }
    void versionIsTheProjectVersion()
    {
        QFETCH(QString, program);
        QFETCH(QByteArray, expected);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Lets the graphical program start on a machine without a display.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        const Run run = RunProgram(program, {QStringLiteral("--version")}, environment);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, expected);
    }

    void helpNamesTheManualPage()
    {
        const CliResult r = RunCli({QStringLiteral("--help")});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.contains("vx204-cli(1)"), r.out.constData());
        // Only the top level says it: a subcommand's help is about its options.
        QVERIFY(!RunCli({QStringLiteral("ports"), QStringLiteral("--help")}).out.contains("vx204-cli(1)"));
    }

    // The icon is drawn for any size: at 64 px its tile fills the middle and
    // leaves the rounded corners clear. appstreamcli takes the metadata.
    void iconAndMetadataAreWellFormed()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString png = folder.filePath(QStringLiteral("vx204.png"));
        // rsvg-convert, and appstreamcli below, must be found on the PATH; without them the run
        // reports -1 and the test fails.
        const Run render = RunProgram(QStringLiteral("rsvg-convert"),
                                      {QStringLiteral("-w"), QStringLiteral("64"), QStringLiteral("-h"),
                                       QStringLiteral("64"), QStringLiteral("-o"), png,
                                       QStringLiteral(VX204_SOURCE_DIR "/dist/vx204.svg")},
                                      QProcessEnvironment::systemEnvironment());
        QVERIFY2(render.exitCode == 0, render.err.constData());
        const QImage icon(png);
        // An image that failed to load has size 0x0, so this check must come before the pixel
        // reads, which need coordinates inside the image.
        QCOMPARE(icon.size(), QSize(64, 64));
        QCOMPARE(qAlpha(icon.pixel(1, 1)), 0);
        QCOMPARE(qAlpha(icon.pixel(32, 32)), 255);

        // --no-net keeps the result independent of network access. The findings are taken from
        // standard output, hence out in the failure message.
        const Run validate = RunProgram(
            QStringLiteral("appstreamcli"),
            {QStringLiteral("validate"), QStringLiteral("--no-net"),
             QStringLiteral(VX204_SOURCE_DIR "/dist/com.vexorian.vx204.metainfo.xml")},
            QProcessEnvironment::systemEnvironment());
        QVERIFY2(validate.exitCode == 0, validate.out.constData());
    }

    // Each row gives a command line, words that must be offered and words that must not be. Other
    // words may appear as well, so a new subcommand or option does not break a row unless it is
    // listed as not offered.
    void completion_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<QStringList>("notOffered");
        QTest::newRow("subcommands") << QStringLiteral("vx204-cli ")
                                     << QStringList{"ports", "discover", "read-config", "write-config", "diff",
                                                    "send", "encrypt", "program", "batch"}
                                     << QStringList{"--help"};
        // Only the start of a word counts: write-config contains "re" but must not be offered.
        QTest::newRow("subcommand prefix") << QStringLiteral("vx204-cli re") << QStringList{"read-config"}
                                           << QStringList{"write-config", "ports"};
        QTest::newRow("top options") << QStringLiteral("vx204-cli --") << QStringList{"--help", "--help-all", "--version"}
                                     << QStringList{"--port"};
        QTest::newRow("options of a subcommand")
            << QStringLiteral("vx204-cli read-config --") << QStringList{"--port", "--tcp", "--id", "--remote", "--json"}
            << QStringList{"--hex", "--ports"};
        QTest::newRow("option prefix") << QStringLiteral("vx204-cli send --h") << QStringList{"--hex", "--help", "--help-all"}
                                       << QStringList{"--id"};
        QTest::newRow("nested subcommands") << QStringLiteral("vx204-cli batch ")
                                            << QStringList{"program", "read-config", "write-config"}
                                            << QStringList{"ports", "batch"};
        // Words are compared whole, so --ports in the answer does not count as --port. Both start
        // with --po; the row shows that the options come from the nested program, not from the
        // top-level one.
        QTest::newRow("options of a nested subcommand")
            << QStringLiteral("vx204-cli batch program --po") << QStringList{"--ports", "--ports-file"}
            << QStringList{"--port"};
        // The 3 belongs to --id and must not be mistaken for an argument that changes which
        // options are offered.
        QTest::newRow("after an option's value") << QStringLiteral("vx204-cli diff --id 3 --r")
                                                 << QStringList{"--remote"} << QStringList{};
        // discover's --port is a UDP port number: no device names for it.
        QTest::newRow("a number") << QStringLiteral("vx204-cli discover --port ") << QStringList{}
                                  << QStringList{"/dev/ttyS0", "radio.hex"};
        QTest::newRow("a file to write") << QStringLiteral("vx204-cli encrypt app.hex -o ra")
                                         << QStringList{"radio.hex"} << QStringList{};
        // The file names in these rows refer to the radio.hex that completion() creates in the
        // working directory of bash.
        QTest::newRow("the file argument") << QStringLiteral("vx204-cli program ra") << QStringList{"radio.hex"}
                                           << QStringList{};
        QTest::newRow("no file for request bytes") << QStringLiteral("vx204-cli send E2 ra") << QStringList{}
                                                   << QStringList{"radio.hex"};
    }
    void completion()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, offered);
        QFETCH(QStringList, notOffered);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // An empty file is enough, since only its name matters. It exists for every row, so a row
        // that forbids radio.hex tests a real choice and not an empty folder.
        QFile file(QDir(folder.path()).filePath(QStringLiteral("radio.hex")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const QStringList words = Complete(line, folder.path());
        for (const QString &word : offered)
            QVERIFY2(words.contains(word), qPrintable(word + QStringLiteral(" not in: ") + words.join(QLatin1Char(' '))));
        for (const QString &word : notOffered)
            QVERIFY2(!words.contains(word), qPrintable(word + QStringLiteral(" in: ") + words.join(QLatin1Char(' '))));
    }
};

// QImage works without a GUI application object, so the guiless main is enough even for the icon
// test.
QTEST_GUILESS_MAIN(TestInstalledFiles)
#include "test_installed_files.moc"
