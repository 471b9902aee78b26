/*
 * Feeds hand-built replies through a DecoderRig and compares the text left in its sink with
 * literal expectations. The third byte of a reply is the command that selects the layout, and the
 * display options held in the rig's state choose between titles, raw numbers and text, so a test
 * sets them before it calls feed(). Each test builds its own rig, which keeps options, keys and
 * output from leaking between tests. The protected replies are sealed or masked in the test with
 * the rig's own keys, and are also fed with the key removed.
 */
#include "core/cipher_keys.h"
#include "core/pending_reply.h"
#include "core/shared_state.h"
#include "core/text_sink.h"
#include "decode/reply_decoder.h"
#include "protocol/ciphers.h"
#include "tests/support/decoder_rig.h"
#include "tests/support/test_env.h"

#include <QtTest>

// What the header option adds per reply command: column titles, the decoded
// statistics and measurement listings, and the protected replies shown in
// clear.
class TestReplyLayouts : public QObject {
    Q_OBJECT
private slots:
    // QtTest pairs slots by name: columnTitles_data() fills a table, then columnTitles() runs once
    // for each row. The two names have to change together, or the rows no longer reach the test.
    void columnTitles_data();
    void columnTitles();
    void statistics_data();
    void statistics();
    void statisticsListingIsFollowedByRawNumbers();
    void turnaroundListing();
    void shortReplyReadsZerosNotAnEarlierReply();
    void spectrumReport();
    void memoryMapHeader_data();
    void memoryMapHeader();
    void memoryBlockIsDeciphered();
    void memoryBlockWithoutKeyIsShownAsReceived();
    void tableReplyIsUnmasked();
    void tableReplyWithoutMaskIsShownAsReceived();
};

namespace {

// fromHex() skips characters that are not hex digits, so a typo shortens the reply instead of
// failing. Adjacent literals are joined first, which lets the tests split a reply into fields.
QByteArray Hex(const char *hex) { return QByteArray::fromHex(hex); }

// Decoded text only unless a test asks for the numbers.
const QString kHeaderOnly = QStringLiteral("dec cab");

// Mirrors the raw hex dump: two upper-case digits and a blank after each byte, the last one
// included.
QString HexBytes(const QByteArray &bytes)
{
    QString s;
    for (char c : bytes)
        s += QString::asprintf("%2.2X ", uint8_t(c));
    return s;
}

} // namespace

void TestReplyLayouts::columnTitles_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");

    // The expected title line is a frame around the columns. Commands 3 and 253 have the same
    // columns but different frames, decimal and hexadecimal, so these rows also pin which number
    // base a command's titles are written for.
    const QString dec = QStringLiteral("\nIDL IDM COM ");
    const QString decEnd = QStringLiteral(" CRC CRC\n");
    const QString hex = QStringLiteral("\n-ID-- CM ");
    const QString hexEnd = QStringLiteral(" -CRC-\n");
    const QString pima = QStringLiteral("SC ------ID------ ------ATIVA--- -----REATIVA-- DD MM HH MN BR 55 RS FO OK ");

    QTest::newRow("2 meter") << 2 << dec + "FR ST CM ------ID------ ----PUL---- VB 55 " + decEnd;
    QTest::newRow("3 meter, as PIMA") << 3 << dec + pima + decEnd;
    QTest::newRow("253 PIMA") << 253 << hex + pima + hexEnd;
    QTest::newRow("236 update") << 236 << hex + "SC -ID-- ER HA ST -SEQ-" + hexEnd;
    QTest::newRow("213 RSSI") << 213 << dec + "GWL GWM IDA VOL dFi dFv" + decEnd;
    QTest::newRow("215 retry + RSSI")
        << 215 << dec + "GWL GWM RSi RSv REi REv RTi RTv HPi HPv -T(ms)- dFi dFv" + decEnd;
    QTest::newRow("231 temperature")
        << 231
        << dec
            + "---TEMP---- ----VCC---- -RESET- --POR-- --WDG-- RCC ----SEGUNDOS--- --R-SEGUNDOS--- -STACK- STT "
              "V36 -----CID-OK---- -----ERR-CID--- -fmL1-- -fmH1-- -max1e- -max2e- x55 vB1 vBm vB2 byp"
            + decEnd;
    QTest::newRow("216 noise") << 216 << dec + "MIN MED MAX" + decEnd;
    QTest::newRow("210 traceroute") << 210 << dec + "IDL IDM" + decEnd;
    QTest::newRow("136") << 136 << hex + "SC C0 C0 c0 c0 F0 H0 C1 C1 c1 c1 F1 H1 HA -- -- -- -- -- -- -- -- " + hexEnd;
    QTest::newRow("161 ten RSSI")
        << 161
        << dec
            + "-V- --ID0----R- --ID1----R- --ID2----R- --ID3----R- --ID4----R- --ID5----R- --ID6----R- "
              "--ID7----R- --ID8----R- --ID9----R-"
            + decEnd;
    QTest::newRow("227 repeater table") << 227 << hex + "-ID-- 00 01 02 03 04 05 06 07 08 09 10 11 12 13 14 15 16 17 18 19" + hexEnd;
    QTest::newRow("unknown code: header and trailer only") << 99 << dec + decEnd;
}

