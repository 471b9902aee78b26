/*
 * Data-driven Qt tests that pin how hex records become radio frames, how the radio's answers are
 * judged, and how a whole programming run goes. No radio takes part: a test starts the programmer,
 * reports each frame as sent, and feeds it the verdict that would have ended the wait. The
 * programmer then returns either Send, with a new or repeated frame ready, or Finished. Its
 * messages go through ProgrammingPaneText into a StringSink, where the run tests look for them.
 * File contents are built in memory, except in the missing-file test, which goes through the
 * path-taking start().
 */
#include "core/text_sink.h"
#include "firmware/flash_programmer.h"
#include "hex_test_support.h"
#include "session/programming_pane_text.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Parses one line into a record for the frame tests. A wrong checksum must still come out as a
// Record here, because the row "wrong checksum forwarded" needs the bytes 12 EE to reach the frame
// unchanged.
HexRecord ReadOne(const QString &line)
{
    // The line is passed without a line ending, so the reader has to accept a last line that
    // simply stops.
    HexRecordReader reader(line.toLatin1(), HexReadPolicy::programmer(false));
    HexRecord r;
    if (reader.next(r) != HexRecordReader::Outcome::Record)
        qWarning("record not read: %s", qPrintable(line));
    // Also reached after a failed read. QFAIL contains a plain return and cannot be used in a
    // function that returns a value, so the warning explains the comparison that then fails in the
    // caller.
    return r;
}

// Counts up from the seed so that neighbouring bytes differ: Data(4, 0) is 00 01 02 03, and
// Data(16, 0x40) runs from 40 to 4F.
QByteArray Data(int n, int seed)
{
    QByteArray d;
    for (int i = 0; i < n; ++i)
        d.append(char(seed + i));
    return d;
}

// The lines of `text` must appear in this order (each at or after the end of
// the previous one).
void VerifyInOrder(const QString &text, const QStringList &pieces)
{
    // Searching on from the end of the last match lets a repeated piece count only once: two equal
    // pieces in the list need two separate occurrences in the text.
    qsizetype from = 0;
    for (const QString &piece : pieces) {
        const qsizetype at = text.indexOf(piece, from);
        if (at < 0)
            QFAIL(qPrintable(QStringLiteral("missing (in order) \"%1\" in:\n%2").arg(piece, text)));
        // A QFAIL above returns from this helper only. The calling test is marked as failed but
        // goes on with its next statement.
        from = at + piece.size();
    }
}

// Type 01 with no data. It closes a file but is not sent as a frame: the list "two" in the run
// tables holds three lines and takes two acknowledgements.
const QString kEnd = QStringLiteral(":00000001FF");

// The numbers the run tables below were written in: 1 acknowledged, 2 timed
// out, else a refusal's status + 2.
AckVerdict VerdictOf(int code)
{
    // So 4, 6 and 18 stand for status bytes 02, 04 and 10 (hex), the same ones
    // acknowledgementCheck_data() puts into its blocks. The 3 used in the tables, status 01, has
    // no case and falls to OtherRefusal. OtherAddress cannot be produced from here.
    switch (code) {
    case 0:
        return AckVerdict::Waiting;
    case 1:
        return AckVerdict::Acknowledged;
    case 2:
        return AckVerdict::TimedOut;
    case 4:
        return AckVerdict::AddressRange;
    case 6:
        return AckVerdict::FlashWrite;
    case 18:
        return AckVerdict::RomAddress;
    default:
        return AckVerdict::OtherRefusal;
    }
}

} // namespace

// Qt Test runs the private slots as tests. Where a slot has a partner ending in _data, that one is
// called first to fill the table, and the test then runs once per row with fresh local objects.
class TestFlashProgrammer : public QObject {
    Q_OBJECT
private slots:
    void recordFrame_data();
    void recordFrame();
    void acknowledgementCheck_data();
    void acknowledgementCheck();
    void ackTexts_data();
    void ackTexts();
    void run_data();
    void run();
    void outcome_data();
    void outcome();
    void missingFile_failsWithoutRates();
    void elapsedTimeIsMonotonic();
};

