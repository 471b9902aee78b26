// send run as a process against the simulated radios: the reply printed as
// the terminal pane prints it, with the window's display options, over the
// virtual serial port and over TCP; no reply in time fails with 1.

#include "core/cipher_keys.h"
#include "core/pending_reply.h"
#include "core/shared_state.h"
#include "core/text_sink.h"
#include "decode/reply_decoder.h"
#include "tests/support/cli_process.h"
#include "tests/support/sim_process.h"
#include "tests/support/test_env.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {
QString describe(const CliResult &r)
{
    return QStringLiteral("exit %1, finished %2\nout: %3\nerr: %4")
        .arg(r.exitCode)
        .arg(r.finished)
        .arg(QString::fromUtf8(r.out), QString::fromUtf8(r.err));
}

// What the window's terminal pane shows for `block` with these options.
QString paneText(const QByteArray &block, bool numbers, bool decimal, bool header)
{
    SharedState state;
    state.options().set(DisplayOptions::NumbersNotText, numbers);
    state.options().set(DisplayOptions::DecimalNumbers, decimal);
    state.options().set(DisplayOptions::ColumnHeaders, header);
    PendingReply pending;
    StringSink pane;
    const CipherKeys keys = CipherKeys::load(DevelopmentKeyFile());
    ReplyDecoder decoder(state, pending, pane, keys);
    decoder.decodeReply(block);
    return pane.text;
}
} // namespace

class TestCliSend : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        UseFreshConfigDir();
        // The expected reply is decoded here: in the English the tool speaks.
        QVERIFY(InstallCliEnglish());
    }

    // The gateway's LOCAL READ reply is fixed, so its print can be written out.
    void gatewayReadAsThePanePrintsIt_data()
    {
        QTest::addColumn<bool>("tcp");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("printed");
        const QByteArray decimal = "000 000 226 016 000 090 016 032 048 010 001 003 007 000 001 131 000 012 000 001 "
                                   "044 001 000 003 001 244 129 223 \n";
        const QByteArray header = "IDL IDM COM  CRC CRC\n";
        QTest::newRow("serial, header on") << false << QStringList{} << header + decimal;
        QTest::newRow("TCP, header on") << true << QStringList{} << header + decimal;
        // The header picks the base per command, as in the window.
        QTest::newRow("header on, --hex") << false << QStringList{"--hex"} << header + decimal;
        QTest::newRow("no header, --hex")
            << false << QStringList{"--no-header", "--hex"}
            << QByteArray("00 00 E2 10 00 5A 10 20 30 0A 01 03 07 00 01 83 00 0C 00 01 2C 01 00 03 01 F4 81 DF \n");
        QTest::newRow("no header, --dec") << true << QStringList{"--no-header", "--dec"} << decimal;
        // As text the block stops at its first zero byte: the address.
        QTest::newRow("--text") << false << QStringList{"--text"} << header;
    }
    void gatewayReadAsThePanePrintsIt()
    {
        QFETCH(bool, tcp);
        QFETCH(QStringList, options);
        QFETCH(QByteArray, printed);
        SimProcess sim(tcp ? QStringList{QStringLiteral("--tcp-port"), QStringLiteral("0")} : QStringList{}, !tcp);
        QVERIFY2(sim.ok(), qPrintable(sim.log()));
        const QStringList link = tcp ? QStringList{QStringLiteral("--tcp"),
                                                   QStringLiteral("127.0.0.1:%1").arg(sim.tcpPort())}
                                     : QStringList{QStringLiteral("--port"), sim.serialLink()};
        // One word or many, with or without 0x.
        const CliResult r = RunCli(QStringList{QStringLiteral("send"), QStringLiteral("0xE2"), QStringLiteral("00 0"),
                                               QStringLiteral("00")}
                                   << options << link);
        QVERIFY2(r.finished && r.exitCode == 0, qPrintable(describe(r)));
        QCOMPARE(r.out, printed);
        QVERIFY(sim.log().contains(QStringLiteral("radio 0: command 226, 4 bytes")));
    }

    // A reply with measured values: the tool's print equals the window's
    // decoder fed the same block, for each display option.
    void replyAsTheWindowsDecoderPrintsIt_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<bool>("numbers");
        QTest::addColumn<bool>("decimal");
        QTest::addColumn<bool>("header");
        QTest::newRow("default") << QStringList{} << true << true << true;
        QTest::newRow("--hex") << QStringList{"--hex"} << true << false << true;
        QTest::newRow("--hex --no-header") << QStringList{"--hex", "--no-header"} << true << false << false;
        QTest::newRow("--text --no-header") << QStringList{"--text", "--no-header"} << false << true << false;
    }
    void replyAsTheWindowsDecoderPrintsIt()
    {
        QFETCH(QStringList, options);
        QFETCH(bool, numbers);
        QFETCH(bool, decimal);
        QFETCH(bool, header);
        SimProcess sim;
        QVERIFY(sim.ok());
        // RSSI of radio 3 through radio 1.
        const CliResult r = RunCli(QStringList{QStringLiteral("send"), QStringLiteral("D5000000"),
                                               QStringLiteral("--id"), QStringLiteral("3"), QStringLiteral("--via"),
                                               QStringLiteral("1"), QStringLiteral("--json"), QStringLiteral("--port"),
                                               sim.serialLink()}
                                   << options);
        QVERIFY2(r.finished && r.exitCode == 0, qPrintable(describe(r)));
        QVERIFY(sim.log().contains(QStringLiteral("radio 3 via 1: command 213")));
        const QJsonObject report = QJsonDocument::fromJson(r.out).object();
        QCOMPARE(report.value(QStringLiteral("source")).toInt(), 3);
        QCOMPARE(report.value(QStringLiteral("command")).toInt(), 213);
        const QByteArray block = QByteArray::fromHex(report.value(QStringLiteral("bytes")).toString().toLatin1());
        QCOMPARE(block.size(), 11);
        QString expected = paneText(block, numbers, decimal, header);
        while (expected.startsWith(QLatin1Char('\n')))
            expected.remove(0, 1);
        if (!expected.endsWith(QLatin1Char('\n')))
            expected += QLatin1Char('\n');
        QCOMPARE(report.value(QStringLiteral("text")).toString(), expected);
        if (header)
            QVERIFY(expected.startsWith(QStringLiteral("IDL IDM COM GWL GWM IDA VOL dFi dFv CRC CRC\n")));
    }

    void noReplyInTimeFailsWithOne()
    {
        SimProcess sim;
        QVERIFY(sim.ok());
        QElapsedTimer took;
        took.start();
        // Radio 40 is not in the simulated mesh.
        const CliResult r = RunCli({QStringLiteral("send"), QStringLiteral("E2"), QStringLiteral("00"),
                                    QStringLiteral("00"), QStringLiteral("00"), QStringLiteral("--id"),
                                    QStringLiteral("40"), QStringLiteral("--timeout"), QStringLiteral("500"),
                                    QStringLiteral("--port"), sim.serialLink()});
        QVERIFY2(r.finished && r.exitCode == 1, qPrintable(describe(r)));
        QVERIFY2(r.err.contains("no reply from radio 40 within 500 ms"), r.err.constData());
        QVERIFY(r.out.isEmpty());
        QVERIFY(took.elapsed() >= 500);
        QVERIFY(sim.log().contains(QStringLiteral("radio 40 is not in the mesh")));
    }
};

QTEST_GUILESS_MAIN(TestCliSend)
#include "test_cli_send.moc"