void TestReplyLayouts::columnTitles()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    DecoderRig bench(kHeaderOnly);
    // Two ID bytes, the command and two more zero bytes. The explicit length 2 is needed because a
    // plain "\0\0" would be taken as an empty string, and the command would then no longer be the
    // third byte.
    bench.feed(QByteArray("\0\0", 2) + char(code) + QByteArray(2, '\0'));
    QCOMPARE(bench.sink.text, text);
}

void TestReplyLayouts::statistics_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("text");

    // Byte order changes inside this reply. The ID and GW sync are low byte first (0A00 is 10),
    // while the counters are high byte first (0100 is 256, 00000E11 is 3601). Percentages are in
    // tenths: 007B is 123, shown as 12.3.
    const QByteArray first = Hex("0500C3"
                                 "01"               // variant
                                 "0A00"             // GW sync 10
                                 "0708090201"       // levels, hops, status
                                 "00015180"         // 86400 s
                                 "00000E11"         // 3601 s
                                 "0100" "0010" "0020" "0003" "0004" "0005" "0006" "0007"
                                 "007B"             // 12.3 %
                                 "0008" "0040"
                                 "000A" "0014" "03E8" // 1 %, 2 %, 100 %
                                 "FFFF" "0023"      // clock deviations -1 and 35
                                 "1234");
    const QString firstLines = QStringLiteral(
        "\nID             :5"
        "\nGW Sync        :10"
        "\nNivel Sync     :7"
        "\nNivel Max Sync :8"
        "\nNivel Max Hist :9"
        "\nSaltos sem Sync:2"
        "\nStatus Sync    :1"
        "\nTempo Segundos :86400 - 1 dd, 0 hh, 0 mm, 0 ss"
        "\nTEMPO C/SYNC   :3601 - 0 dd, 1 hh, 0 mm, 1 ss"
        "\nT ACK SYNC MAX :256"
        "\nT ACK SYNC MIN :16"
        "\nT ACK ULT SYNC :32"
        "\nPERDA SYNC     :3"
        "\nPERDA TESTE PER:4"
        "\nSLOT OCUPADO   :5"
        "\nERR SERIAL     :6"
        "\nERR CRC SERIAL :7"
        "\nPKT RX ERRO    :12.300000 %"
        "\nERR PROTOCOLO  :8"
        "\nBYTE RX SER MAX:64"
        "\nPKT LOST IDA   :1.000000 %"
        "\nPKT LOST VOLTA :2.000000 %"
        "\nPKT RETRY      :100.000000 %");
    // The raw deviations are signed and scaled by 4/7: 35 gives 20 Hz and FFFF, read as -1, gives
    // -0.571429 Hz. Read as unsigned, FFFF would come out near 37449 Hz.
    const QString clockLines = QStringLiteral(
        "\nd CLK CPU GERAL:-0.571429 Hz"
        "\nd CLK CPU GW   :20.000000 Hz");
    const QString trailer = QStringLiteral("\n CRC CRC\n");

    QTest::newRow("first variant, no clock lines") << first << firstLines + trailer;
    QByteArray withClock = first;
    // Byte 3 selects the variant. The deviation bytes are present in both rows, so only this value
    // decides whether the two clock lines appear.
    withClock[3] = 2;
    QTest::newRow("first variant with clock deviations") << withClock << firstLines + clockLines + trailer;

    // With 80 in the variant byte the seconds follow at once, without the sync fields, so every
    // later offset differs from the first variant.
    const QByteArray second = Hex("0500C3"
                                  "80"
                                  "0000003D"        // 61 s
                                  "0001" "0002" "0003" "0004"
                                  "0005"            // 0.5 %
                                  "0006" "0007"
                                  "000C" "000D"     // lost 1.2 %, retry 1.3 %
                                  "5678");
    // Two 16-bit values feed three lines here: 000C gives both loss lines and 000D gives the retry
    // line.
    QTest::newRow("second variant: return loss repeats the outgoing pair, no closing break")
        << second
        << QStringLiteral("\nID             :5"
                          "\nTEMPO LIGADO   :61 - 0 dd, 0 hh, 1 mm, 1 ss"
                          "\nPERDA TESTE PER:1"
                          "\nSLOT OCUPADO   :2"
                          "\nERR SERIAL     :3"
                          "\nERR CRC SERIAL :4"
                          "\nPKT RX ERRO    :0.500000 %"
                          "\nERR PROTOCOLO  :6"
                          "\nBYTE RX SER MAX:7"
                          "\nPKT LOST IDA   :1.200000 %"
                          "\nPKT LOST VOLTA :1.200000 %"
                          "\nPKT RETRY      :1.300000 %"
                          " CRC CRC\n");
    // FFFFFFFF is 4294967295 seconds: 49710 days leave 23295 s, which is 6 h, 28 min and 15 s. The
    // reply stops after the seconds, so the remaining fields also show that absent bytes count as
    // zero.
    QTest::newRow("unsigned seconds beyond 2^31 print as signed, divided unsigned")
        << Hex("0000C380FFFFFFFF")
        << QStringLiteral("\nID             :0"
                          "\nTEMPO LIGADO   :-1 - 49710 dd, 6 hh, 28 mm, 15 ss"
                          "\nPERDA TESTE PER:0"
                          "\nSLOT OCUPADO   :0"
                          "\nERR SERIAL     :0"
                          "\nERR CRC SERIAL :0"
                          "\nPKT RX ERRO    :0.000000 %"
                          "\nERR PROTOCOLO  :0"
                          "\nBYTE RX SER MAX:0"
                          "\nPKT LOST IDA   :0.000000 %"
                          "\nPKT LOST VOLTA :0.000000 %"
                          "\nPKT RETRY      :0.000000 %"
                          " CRC CRC\n");
}

