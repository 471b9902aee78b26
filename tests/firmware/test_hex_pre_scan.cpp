/*
 * Checks what a pre-scan of a HEX or encrypted file writes to a pane and what it returns: the
 * failure flag, the byte total and, for tool-made files, the flash checksum. Input reaches
 * HexPreScan through files in one temporary directory, and its text comes back through a
 * StringSink. Hand-written rows pin the exact wording, rows built with external tools pin the
 * behaviour on real output, and the encrypted case runs FlashProgrammer on the same file to
 * compare the two verdicts. The last pair of methods tests the parsing and formatting of CRC edit
 * text, without a file.
 */
#include "core/handler_error.h"
#include "core/text_sink.h"
#include "firmware/crc_text.h"
#include "firmware/flash_programmer.h"
#include "session/programming_pane_text.h"
#include "firmware/hex_pre_scan.h"
#include "tests/firmware/hex_test_support.h"

#include <QtTest>

// Qt Test finds the private slots by name and runs a test once per row that its _data partner
// adds. QFETCH looks a column up by variable name, so names and types there must match those given
// to addColumn.
class TestHexPreScan : public QObject {
    Q_OBJECT
private slots:
    void scan_data();
    void scan();
    void fileNotFound();
    void filesWrittenByStandardTools_data();
    void filesWrittenByStandardTools();
    void encryptedFileAsTheProgrammerReadsIt_data();
    void encryptedFileAsTheProgrammerReadsIt();
    void crcEditText_data();
    void crcEditText();

private:
    // Removed with its contents when the test object goes. Rows reuse the same file names in it,
    // so no row may rely on what an earlier one left.
    QTemporaryDir dir_;
};

void TestHexPreScan::scan_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("pane");
    // The expected total is 1 plus the data bytes of the records read, whatever their type: two
    // 16-byte records make 33. The record that stops a scan is counted too.
    QTest::addColumn<uint>("total");
    QTest::addColumn<bool>("failed");

    const QString end = QStringLiteral(":00000001FF");
    const QByteArray ramp16 = QByteArray::fromHex("000102030405060708090A0B0C0D0E0F"); // sum 0x78
    const QByteArray ff16(16, char(0xFF));

    // Without a section before it, a message ends in a line break; after an open section it starts
    // on a new line and has none at its end. The pane is compared character by character, so both
    // forms matter.
    QTest::newRow("only the end record")
        << HexText({end}) << "Arquivo sem dados para gravar\n" << 1u << true;
    // The two bytes 08 00 open a section and count in the total, 2 + 1 = 3, yet the scan fails
    // because nothing but the end record follows. On failure the open section keeps no end
    // address.
    QTest::newRow("an address record is no data")
        << HexText({QStringLiteral(":020000040800F2"), end}) << "\nSection 0 :  [0000]-\nArquivo sem dados para gravar" << 3u
        << true;
    QTest::newRow("empty file") << QByteArray() << "Arquivo sem registros Intel HEX\n" << 1u << true;
    QTest::newRow("a text file") << QByteArray("hello\nworld\n") << "Linha 1: Não começa com ':'\n" << 1u
                                 << true;
    QTest::newRow("two contiguous records form one section")
        << HexText({HexLine(0, 0x0000, ramp16), HexLine(0, 0x0010, ramp16), end})
        << "\nSection 0 :  [0000]-[001F]\nChecksum Flash: 00F0 " << 33u << false;
    // The second record ends at 001F and 2000 is not the address after it, so a new section
    // begins. The checksum runs on across sections: 3 x 0x78 = 0x168.
    QTest::newRow("a gap opens the next section")
        << HexText({HexLine(0, 0x0000, ramp16), HexLine(0, 0x0010, ramp16),
                    HexLine(0, 0x2000, ramp16), end})
        << "\nSection 0 :  [0000]-[001F]\nSection 1 :  [2000]-[200F]\nChecksum Flash: 0168 "
        << 49u << false;
    // Just 01 and 02 reach the sum, while all 19 bytes count in the range 0000 to 0012 and in the
    // total of 20.
    QTest::newRow("FF bytes leave the checksum alone")
        << HexText({HexLine(0, 0x0000, ff16), HexLine(0, 0x0010, QByteArray::fromHex("0102FF")),
                    end})
        << "\nSection 0 :  [0000]-[0012]\nChecksum Flash: 0003 " << 20u << false;
    QTest::newRow("a CRC line is reported and counted as data")
        << HexText({HexLine(0x90, 0x0000, QByteArray::fromHex("1234")), end})
        << "Linha de CRC\n\nSection 0 :  [0000]-[0001]\nChecksum Flash: 0046 " << 3u << false;
    QTest::newRow("type 0x11 is data-bearing")
        << HexText({HexLine(0x11, 0x0100, QByteArray::fromHex("0102")), end})
        << "\nSection 0 :  [0100]-[0101]\nChecksum Flash: 0003 " << 3u << false;
    // The refused record's four bytes are in the total, 16 + 4 + 1 = 21, though it opens no
    // section.
    QTest::newRow("type 0x06 stops the scan")
        << HexText({HexLine(0, 0x0000, ramp16), HexLine(0x06, 0x0000, QByteArray(4, 1)), end})
        << "\nSection 0 :  [0000]-\nSource file out of spec (linha 2, tipo 06)" << 21u << true;
    QTest::newRow("encrypted header 0x1F stops the scan")
        << QByteArray("\r\n:0200001F18FFFF\r\n:00000001FF")
        << "Source file out of spec (linha 2, tipo 1F)\n" << 3u << true;
    QTest::newRow("input without end record")
        << HexText({HexLine(0, 0x0400, QByteArray::fromHex("01"))})
        << "\nSection 0 :  [0400]-\nArquivo sem registro de fim" << 2u << true;
    QTest::newRow("blank lines and indentation between records")
        << QByteArray("\n  :0100000001FE\r\n\t\r\n:00000001FF  \n\n")
        << "\nSection 0 :  [0000]-[0000]\nChecksum Flash: 0001 " << 2u << false;
    QTest::newRow("text before the first record")
        << QByteArray("build 7\n:0100000001FE\r\n:00000001FF")
        << "Linha 1: Não começa com ':'\n" << 1u << true;
    QTest::newRow("text between records")
        << QByteArray(":0100000001FE\r\n-- :00000001FF trailer")
        << "\nSection 0 :  [0000]-\nLinha 2: Não começa com ':'" << 2u << true;
    QTest::newRow("a record with one character too many")
        << QByteArray(":0100000001FE0\r\n:00000001FF") << "Linha 1: caracteres após o checksum\n" << 2u << true;
    // The 01 is taken as the data byte, which leaves nothing for the checksum. That byte counts in
    // the total but opens no section.
    QTest::newRow("a record cut short")
        << QByteArray(":0100000001\r\n:00000001FF") << "Linha 1: registro incompleto\n" << 2u << true;
}

