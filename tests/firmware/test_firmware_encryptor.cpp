/*
 * Drives the hex-to-encrypted-firmware conversion through real files and judges it by the output
 * file, the pane text and the returned result. Input is built in memory, generated by srec_cat, or
 * mangled at random. Successful output is brought back to plain records by an independent reader
 * here, so expectations are mostly written as plain Intel HEX lines. The tests share one key,
 * loaded before the others run, and some share one temporary directory; the failure tests use
 * their own directories so they can count what is left behind. Those tests also require an older
 * output file to survive a failed conversion byte for byte.
 */
#include "core/cipher_keys.h"
#include "core/text_sink.h"
#include "firmware/firmware_encryptor.h"
#include "tests/firmware/hex_test_support.h"
#include "tests/support/test_env.h"

#include <QtTest>

#include <sys/stat.h>
#include <map>

// Lets a whole EncryptOptions travel as a column of a Qt Test data table and come back through
// QFETCH.
Q_DECLARE_METATYPE(EncryptOptions)

namespace {

// The standard Intel HEX end record, with no data bytes: its bytes sum to 01, so the checksum is
// FF.
const QString kEnd = QStringLiteral(":00000001FF");

// The step of 7 is odd, so 256 successive bytes are all different before the sequence repeats.
// Neighbouring seeds give neighbouring values, so records that are swapped or joined in the wrong
// order show up in a comparison.
QByteArray Pattern(int n, int seed)
{
    QByteArray b(n, 0);
    for (int i = 0; i < n; ++i)
        b[i] = char((i * 7 + seed) & 0xFF);
    return b;
}

// The flash checksum the tests expect: a 16-bit sum that skips each FF byte, whether data or fill.
// 01 02 FF 03 04 therefore gives 0x000A, and padding the block with FF does not change it.
unsigned SumNotFF(const QByteArray &b)
{
    unsigned s = 0;
    for (char c : b)
        if (uint8_t(c) != 0xFF)
            s += uint8_t(c);
    return s & 0xFFFF;
}

// Builds the end record of an encrypted file, which carries the flash sum as its two data bytes.
// The final FF is fixed text and not a computed checksum: type "01" with sum 0x0A gives
// ":02000001000AFF".
QString EndLine(const char *type, unsigned sum, int address = 0)
{
    return QStringLiteral(":02%1%2%3FF")
        .arg(address, 4, 16, QLatin1Char('0'))
        .arg(QLatin1String(type))
        .arg(sum, 4, 16, QLatin1Char('0'))
        .toUpper();
}

// Starts from the default options and changes just the named ones; "-cript" is the one name that
// switches something off. A name not in the list is ignored without a complaint, so a misspelt one
// leaves the defaults under test.
EncryptOptions Options(std::initializer_list<const char *> ticked, int hardwareCode = 9)
{
    EncryptOptions o;
    o.hardwareCode = hardwareCode;
    for (const char *t : ticked) {
        const QByteArray name(t);
        if (name == "cpu") o.cpuL0xx = true;
        if (name == "-cript") o.cript = false;
        if (name == "decrypt") o.decrypt = true;
        if (name == "mestre") o.mestre = true;
        if (name == "bco") o.nBCO = true;
    }
    return o;
}

// Reads an encrypted firmware file back without the encryptor's help: splits
// the records, and deciphers the data records when they were enciphered, so
// each line reads as the plain record it came from (its checksum was taken
// over the plain bytes).
QStringList PlainLines(const QByteArray &file, bool enciphered, const FirmwareCipherKey &key)
{
    // The format puts a line break before each record and none after the last. A file that breaks
    // this yields one line no expected record can equal, so the caller's comparison fails and
    // shows why.
    if (!file.startsWith("\r\n") || file.endsWith("\r\n"))
        return {QStringLiteral("bad line ends")};
    QStringList plain;
    // Skipping the leading CR LF keeps split() from returning an empty first line.
    for (const QByteArray &line : file.mid(2).split('\n')) {
        QByteArray l = line;
        if (l.endsWith('\r'))
            l.chop(1);
        // Eleven characters is the shortest record: colon, count, address, type and checksum. The
        // type digits sit at index 7. A data record in lower case is not deciphered, so it cannot
        // match the upper-case expectation.
        const bool data = l.size() >= 11 && l.mid(7, 2) == "00" && l.toUpper() == l;
        if (data && enciphered) {
            QByteArray bytes = QByteArray::fromHex(l.mid(9, l.size() - 11));
            // Each 8-byte block is deciphered on its own. Bytes after the last whole block stay as
            // they are, so a record that was not filled to a multiple of eight would show up in
            // the comparison.
            for (int i = 0; i + 8 <= bytes.size(); i += 8)
                Tea16Decipher(reinterpret_cast<uint8_t *>(bytes.data()) + i, key.fixed, key.keyWord);
            l = l.left(9) + bytes.toHex().toUpper() + l.right(2);
        }
        plain << QString::fromLatin1(l);
    }
    return plain;
}

} // namespace

