/*
 * Feeds texts to HexRecordReader and checks the records it returns, the reason it stops, and
 * whether each record's checksum holds. The reader is pulled: next() fills the caller's record and
 * reports an outcome, and reading goes on after Record or Skipped and ends on the others. A
 * HexReadPolicy decides which types are in spec, so one text can pass for one caller and stop
 * another. Fixed rows cover known cases as strings of tokens, and random text checks that reading
 * comes to an end under different policies.
 */
#include "firmware/hex_record_reader.h"

#include <QtTest>

// What each caller's reader makes of a text: one token per next() until the
// reading stops. R<type>@<addr>[data]/<checksum>, S<type> skipped, X<type> out
// of spec, END input ended, NOCOLON; "+T" marks text after a checksum.
namespace {
// Here continue goes on to the next record, while break only leaves the switch and reaches the
// break behind it, which ends the loop. The guard bounds a reader that does not advance: its
// tokens would stop at 100 and the comparison would fail.
QString Tokens(const QByteArray &text, HexReadPolicy policy)
{
    HexRecordReader reader(text, policy);
    QStringList out;
    HexRecord r;
    for (int guard = 0; guard < 100; ++guard) {
        switch (reader.next(r)) {
        case HexRecordReader::Outcome::Record:
            out << QStringLiteral("R%1@%2[%3]/%4")
                       .arg(r.type, 2, 16, QLatin1Char('0'))
                       .arg(r.address, 4, 16, QLatin1Char('0'))
                       .arg(QString::fromLatin1(r.data.toHex()))
                       .arg(r.checksum, 2, 16, QLatin1Char('0'))
                   + (r.trailingText ? QStringLiteral("+T") : QString());
            continue;
        case HexRecordReader::Outcome::Skipped:
            out << QStringLiteral("S%1").arg(r.type, 2, 16, QLatin1Char('0'));
            continue;
        case HexRecordReader::Outcome::OutOfSpec:
            out << QStringLiteral("X%1").arg(r.type, 2, 16, QLatin1Char('0'));
            break;
        case HexRecordReader::Outcome::InputEnded:
            out << QStringLiteral("END");
            break;
        case HexRecordReader::Outcome::NoColon:
            out << QStringLiteral("NOCOLON");
            break;
        }
        break;
    }
    return out.join(QLatin1Char(' '));
}
} // namespace

// Lets the policy travel through QVariant as a column of test data. The macro has to stand outside
// the unnamed namespace.
Q_DECLARE_METATYPE(HexReadPolicy)

class TestHexRecordReader : public QObject {
    Q_OBJECT
private slots:
    void readsAsEachCallerDoes_data();
    void readsAsEachCallerDoes();
    void checksumOfARecord();
    void checksumHoldsAndLineOfEachRecord_data();
    void checksumHoldsAndLineOfEachRecord();
    void randomTextEndsTheReading();
};