// The expected frames show the layout: command (EB, or 87 for the co-processor), 00, record type,
// data length, address high and low, data, the line's checksum, then a check byte. A record of n
// data bytes thus makes a frame of n + 8 bytes, a figure the RF totals in run_data() depend on.
void TestFlashProgrammer::recordFrame_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("fwCp");
    QTest::addColumn<QByteArray>("frame");

    QTest::newRow("one byte") << ":0100000012ED" << false << QByteArray::fromHex("EB00000100 0012EDEA");
    // The XOR of EB 02 20 21 BD is 55, whose complement is AA. That value is replaced, so the last
    // byte expected is AB.
    QTest::newRow("check byte AA is sent as AB") << ":020000002021BD" << false
                                                 << QByteArray::fromHex("EB000002000020 21BDAB");
    QTest::newRow("co-processor, one byte") << ":0100000012ED" << true << QByteArray::fromHex("8700000100 0012ED86");
    QTest::newRow("co-processor, two bytes") << ":020000002021BD" << true
                                             << QByteArray::fromHex("870000020000 2021BDC6");
    // The checksum is forwarded as it stands, wrong or not: the radio judges.
    QTest::newRow("wrong checksum forwarded") << ":0100000012EE" << false << QByteArray::fromHex("EB00000100 0012EEE9");
    // The type byte 90 moves to the third place of the frame like any other type. Of the two zeros
    // at the end, the first is the line's own checksum and the second the placeholder that
    // recordFrame() replaces.
    QTest::newRow("CRC line sent as data") << ":02123490ABCD" + QStringLiteral("00") << false
                                           << QByteArray::fromHex("EB00900212 34ABCD00") + char(0);
    QTest::newRow("extended linear address") << ":020000040800F2" << false
                                             << QByteArray::fromHex("EB000402000008 00F2") + char(0);
}

void TestFlashProgrammer::recordFrame()
{
    QFETCH(QString, line);
    QFETCH(bool, fwCp);
    QFETCH(QByteArray, frame);
    // Rows that end in a zero placeholder take the check byte from its
    // definition: NOT of the XOR of everything before it.
    if (frame.endsWith(char(0)) && frame.size() > 8) {
        // Only one byte is removed, so the CRC row keeps its checksum 00. Its remaining bytes XOR
        // to 39, which gives C6 as the check byte.
        frame.chop(1);
        uint8_t x = 0;
        for (char c : frame)
            x ^= uint8_t(c);
        // The cast has to come before the comparison: ~x is computed as an int with its upper bits
        // set and would never equal 0xAA.
        frame.append(char(uint8_t(~x) == 0xAA ? 0xAB : uint8_t(~x)));
    }
    // Compared as spaced hex text, so that a failure prints readable bytes.
    QCOMPARE(ProgramRecordFrame(ReadOne(line), fwCp).toHex(' '), frame.toHex(' '));
}

// In these blocks byte 2 is the command, byte 4 the status, and bytes 5 and 6 the address, high
// byte first. commandAfter is what byte 2 must hold afterwards: 0 means the answer was consumed,
// so the same block cannot be judged twice.
void TestFlashProgrammer::acknowledgementCheck_data()
{
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<AckVerdict>("ackBefore");
    QTest::addColumn<int>("expectedAddress");
    QTest::addColumn<AckVerdict>("ackAfter");
    QTest::addColumn<int>("commandAfter");

    using V = AckVerdict;
    QTest::newRow("written at the expected address")
        << QByteArray::fromHex("0100EB00000010C0DE") << V::Waiting << 0x10 << V::Acknowledged << 0;
    QTest::newRow("co-processor written")
        << QByteArray::fromHex("01008700001234C0DE") << V::Waiting << 0x1234 << V::Acknowledged << 0;
    // The status is 00, a success, but the address does not match. It gets a verdict of its own
    // and is consumed as well.
    QTest::newRow("written at another address")
        << QByteArray::fromHex("0100EB00000010C0DE") << V::Waiting << 0x00 << V::OtherAddress << 0;
    QTest::newRow("flash range") << QByteArray::fromHex("0100EB00020010C0DE") << V::Waiting << 0x10 << V::AddressRange
                                 << 0;
    QTest::newRow("flash write") << QByteArray::fromHex("0100EB00040010C0DE") << V::Waiting << 0x10 << V::FlashWrite
                                 << 0;
    QTest::newRow("ROM address") << QByteArray::fromHex("0100EB00100010C0DE") << V::Waiting << 0x10 << V::RomAddress
                                 << 0;
    QTest::newRow("other status") << QByteArray::fromHex("0100EB00010010C0DE") << V::Waiting << 0x10
                                  << V::OtherRefusal << 0;
    // Status 0xFE is no verdict: the wait goes on until the time-out.
    QTest::newRow("status FE keeps waiting") << QByteArray::fromHex("0100EB00FE0010C0DE") << V::Waiting << 0x10
                                             << V::Waiting << 0;
    QTest::newRow("byte 3 is not examined") << QByteArray::fromHex("0100EB77000010C0DE") << V::Waiting << 0x10
                                            << V::Acknowledged << 0;
    QTest::newRow("not waiting: left alone") << QByteArray::fromHex("0100EB00000010C0DE") << V::TimedOut << 0x10
                                             << V::TimedOut << 0xEB;
    QTest::newRow("other command: left alone") << QByteArray::fromHex("0100EA00000010C0DE") << V::Waiting << 0x10
                                               << V::Waiting << 0xEA;
    // The block stops after the command byte. The missing status and address count as 0, which
    // here means success at address 0, hence the expected address of 0.
    QTest::newRow("short block reads zeros past its end") << QByteArray::fromHex("0100EB") << V::Waiting << 0
                                                          << V::Acknowledged << 0;
}