void TestHexPreScan::scan()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, pane);
    QFETCH(uint, total);
    QFETCH(bool, failed);

    const QString path = dir_.filePath(QStringLiteral("scan.hex"));
    QVERIFY(WriteFile(path, text));
    StringSink tx;
    const HexPreScanResult r = HexPreScan(path, tx);
    QCOMPARE(tx.text, pane);
    QCOMPARE(r.failed, failed);
    QVERIFY(r.programTotalBytes.has_value());
    QCOMPARE(*r.programTotalBytes, total);
}

// An absent file leaves the total unset, unlike the failed scans above, which still return one.
void TestHexPreScan::fileNotFound()
{
    const QString path = dir_.filePath(QStringLiteral("missing.zvx"));
    StringSink tx;
    const HexPreScanResult r = HexPreScan(path, tx);
    QVERIFY(r.failed);
    QVERIFY(!r.programTotalBytes.has_value());
    QCOMPARE(tx.text, QStringLiteral("[%1] file not found\n").arg(path));
}

// Real build outputs carry extended linear address records (and objcopy a
// start address record): the scan counts them as sections and into the sum,
// as the radios' tools always have.
void TestHexPreScan::filesWrittenByStandardTools_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QStringList>("args"); // %in / %out replaced
    QTest::addColumn<QByteArray>("binary");
    QTest::addColumn<QString>("pane");
    QTest::addColumn<uint>("total");
    QTest::addColumn<uint>("checksum");

    // The upper bounds given to srec_cat are exclusive, so the ranges stop at 10FF and 200F. The
    // sum is 8 from the address record, 128 x 3 = 0x180 and 16 x 0x5A = 0x5A0, together 0x728; the
    // total is 2 + 256 + 16 + 1 = 275.
    QTest::newRow("srec_cat, two ranges above 0x08000000")
        << "srec_cat"
        << QStringList{"-generate", "0x08001000", "0x08001100", "-repeat-data", "0x01", "0x02",
                       "-generate", "0x08002000", "0x08002010", "-constant", "0x5A",
                       "-o", "%out", "-intel"}
        << QByteArray()
        << "\nSection 0 :  [0000]-[0001]\nSection 1 :  [1000]-[10FF]\nSection 2 :  [2000]-[200F]"
           "\nChecksum Flash: 0728 "
        << 275u << 0x728u;
    // The 40 bytes split into 16 up to FFFF and 24 from 0000, each part behind its own address
    // record. They are all FF and add nothing, so the sum comes from the address records: 08 00
    // gives 8, 08 01 gives 9, and the start address 08 00 FF F0 gives F8 without its FF, together
    // 0x109. The total is 2 + 16 + 2 + 24 + 4 + 1 = 49.
    QTest::newRow("objcopy, an image across a 64 KiB boundary")
        << "objcopy"
        << QStringList{"-I", "binary", "-O", "ihex", "--change-addresses", "0x0800FFF0", "%in",
                       "%out"}
        << QByteArray(40, char(0xFF))
        << "\nSection 0 :  [0000]-[0001]\nSection 1 :  [FFF0]-[FFFF]\nSection 2 :  [0000]-[0001]"
           "\nSection 3 :  [0000]-[0017]\nSection 4 :  [0000]-[0003]\nChecksum Flash: 0109 "
        << 49u << 0x109u;
}