// Qt Test calls the private slots in the order declared, with initTestCase() before the rest. A
// slot named with the _data suffix fills the table for the slot of the same name, which then runs
// once for each row.
class TestFirmwareEncryptor : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void exampleFileGivesTheExactLines();
    void blocksOptionsAndFilters_data();
    void blocksOptionsAndFilters();
    void failureLeavesNoFile_data();
    void failureLeavesNoFile();
    void multiSectionImageFromSrecCat();
    void damagedBuildWritesNothing_data();
    void damagedBuildWritesNothing();
    void namesAndHardwareCodes();
    void lowDataLeftOutIsCounted();
    void outputThatIsNoFileIsLeftAlone();
    void randomInputFailsCleanlyOrWritesAWholeFile();

private:
    QString run(const QByteArray &input, const EncryptOptions &o, QByteArray *output,
                StringSink *tx, EncryptResult *result = nullptr);
    // Shared by run() and the srec_cat image test, which keep apart by using different file names.
    QTemporaryDir dir_;
    // Filled by initTestCase() and only read afterwards.
    FirmwareCipherKey key_{};
};

void TestFirmwareEncryptor::initTestCase()
{
    // The fresh configuration directory comes first, before the default key path is asked for. If
    // the key cannot be loaded, QVERIFY returns before the empty optional is dereferenced, and Qt
    // Test runs none of the other tests.
    UseFreshConfigDir(true);
    const auto key = FirmwareCipherKey::fromKeys(CipherKeys::load(CipherKeys::defaultPath()));
    QVERIFY(key);
    key_ = *key;
}

// Converts `input` through fixed file names and returns the output path, so that the caller can
// check whether the file exists. `output` is empty when no file was written.
QString TestFirmwareEncryptor::run(const QByteArray &input, const EncryptOptions &o,
                                   QByteArray *output, StringSink *tx, EncryptResult *result)
{
    const QString in = dir_.filePath(QStringLiteral("in.hex"));
    const QString out = dir_.filePath(QStringLiteral("out.zvx"));
    // The name is reused from call to call. Without this removal, a failed conversion would appear
    // to have produced the previous call's file.
    QFile::remove(out);
    WriteFile(in, input);
    const EncryptResult r = EncryptHexFile(out, in, o, key_, *tx);
    if (result)
        *result = r;
    *output = ReadFile(out);
    return out;
}

void TestFirmwareEncryptor::exampleFileGivesTheExactLines()
{
    const QByteArray plain = Pattern(16, 0x31);
    QByteArray enciphered = plain;
    // The expected cipher text is made in two separate 8-byte blocks, at offsets 0 and 8, both
    // under the same key and key word.
    for (int i = 0; i < 16; i += 8)
        Tea16Encipher(reinterpret_cast<uint8_t *>(enciphered.data()) + i, key_.fixed, key_.keyWord);
    // Only the checksum of this record ends up in the expected file: the data is enciphered, but
    // the checksum stays the one taken over the plain bytes.
    const QString plainRecord = HexLine(0, 0x1000, plain);

    QByteArray output;
    StringSink tx;
    EncryptResult r;
    // Hardware code 24 is 0x18, which is the first data byte of the expected header.
    run(HexText({QStringLiteral(":020000040800F2"), plainRecord, kEnd}), Options({}, 24), &output,
        &tx, &r);

    // The bytes run from 49 to 154 in steps of 7, none of them FF, so the sum is 16 × 49 + 7 × 120
    // = 1624, written as 0658.
    const QString sum = QStringLiteral("%1").arg(SumNotFF(plain), 4, 16, QLatin1Char('0')).toUpper();
    const QByteArray expected = "\r\n:0200000F18FFFF"
                                "\r\n:020000040800F2"
                                "\r\n:10100000" + enciphered.toHex().toUpper() + plainRecord.right(2).toLatin1()
        + "\r\n:02000001" + sum.toLatin1() + "FF";
    QCOMPARE(output, expected);
    QVERIFY(!r.failed);
    QCOMPARE(tx.text, QStringLiteral("[0000]\nChecksum Flash: %1 ").arg(sum));
}

