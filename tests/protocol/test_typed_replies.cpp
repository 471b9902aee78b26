/*
 * Feeds hand-written byte blocks to the reply parsers and checks the typed fields that come out.
 * Most tests are pairs: a _data slot lists blocks or field names with the expected values, and the
 * slot of the same name parses and compares once for each row. Absent fields are empty optionals,
 * which some tables write as -1. Blocks may end early, with or without their two CRC bytes,
 * because the parsers must report what arrived and leave the rest empty. The memory tests build
 * their blocks in code, since one of them has to encipher the data first.
 */
#include "core/cipher_keys.h"
#include "protocol/config_reply.h"
#include "protocol/memory_reply.h"
#include "protocol/lora_gpio_replies.h"
#include "protocol/ciphers.h"
#include "tests/support/test_env.h"

#include <QtTest>

// The reply parsers without a window: every field at its byte, overlapping
// fields read alike, and a short reply leaving absent what it does not carry.
class TestTypedReplies : public QObject {
    Q_OBJECT
private slots:
    void configReply_data();
    void configReply();
    void configReplyCutShort_data();
    void configReplyCutShort();
    void loraReply_data();
    void loraReply();
    void classReply_data();
    void classReply();
    void gpioReply_data();
    void gpioReply();
    void memoryReplyIsDeciphered();
    void memoryReplyWithoutKeyOrCutShort();
};

namespace {
// fromHex() skips characters that are not hex digits, so the blocks can be grouped with spaces.
QByteArray Hex(const char *text) { return QByteArray::fromHex(text); }
// Borrows the array's own storage: the pointer is good only while the array lives and is not
// changed.
const uint8_t *Bytes(const QByteArray &b) { return reinterpret_cast<const uint8_t *>(b.constData()); }

// A full 26-byte configuration reply of radio 0x0102 plus its CRC.
const QByteArray kFullConfig = Hex("0201 e2 1b00 5a102137 05 02 09 07 00 2a 83 00 11 03 04 2c01 08 3412 f6 aabb");
} // namespace

// All rows read the same block, kFullConfig, and each names one field that configReply() looks up
// in its map. A new row therefore needs an entry there too.
void TestTypedReplies::configReply_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("value");
    QTest::newRow("address, low byte first") << "address" << 0x0102;
    QTest::newRow("network bytes 3-4") << "network" << 0x001B;
    // Byte 3 is read twice: 1B is the low byte of the network, 0x001B, and its low nibble gives
    // the option bits, 0x0B.
    QTest::newRow("option bits: low nibble of byte 3") << "optionBits" << 0x0B;
    QTest::newRow("unique ID byte 0") << "uniqueId0" << 0x5A;
    QTest::newRow("unique ID byte 3") << "uniqueId3" << 0x37;
    QTest::newRow("hardware") << "hardware" << 5;
    QTest::newRow("protocol") << "protocol" << 2;
    QTest::newRow("revision") << "revision" << 9;
    QTest::newRow("channel") << "channel" << 7;
    QTest::newRow("client (byte 14)") << "client" << 0x2A;
    // Byte 15 is 83: without bit 7 it leaves speed code 3, and bit 7 itself is the SS flag.
    // Together with byte 16 it is also the low byte of the target address, 0x0083.
    QTest::newRow("speed code: bits 0..6 of byte 15") << "speedCode" << 3;
    QTest::newRow("SS flag: bit 7 of byte 15") << "ssFlag" << 1;
    QTest::newRow("target address overlaps byte 15") << "targetAddress" << 0x0083;
    QTest::newRow("serial-rate flag byte 16") << "serialRateFlag" << 0;
    QTest::newRow("version") << "version" << 0x11;
    QTest::newRow("memory slot") << "memorySlot" << 3;
    QTest::newRow("FWL") << "fwl" << 4;
    // 2C 01 with the low byte first is 0x012C, or 300.
    QTest::newRow("periodic-test time 20-21") << "periodicTestTime" << 300;
    QTest::newRow("sync level") << "syncLevel" << 8;
    QTest::newRow("mesh mask 23-24") << "meshMask" << 0x1234;
    // F6 is 246 unsigned; read as a signed byte it is 246 - 256 = -10.
    QTest::newRow("crystal trim is signed") << "xtalTrim" << -10;
}