void TestHexPreScan::filesWrittenByStandardTools()
{
    QFETCH(QString, tool);
    QFETCH(QStringList, args);
    QFETCH(QByteArray, binary);
    QFETCH(QString, pane);
    QFETCH(uint, total);
    QFETCH(uint, checksum);

    const QString in = dir_.filePath(QStringLiteral("image.bin"));
    const QString out = dir_.filePath(QStringLiteral("image.hex"));
    QVERIFY(WriteFile(in, binary));
    // QFETCH made a copy, so the placeholders in the row itself stay as they are.
    args.replaceInStrings(QStringLiteral("%in"), in);
    args.replaceInStrings(QStringLiteral("%out"), out);
    QString error;
    // A false return skips the row instead of failing it, with the tool's error as the reason.
    if (!RunTool(tool, args, &error))
        QSKIP(qPrintable(error));

    StringSink tx;
    const HexPreScanResult r = HexPreScan(out, tx);
    QCOMPARE(tx.text, pane);
    QVERIFY(!r.failed);
    QCOMPARE(*r.programTotalBytes, total);
    QCOMPARE(uint(r.flashChecksum), checksum);
}

// A .zvx made by the tool from a real build: the programmer skips its
// header when `CPUL0xx` is ticked and refuses the file otherwise, and the
// pre-scan must say the same before the user presses "Flash Program". The
// file's ranges are those of the build it came from.
void TestHexPreScan::encryptedFileAsTheProgrammerReadsIt_data()
{
    QTest::addColumn<bool>("bankB");
    QTest::addColumn<bool>("cpuL0xx"); // for the encryptor and the programmer alike: one check box

    QTest::newRow("bank A, STM32L0xx") << false << true;
    QTest::newRow("bank B, STM32L0xx") << true << true;
    QTest::newRow("bank A, not STM32L0xx") << false << false;
    QTest::newRow("bank B, not STM32L0xx") << true << false;
}

