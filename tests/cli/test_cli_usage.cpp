// The command line itself: help, bad usage refused with status 2 before
// anything is opened or sent, a port that cannot be opened with status 3.

#include "tests/support/cli_process.h"
#include "tests/support/test_env.h"

#include <QCoreApplication>
#include <QTest>

class TestCliUsage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { UseFreshConfigDir(); }

    void helpOnEverySubcommand_data()
    {
        QTest::addColumn<QString>("subcommand");
        for (const char *name : {"ports", "discover", "read-config", "write-config", "diff", "send", "encrypt",
                                 "program", "batch"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void helpOnEverySubcommand()
    {
        QFETCH(QString, subcommand);
        const CliResult r = RunCli({subcommand, QStringLiteral("--help")});
        QVERIFY2(r.finished, r.err.constData());
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.contains("Usage:"), r.out.constData());
    }

    // The options of the batch operations are where production scripts
    // look first.
    void helpAllReachesTheBatchOperations()
    {
        const CliResult r = RunCli({QStringLiteral("--help-all")});
        QCOMPARE(r.exitCode, 0);
        for (const char *text : {"\nbatch program\n", "\nbatch write-config\n", "--ports-file", "--no-fast-ack"})
            QVERIFY2(r.out.contains(text), text);
    }

    // The help shows each option's default and range as CLI11 knows them,
    // and the options of which exactly one is given as a group.
    void helpShowsDefaultsAndGroups_data()
    {
        QTest::addColumn<QStringList>("subcommand");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("read-config") << QStringList{"read-config"}
                                     << QStringList{"--timeout INT:INT in [1 - 600000]=3000", "=0",
                                                    "\nLink:\n  --port", "--tcp"};
        QTest::newRow("discover") << QStringList{"discover"} << QStringList{"=2000"};
        QTest::newRow("batch program") << QStringList{"batch", "program"}
                                       << QStringList{"\nDevices:\n  --ports", "--ports-file", "=3000"};
    }
    void helpShowsDefaultsAndGroups()
    {
        QFETCH(QStringList, subcommand);
        QFETCH(QStringList, texts);
        const CliResult r = RunCli(subcommand << QStringLiteral("--help"));
        QCOMPARE(r.exitCode, 0);
        for (const QString &text : texts)
            QVERIFY2(r.out.contains(text.toUtf8()), qPrintable(text + QLatin1String(" in\n") + QString::fromUtf8(r.out)));
        // Defaults are CLI11's, not typed into the descriptions.
        QVERIFY2(!r.out.contains("(default 3000)") && !r.out.contains("(default 2000)"), r.out.constData());
    }

    void badUsageExitsWithTwo_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("no subcommand") << QStringList{} << QByteArray("subcommand");
        QTest::newRow("unknown subcommand") << QStringList{"frobnicate"} << QByteArray("frobnicate");
        QTest::newRow("unknown option") << QStringList{"ports", "--colour"} << QByteArray("--colour");
    }
    void badUsageExitsWithTwo()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, message);
        const CliResult r = RunCli(arguments);
        QVERIFY(r.finished);
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains(message), r.err.constData());
        QVERIFY2(r.err.startsWith("vx204-cli: ") && r.err.count('\n') == 1, r.err.constData());
    }
};

QTEST_GUILESS_MAIN(TestCliUsage)
#include "test_cli_usage.moc"