void TestHexRecordReader::readsAsEachCallerDoes_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<HexReadPolicy>("policy");
    QTest::addColumn<QString>("tokens");

    const auto pre = HexReadPolicy::preScan();
    const auto prog = HexReadPolicy::programmer(false);
    const auto progL0 = HexReadPolicy::programmer(true);
    const auto enc = HexReadPolicy::encryptor();

    // The end record does not stop the reader; END comes from the input running out. For the first
    // checksum, 01 + 12 = 13 and 100 - 13 = ED, in hexadecimal.
    QTest::newRow("CR LF and LF line ends, lower-case digits")
        << QByteArray(":0100000012ed\r\n:020010002021ad\n:00000001FF") << enc
        << "R00@0000[12]/ed R00@0010[2021]/ad R01@0000[]/ff END";
    QTest::newRow("blanks before fields are skipped")
        << QByteArray(": 01 0000 00 12 ED\n") << pre << "R00@0000[12]/ed END";
    // The line is over after 01, so the other three data bytes and the checksum read 0. The data
    // still has the four bytes that the length field announces.
    QTest::newRow("a field stops at a non-digit; a missing field reads 0")
        << QByteArray(":0400000001\n:00000001FF\n") << prog
        << "R00@0000[01000000]/00 R01@0000[]/ff END";
    // The second ':' on the line starts no record, because the rest of the line goes with the
    // first one.
    QTest::newRow("text after the checksum marks the record, to the line's end")
        << QByteArray(":0100000012EDjunk:00000001FF\n:00000001FF") << prog
        << "R00@0000[12]/ed+T R01@0000[]/ff END";
    QTest::newRow("a digit too many is text after the checksum")
        << QByteArray(":0100000012ED0\n") << enc << "R00@0000[12]/ed+T END";
    QTest::newRow("text before ':' stops every reader")
        << QByteArray("hello\n  :00000001FF") << pre << "NOCOLON";
    QTest::newRow("white space may stand between records")
        << QByteArray("\r\n\t\r\n  :00000001FF\r\n") << enc << "R01@0000[]/ff END";
    QTest::newRow("blanks after the checksum are no text")
        << QByteArray(":0100000012ED \t\r\n:00000001FF") << enc << "R00@0000[12]/ed R01@0000[]/ff END";
    // Taking 12 and ED from the next line would give a sound record. Instead both fields read 0,
    // and the next line stops the reader because it does not begin with ':'.
    QTest::newRow("a field never takes digits from the next line")
        << QByteArray(":01000000\n12ED\n") << prog << "R00@0000[00]/00 NOCOLON";
    QTest::newRow("empty input") << QByteArray("\r\n") << enc << "END";

    QTest::newRow("pre-scan: 0x90 and 0x11 are in spec")
        << QByteArray(":0100009012ED\n:0100001112ED\n") << pre << "R90@0000[12]/ed R11@0000[12]/ed END";
    QTest::newRow("pre-scan: 0x06 out of spec") << QByteArray(":0100000612ED\n") << pre << "X06";
    QTest::newRow("programmer: 0x1F out of spec") << QByteArray(":0200001FFFFF\n") << prog << "X1f";
    // A skipped record is still reported with its type, and reading goes on behind it.
    QTest::newRow("programmer with CPUL0xx: encrypted header skipped")
        << QByteArray(":0200000F18FFFF\r\n:00000001FF") << progL0 << "S0f R01@0000[]/ff END";
    // The pre-scan accepts this same text above: the policy makes the difference, not the record.
    QTest::newRow("encryptor: 0x90 out of spec") << QByteArray(":0100009012ED\n") << enc << "X90";
    QTest::newRow("encryptor: 0x11 out of spec") << QByteArray(":0100001112ED\n") << enc << "X11";
    QTest::newRow("encryptor: 0x05 in spec")
        << QByteArray(":04000005080000ED02\n") << enc << "R05@0000[080000ed]/02 END";
}

void TestHexRecordReader::readsAsEachCallerDoes()
{
    QFETCH(QByteArray, text);
    QFETCH(HexReadPolicy, policy);
    QFETCH(QString, tokens);
    QCOMPARE(Tokens(text, policy), tokens);
}

void TestHexRecordReader::checksumOfARecord()
{
    QCOMPARE(HexChecksum(0x01, 0x0000, 0x00, QByteArray::fromHex("12")), uint8_t(0xED));
    // The checksum is the two's complement of the low byte of the sum: 02 + 04 + 08 = 0E, which
    // gives F2.
    QCOMPARE(HexChecksum(0x02, 0x0000, 0x04, QByteArray::fromHex("0800")), uint8_t(0xF2));
    // Shows that the high address byte is summed as well: 10 gives F0, where the low byte alone
    // would give 00.
    QCOMPARE(HexChecksum(0x00, 0x1000, 0x00, {}), uint8_t(0xF0));
    QCOMPARE(HexChecksum(0x00, 0x0000, 0x01, {}), uint8_t(0xFF));
}