// The expected column holds what PlainLines() returns, so enciphered rows are written as plain
// records too. Every row has its header first and its end record last.
void TestFirmwareEncryptor::blocksOptionsAndFilters_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<EncryptOptions>("options");
    QTest::addColumn<QStringList>("plainOutput");

    // The FF in the middle is real data. It must reach the output yet stay out of the sum, which
    // is 1 + 2 + 3 + 4 = 0x0A.
    const QByteArray five = QByteArray::fromHex("0102FF0304");
    const QByteArray b16[6] = {Pattern(16, 0), Pattern(16, 1), Pattern(16, 2),
                               Pattern(16, 3), Pattern(16, 4), Pattern(16, 5)};
    // The first `n` records joined, as the data of one merged output block.
    auto cat = [&](int n) {
        QByteArray all;
        for (int i = 0; i < n; ++i)
            all += b16[i];
        return all;
    };
    // The same bytes as separate 16-byte records at 0x00, 0x10, 0x20 and so on, with no gap
    // between them.
    auto records = [&](int n) {
        QStringList l;
        for (int i = 0; i < n; ++i)
            l << HexLine(0, 0x10 * i, b16[i]);
        return l;
    };
    // The header for the default hardware code 9 with no header option ticked.
    const QString hdr = QStringLiteral(":0200000F09FFFF");

    // Five bytes are filled up to eight, the size of one cipher block, so three FF bytes follow
    // and the record's count becomes 08.
    QTest::newRow("5 bytes filled with FF; fill and FF not summed")
        << QStringList{HexLine(0, 0, five), kEnd} << Options({})
        << QStringList{hdr, HexLine(0, 0, five + QByteArray(3, char(0xFF))), EndLine("01", 0x0A)};
    // Here the fill is 00, which adds nothing, so the sum is the same 0x0A as with FF fill.
    QTest::newRow("5 bytes with CPUL0xx: filled with 00, header 2F")
        << QStringList{HexLine(0, 0, five), kEnd} << Options({"cpu"})
        << QStringList{":0200002F09FFFF", HexLine(0, 0, five + QByteArray(3, 0)), EndLine("01", 0x0A)};
    QTest::newRow("five contiguous records: one 80-byte block")
        << records(5) + QStringList{kEnd} << Options({})
        << QStringList{hdr, HexLine(0, 0, cat(5)), EndLine("01", SumNotFF(cat(5)))};
    // Five records fill the 80 bytes of a block (0x50), so the sixth opens the next one at address
    // 0x50. The sum still runs over all six.
    QTest::newRow("a sixth starts a new block")
        << records(6) + QStringList{kEnd} << Options({})
        << QStringList{hdr, HexLine(0, 0, cat(5)), HexLine(0, 0x50, b16[5]),
                       EndLine("01", SumNotFF(cat(6)))};
    QTest::newRow("a gap starts a new block although there is room")
        << QStringList{HexLine(0, 0, b16[0]), HexLine(0, 0x20, b16[1]), kEnd} << Options({})
        << QStringList{hdr, HexLine(0, 0, b16[0]), HexLine(0, 0x20, b16[1]),
                       EndLine("01", SumNotFF(cat(2)))};
    // The empty record has count 00 and address 0x1000. Its bytes sum to 0x10, hence the checksum
    // F0.
    QTest::newRow("first record at 0x1000: an empty record comes first")
        << QStringList{HexLine(0, 0x1000, b16[0]), kEnd} << Options({})
        << QStringList{hdr, ":00100000F0", HexLine(0, 0x1000, b16[0]), EndLine("01", SumNotFF(b16[0]))};
    QTest::newRow("cript off: plain, still filled")
        << QStringList{HexLine(0, 0, five), kEnd} << Options({"-cript"})
        << QStringList{hdr, HexLine(0, 0, five + QByteArray(3, char(0xFF))), EndLine("01", 0x0A)};
    QTest::newRow("cript and decrypt: plain")
        << QStringList{HexLine(0, 0, b16[0]), kEnd} << Options({"decrypt"})
        << QStringList{hdr, HexLine(0, 0, b16[0]), EndLine("01", SumNotFF(b16[0]))};
    // The address record sets the base 0x08000000. The first record covers 0x08000FF0 to
    // 0x08000FFF and ends one byte short of the limit; the second starts exactly on it and is
    // kept.
    QTest::newRow("extended 0x0800: data below 0x08001000 left out and not summed")
        << QStringList{":020000040800F2", HexLine(0, 0x0FF0, b16[0]), HexLine(0, 0x1000, b16[1]), kEnd}
        << Options({})
        << QStringList{hdr, ":020000040800F2", HexLine(0, 0x1000, b16[1]), EndLine("01", SumNotFF(b16[1]))};
    // With nothing left out, 0x0FF0 + 16 meets 0x1000, so the two records merge into one 32-byte
    // block.
    QTest::newRow("extended 0x0800 with CPUL0xx: everything kept")
        << QStringList{":020000040800F2", HexLine(0, 0x0FF0, b16[0]), HexLine(0, 0x1000, b16[1]), kEnd}
        << Options({"cpu"})
        << QStringList{":0200002F09FFFF", ":020000040800F2", HexLine(0, 0x0FF0, cat(2)),
                       EndLine("01", SumNotFF(cat(2)))};
    // The type 03 record after the data also checks order: the collected block has to be written
    // out before that record is copied.
    QTest::newRow("type 05 dropped, 02 and 03 copied plain")
        << QStringList{HexLine(2, 0, QByteArray::fromHex("1000")), HexLine(0, 0, b16[0]),
                       HexLine(3, 0, QByteArray::fromHex("00001234")),
                       HexLine(5, 0, QByteArray::fromHex("08001000")), kEnd}
        << Options({})
        << QStringList{hdr, HexLine(2, 0, QByteArray::fromHex("1000")), HexLine(0, 0, b16[0]),
                       HexLine(3, 0, QByteArray::fromHex("00001234")), EndLine("01", SumNotFF(b16[0]))};
    const QString d0 = HexLine(0, 0, b16[0]);
    const uint16_t s0 = SumNotFF(b16[0]);
    // Code 24 appears as 18, and MESTRE turns the header's second data byte from FF into 00.
    QTest::newRow("hardware 24, MESTRE")
        << QStringList{d0, kEnd} << Options({"mestre"}, 24)
        << QStringList{":0200000F1800FF", d0, EndLine("01", s0)};
    QTest::newRow("BANCO B: header 1F, end 11")
        << QStringList{d0, kEnd} << Options({"bco"}) << QStringList{":0200001F09FFFF", d0, EndLine("11", s0)};
    // When both are ticked, CPUL0xx decides the header type and BANCO B still decides the end
    // type.
    QTest::newRow("BANCO B with CPUL0xx: header 2F, end 11")
        << QStringList{d0, kEnd} << Options({"bco", "cpu"})
        << QStringList{":0200002F09FFFF", d0, EndLine("11", s0)};
    // 12 + 34 + 01 is 0x47, so the input checksum is B9. The address 1234 must reappear in the end
    // record next to the sum.
    QTest::newRow("end record address carried over")
        << QStringList{d0, ":00123401B9"} << Options({}) << QStringList{hdr, d0, EndLine("01", s0, 0x1234)};
    // Mends: data continuing an address record, and records too long for one
    // line once filled.
    QTest::newRow("data right after an address record gets a block of its own")
        << QStringList{":020000040801F1", HexLine(0, 0x0002, b16[0]), kEnd} << Options({})
        << QStringList{hdr, ":020000040801F1", HexLine(0, 0x0002, b16[0]), EndLine("01", SumNotFF(b16[0]))};
    // Filled whole, the record would need 256 bytes, and a two-digit count stops at 255. So 248
    // bytes (31 cipher blocks) go first, and the remaining 4 get 4 bytes of fill at address 248.
    QTest::newRow("252-byte record: 248 bytes, then the rest filled")
        << QStringList{HexLine(0, 0, Pattern(252, 9)), kEnd} << Options({})
        << QStringList{hdr, ":0000000000", HexLine(0, 0, Pattern(252, 9).left(248)),
                       HexLine(0, 248, Pattern(252, 9).mid(248) + QByteArray(4, char(0xFF))),
                       EndLine("01", SumNotFF(Pattern(252, 9)))};
}