void TestReplyLayouts::statistics()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, text);
    DecoderRig bench(kHeaderOnly);
    // Text placed in the sink beforehand must be gone afterwards: the listing replaces what was
    // there and is not appended to it.
    bench.sink.text = QStringLiteral("earlier output");
    bench.feed(reply);
    QCOMPARE(bench.sink.text, text);
}

void TestReplyLayouts::statisticsListingIsFollowedByRawNumbers()
{
    DecoderRig bench(kHeaderOnly);
    // With numbers requested, the listing does not take the place of the raw bytes; they follow
    // its trailer in three-digit decimal, so C3 80 ends the text as 195 128.
    bench.state.options().set(DisplayOptions::NumbersNotText, true);
    bench.feed(Hex("0500C380"));
    QVERIFY2(bench.sink.text.endsWith(QStringLiteral(" CRC CRC\n000 000 195 128 ")), qPrintable(bench.sink.text));
}

void TestReplyLayouts::turnaroundListing()
{
    // The first two bytes are low byte first: 34 12 is 0x1234, shown as 4660.
    QByteArray reply = Hex("3412C4");
    // Fifteen 32-bit values, high byte first, of which only the last byte is set: 0, 10, up to
    // 140. Using a different value per slot exposes a listing that is shifted or out of order.
    for (int i = 0; i < 15; ++i)
        reply += Hex("000000") + char(i * 10);
    for (int i = 0; i < 14; ++i)
        reply += Hex("00010000");
    // The last interval is all ones and must print as -1, so these values are signed. ABCD fills
    // the two CRC bytes.
    reply += Hex("FFFFFFFF") + Hex("ABCD");
    // Guards the test's own data: 3 header bytes, 15 and 15 values of 4 bytes, and 2 CRC bytes
    // make 125.
    QCOMPARE(reply.size(), 125);

    DecoderRig bench(kHeaderOnly);
    bench.feed(reply);
    QString text = QStringLiteral("\nCS             :4660\nTurnAroundTime entre TX e RX");
    for (int i = 0; i < 15; ++i)
        text += QString::asprintf("\n%2d = %d", i, i * 10);
    text += QStringLiteral("\nTempo entre comandos de TX");
    for (int i = 0; i < 14; ++i)
        text += QString::asprintf("\n%2d = 65536", i);
    text += QStringLiteral("\n14 = -1  CRC CRC\n"); // the listing ends on a blank
    QCOMPARE(bench.sink.text, text);
}