void TestTypedReplies::configReply()
{
    QFETCH(QString, field);
    QFETCH(int, value);
    const ConfigReply r = ParseConfigReply(Bytes(kFullConfig), int(kFullConfig.size()));
    // Converting each field to an optional int gives one type to compare and keeps an absent field
    // absent, so it cannot pass for a zero.
    const QMap<QString, std::optional<int>> fields{
        {"address", r.address},
        {"network", r.network},
        {"optionBits", r.optionBits},
        {"uniqueId0", r.uniqueId[0]},
        {"uniqueId3", r.uniqueId[3]},
        {"hardware", r.hardware},
        {"protocol", r.protocol},
        {"revision", r.revision},
        {"channel", r.channel},
        {"client", r.client},
        {"speedCode", r.speedCode()},
        {"ssFlag", int(r.ssFlag())},
        {"targetAddress", r.targetAddress},
        {"serialRateFlag", r.serialRateFlag},
        {"version", r.version},
        {"memorySlot", r.memorySlot},
        {"fwl", r.fwl},
        {"periodicTestTime", r.periodicTestTime},
        {"syncLevel", r.syncLevel},
        {"meshMask", r.meshMask},
        {"xtalTrim", r.xtalTrim},
    };
    // value() returns an empty optional for an unknown key, so this check tells a misspelt row
    // name from a field the parser left out.
    QVERIFY(fields.contains(field));
    QCOMPARE(fields.value(field), std::optional<int>(value));
}

// Each count cuts the block at a field boundary or inside a field. A two-byte field needs both
// bytes: with 24 bytes, 0 to 23, the mesh mask has only its low byte and must be absent, while the
// sync level in byte 22 is still there.
void TestTypedReplies::configReplyCutShort_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("lastPresent");
    QTest::addColumn<QString>("firstAbsent");
    QTest::newRow("nothing") << 0 << "" << "address";
    QTest::newRow("one byte: no address") << 1 << "" << "address";
    QTest::newRow("byte 3 without 4: bits but no network") << 4 << "optionBits" << "network";
    QTest::newRow("unique ID cut after two bytes") << 7 << "uniqueId1" << "uniqueId2";
    QTest::newRow("byte 15 without 16: speed, no target") << 16 << "speedByte" << "targetAddress";
    QTest::newRow("byte 23 without 24: no mesh mask") << 24 << "syncLevel" << "meshMask";
    QTest::newRow("no crystal trim") << 25 << "meshMask" << "xtalTrim";
}

void TestTypedReplies::configReplyCutShort()
{
    QFETCH(int, count);
    QFETCH(QString, lastPresent);
    QFETCH(QString, firstAbsent);
    // The buffer stays whole and only the count shrinks, so a parser that reads past the count
    // finds plausible bytes, sets the field and fails the test.
    const ConfigReply r = ParseConfigReply(Bytes(kFullConfig), count);
    const QMap<QString, bool> present{
        {"address", bool(r.address)},           {"network", bool(r.network)},
        {"optionBits", bool(r.optionBits)},     {"uniqueId1", bool(r.uniqueId[1])},
        {"uniqueId2", bool(r.uniqueId[2])},     {"speedByte", bool(r.speedByte)},
        {"targetAddress", bool(r.targetAddress)}, {"syncLevel", bool(r.syncLevel)},
        {"meshMask", bool(r.meshMask)},         {"xtalTrim", bool(r.xtalTrim)},
    };
    // The first rows have no field that should be present, so an empty name skips this check.
    if (!lastPresent.isEmpty())
        QVERIFY(present.value(lastPresent));
    // Needed because value() returns false for an unknown key, which would let a misspelt name
    // pass the next check.
    QVERIFY(present.contains(firstAbsent));
    QVERIFY(!present.value(firstAbsent));
}