void TestFlashProgrammer::acknowledgementCheck()
{
    QFETCH(QByteArray, block);
    QFETCH(AckVerdict, ackBefore);
    QFETCH(int, expectedAddress);
    QFETCH(AckVerdict, ackAfter);
    QFETCH(int, commandAfter);
    // The check writes into the block it is given, so it works on a copy and the fetched original
    // stays available for comparison.
    QByteArray work = block;
    const AckVerdict ack = FlashProgrammer::checkAcknowledgement(reinterpret_cast<uint8_t *>(work.data()),
                                                          int(block.size()), ackBefore, uint16_t(expectedAddress));
    QCOMPARE(ack, ackAfter);
    QCOMPARE(int(uint8_t(work[2])), commandAfter);
    // Nothing from byte 3 onwards may change; clearing the command byte is the only edit expected
    // in what is compared.
    QCOMPARE(work.mid(3), block.mid(3));
}

// The row names are not the codes of VerdictOf(): there 2 means a time-out, while row "2" here is
// an answer for another address.
void TestFlashProgrammer::ackTexts_data()
{
    QTest::addColumn<AckVerdict>("ack");
    QTest::addColumn<QString>("text");
    // Waiting has no words of its own and shares those of OtherRefusal.
    QTest::newRow("0") << AckVerdict::Waiting << QStringLiteral("Outro Erro");
    QTest::newRow("1") << AckVerdict::Acknowledged << QStringLiteral("OK");
    QTest::newRow("2") << AckVerdict::OtherAddress << QStringLiteral("Erro: Ack de Outro Endereço Recebido");
    QTest::newRow("3") << AckVerdict::OtherRefusal << QStringLiteral("Outro Erro");
    QTest::newRow("4") << AckVerdict::AddressRange << QStringLiteral("Erro: Faixa de Endereço FLASH");
    QTest::newRow("6") << AckVerdict::FlashWrite << QStringLiteral("Erro: Gravação na Flash");
    QTest::newRow("18") << AckVerdict::RomAddress << QStringLiteral("Erro: Endereço ROM");
    // A wait that ran out shares the pane's words with another address's
    // answer, though it is a verdict of its own.
    QTest::newRow("timed out") << AckVerdict::TimedOut << QStringLiteral("Erro: Ack de Outro Endereço Recebido");
}

void TestFlashProgrammer::ackTexts()
{
    QFETCH(AckVerdict, ack);
    QFETCH(QString, text);
    QCOMPARE(ProgrammingPaneText::verdictText(ack), text);
}