void TestReplyLayouts::shortReplyReadsZerosNotAnEarlierReply()
{
    DecoderRig bench(kHeaderOnly);
    // A full-length reply of 7F bytes comes first, so that leftovers in a reused buffer would show
    // up as 2139062143 in place of the zeros expected below.
    bench.feed(Hex("3412C4") + QByteArray(122, '\x7F'));
    bench.feed(Hex("0100C4"));
    QString text = QStringLiteral("\nCS             :1\nTurnAroundTime entre TX e RX");
    for (int i = 0; i < 15; ++i)
        text += QString::asprintf("\n%2d = 0", i);
    text += QStringLiteral("\nTempo entre comandos de TX");
    for (int i = 0; i < 15; ++i)
        text += QString::asprintf("\n%2d = 0", i);
    text += QStringLiteral("  CRC CRC\n");
    QCOMPARE(bench.sink.text, text);
}

void TestReplyLayouts::spectrumReport()
{
    DecoderRig bench(kHeaderOnly);
    bench.state.options().set(DisplayOptions::NumbersNotText, true);
    // Unlike the statistics counters, these ten 32-bit values are signed and low byte first,
    // starting at byte 4: 00010000 is 256 and 00000100 is 65536. The largest and smallest 32-bit
    // values check the sign handling at both ends. No raw bytes or CRC title follow the report,
    // although numbers are switched on.
    bench.feed(Hex("01008C00"
                   "01000000" "FFFFFFFF" "00010000" "00000100"
                   "FFFFFF7F" "00000080" "0A000000" "14000000"
                   "2C010000" "FBFFFFFF" "9999"));
    QCOMPARE(bench.sink.text,
             QStringLiteral("\nIDL IDM COM \nEspectro: fL0=1  fH0=-1  fL1=256  fH1=65536  fL2=2147483647  "
                            "fH2=-2147483648  fL3=10  fH3=20  Vgancho=300  v36=-5"));
}

void TestReplyLayouts::memoryMapHeader_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("decimalAfter");

    // A map needs E4 with 03 in byte 3, and the page is in byte 4. Page 0 gets the column names,
    // other pages only the hexadecimal frame, and 02 in byte 3 stays an ordinary decimal reply.
    QTest::newRow("map of page 0")
        << Hex("0700E4030011")
        << QStringLiteral("\nIDL IDM COM \n-ID-- CM 03 00 .. .. .. ID FV FR FB -ID-- PASSW .. .. --USER-- .. .. .. .. "
                          ".. .. .. .. .. .. .. .. .. .. .. .. SI -UID- CH -CRC-\n00 00 E4 03 00 11 ")
        << false;
    QTest::newRow("map of another page: no titles")
        << Hex("0700E4030111") << QStringLiteral("\nIDL IDM COM \n-ID-- CM  -CRC-\n00 00 E4 03 01 11 ") << false;
    QTest::newRow("not a map: plain decimal")
        << Hex("0700E4020011") << QStringLiteral("\nIDL IDM COM  CRC CRC\n007 000 228 002 000 017 ") << true;
}

void TestReplyLayouts::memoryMapHeader()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, text);
    QFETCH(bool, decimalAfter);
    DecoderRig bench(kHeaderOnly);
    bench.state.options().set(DisplayOptions::NumbersNotText, true);
    bench.feed(reply);
    QCOMPARE(bench.sink.text, text);
    // The option itself is checked, not just the text: decoding a map switches the shared state to
    // hexadecimal, and the setting stays that way after the reply.
    QCOMPARE(bench.state.options().isOn(DisplayOptions::DecimalNumbers), decimalAfter);
}

namespace {
// Titles of a 64-byte block, with columns numbered 00 to 63 in decimal although the bytes below
// them are hexadecimal.
QString MemoryBlockTitles()
{
    QString t = QStringLiteral("\n-ID-- CM ");
    for (int i = 0; i < 64; ++i)
        t += QString::asprintf("%2.2d ", i);
    return t + QStringLiteral("-CRC-\n");
}
} // namespace