void TestFirmwareEncryptor::blocksOptionsAndFilters()
{
    QFETCH(QStringList, input);
    QFETCH(EncryptOptions, options);
    QFETCH(QStringList, plainOutput);

    QByteArray output;
    StringSink tx;
    EncryptResult r;
    run(HexText(input), options, &output, &tx, &r);
    QVERIFY2(!r.failed, qPrintable(tx.text));
    // Deciphering plain data would give garbage, so this also shows that
    // exactly the enciphered rows were enciphered.
    const bool enciphered = options.cript && !options.decrypt;
    QCOMPARE(PlainLines(output, enciphered, key_), plainOutput);
}

void TestFirmwareEncryptor::failureLeavesNoFile_data()
{
    QTest::addColumn<QByteArray>("input");    // empty: no input file
    QTest::addColumn<bool>("outputDirMissing");
    QTest::addColumn<bool>("withKey");
    QTest::addColumn<QString>("pane");        // %in / %out replaced

    // trimmed() removes the final line break so that each row can add its own ending, or damage
    // the end of the first line.
    const QByteArray data = HexText({HexLine(0, 0, Pattern(16, 0))}).trimmed();
    QTest::newRow("junk before a record")
        << data + "\r\n junk\r\n:00000001FF" << false << true << "Linha 2: Não começa com ':'\n";
    QTest::newRow("a digit too many after a checksum")
        << data + "0\r\n:00000001FF" << false << true << "Linha 1: caracteres após o checksum\n";
    QTest::newRow("CRC line is out of spec")
        << data + "\r\n:0100009012ED\r\n:00000001FF" << false << true
        << "Source file out of spec (linha 2, tipo 90)\n";
    QTest::newRow("an encrypted file cannot be encrypted again")
        << QByteArray("\r\n:0200000F18FFFF\r\n:0200000100B4FF") << false << true
        << "Source file out of spec (linha 2, tipo 0F)\n";
    QTest::newRow("no end record") << data << false << true << "Arquivo sem registro de fim\n";
    QTest::newRow("only an end record") << QByteArray(":00000001FF") << false << true
                                        << "Arquivo sem dados para gravar\n";
    // With the base 0x08000000 the 16 data bytes sit at the very start of flash, so none remain
    // and the message has to count 16.
    QTest::newRow("every data byte below 0x08001000")
        << QByteArray(":020000040800F2\r\n") + data + "\r\n:00000001FF" << false << true
        << NothingKeptMessage(16) + QLatin1Char('\n');
    QTest::newRow("input missing") << QByteArray() << false << true << "[%in] file not found\n";
    QTest::newRow("output folder missing")
        << data + "\r\n:00000001FF" << true << true << "[%out] file not found\n";
    QTest::newRow("no key in the key file")
        << data + "\r\n:00000001FF" << false << false
        << "Chave de criptografia ausente no arquivo de chaves: nada foi gravado\n";
}