// Each event is the end of one wait: "1" acknowledged, "2" timed out, "4"
// etc. an error acknowledgement's value; a leading "c" presses CANCELA during
// that wait.
void TestFlashProgrammer::run_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("cpuL0xx");
    // Qt checks that a value's type matches its column exactly, so the rows write these totals
    // with a u suffix.
    QTest::addColumn<uint>("totalBytes");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<bool>("failed");
    // Whole percent, rounded down. The expected values follow from the data bytes dealt with so
    // far plus one, over the total: with 33 bytes, the first 16-byte record gives 17/33, or 51,
    // and the second 33/33, or 100.
    QTest::addColumn<QList<int>>("progress"); // after each acknowledgement
    QTest::addColumn<QStringList>("paneInOrder");
    QTest::addColumn<QStringList>("paneAbsent");

    const QString r0 = HexLine(0, 0x0000, Data(16, 1));
    const QString r1 = HexLine(0, 0x0010, Data(16, 0x40));
    const QStringList two{r0, r1, kEnd};

    // Each 16-byte record makes a 24-byte frame, so 32 file bytes cost 48 on the link. Resends
    // raise only the second figure: the next row sends three frames, 72 bytes.
    QTest::newRow("every record acknowledged")
        << two << false << 33u << QStringList{"1", "1"} << false << QList<int>{51, 100}
        << QStringList{"Section 0 : [0010] words from [0000]\n[", "Section 1 : [0010] words from [0010][", "EOR",
                       "\n \n", "FILE: 32 bytes sent in ", "RF:   48 bytes sent in "}
        << QStringList{"Time Out"};
    QTest::newRow("time-out, resend, success")
        << two << false << 33u << QStringList{"1", "2", "1"} << false << QList<int>{51, 100}
        << QStringList{"Section 1 : [0010] words from [0010][Time Out - Repetindo", "EOR",
                       "RF:   72 bytes sent in "}
        << QStringList{"Erro de Transmissao"};
    // A refusal is handled like silence: the record is sent again and the pane shows the same
    // words. The five failed waits all belong to the first record, hence five repeats on one line
    // before the sixth is acknowledged.
    QTest::newRow("error acknowledgements, resends")
        << two << false << 33u << QStringList{"4", "6", "18", "3", "2", "1", "1"} << false << QList<int>{51, 100}
        << QStringList{"[Time Out - RepetindoTime Out - RepetindoTime Out - RepetindoTime Out - Repetindo"
                       "Time Out - Repetindo\n",
                       "EOR"}
        << QStringList{};
    // 126 sends of 24 bytes make the 3024 on the link. The file count still includes the 16 bytes
    // of the record that was never acknowledged.
    QTest::newRow("silent radio: first send and 125 resends")
        << two << false << 33u << QStringList(126, QStringLiteral("2")) << true << QList<int>{}
        << QStringList{"Section 0 ", "Time Out - Repetindo\nErro de Transmissao - Time Out", "FILE: 16 bytes",
                       "RF:   3024 bytes"}
        << QStringList{"EOR", "Section 1 "};
    // Cancelling does not cut the wait short; it takes away the resends that would follow. The run
    // therefore ends after two frames, 48 bytes, with the same words as when the retries run out.
    QTest::newRow("cancel while timing out ends after the current wait")
        << two << false << 33u << QStringList{"2", "c2"} << true << QList<int>{}
        << QStringList{"[Time Out - Repetindo\nErro de Transmissao - Time Out", "RF:   48 bytes"}
        << QStringList{"Section 1 "};
    // The cancel does not carry over to the next record either: its time-out is still followed by
    // a resend.
    QTest::newRow("cancel while acknowledged changes nothing")
        << two << false << 33u << QStringList{"c1", "2", "1"} << false << QList<int>{51, 100}
        << QStringList{"Section 1 : [0010] words from [0010][Time Out - Repetindo", "EOR"}
        << QStringList{"Erro de Transmissao"};
    // Refused before anything is sent: the same judge as the pre-scan's.
    QTest::newRow("only the end record: nothing to program")
        << QStringList{kEnd} << false << 1u << QStringList{} << true << QList<int>{}
        << QStringList{"Arquivo sem dados para gravar\nArquivo com erro: nada foi enviado\n"}
        << QStringList{"Section", "EOR", "FILE:"};
    QTest::newRow("an address record is no data")
        << QStringList{":020000040800F2", kEnd} << false << 3u << QStringList{} << true << QList<int>{}
        << QStringList{"Arquivo sem dados para gravar\nArquivo com erro: nada foi enviado\n"}
        << QStringList{"Section", "EOR", "FILE:"};
    QTest::newRow("a record with a character too many")
        << QStringList{r0 + QLatin1Char('0'), kEnd} << false << 17u << QStringList{} << true << QList<int>{}
        << QStringList{"Linha 1: caracteres após o checksum\nArquivo com erro: nada foi enviado\n"}
        << QStringList{"Section", "EOR", "FILE:"};
    QTest::newRow("encrypted header out of spec")
        << QStringList{HexLine(0x0F, 0, Data(8, 0)), r0, kEnd} << false << 42u << QStringList{} << true
        << QList<int>{} << QStringList{"Source file out of spec (linha 1, tipo 0F)\nArquivo com erro: nada foi enviado"}
        << QStringList{"Section", "FILE:", "EOR"};
    // Types 0F, 1F and 2F are passed over without a frame, a section number or file bytes, which
    // is why one event is enough. They do count for progress, since the total of 31 includes their
    // 14 data bytes.
    QTest::newRow("encrypted header skipped for STM32L0xx")
        << QStringList{HexLine(0x0F, 0, Data(8, 0)), HexLine(0x1F, 0, Data(4, 0)), r0, HexLine(0x2F, 0, Data(2, 0)),
                       kEnd}
        << true << 31u << QStringList{"1"} << false << QList<int>{100}
        << QStringList{"Section 0 : [0010] words from [0000]\n[", "EOR", "FILE: 16 bytes"}
        << QStringList{"Section 1", "out of spec"};
    // A bank-B file ends in record 11 (its checksum field "FF"), sent like any
    // other; once the radio has taken it, the end of the input ends the run.
    QTest::newRow("bank-B end record acknowledged, then the input ends")
        << QStringList{r0, ":020000111234FF"} << false << 19u << QStringList{"1", "1"} << false
        << QList<int>{89, 100}
        << QStringList{"Section 1 : [0002] words from [0000][", "EOR\n \nFILE: 18 bytes sent in ",
                       "RF:   34 bytes sent in "}
        << QStringList{"Não começa"};
    // The skipped header's two bytes count as done before the first frame: 2 + 16 + 1 of 21 gives
    // 90. Without them it would be 80.
    QTest::newRow("bank-B file for STM32L0xx: header skipped, end record sent")
        << QStringList{":0200002F18FFFF", r0, ":020000111234FF"} << true << 21u << QStringList{"1", "2", "1"}
        << false << QList<int>{90, 100}
        << QStringList{"Section 0 : [0010] words from [0000]", "Section 1 : [0002] words from [0000][Time Out",
                       "EOR", "FILE: 18 bytes"}
        << QStringList{"Não começa", "out of spec"};
    QTest::newRow("bank-B end record in the middle: the records after it follow")
        << QStringList{":020000111234FF", r0, kEnd} << false << 19u << QStringList{"1", "1"} << false
        << QList<int>{15, 100} << QStringList{"Section 1 : [0010] words from [0000]", "EOR"}
        << QStringList{"Não começa"};
    // A plain build with a damaged record is refused before anything is
    // sent; an encrypted file's body checksums cover the deciphered data,
    // which only the radio can check.
    QTest::newRow("plain build, bad checksum in line 2: nothing sent")
        << QStringList{r0, ":0100100012EE", kEnd} << false << 18u << QStringList{} << true << QList<int>{}
        << QStringList{"Checksum inválido na linha 2\nArquivo com erro: nada foi enviado\n"}
        << QStringList{"Section", "EOR", "FILE:"};
    // The data line is the one refused in the row above, where its checksum should have been DD.
    // Here the 2F header marks the file as encrypted, and the line is sent as it stands.
    QTest::newRow("encrypted file: its checksums are the radio's to check")
        << QStringList{":0200002F18FFFF", ":0100100012EE", ":020000011234FF"} << true << 6u << QStringList{"1"}
        << false << QList<int>{100} << QStringList{"Section 0 : [0001] words from [0010]", "EOR"}
        << QStringList{"Checksum inválido"};
    QTest::newRow("input ends before the end record: nothing sent")
        << QStringList{r0} << false << 17u << QStringList{} << true << QList<int>{}
        << QStringList{"Arquivo sem registro de fim\nArquivo com erro: nada foi enviado\n"}
        << QStringList{"Section", "FILE:", "EOR"};
    QTest::newRow("record of 0x18 bytes announced")
        << QStringList{HexLine(0, 0x0100, Data(0x18, 3)), kEnd} << false << 25u << QStringList{"1"} << false
        << QList<int>{100} << QStringList{"tam 0x18\nSection 0 : [0018] words from [0100]\n[", "EOR"}
        << QStringList{};
    // The address record takes a section and an acknowledgement of its own: 3/19 gives 15. The
    // data record after it is still announced with its own 16-bit address, not one joined with the
    // 0800.
    QTest::newRow("address records sent as their own commands")
        << QStringList{":020000040800F2", r0, kEnd} << false << 19u << QStringList{"1", "1"} << false
        << QList<int>{15, 100}
        << QStringList{"Section 0 : [0002] words from [0000]", "Section 1 : [0010] words from [0000]", "EOR"}
        << QStringList{};
    // The total covers only the first record, so the second would give 33/17, or 194 percent,
    // without the cap.
    QTest::newRow("progress never passes 100 when the file grew")
        << two << false << 17u << QStringList{"1", "1"} << false << QList<int>{100, 100} << QStringList{"EOR"}
        << QStringList{};
    QTest::newRow("never measured: no division by zero")
        << two << false << 0u << QStringList{"1", "1"} << false << QList<int>{100, 100} << QStringList{"EOR"}
        << QStringList{};
}