// Power is byte 4, the spreading factor byte 6 and the coding rate byte 7.
void TestTypedReplies::loraReply_data()
{
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<int>("power");
    QTest::addColumn<int>("spreadingFactor"); // -1: absent
    QTest::addColumn<bool>("fsk");
    QTest::addColumn<int>("codingRate");     // -1: absent
    QTest::newRow("LoRa SF9 CR 4/6") << Hex("0300d6 00 05 02 09 02 aabb") << 5 << 9 << false << 2;
    QTest::newRow("spreading factor 0 is FSK") << Hex("0300d6 00 05 02 00 01 aabb") << 5 << 0 << true << 1;
    QTest::newRow("cut before the coding rate") << Hex("0300d6 00 05 02 0c") << 5 << 12 << false << -1;
    // An absent spreading factor is not the same as 0: fsk() must stay false here, while a
    // received 0 makes it true.
    QTest::newRow("cut before the spreading factor") << Hex("0300d6 00 05 02") << 5 << -1 << false << -1;
}

void TestTypedReplies::loraReply()
{
    QFETCH(QByteArray, block);
    QFETCH(int, power);
    QFETCH(int, spreadingFactor);
    QFETCH(bool, fsk);
    QFETCH(int, codingRate);
    const LoraReply r = ParseLoraReply(Bytes(block), int(block.size()));
    // Each block in the table starts with 03 00, so the address is the same in all rows.
    QCOMPARE(r.address, std::optional<uint16_t>(3));
    QCOMPARE(r.power, std::optional<uint8_t>(power));
    QCOMPARE(r.spreadingFactor ? int(*r.spreadingFactor) : -1, spreadingFactor);
    QCOMPARE(r.fsk(), fsk);
    QCOMPARE(r.codingRate ? int(*r.codingRate) : -1, codingRate);
}

// Byte 3 selects the kind of reply, 0 for the device class and 1 for a transparent command, and
// byte 4 must be 1 for either to count.
void TestTypedReplies::classReply_data()
{
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<bool>("deviceClass");
    QTest::addColumn<bool>("transparent");
    QTest::addColumn<int>("transparentIndex");
    QTest::newRow("class C, window 2") << Hex("0100c1 00 01 02 02 aabb") << true << false << -1;
    // The index is byte 5 minus 15: 0x14 is 20, which gives 5.
    QTest::newRow("transparent command 20") << Hex("0100c1 01 01 14 00 aabb") << false << true << 5;
    // The subtraction stays within one byte: 3 - 15 = -12, which wraps to 256 - 12 = 244.
    QTest::newRow("below 15 wraps to the top of the byte") << Hex("0100c1 01 01 03") << false << true << 244;
    QTest::newRow("byte 4 not 1: no values") << Hex("0100c1 00 00 02 02") << false << false << -1;
    QTest::newRow("cut before byte 4") << Hex("0100c1 00") << false << false << -1;
}

void TestTypedReplies::classReply()
{
    QFETCH(QByteArray, block);
    QFETCH(bool, deviceClass);
    QFETCH(bool, transparent);
    QFETCH(int, transparentIndex);
    const ClassReply r = ParseClassReply(Bytes(block), int(block.size()));
    QCOMPARE(r.isDeviceClass(), deviceClass);
    QCOMPARE(r.isTransparentCommand(), transparent);
    // The -1 in the other rows is only a filler and is not compared.
    if (transparent)
        QCOMPARE(r.transparentCommandIndex(), std::optional<uint8_t>(transparentIndex));
}