void TestHexPreScan::encryptedFileAsTheProgrammerReadsIt()
{
    QFETCH(bool, bankB);
    QFETCH(bool, cpuL0xx);

    const QString hex = dir_.filePath(QStringLiteral("build.hex"));
    const QString zvx = dir_.filePath(QStringLiteral("build.zvx"));
    EncryptOptions options;
    options.cpuL0xx = cpuL0xx;
    options.nBCO = bankB;
    options.hardwareCode = 24;
    QString error;
    if (!WriteEncryptedBuild({"-generate", "0x08001000", "0x08001100", "-repeat-data", "0x01", "0x02",
                              "-generate", "0x08002000", "0x08002010", "-constant", "0x5A"},
                             hex, zvx, options, &error))
        QSKIP(qPrintable(error));

    // The plain build is scanned first to get its section lines as the reference, cut off before
    // the checksum line, which is judged apart.
    StringSink build;
    QVERIFY(!HexPreScan(hex, build).failed);
    const QString buildSections = build.text.left(build.text.indexOf(QStringLiteral("\nChecksum Flash")));

    StringSink tx;
    const HexPreScanResult r = HexPreScan(zvx, tx, cpuL0xx);

    // The programmer's verdict on the same file, every record acknowledged.
    StringSink programmerTx;
    ProgrammingPaneText programmerText(programmerTx);
    FlashProgrammer programmer(programmerText);
    FlashProgrammer::Options run;
    run.cpuL0xx = cpuL0xx;
    run.programTotalBytes = r.programTotalBytes.value_or(1);
    int sends = 0;
    // Plays the device's part: each send is acknowledged until the programmer asks for something
    // else. The limit of 1000 ends a run that does not finish by itself, and the running() check
    // below then fails.
    for (auto step = programmer.start(zvx, run); step == FlashProgrammer::Step::Send && ++sends < 1000;)
        step = programmer.attemptEnded(AckVerdict::Acknowledged);
    QVERIFY(!programmer.running());
    // First the two verdicts must agree, whichever they are; the branches below pin which one it
    // has to be.
    QVERIFY2(programmer.failed() == r.failed, qPrintable(programmerTx.text));

    if (!cpuL0xx) {
        QVERIFY(r.failed);
        // Section lines begin with a line break, so a single one at the end of the message means
        // that the scan stopped before any section was opened.
        QVERIFY2(tx.text.startsWith(QStringLiteral("Source file out of spec (linha ")) && tx.text.count(u'\n') == 1,
                 qPrintable(tx.text));
        return;
    }
    QVERIFY2(!r.failed, qPrintable(tx.text));
    static const QRegularExpression checksumLine(QStringLiteral("\nChecksum Flash: [0-9A-F]{4} $"));
    // 22 is the length of the checksum line: a line break, 16 characters of label, 4 digits and a
    // blank. With start and end matched, the exact size leaves no room for an extra section or
    // message in between. The digits are left open, as encrypted bytes need not add up to the
    // build's sum.
    QVERIFY2(tx.text.startsWith(buildSections) && checksumLine.match(tx.text).hasMatch()
                 && tx.text.size() == buildSections.size() + 22,
             qPrintable(tx.text + QStringLiteral("\n-- the build reads --\n") + build.text));
}

void TestHexPreScan::crcEditText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown"); // empty: rejected

    QTest::newRow("decimal") << "4660" << "0x1234";
    QTest::newRow("$ prefix") << "$ff" << "0x00FF";
    QTest::newRow("0x prefix, padded") << "0x1A2" << "0x01A2";
    QTest::newRow("0X prefix") << "0X1a2" << "0x01A2";
    QTest::newRow("x prefix") << "x10" << "0x0010";
    QTest::newRow("X prefix") << "X10" << "0x0010";
    QTest::newRow("zero") << "0" << "0x0000";
    // Four digits are the least that is shown, not a limit.
    QTest::newRow("more than four digits") << "$12345" << "0x12345";
    // Negative values are shown as 32-bit two's complement: 0x100000000 - 10 = 0xFFFFFFF6.
    QTest::newRow("negative decimal") << "-10" << "0xFFFFFFF6";
    QTest::newRow("negative hexadecimal") << "-$10" << "0xFFFFFFF0";
    QTest::newRow("its own rewrite reads back") << "0xFFFFFFF6" << "0xFFFFFFF6";
    QTest::newRow("lowest int") << "-2147483648" << "0x80000000";
    QTest::newRow("letters") << "abc" << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("bare prefix") << "0x" << "";
    QTest::newRow("trailing junk") << "12a" << "";
    // The limits differ by base: a decimal number has to fit a signed 32-bit int, whereas
    // hexadecimal may use all 32 bits. Without that, 0xFFFFFFF6 could not be read back.
    QTest::newRow("decimal beyond 32 bits") << "2147483648" << "";
    QTest::newRow("hexadecimal beyond 32 bits") << "0x100000000" << "";
    QTest::newRow("sign after prefix") << "$-1" << "";
}

void TestHexPreScan::crcEditText()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    // One body covers both outcomes. A value returned for a row with an empty shown fails at the
    // first check, and an exception in a row that expects text fails in the handler.
    try {
        const QString result = FormatCrcText(ParseCrcText(typed));
        QVERIFY2(!shown.isEmpty(), qPrintable(QStringLiteral("accepted as ") + result));
        QCOMPARE(result, shown);
    } catch (const HandlerError &e) {
        QVERIFY2(shown.isEmpty(), qPrintable(e.message()));
        QCOMPARE(e.message(), QStringLiteral("'%1' is not a valid integer value").arg(typed));
    }
}

QTEST_APPLESS_MAIN(TestHexPreScan)
#include "test_hex_pre_scan.moc"
