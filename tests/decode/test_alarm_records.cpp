/*
 * Feeds blocks to a decoder rig and compares what comes out: the pane text, the number of
 * automatic re-sends and, for the receiver, the acknowledgement bytes. Option words in a row
 * choose how the block is read: as communicator records, as receiver records closed by DC4, or as
 * an ordinary reply. A fresh Bench is built for the row being run, so no option or held byte
 * passes from one row to the next.
 */
#include "core/cipher_keys.h"
#include "core/pending_reply.h"
#include "core/shared_state.h"
#include "core/text_sink.h"
#include "decode/reply_decoder.h"
#include "tests/support/decoder_rig.h"

#include <QtTest>

// The terminal pane as a monitor for alarm traffic: communicator records and
// receiver records with their acknowledgement.
class TestAlarmRecords : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls the slot ending in `_data` to fill a table, then runs the slot without that
    // ending once per row.
    void communicatorRecords_data();
    void communicatorRecords();
    void receiverRecords_data();
    void receiverRecords();
};

namespace {

// The display options as they start, with the alarm modes' own words added.
// "Resposta Auto" is ticked: alarm modes never re-send. No key file.
struct Bench : DecoderRig {
    // The space after `r200` keeps the first added word apart; an empty `words` leaves just the
    // starting options.
    explicit Bench(const QString &words) : DecoderRig(QStringLiteral("hexa dec cab r200 ") + words, CipherKeys{})
    {
        // Receiver lines begin with the time of day, so a fixed time lets the rows spell out the
        // whole line.
        decoder.setFixedTimeOfDay(QStringLiteral("12:34:56"));
    }
    const QByteArray &written = acknowledgements;
};

// Gives two upper-case digits and a space per byte, so "$5" becomes "24 35 ". The last space
// stays, which is why a record line shows two spaces before its equals sign.
QString HexOf(const QByteArray &bytes)
{
    QString s;
    // Without the cast, a byte from 0x80 up could be widened with its sign and print as FFFFFFxx.
    for (char c : bytes)
        s += QString::asprintf("%2.2X ", uint8_t(c));
    return s;
}

const QByteArray kDc4("\x14");

} // namespace

void TestAlarmRecords::communicatorRecords_data()
{
    QTest::addColumn<QString>("options");
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<QString>("pane");

    // "$5" and the 21 letters A to U make 23 bytes; the "\r" added in the row is the 24th and
    // leaves no trace.
    const QByteArray long23 = "$5ABCDEFGHIJKLMNOPQRSTU";
    QTest::newRow("dollar-5 record: 23 bytes shown, the 24th consumed silently")
        << "qplex" << long23 + "\r"
        << "\n" + HexOf(long23) + " = " + QString::fromLatin1(long23);
    // "$1" and 20 letters make 22 bytes. The "#" is swallowed and "Z" (5A) is read afresh, as a
    // plain byte.
    const QByteArray short22 = "$1ABCDEFGHIJKLMNOPQRST";
    QTest::newRow("dollar record: 22 bytes, one consumed, then the next record")
        << "qplex" << short22 + "#" + "Z"
        << "\n" + HexOf(short22) + " = " + QString::fromLatin1(short22) + "|5A ";
    QTest::newRow("dollar record cut short shows what is there")
        << "qplex" << QByteArray("$5AB") << QStringLiteral("\n24 35 41 42  = $5AB");
    // The apostrophe is byte 0x27, which is 39 in decimal.
    QTest::newRow("periodic test without Mostra 39 is a plain byte")
        << "qplex" << QByteArray("'") << QStringLiteral("|27 ");
    QTest::newRow("periodic test with Mostra 39")
        << "qplex m39" << QByteArray("A'B") << QStringLiteral("|41 \n39-Teste periodico|42 ");
    // The length is given because an array built from the literal alone would end at the zero and
    // be empty.
    QTest::newRow("record mode takes even a zero byte")
        << "qplex" << QByteArray("\0\x01", 2) << QStringLiteral("|00 |01 ");
}