// A failed conversion must never leave something that looks like firmware:
// no new file, and an older file of the same name stays as it was.
void TestFirmwareEncryptor::failureLeavesNoFile()
{
    QFETCH(QByteArray, input);
    QFETCH(bool, outputDirMissing);
    QFETCH(bool, withKey);
    QFETCH(QString, pane);

    // Each row runs once without and once with an older output file. With the output folder
    // missing, no older file can be placed, so both passes check the same thing.
    for (const bool existing : {false, true}) {
        QTemporaryDir dir;
        const QString in = dir.filePath(QStringLiteral("app.hex"));
        const QString out = dir.filePath(outputDirMissing ? QStringLiteral("nowhere/app.ZVX")
                                                          : QStringLiteral("app.ZVX"));
        if (!input.isEmpty())
            QVERIFY(WriteFile(in, input));
        if (existing && !outputDirMissing)
            QVERIFY(WriteFile(out, "previous firmware"));
        StringSink tx;
        const std::optional<FirmwareCipherKey> key =
            withKey ? std::optional<FirmwareCipherKey>(key_) : std::nullopt;
        const EncryptResult r = EncryptHexFile(out, in, EncryptOptions{}, key, tx);
        QVERIFY(r.failed);
        // replace() changes the string in place, so it works on a copy of the fetched text.
        QCOMPARE(tx.text, QString(pane).replace(QStringLiteral("%in"), in).replace(QStringLiteral("%out"), out));
        if (existing && !outputDirMissing)
            QCOMPARE(ReadFile(out), QByteArray("previous firmware"));
        else
            QVERIFY(!QFile::exists(out));
        // Counting the files also catches a partly written one left under another name. Only the
        // input and the older output may remain.
        const QStringList left = QDir(dir.path()).entryList(QDir::Files);
        QCOMPARE(left.size(), int(!input.isEmpty()) + int(existing && !outputDirMissing));
    }
}

