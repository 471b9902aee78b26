// The language vx204-cli speaks: --lang pt|en, else the system's; its own
// messages, progress and help follow it, what scripts read does not.

#include "tests/support/cli_process.h"
#include "tests/support/sim_process.h"
#include "tests/support/test_env.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

namespace {

// The test's environment with the language variables a shell sets: only
// LANG, so nothing of the machine's own (LC_ALL, LANGUAGE) overrides it.
QProcessEnvironment WithLang(const QString &lang)
{
    // The changes are made to a copy, so the test process keeps its own environment and only the
    // child command sees the chosen language.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE", "LANG"})
        environment.remove(QLatin1String(name));
    environment.insert(QStringLiteral("LANG"), lang);
    return environment;
}

QString Describe(const CliResult &r)
{
    return QStringLiteral("exit %1\nstdout: %2\nstderr: %3")
        .arg(r.exitCode)
        .arg(QString::fromUtf8(r.out), QString::fromUtf8(r.err));
}

// Every key of a JSON output (one document, or one object a line), nested
// ones by path, with the values of the keys that hold codes.
void AddShape(const QJsonObject &object, const QString &prefix, QStringList &out)
{
    // Values are kept for these keys only, because they must not change with the language. Other
    // values, such as "message" or a measured reading, may differ between two runs and count by
    // their key alone.
    static const QStringList codes{"error", "event", "test", "result", "direction", "exit_status", "interrupted",
                                   "answered", "command", "target"};
    // QJsonObject goes through its keys in sorted order, so two outputs that merely order their
    // keys differently have the same shape. For example {"a":{"error":"usage","message":"x"}}
    // gives "a", "a.error=usage" and "a.message". Arrays are not entered; they count by their key.
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString key = prefix + it.key();
        out << key;
        if (it->isObject())
            AddShape(it->toObject(), key + QLatin1Char('.'), out);
        else if (codes.contains(it.key()))
            out.last() += QLatin1Char('=') + it->toVariant().toString();
    }
}

QStringList JsonShape(const QByteArray &output)
{
    QStringList shape;
    // Several objects on separate lines do not parse as one document, which is how the two layouts
    // are told apart. Output of a single object takes this first way and gets no separator.
    const QJsonDocument whole = QJsonDocument::fromJson(output);
    if (whole.isObject()) {
        AddShape(whole.object(), {}, shape);
        return shape;
    }
    for (const QByteArray &line : output.split('\n'))
        if (!line.trimmed().isEmpty()) {
            AddShape(QJsonDocument::fromJson(line).object(), {}, shape);
            // The separator marks where one object ends. Without it, a key that moved from one
            // line's object to the next would leave the list unchanged.
            shape << QStringLiteral("--");
        }
    return shape;
}

} // namespace

// Runs the command in English and in Portuguese and compares what it says. The first test checks
// text for people under several system languages and --lang choices, the second checks that a bad
// --lang is refused, and the third checks that the structure and codes scripts depend on do not
// move. Every run is a process of its own, so the language reaches it only through its environment
// or its arguments.
class TestCliLanguage : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Set in initTestCase, which Qt Test runs before any row, so the path is ready when the
    // placeholder is filled in.
    QString log;

    // %sim: the simulator's serial link; %log: a production log.
    QStringList filled(QStringList arguments, const std::optional<SimProcess> &sim) const
    {
        // The list is a copy, so the caller's list keeps its placeholders and can be filled again
        // for another simulator. Without a simulator %sim becomes empty, which matters only to a
        // row that uses it; %csv is left for the caller.
        for (QString &a : arguments)
            a.replace(QLatin1String("%sim"), sim ? sim->serialLink() : QString()).replace(QLatin1String("%log"), log);
        return arguments;
    }