void TestReplyLayouts::memoryBlockIsDeciphered()
{
    DecoderRig bench(kHeaderOnly);
    QVERIFY(bench.keys.memoryReadKey);
    QByteArray plain;
    // The values run from 1 to 190 without repeating, so swapped bytes or blocks would be noticed.
    for (int i = 0; i < 64; ++i)
        plain += char(i * 3 + 1);
    QByteArray sealed = plain;
    // Each 8-byte block is enciphered on its own, in place. The non-const data() detaches sealed
    // from plain, which share one buffer after the copy, so plain keeps the expected bytes.
    for (int off = 0; off < 64; off += 8)
        Xtea64Encipher(reinterpret_cast<uint8_t *>(sealed.data()) + off, *bench.keys.memoryReadKey);
    // Had the cipher left the data unchanged, the comparison below would pass without any
    // deciphering.
    QVERIFY(sealed != plain);

    bench.state.options().set(DisplayOptions::NumbersNotText, true);
    bench.feed(Hex("0900FA") + sealed + Hex("A1B2"));
    QCOMPARE(bench.sink.text,
             MemoryBlockTitles() + QStringLiteral(" -CRC-\n09 00 FA ") + HexBytes(plain) + QStringLiteral("A1 B2 "));
    QVERIFY(!bench.state.options().isOn(DisplayOptions::DecimalNumbers));
}

void TestReplyLayouts::memoryBlockWithoutKeyIsShownAsReceived()
{
    CipherKeys noMemoryKey = CipherKeys::load(DevelopmentKeyFile());
    // The key is copied before reset() because its words are needed at the end, to check that the
    // output does not reveal them.
    const Xtea64Key key = *noMemoryKey.memoryReadKey;
    noMemoryKey.memoryReadKey.reset();
    DecoderRig bench(kHeaderOnly, noMemoryKey);
    bench.state.options().set(DisplayOptions::NumbersNotText, true);
    const QByteArray sealed = QByteArray(64, '\x5A');
    bench.feed(Hex("0900FA") + sealed + Hex("A1B2"));
    QCOMPARE(bench.sink.text,
             MemoryBlockTitles()
                 + QStringLiteral("MemoryReadKey ausente no arquivo de chaves: bloco mostrado como recebido (cifrado)\n"
                                  " -CRC-\n09 00 FA ")
                 + HexBytes(sealed) + QStringLiteral("A1 B2 "));
    for (uint32_t word : key)
        QVERIFY(!bench.sink.text.contains(QString::asprintf("%08X", word), Qt::CaseInsensitive));
}

void TestReplyLayouts::tableReplyIsUnmasked()
{
    DecoderRig bench(kHeaderOnly);
    QVERIFY(bench.keys.tableReplyMask);
    const char mask = char(*bench.keys.tableReplyMask);
    // The first five bytes travel unmasked; the mask applies from byte 5 on. XOR with the same
    // byte undoes itself, so masking here is the same operation as the expected unmasking. The 00
    // data byte goes out as the mask value itself.
    QByteArray reply = Hex("0100E30027");
    for (char c : Hex("0001FF4321"))
        reply += char(c ^ mask);

    bench.state.options().set(DisplayOptions::NumbersNotText, true);
    bench.feed(reply);
    QCOMPARE(bench.sink.text, QStringLiteral("\n-ID-- CM 9999- ") + QStringLiteral("-GW---PT ").repeated(16)
                                  + QStringLiteral(" -CRC-\n01 00 E3 00 27 00 01 FF 43 21 "));

    // As text the table is shown as it came.
    bench.sink.clearText();
    bench.state.options().set(DisplayOptions::NumbersNotText, false);
    bench.state.options().set(DisplayOptions::ColumnHeaders, false);
    // Starting from a QByteArray makes + append; a bare literal plus a char would be pointer
    // arithmetic. E3 is in the command position and reads as ã in Latin-1.
    const QByteArray textReply = QByteArray("AB") + char(0xE3) + "CDEFG";
    bench.feed(textReply);
    QCOMPARE(bench.sink.text, QString::fromUtf8("ABãCDEFG"));
}

void TestReplyLayouts::tableReplyWithoutMaskIsShownAsReceived()
{
    CipherKeys noMask = CipherKeys::load(DevelopmentKeyFile());
    noMask.tableReplyMask.reset();
    DecoderRig bench(kHeaderOnly, noMask);
    bench.state.options().set(DisplayOptions::NumbersNotText, true);
    bench.state.options().set(DisplayOptions::DecimalNumbers, false);
    // The notice about the absent mask has to appear even with column titles switched off.
    bench.state.options().set(DisplayOptions::ColumnHeaders, false);
    bench.feed(Hex("0100E30001AABB"));
    QCOMPARE(bench.sink.text,
             QStringLiteral("\nTableReplyMask ausente no arquivo de chaves: tabela mostrada como recebida (mascarada)\n"
                            "01 00 E3 00 01 AA BB "));
}

// Runs the slots with a QCoreApplication, so no display is needed. The moc output is included
// after it because the Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TestReplyLayouts)
#include "test_reply_layouts.moc"