// "<line of the ':'>:ok|bad" per record read, until the reading stops.
void TestHexRecordReader::checksumHoldsAndLineOfEachRecord_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("records");

    QTest::newRow("lines counted across CR LF, LF and empty lines")
        << QByteArray("\r\n:0100000012ED\r\n\r\n:0100000012EE\n:00000001FF") << "2:ok 4:bad 5:ok";
    QTest::newRow("two records on one line: the second is text after the first")
        << QByteArray(":0100000012ED:00000001FF\n") << "1:ok";
    QTest::newRow("lower-case digits and blanks before fields")
        << QByteArray(": 01 0000 00 12 ed\n") << "1:ok";
    // The data reads AB 00 and the checksum 0, but 02 + AB = AD would need 53. The cut line does
    // not spoil the record after it.
    QTest::newRow("line cut inside the data") << QByteArray(":02000000AB\n:00000001FF") << "1:bad 2:ok";
    QTest::newRow("checksum of one digit") << QByteArray(":0100000012E\n") << "1:bad";
    // A missing field reads as 0, which is the checksum this record needs.
    QTest::newRow("checksum missing where 00 would be right")
        << QByteArray("\n:00000000\n") << "2:bad";
    QTest::newRow("a stray character in the address") << QByteArray(":010G000012ED\n") << "1:bad";
    QTest::newRow("checksum of a well-formed record wrong by one") << QByteArray(":020000040800F3") << "1:bad";
}

void TestHexRecordReader::checksumHoldsAndLineOfEachRecord()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, records);
    HexRecordReader reader(text, HexReadPolicy::preScan());
    HexRecord r;
    QStringList seen;
    // A matching value is not enough for HexChecksumHolds: the record whose checksum is missing
    // reads 0, which would match, and must still come out as bad.
    while (reader.next(r) == HexRecordReader::Outcome::Record)
        seen << QStringLiteral("%1:%2").arg(r.line).arg(HexChecksumHolds(r) ? "ok" : "bad");
    QCOMPARE(seen.join(QLatin1Char(' ')), records);
}

// Text made mostly of the HEX alphabet, cut anywhere: every policy reads it to
// an end (each record consumes its ':'), never past the text.
void TestHexRecordReader::randomTextEndsTheReading()
{
    const char alphabet[] = ":0123456789ABCDEFabcdef\r\n \t:0F1F905x";
    // The fixed seed gives the same texts on every run, so a failure can be repeated.
    QRandomGenerator rng(2406);
    for (int round = 0; round < 3000; ++round) {
        QByteArray text(int(rng.bounded(600)), 0);
        // About one byte in twenty is arbitrary, the rest come from the alphabet. The minus 1
        // keeps the string's terminating zero out of the draw, and the characters repeated at its
        // end turn up more often.
        for (char &c : text)
            c = rng.bounded(20) == 0 ? char(rng.bounded(256)) : alphabet[rng.bounded(int(sizeof alphabet) - 1)];
        for (const HexReadPolicy policy : {HexReadPolicy::preScan(), HexReadPolicy::programmer(true),
                                           HexReadPolicy::encryptor()}) {
            HexRecordReader reader(text, policy);
            HexRecord r;
            int records = 0;
            HexRecordReader::Outcome o;
            while ((o = reader.next(r)) == HexRecordReader::Outcome::Record
                   || o == HexRecordReader::Outcome::Skipped) {
                // Holds even for a record cut short by the end of the text: missing bytes are
                // filled, not left out.
                QCOMPARE(r.data.size(), int(r.length));
                // Each record needs a ':' of its own, so a reader that returned the same one again
                // would exceed the count and fail here instead of looping without end.
                QVERIFY(++records <= text.count(':'));
            }
        }
    }
}

QTEST_APPLESS_MAIN(TestHexRecordReader)
#include "test_hex_record_reader.moc"