void TestFlashProgrammer::run()
{
    QFETCH(QStringList, lines);
    QFETCH(bool, cpuL0xx);
    QFETCH(uint, totalBytes);
    QFETCH(QStringList, events);
    QFETCH(bool, failed);
    QFETCH(QList<int>, progress);
    QFETCH(QStringList, paneInOrder);
    QFETCH(QStringList, paneAbsent);

    StringSink tx;
    ProgrammingPaneText paneText(tx);
    FlashProgrammer programmer(paneText);
    FlashProgrammer::Options options;
    options.cpuL0xx = cpuL0xx;
    options.programTotalBytes = totalBytes;

    QList<int> seenProgress;
    // For a file that is refused, this call already returns Finished. Such rows have no events,
    // and the loop is skipped.
    FlashProgrammer::Step step = programmer.startText(HexText(lines), options);
    for (const QString &event : events) {
        // Checked before each event, so a row must list exactly as many events as there are waits:
        // one too many fails here, one too few fails at the Finished check after the loop.
        QCOMPARE(step, FlashProgrammer::Step::Send);
        QVERIFY(programmer.running());
        // Reports the whole frame as gone out. The RF total is built from these reports, so
        // resends have to be reported too.
        programmer.frameSent(int(programmer.frame().size()));
        if (event.startsWith(QLatin1Char('c')))
            programmer.cancel();
        // The cancel has to come before this verdict, as it is pressed during the wait. The prefix
        // is then dropped to leave the number.
        const AckVerdict ack = VerdictOf(event.mid(event.startsWith(QLatin1Char('c')) ? 1 : 0).toInt());
        step = programmer.attemptEnded(ack);
        // Read after attemptEnded(), when the record just acknowledged and any skipped ones behind
        // it are already counted.
        if (ack == AckVerdict::Acknowledged)
            seenProgress << programmer.progress();
    }
    QCOMPARE(step, FlashProgrammer::Step::Finished);
    QVERIFY(!programmer.running());
    QCOMPARE(programmer.failed(), failed);
    QCOMPARE(seenProgress, progress);
    VerifyInOrder(tx.text, paneInOrder);
    for (const QString &absent : paneAbsent)
        QVERIFY2(!tx.text.contains(absent), qPrintable(tx.text));
}

