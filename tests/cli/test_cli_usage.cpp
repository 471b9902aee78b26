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