namespace {
// Address → byte of an Intel HEX text (data and extended linear records).
std::map<uint32_t, uint8_t> Image(const QByteArray &text, uint16_t *endSum = nullptr)
{
    // A map keyed by full address makes the comparison independent of how the bytes were divided
    // into records.
    std::map<uint32_t, uint8_t> image;
    uint32_t upper = 0;
    for (QByteArray line : text.split('\n')) {
        line = line.trimmed();
        if (!line.startsWith(':'))
            continue;
        const QByteArray bytes = QByteArray::fromHex(line.mid(1));
        // Decoded layout: count at 0, address at 1 and 2, type at 3, data from 4, checksum last.
        const int n = uint8_t(bytes[0]), type = uint8_t(bytes[3]);
        const uint32_t address = uint8_t(bytes[1]) << 8 | uint8_t(bytes[2]);
        if (type == 0x04)
            upper = (uint8_t(bytes[4]) << 8 | uint8_t(bytes[5])) << 16;
        // Pass `endSum` only for a file from the encryptor, whose end record carries two data
        // bytes. A plain end record has none, and index 5 would lie beyond its bytes.
        if (type == 0x01 && endSum)
            *endSum = uint16_t(uint8_t(bytes[4]) << 8 | uint8_t(bytes[5]));
        if (type == 0x00)
            for (int i = 0; i < n; ++i)
                image[upper + address + i] = uint8_t(bytes[4 + i]);
    }
    return image;
}
} // namespace

void TestFirmwareEncryptor::multiSectionImageFromSrecCat()
{
    const QString in = dir_.filePath(QStringLiteral("srec.hex"));
    const QString out = dir_.filePath(QStringLiteral("srec.zvx"));
    QString error;
    // The range ends are exclusive. The second range is 0x333 = 819 bytes, three over a multiple
    // of eight, so it needs fill. The third is all FF and must be written but not summed. The last
    // starts at an odd address and crosses 0x08010000, so the upper address half changes within
    // it. A missing or failing srec_cat skips the test.
    if (!RunTool(QStringLiteral("srec_cat"),
                 {"-generate", "0x08000F00", "0x08001000", "-constant", "0x11",      // left out
                  "-generate", "0x08001000", "0x08001333", "-repeat-string", "VEXORIAN",
                  "-generate", "0x08004000", "0x08004100", "-constant", "0xFF",
                  "-generate", "0x0800FFE5", "0x08010047", "-repeat-data", "0x00", "0xFF", "0x7E",
                  "-o", in, "-intel"},
                 &error))
        QSKIP(qPrintable(error));

    StringSink tx;
    const EncryptResult r = EncryptHexFile(out, in, EncryptOptions{}, key_, tx);
    QVERIFY2(!r.failed, qPrintable(tx.text));

    uint16_t endSum = 0;
    const auto plainOut = Image(PlainLines(ReadFile(out), true, key_).join(QLatin1Char('\n')).toLatin1(), &endSum);
    const auto plainIn = Image(ReadFile(in));
    unsigned keptSum = 0;
    // This direction shows that nothing is lost or altered; the loop after it shows that nothing
    // but fill was added.
    for (const auto &[address, byte] : plainIn) {
        const auto it = plainOut.find(address);
        if (address < 0x08001000u) {
            QVERIFY2(it == plainOut.end(), qPrintable(QString::number(address, 16)));
            continue;
        }
        QVERIFY2(it != plainOut.end() && it->second == byte, qPrintable(QString::number(address, 16)));
        if (byte != 0xFF)
            keptSum += byte;
    }
    for (const auto &[address, byte] : plainOut)
        if (!plainIn.count(address))
            QCOMPARE(byte, uint8_t(0xFF)); // fill only
    // The sum recomputed from the input, the one in the end record and the one in the result must
    // agree, each cut to 16 bits.
    QCOMPARE(endSum, uint16_t(keptSum));
    QCOMPARE(r.flashChecksum, uint16_t(keptSum));

    // Fed back in, the encrypted file is refused and nothing is written.
    const QString again = dir_.filePath(QStringLiteral("again.zvx"));
    StringSink tx2;
    QVERIFY(EncryptHexFile(again, out, EncryptOptions{}, key_, tx2).failed);
    QCOMPARE(tx2.text, QStringLiteral("Source file out of spec (linha 2, tipo 0F)\n"));
    QVERIFY(!QFile::exists(again));
}

