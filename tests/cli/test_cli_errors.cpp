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
#include <QSerialPort>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class TestCliErrors : public QObject {
    Q_OBJECT

    QTemporaryDir files_;

    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = files_.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

private slots:
    void initTestCase() { UseFreshConfigDir(); }

    void failureNamesItsCause_data()
    {
        QTest::addColumn<QStringList>("arguments"); // SIM, HELD, CLOSED, FILE, HEX replaced
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message"); // the stderr line after "vx204-cli: "; %1 the device
        QTest::addColumn<QString>("code");

        QTest::newRow("no such device, by path")
            << QStringList{"read-config", "--port", "/dev/nonexistent-vx204"} << 3
            << "/dev/nonexistent-vx204: no such serial port" << "no_such_port";
        // The short name a user types is the device under /dev that opens.
        QTest::newRow("no such device, by short name")
            << QStringList{"program", "HEX", "--port", "nonexistent-vx204"} << 3
            << "/dev/nonexistent-vx204: no such serial port" << "no_such_port";
        QTest::newRow("port held by another program")
            << QStringList{"read-config", "--port", "HELD"} << 3
            << "HELD: port busy: held by another program (" << "port_busy";
        QTest::newRow("connection refused")
            << QStringList{"send", "E2", "00", "--tcp", "CLOSED"} << 3 << "CLOSED: " << "link_unavailable";
        QTest::newRow("key file not there")
            << QStringList{"read-config", "--port", "SIM", "--keys", "/nonexistent/keys.ini"} << 2
            << "key file not found: /nonexistent/keys.ini" << "file_not_found";
        QTest::newRow("firmware fails its checks")
            << QStringList{"program", "FILE", "--port", "SIM"} << 2
            << "FILE: Linha 1: Não começa com ':'" << "file_invalid";
        QTest::newRow("radio that does not answer")
            << QStringList{"send", "E2", "00", "--port", "SIM", "--id", "40", "--timeout", "300"} << 1
            << "no reply from radio 40" << "no_reply";
        QTest::newRow("bad command line")
            << QStringList{"read-config", "--port", "SIM", "--id", "5000"} << 2 << "--id" << "usage";
    }
    void failureNamesItsCause()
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
        const QString hex = WriteObjcopyBuild(dir.path(), 4, 1, &image);
        QVERIFY(!hex.isEmpty());
        const auto fill = [&](QString s) {
            return s.replace(QLatin1String("SIM"), sim.serialLink())
                .replace(QLatin1String("HELD"), held.toolSide())
                .replace(QLatin1String("CLOSED"), closed)
                .replace(QLatin1String("FILE"), text)
                .replace(QLatin1String("HEX"), hex);
        };
        for (QString &a : arguments)
            a = fill(a);
        message = fill(message);
        if (!arguments.contains(QStringLiteral("--keys")))
            arguments << "--keys" << DevelopmentKeyFile();

        const CliResult person = RunCli(arguments);
        QVERIFY(person.finished);
        QVERIFY2(person.exitCode == status, person.err.constData());
        const QString line = QString::fromUtf8(person.err);
        QVERIFY2(line.startsWith(QStringLiteral("vx204-cli: ") + message), person.err.constData());
        QVERIFY2(line.count(QLatin1Char('\n')) == 1 && line.endsWith(QLatin1Char('\n')), person.err.constData());

        const CliResult script = RunCli(arguments << "--json");
        QVERIFY(script.finished);
        QCOMPARE(script.exitCode, status);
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
        if (!device.isEmpty() && !said.startsWith(device))
            said = device + QStringLiteral(": ") + said;
        QVERIFY2(said.contains(message.section(QLatin1Char('('), 0, 0)), script.out.constData());
    }

    // A ports file written by hand: comments after a device, and a device
    // given twice (by two names) is refused before anything is opened.
    void portsFileIsReadAsWritten_data()
    {
        QTest::addColumn<QByteArray>("ports"); // SIM replaced
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("comment after a device")
            << QByteArray("# bench 3\nSIM   # the simulator\n\n") << 0 << QString();
        QTest::newRow("the same device twice")
            << QByteArray("SIM\nSIM # again\n") << 2 << QStringLiteral("is named twice in the device list");
        QTest::newRow("the same device by a link and its target")
            << QByteArray("SIM\nTARGET\n") << 2 << QStringLiteral("are the same device");
    }
    void portsFileIsReadAsWritten()
    {
        QFETCH(QByteArray, ports);
        QFETCH(int, status);
        QFETCH(QString, message);
        SimProcess sim;
        QVERIFY2(sim.ok(), qPrintable(sim.log()));
        const QString target = QFileInfo(sim.serialLink()).symLinkTarget();
        QVERIFY(!target.isEmpty());
        ports.replace("SIM", sim.serialLink().toUtf8()).replace("TARGET", target.toUtf8());
        const QString file = writeFile(QStringLiteral("ports.txt"), ports);
        const CliResult r = RunCli({"batch", "read-config", "--ports-file", file, "--id", "0"});
        QVERIFY(r.finished);
        QVERIFY2(r.exitCode == status, qPrintable(QString::fromUtf8(r.out + r.err)));
        QVERIFY2(QString::fromUtf8(r.err).contains(message), r.err.constData());
        if (status == 2)
            QVERIFY(!sim.log().contains(QStringLiteral("rx ")));
    }
};

QTEST_GUILESS_MAIN(TestCliErrors)
#include "test_cli_errors.moc"