private slots:
    void initTestCase()
    {
        UseFreshConfigDir();
        log = dir.filePath(QStringLiteral("production.log"));
        QFile file(log);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // One unit passes and one fails, each in a single run, which gives the "50.0%" and "1 of 2
        // units" that the station-report row expects. Changing these lines means changing that row
        // in both languages.
        file.write("{\"unit_id\":\"A1\",\"result\":\"pass\",\"steps\":[{\"step\":\"program\",\"result\":\"pass\"}]}\n"
                   "{\"unit_id\":\"A2\",\"result\":\"fail\",\"steps\":[{\"step\":\"program\",\"result\":\"fail\"}]}\n");
    }

    void speaksTheLanguageChosen_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // Tells which stream holds the text: help and results go to stdout, refusals and failures
        // to stderr.
        QTest::addColumn<bool>("onStderr");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("portuguese");

        QTest::newRow("help: what the tool does")
            << QStringList{"--help"} << false << 0 << "read, write and compare a radio's configuration"
            << "ler, gravar e comparar a configuração de um rádio";
        // These labels come from the argument parsing library and not from the tool's own texts,
        // so they need a check of their own.
        QTest::newRow("help: CLI11's own labels") << QStringList{"--help"} << false << 0 << "Usage:" << "Uso:";
        QTest::newRow("help: --lang itself")
            << QStringList{"--help"} << false << 0 << "Language of the messages and the help: pt or en"
            << "Idioma das mensagens e da ajuda: pt ou en";
        QTest::newRow("help of program")
            << QStringList{"program", "--help"} << false << 0
            << "Plain Intel HEX build or encrypted firmware file (.zvx)"
            << "Intel HEX sem criptografia ou arquivo de firmware criptografado (.zvx)";
        QTest::newRow("help of read-config: the link options")
            << QStringList{"read-config", "--help"} << false << 0 << "Serial device of the radio (e.g. /dev/ttyUSB0)"
            << "Porta serial do rádio (ex.: /dev/ttyUSB0)";
        // Rows that end in a newline also fix how the message ends, so nothing may be added after
        // it on the same line.
        QTest::newRow("unknown subcommand")
            << QStringList{"frobnicate"} << true << 2
            << "vx204-cli: unknown subcommand 'frobnicate'; run with --help for the list\n"
            << "vx204-cli: subcomando desconhecido 'frobnicate'; execute com --help para ver a lista\n";
        // The placeholder words are translated as well: DEV and PORT become DISPOSITIVO and PORTA,
        // while the option names stay as they are typed.
        QTest::newRow("exactly one link")
            << QStringList{"read-config"} << true << 2 << "give exactly one of --port DEV or --tcp HOST:PORT"
            << "informe exatamente um de --port DISPOSITIVO ou --tcp HOST:PORTA";
        QTest::newRow("no such port")
            << QStringList{"read-config", "--port", "/dev/nonexistent-vx204"} << true << 3
            << "vx204-cli: /dev/nonexistent-vx204: no such serial port\n"
            << "vx204-cli: /dev/nonexistent-vx204: porta serial inexistente\n";
        // The text stops before the readings, which the test does not predict.
        QTest::newRow("link-test: a line per sample")
            << QStringList{"link-test", "--id", "1", "--test", "rssi", "--count", "2", "--interval", "0", "--port", "%sim"}
            << false << 0 << "sample 2/2: there " << "amostra 2/2: ida ";
        // A count of 2 with both samples answered gives 0 lost and 0.0 %. The number keeps its
        // decimal point in Portuguese too; only the words change.
        QTest::newRow("link-test: the summary")
            << QStringList{"link-test", "--id", "1", "--test", "rssi", "--count", "2", "--interval", "0", "--port", "%sim"}
            << false << 0 << "radio 1, rssi: 2 sent, 2 answered, 0 lost (0.0 %)"
            << "rádio 1, rssi: 2 enviadas, 2 respondidas, 0 perdidas (0.0 %)";
        QTest::newRow("station-report")
            << QStringList{"station-report", "%log"} << false << 0
            << "First-pass yield: 50.0% (1 of 2 units passed at their first run)"
            << "Rendimento de primeira passagem: 50.0% (1 de 2 unidades aprovadas na primeira execução)";
    }
    void speaksTheLanguageChosen()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, onStderr);
        QFETCH(int, status);
        QFETCH(QString, english);
        QFETCH(QString, portuguese);
        // Only rows that mention %sim pay for starting a simulator. It lives to the end of the row
        // and serves all the language cases in turn.
        std::optional<SimProcess> sim;
        if (arguments.contains(QStringLiteral("%sim"))) {
            sim.emplace();
            QVERIFY(sim->ok());
        }
        arguments = filled(arguments, sim);

        struct Case {
            const char *lang;
            QStringList choice;
            bool portuguese;
        };
        // The cases cover the order of precedence: --lang decides when given, even against a
        // Portuguese system; otherwise LANG decides, and a system that is not Portuguese gets
        // English. Both spellings of the option, with a space and with an equals sign, are tried.
        const Case cases[] = {
            {"pt_BR.UTF-8", {}, true},                 // the system's language
            {"C", {}, false},                          // not Portuguese: English
            {"en_US.UTF-8", {}, false},
            {"pt_BR.UTF-8", {"--lang", "en"}, false},  // --lang wins
            {"C", {"--lang", "pt"}, true},
            {"C", {"--lang=pt"}, true},
        };
        for (const Case &c : cases) {
            // The choice goes in front of the subcommand here; the rows for a bad language also
            // place it after one.
            const CliResult r = RunCliIn(WithLang(QLatin1String(c.lang)), c.choice + arguments);
            const QString said = QString::fromUtf8(onStderr ? r.err : r.out);
            const QString expected = c.portuguese ? portuguese : english;
            const QString other = c.portuguese ? english : portuguese;
            const QString what = QStringLiteral("LANG=%1 %2\n").arg(QLatin1String(c.lang), c.choice.join(QLatin1Char(' ')))
                + Describe(r);
            QVERIFY2(r.finished && r.exitCode == status, qPrintable(what));
            QVERIFY2(said.contains(expected), qPrintable(what));
            // The other language's text must be absent, which catches output that mixes the two.
            // It also binds the rows: neither text may be contained in the other, or a correct
            // answer would fail.
            QVERIFY2(!said.contains(other), qPrintable(what));
        }
    }

    void badLanguageIsRefused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("another language") << QStringList{"--lang", "de", "ports"} << "--lang wants pt or en, got \"de\"";
        QTest::newRow("a locale name") << QStringList{"--lang=pt_BR", "ports"} << "--lang wants pt or en, got \"pt_BR\"";
        // The value is matched with regard to case, so "EN" is refused although "en" is accepted.
        QTest::newRow("capitals") << QStringList{"ports", "--lang", "EN"} << "--lang wants pt or en, got \"EN\"";
        // With nothing to quote, the message ends without the "got" part.
        QTest::newRow("no value") << QStringList{"ports", "--lang"} << "--lang wants pt or en";
        // The next option is not swallowed as the language, and it is not carried out either: the
        // run must still end with status 2 and an empty stdout.
        QTest::newRow("an option for a value") << QStringList{"ports", "--lang", "--version"} << "--lang wants pt or en";
    }
    void badLanguageIsRefused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        // Refused in the system's language, with the usage status, before
        // anything is done (no port listed).
        const CliResult person = RunCliIn(WithLang(QStringLiteral("C")), arguments);
        QVERIFY2(person.finished && person.exitCode == 2, qPrintable(Describe(person)));
        // The whole of stderr is compared, so no usage text or second line may follow the message.
        QCOMPARE(QString::fromUtf8(person.err), QStringLiteral("vx204-cli: ") + message + QLatin1Char('\n'));
        QCOMPARE(person.out, QByteArray());
        const CliResult portuguese = RunCliIn(WithLang(QStringLiteral("pt_BR.UTF-8")), arguments);
        // Only the start is compared, because the rows hold the English wording alone.
        QVERIFY2(portuguese.exitCode == 2 && portuguese.err.startsWith("vx204-cli: --lang espera pt ou en"),
                 qPrintable(Describe(portuguese)));
        // Here --json comes last, so the "no value" row becomes "ports --lang --json". The option
        // must still be honoured as --json, and the message must stay the same as without it.
        const CliResult script = RunCliIn(WithLang(QStringLiteral("C")), arguments << QStringLiteral("--json"));
        QCOMPARE(script.exitCode, 2);
        const QJsonObject report = QJsonDocument::fromJson(script.out).object();
        QCOMPARE(report.value(QStringLiteral("error")).toString(), QStringLiteral("usage"));
        QCOMPARE(report.value(QStringLiteral("exit_status")).toInt(), 2);
        // In the JSON object the message stands without the program name that opens the line on
        // stderr.
        QCOMPARE(report.value(QStringLiteral("message")).toString(), message);
    }

    // JSON keys and codes, CSV columns and exit statuses are the same in
    // either language; only the free text ("message") differs.
    void machineOutputIsTheSameInBothLanguages_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // False where the output holds no free text to translate; the comparison of shapes applies
        // to each row either way.
        QTest::addColumn<bool>("messageDiffers");
        QTest::newRow("a failure") << QStringList{"read-config", "--port", "/dev/nonexistent-vx204", "--json"} << true;
        QTest::newRow("link-test samples and summary")
            << QStringList{"link-test", "--id", "1", "--test", "rssi", "--count", "2", "--interval", "0", "--port",
                           "%sim", "--json", "--csv", "%csv"}
            << false;
        QTest::newRow("mesh with a silent radio")
            << QStringList{"mesh", "--ids", "1,40", "--timeout", "300", "--port", "%sim", "--json"} << true;
        QTest::newRow("usage") << QStringList{"read-config", "--json"} << true;
    }
    void machineOutputIsTheSameInBothLanguages()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, messageDiffers);
        QMap<QString, CliResult> runs;
        QMap<QString, QByteArray> csv;
        for (const QString &lang : {QStringLiteral("en"), QStringLiteral("pt")}) {
            // Each language gets a newly started simulator, so the second run does not meet a
            // state or a log left behind by the first.
            std::optional<SimProcess> sim;
            if (arguments.contains(QStringLiteral("%sim"))) {
                sim.emplace();
                QVERIFY(sim->ok());
            }
            // One file for each language, so the second run cannot overwrite the CSV of the first
            // before the two are compared.
            const QString csvPath = dir.filePath(lang + QStringLiteral(".csv"));
            QStringList args = filled(arguments, sim);
            for (QString &a : args)
                a.replace(QLatin1String("%csv"), csvPath);
            runs[lang] = RunCli(QStringList{QStringLiteral("--lang"), lang} + args);
            QFile file(csvPath);
            // A row need not write a CSV. If no file is there the entry stays empty, and two empty
            // entries compare as equal below.
            if (file.open(QIODevice::ReadOnly))
                csv[lang] = file.readAll();
        }
        const CliResult &en = runs[QStringLiteral("en")];
        const CliResult &pt = runs[QStringLiteral("pt")];
        QVERIFY2(en.finished && pt.finished, qPrintable(Describe(en)));
        QCOMPARE(pt.exitCode, en.exitCode);
        // Two empty outputs would have equal shapes, so there must be some output before the
        // comparison means anything.
        QVERIFY2(!en.out.isEmpty(), qPrintable(Describe(en)));
        QVERIFY2(!JsonShape(en.out).isEmpty(), en.out.constData());
        QCOMPARE(JsonShape(pt.out), JsonShape(en.out));
        // Shows that the language really changed between the runs; otherwise equal shapes could
        // come from two runs in the same language.
        if (messageDiffers)
            QVERIFY2(en.out != pt.out, en.out.constData());
        // The CSV's columns, and its rows up to the times, agree.
        QCOMPARE(csv[QStringLiteral("pt")].left(csv[QStringLiteral("pt")].indexOf('\n')),
                 csv[QStringLiteral("en")].left(csv[QStringLiteral("en")].indexOf('\n')));
    }
};

// The guiless main creates a QCoreApplication, so the test needs no display. The include that
// follows is required because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestCliLanguage)
#include "test_cli_language.moc"