// A build damaged on its way (a flipped digit, a line cut short) must not
// come out as a .zvx with fresh, valid checksums over the wrong bytes.
void TestFirmwareEncryptor::damagedBuildWritesNothing_data()
{
    QTest::addColumn<QString>("damage"); // empty: the build as srec_cat wrote it
    QTest::addColumn<int>("line");

    QTest::newRow("good build") << QString() << 4;
    QTest::newRow("a data digit flipped") << "data digit" << 4;
    QTest::newRow("an address digit flipped") << "address digit" << 7;
    QTest::newRow("a checksum digit flipped") << "checksum digit" << 2;
    QTest::newRow("a line cut short") << "cut" << 4;
    QTest::newRow("the end record cut short") << "cut" << 10;
}

void TestFirmwareEncryptor::damagedBuildWritesNothing()
{
    QFETCH(QString, damage);
    QFETCH(int, line);

    QTemporaryDir dir;
    const QString build = dir.filePath(QStringLiteral("build.hex"));
    QString error;
    if (!RunTool(QStringLiteral("srec_cat"),
                 {"-generate", "0x08001000", "0x08001100", "-repeat-string", "VEXORIAN", "-o", build, "-intel"},
                 &error))
        QSKIP(qPrintable(error));
    const QByteArray text = ReadFile(build);
    // The rows damage lines by number. If srec_cat divided the 256 bytes differently, this stops
    // the test before it damages some other kind of record.
    QCOMPARE(text.count('\n'), 10); // the address record, eight data records, the end record
    const QString in = dir.filePath(QStringLiteral("app.hex"));
    const QString out = dir.filePath(QStringLiteral("app.ZVX"));
    QVERIFY(WriteFile(in, Damaged(text, line, damage)));
    QVERIFY(WriteFile(out, "previous firmware"));

    StringSink tx;
    const EncryptResult r = EncryptHexFile(out, in, EncryptOptions{}, key_, tx);
    if (damage.isEmpty()) {
        QVERIFY2(!r.failed, qPrintable(tx.text));
        QVERIFY(ReadFile(out).startsWith("\r\n:0200000F09FFFF\r\n:020000040800F2"));
        return;
    }
    QVERIFY(r.failed);
    // A cut line is reported as incomplete. A single changed digit shifts the byte sum by a
    // non-zero amount below 256, so the old checksum cannot match any more.
    const QString expected = damage == QLatin1String("cut") ? QStringLiteral("Linha %1: registro incompleto\n")
                                                            : QStringLiteral("Checksum inválido na linha %1\n");
    QCOMPARE(tx.text, expected.arg(line));
    QCOMPARE(ReadFile(out), QByteArray("previous firmware"));
    // The three files are the untouched build, the damaged copy and the older output.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 3);
}

// Data below the boot area left out is never silent: the pane counts it
// before the checksum line, and STM32L0xx keeps it without a word.
void TestFirmwareEncryptor::lowDataLeftOutIsCounted()
{
    // 16 + 8 = 24 bytes lie below 0x08001000. The second record ends at 0x0FF7, so the count has
    // to be of actual bytes and not of the distance up to the limit.
    const QByteArray text = HexText({":020000040800F2", HexLine(0, 0x0FE0, Pattern(16, 1)),
                                     HexLine(0, 0x0FF0, Pattern(8, 2)), HexLine(0, 0x1000, Pattern(16, 3)),
                                     kEnd});
    for (const bool cpuL0xx : {false, true}) {
        QByteArray output;
        StringSink tx;
        EncryptResult r;
        EncryptOptions options;
        options.cpuL0xx = cpuL0xx;
        run(text, options, &output, &tx, &r);
        QVERIFY2(!r.failed, qPrintable(tx.text));
        QCOMPARE(r.lowBytesLeftOut, cpuL0xx ? 0u : 24u);
        // The search text joins the notice to the start of the checksum line, so it checks the
        // order of the two as well as their presence.
        QCOMPARE(tx.text.contains(LowBytesLeftOutMessage(24) + QStringLiteral("\nChecksum Flash: ")), !cpuL0xx);
    }
}