// Byte 3 tells a pin read (00) from a configuration read (03), byte 4 is the status and byte 5 the
// pin. In a pin read, 80 in byte 6 means a digital level follows in byte 7; the analogue row uses
// bytes 6 and 7 as one value, 01 2C = 300.
void TestTypedReplies::gpioReply_data()
{
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<bool>("failed");
    QTest::addColumn<int>("pin");
    QTest::addColumn<int>("level");  // -1: absent
    QTest::addColumn<int>("analog"); // -1: absent
    QTest::addColumn<int>("pull");   // -1: absent
    QTest::addColumn<int>("mode");   // -1: absent
    QTest::newRow("digital level") << Hex("0100c2 00 00 03 80 01 aabb") << false << 3 << 1 << -1 << -1 << -1;
    QTest::newRow("analogue value, high byte first") << Hex("0100c2 00 00 02 01 2c aabb") << false << 2 << -1 << 300 << -1 << -1;
    QTest::newRow("configuration read") << Hex("0100c2 03 00 04 01 02 aabb") << false << 4 << -1 << -1 << 1 << 2;
    // A status other than 0 leaves even the pin absent, although its byte is in the block.
    QTest::newRow("error status") << Hex("0100c2 00 05 03 80 01") << true << -1 << -1 << -1 << -1 << -1;
    // With 80 received but no byte after it, the pin is known and neither level nor analogue value
    // may be set.
    QTest::newRow("pin read cut before its value") << Hex("0100c2 00 00 03 80") << false << 3 << -1 << -1 << -1 << -1;
}

void TestTypedReplies::gpioReply()
{
    QFETCH(QByteArray, block);
    QFETCH(bool, failed);
    QFETCH(int, pin);
    QFETCH(int, level);
    QFETCH(int, analog);
    QFETCH(int, pull);
    QFETCH(int, mode);
    const GpioReply r = ParseGpioReply(Bytes(block), int(block.size()));
    // Tests whether the optional holds a value, not the value itself, so a level of 0 would come
    // out as 0 and not as -1.
    const auto orAbsent = [](auto v) { return v ? int(*v) : -1; };
    QCOMPARE(r.failed(), failed);
    QCOMPARE(orAbsent(r.pin), pin);
    QCOMPARE(orAbsent(r.level), level);
    QCOMPARE(orAbsent(r.analogValue), analog);
    QCOMPARE(orAbsent(r.pull), pull);
    QCOMPARE(orAbsent(r.mode), mode);
}

void TestTypedReplies::memoryReplyIsDeciphered()
{
    const CipherKeys keys = CipherKeys::load(DevelopmentKeyFile());
    // The key is dereferenced below, so a missing key has to end the test here.
    QVERIFY(keys.memoryReadKey);
    QByteArray plain(64, '\0');
    // The largest value is 63 * 3 = 189, so no byte wraps or repeats, and a block deciphered into
    // the wrong place would show.
    for (int i = 0; i < 64; ++i)
        plain[i] = char(i * 3);
    QByteArray block = Hex("0700fa") + plain + Hex("aabb");
    // Enciphers the 64 data bytes in place as eight separate 8-byte blocks, at offsets 3 to 59.
    // The 3-byte header and the CRC at offset 67 stay plain.
    for (int offset = 3; offset < 67; offset += 8)
        Xtea64Encipher(reinterpret_cast<uint8_t *>(block.data()) + offset, *keys.memoryReadKey);
    const MemoryReply r = ParseMemoryReply(Bytes(block), int(block.size()), keys.memoryReadKey);
    QCOMPARE(r.source, std::optional<uint16_t>(7));
    QVERIFY(r.deciphered);
    QVERIFY(!r.truncated);
    QCOMPARE(r.data, plain);
}

// Of the 20 data bytes, 16 form two whole blocks and the last 4 are dropped, which sets truncated.
// Without a key the data is handed over as it came, with deciphered false.
void TestTypedReplies::memoryReplyWithoutKeyOrCutShort()
{
    const QByteArray block = Hex("0700fa") + QByteArray(20, '\x11');
    const MemoryReply noKey = ParseMemoryReply(Bytes(block), int(block.size()), std::nullopt);
    QVERIFY(!noKey.deciphered);
    QVERIFY(noKey.truncated);
    // Only the two whole 8-byte blocks that arrived.
    QCOMPARE(noKey.data, QByteArray(16, '\x11'));
    // A count of 3 covers just the header, so no data may be taken from the bytes that follow in
    // the buffer.
    const MemoryReply header = ParseMemoryReply(Bytes(block), 3, std::nullopt);
    QVERIFY(header.data.isEmpty());
}

QTEST_GUILESS_MAIN(TestTypedReplies)
#include "test_typed_replies.moc"