// How a run ended, as the values the window and the tool word for themselves:
// the cause, the radio's last refusal of the record that failed (a silence
// is none), counts and rates.
void TestFlashProgrammer::outcome_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("events"); // as in run(); "c" presses CANCELA
    QTest::addColumn<ProgramCause>("cause");
    // Waiting stands for "no refusal" in this column.
    QTest::addColumn<AckVerdict>("lastRefusal");
    QTest::addColumn<int>("recordsDone");
    QTest::addColumn<int>("resends");
    QTest::addColumn<bool>("withRates");

    const QString r0 = HexLine(0, 0x0000, Data(16, 1));
    const QString r1 = HexLine(0, 0x0010, Data(16, 0x40));
    const QStringList two{r0, r1, kEnd};
    using C = ProgramCause;
    using V = AckVerdict;
    QTest::newRow("programmed") << two << QStringList{"1", "2", "1"} << C::None << V::Waiting << 2 << 1 << true;
    // The time-out after the refusal does not overwrite it. The cancel in the last event brings
    // NoRetriesLeft at once, sparing the row 126 waits; only the refusal led to a resend.
    QTest::newRow("refused, then silent to the last retry")
        << two << QStringList{"1", "6", "c2"} << C::NoRetriesLeft << V::FlashWrite << 1 << 1 << true;
    QTest::newRow("only silence: no refusal") << two << QStringList{"c2"} << C::NoRetriesLeft << V::Waiting << 0 << 0
                                              << true;
    // The acknowledgement clears the stored refusal, but the resend count goes on over the whole
    // run and keeps the 1 from the first record.
    QTest::newRow("a refusal of an earlier record is not this one's")
        << two << QStringList{"18", "1", "c2"} << C::NoRetriesLeft << V::Waiting << 1 << 1 << true;
    QTest::newRow("the last refusal counts") << two << QStringList{"4", "3", "c18"} << C::NoRetriesLeft
                                             << V::RomAddress << 0 << 2 << true;
    QTest::newRow("file at fault: nothing sent, no rates")
        << QStringList{r0} << QStringList{} << C::FileRefused << V::Waiting << 0 << 0 << false;
}