// A device node or a pipe typed as the output would be renamed over.
void TestFirmwareEncryptor::outputThatIsNoFileIsLeftAlone()
{
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("app.hex"));
    const QString out = dir.filePath(QStringLiteral("pipe"));
    QVERIFY(WriteFile(in, HexText({HexLine(0, 0, Pattern(16, 0)), kEnd})));
    // run() cannot be used here because it removes the output first. Opening a pipe for writing
    // normally waits for a reader, so a conversion that opened it would hang instead of failing.
    QCOMPARE(::mkfifo(QFile::encodeName(out).constData(), 0600), 0);
    StringSink tx;
    const EncryptResult r = EncryptHexFile(out, in, EncryptOptions{}, key_, tx);
    QVERIFY(r.failed && r.outputFailed);
    QCOMPARE(tx.text, QStringLiteral("[%1] não é um arquivo comum: nada foi gravado\n").arg(out));
    QVERIFY(!QFileInfo(out).isFile() && QFileInfo::exists(out));
}

void TestFirmwareEncryptor::namesAndHardwareCodes()
{
    // Both kinds of path separator are cut off. Only the last suffix is replaced, and a name
    // without one gets it added.
    QCOMPARE(ProposedOutputName(QStringLiteral("C:\\fw\\app.hex")), QStringLiteral("app.ZVX"));
    QCOMPARE(ProposedOutputName(QStringLiteral("/home/u/app.final.hex")), QStringLiteral("app.final.ZVX"));
    QCOMPARE(ProposedOutputName(QStringLiteral("/home/u/app")), QStringLiteral("app.ZVX"));
    // The item index is not the code: -1 gives 9 and 0 gives 5, while items 1 and 14 give the
    // index plus ten.
    QCOMPARE(HardwareCodeForItem(-1), 9);
    QCOMPARE(HardwareCodeForItem(0), 5);
    QCOMPARE(HardwareCodeForItem(1), 11);
    QCOMPARE(HardwareCodeForItem(14), 24);
}

// Mangled builds: each either fails and leaves no file, or gives a file whose
// every line is a well-formed upper-case record.
void TestFirmwareEncryptor::randomInputFailsCleanlyOrWritesAWholeFile()
{
    // The fixed seed repeats the same 400 inputs on every run, so a failing round can be
    // reproduced.
    QRandomGenerator rng(7);
    const QStringList base = {":020000040800F2", HexLine(0, 0x1000, Pattern(16, 1)),
                              HexLine(0, 0x1010, Pattern(40, 2)), HexLine(5, 0, Pattern(4, 3)), kEnd};
    for (int round = 0; round < 400; ++round) {
        QByteArray text = HexText(base);
        // Between one and four characters are overwritten per round. The literal has six
        // characters plus its terminating NUL, so bounded(7) can insert a NUL as well. A character
        // may be replaced by itself, which leaves the build intact.
        for (int n = int(rng.bounded(4)); n >= 0; --n)
            text[int(rng.bounded(int(text.size())))] = ":0F\n 9"[rng.bounded(7)];
        QByteArray output;
        StringSink tx;
        EncryptResult r;
        const QString out = run(text, Options({}), &output, &tx, &r);
        if (r.failed) {
            // run() deleted the previous round's file, so anything found here was written by this
            // failed conversion.
            QVERIFY(!QFile::exists(out));
            continue;
        }
        QVERIFY(output.startsWith("\r\n:0200000F09FFFF"));
        // Requires a colon and whole pairs of upper-case hex digits. It checks the form only, not
        // counts or checksums.
        static const QRegularExpression record(QStringLiteral("^:([0-9A-F]{2})+$"));
        for (const QByteArray &line : output.mid(2).split('\n'))
            QVERIFY2(record.match(QString::fromLatin1(line.trimmed())).hasMatch(), line.constData());
    }
}

// No window is involved, so the guiless main runs the tests without a display.
QTEST_GUILESS_MAIN(TestFirmwareEncryptor)
#include "test_firmware_encryptor.moc"