void TestAlarmRecords::communicatorRecords()
{
    QFETCH(QString, options);
    QFETCH(QByteArray, block);
    QFETCH(QString, pane);
    Bench bench(options);
    bench.feed(block);
    QCOMPARE(bench.sink.text, pane);
    // Bench has the re-send option on, so zero here shows that the alarm mode itself holds it
    // back.
    QCOMPARE(bench.sends, 0);
}

void TestAlarmRecords::receiverRecords_data()
{
    QTest::addColumn<QString>("options");
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<QString>("pane");
    QTest::addColumn<int>("acks");

    // Fields sit at fixed offsets from 0: CONTA at 7-10, EV at 11-14, P at 15-16, Z at 17-19.
    const QByteArray event = "500 01 1234E13001005";
    const QString eventLine = QStringLiteral("\n12:34:56 - 500 01 1234E13001005   CONTA: 1234 EV:E130 P:01 Z:005 ");
    // After the 20 common bytes come one separator, 4 bytes of ID, 12 of UID, 3 of SEQP and 2 of
    // NEV: 42 in all.
    const QByteArray extended = "600 01 1234E13001005_ABCD111222333444555" "66";
    const QString extendedLine =
        QStringLiteral("\n12:34:56 - ") + QString::fromLatin1(extended)
        + QStringLiteral("   CONTA: 1234 EV:E130 P:01 Z:005  ID:ABCD UID:111.222.333.444 SEQP:555 NEV:66 ");

    QTest::newRow("keep-alive, acknowledged")
        << "surgard ack" << QByteArray("1011") + kDc4 << QStringLiteral("\n12:34:56 - 1011 - Keep Alive") << 1;
    QTest::newRow("event record, not acknowledged without ACK SURGARD")
        << "surgard" << event + kDc4 << eventLine << 0;
    QTest::newRow("extended record: four UID groups")
        << "surgard ack" << extended + kDc4 << extendedLine << 1;
    // The 9 bytes end inside CONTA: "12" is right-aligned in four places, and EV, P and Z become
    // 4, 2 and 3 spaces.
    QTest::newRow("fields past a short record are blank")
        << "surgard ack" << QByteArray("500 01 12") + kDc4
        << QStringLiteral("\n12:34:56 - 500 01 12   CONTA:   12 EV:     P:   Z:    ") << 1;
    QTest::newRow("two records in one block: two lines, two acknowledgements")
        << "surgard ack" << QByteArray("1011") + kDc4 + event + kDc4
        << QStringLiteral("\n12:34:56 - 1011 - Keep Alive") + eventLine << 2;
    QTest::newRow("record without DC4: shown, not acknowledged")
        << "surgard ack" << event << eventLine << 0;
    QTest::newRow("scan stops at a byte that starts no record")
        << "surgard ack" << QByteArray("1011") + kDc4 + "X" + event + kDc4
        << QStringLiteral("\n12:34:56 - 1011 - Keep Alive") << 1;
    QTest::newRow("a block beginning 502 is an ordinary reply")
        << "surgard ack" << QByteArray("502")
        << QStringLiteral("\nIDL IDM COM  CRC CRC\n053 048 050 ") << 0;
    QTest::newRow("without Surgard a receiver record is an ordinary reply")
        << "" << QByteArray("101")
        << QStringLiteral("\nIDL IDM COM  CRC CRC\n049 048 049 ") << 0;
    QTest::newRow("record mode wins over receiver mode")
        << "qplex surgard ack" << QByteArray("101") << QStringLiteral("|31 |30 |31 ") << 0;
}

void TestAlarmRecords::receiverRecords()
{
    QFETCH(QString, options);
    QFETCH(QByteArray, block);
    QFETCH(QString, pane);
    QFETCH(int, acks);
    Bench bench(options);
    bench.feed(block);
    QCOMPARE(bench.sink.text, pane);
    // Compares count and content together: with `acks` at 2 the expected value is 06 06, with 0 it
    // is empty.
    QCOMPARE(bench.written, QByteArray(acks, '\x06'));
    // Only an ordinary reply triggers the automatic re-send.
    QCOMPARE(bench.sends, pane.contains(QLatin1String("CRC")) ? 1 : 0);
}

QTEST_GUILESS_MAIN(TestAlarmRecords)
#include "test_alarm_records.moc"