void TestFlashProgrammer::outcome()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, events);
    QFETCH(ProgramCause, cause);
    QFETCH(AckVerdict, lastRefusal);
    QFETCH(int, recordsDone);
    QFETCH(int, resends);
    QFETCH(bool, withRates);

    StringSink tx;
    ProgrammingPaneText paneText(tx);
    FlashProgrammer programmer(paneText);
    FlashProgrammer::Step step = programmer.startText(HexText(lines), {});
    for (const QString &event : events) {
        QCOMPARE(step, FlashProgrammer::Step::Send);
        programmer.frameSent(int(programmer.frame().size()));
        if (event.startsWith(QLatin1Char('c')))
            programmer.cancel();
        step = programmer.attemptEnded(VerdictOf(event.mid(event.startsWith(QLatin1Char('c')) ? 1 : 0).toInt()));
    }
    QCOMPARE(step, FlashProgrammer::Step::Finished);
    const ProgramOutcome &o = programmer.outcome();
    QCOMPARE(o.failed, cause != ProgramCause::None);
    QCOMPARE(o.cause, cause);
    QCOMPARE(o.lastRefusal, lastRefusal);
    // A fault is attached only when the file itself was refused; when the retries run out, the
    // cause and the last refusal have to tell the story.
    QCOMPARE(o.fault.has_value(), cause == ProgramCause::FileRefused);
    const ProgrammingProgress p = programmer.progressReport();
    QCOMPARE(p.recordsDone, recordsDone);
    QCOMPARE(p.resends, resends);
    QCOMPARE(o.rates.has_value(), withRates);
    if (withRates) {
        QCOMPARE(o.rates->fileBytes, qint64(programmer.fileBytes()));
        QCOMPARE(o.rates->linkBytes, qint64(programmer.linkBytes()));
        // Must hold even for a run this short, since the seconds are what the byte counts are
        // divided by to give a rate.
        QVERIFY(o.rates->seconds > 0);
    }
}

void TestFlashProgrammer::missingFile_failsWithoutRates()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("absent.hex"));
    StringSink tx;
    ProgrammingPaneText paneText(tx);
    FlashProgrammer programmer(paneText);
    QCOMPARE(programmer.start(path, {}), FlashProgrammer::Step::Finished);
    QVERIFY(programmer.failed());
    // Comparing the whole text also shows that no section, FILE or RF line was written.
    QCOMPARE(tx.text, QStringLiteral("[%1] file not found\n").arg(path));

    // The same programmer is started again after a failed start. The sink is emptied first so that
    // the next comparison sees only the second run's message.
    tx.clearText();
    QCOMPARE(programmer.start(QString(), {}), FlashProgrammer::Step::Finished);
    QCOMPARE(tx.text, QStringLiteral("[] file not found\n"));
}

void TestFlashProgrammer::elapsedTimeIsMonotonic()
{
    StringSink tx;
    ProgrammingPaneText paneText(tx);
    FlashProgrammer programmer(paneText);
    // The run is left waiting for its first acknowledgement; starting it is enough to set the
    // clock going.
    programmer.startText(HexText({HexLine(0, 0, Data(4, 0)), kEnd}), {});
    const qint64 first = programmer.elapsedMs();
    QVERIFY(first >= 0);
    // Two readings can fall within the same millisecond, so the condition is polled until it
    // holds, for at most five seconds.
    QTRY_VERIFY_WITH_TIMEOUT(programmer.elapsedMs() > first, 5000);
}

// Provides main() with a QCoreApplication, so the tests need no display. The moc output is
// included below because the Q_OBJECT class is defined in this source file rather than in a
// header.
QTEST_GUILESS_MAIN(TestFlashProgrammer)
#include "test_flash_programmer.moc"
