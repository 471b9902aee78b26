#include "protocol/ciphers.h"

#include <QtTest>

// Textbook TEA and XTEA (Wheeler & Needham) with a free cycle count, kept apart
// from the production code so the two check each other; these are in turn
// pinned to the published vectors in the first rows of the table.
namespace reference {
void xtea(uint32_t v[2], const uint32_t k[4], unsigned rounds)
{
    uint32_t v0 = v[0], v1 = v[1], sum = 0, delta = 0x9E3779B9;
    for (unsigned i = 0; i < rounds; i++) {
        v0 += (((v1 << 4) ^ (v1 >> 5)) + v1) ^ (sum + k[sum & 3]);
        sum += delta;
        v1 += (((v0 << 4) ^ (v0 >> 5)) + v0) ^ (sum + k[(sum >> 11) & 3]);
    }
    v[0] = v0;
    v[1] = v1;
}
void tea(uint32_t v[2], const uint32_t k[4], unsigned rounds)
{
    uint32_t v0 = v[0], v1 = v[1], sum = 0, delta = 0x9E3779B9;
    for (unsigned i = 0; i < rounds; i++) {
        sum += delta;
        v0 += ((v1 << 4) + k[0]) ^ (v1 + sum) ^ ((v1 >> 5) + k[1]);
        v1 += ((v0 << 4) + k[2]) ^ (v0 + sum) ^ ((v0 >> 5) + k[3]);
    }
    v[0] = v0;
    v[1] = v1;
}
} // namespace reference

namespace {

enum class Cipher { XteaWords, TeaWords, Xtea64, Tea16 };

uint32_t Word(const QByteArray &b, int at, bool bigEndian)
{
    const auto *p = reinterpret_cast<const uint8_t *>(b.constData()) + at;
    return bigEndian ? uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]
                     : uint32_t(p[3]) << 24 | p[2] << 16 | p[1] << 8 | p[0];
}

QByteArray Bytes(uint32_t y, uint32_t z, bool bigEndian)
{
    QByteArray b(8, 0);
    for (int i = 0; i < 4; ++i) {
        const int shiftBE = 24 - 8 * i, shiftLE = 8 * i;
        b[i] = char(y >> (bigEndian ? shiftBE : shiftLE));
        b[4 + i] = char(z >> (bigEndian ? shiftBE : shiftLE));
    }
    return b;
}

// Reference run on the block's bytes, with the given word order and cycles.
QByteArray ReferenceRun(Cipher c, const std::array<uint32_t, 4> &k, const QByteArray &block,
                        bool bigEndian, unsigned cycles)
{
    uint32_t v[2] = {Word(block, 0, bigEndian), Word(block, 4, bigEndian)};
    if (c == Cipher::Xtea64 || c == Cipher::XteaWords)
        reference::xtea(v, k.data(), cycles);
    else
        reference::tea(v, k.data(), cycles);
    return Bytes(v[0], v[1], bigEndian);
}

} // namespace

class TestCiphers : public QObject {
    Q_OBJECT
private slots:
    void vectorsAndRoundTrips_data();
    void vectorsAndRoundTrips();
    void byteOrderOfTheWords();
};

void TestCiphers::vectorsAndRoundTrips_data()
{
    QTest::addColumn<Cipher>("cipher");
    QTest::addColumn<unsigned>("cycles");
    QTest::addColumn<QByteArray>("key");      // 16 bytes = k0..k3 big-endian
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QByteArray>("expected"); // empty: the reference decides

    const QByteArray zero16 = QByteArray::fromHex("00000000000000000000000000000000");
    const QByteArray zero8 = QByteArray::fromHex("0000000000000000");
    const QByteArray bcKey = QByteArray::fromHex("0123456712345678234567893456789A");
    const QByteArray someKey = QByteArray::fromHex("A5640D5DAD1EED7C70BB62CA1B997701");

    // Published vectors through the production cycle code (32 cycles, BE words).
    QTest::newRow("Bouncy Castle XTEA, key 0, pt 0")
        << Cipher::XteaWords << 32u << zero16 << zero8 << QByteArray::fromHex("dee9d4d8f7131ed9");
    QTest::newRow("Bouncy Castle XTEA, key 0123..789A, pt 0102..08")
        << Cipher::XteaWords << 32u << bcKey << QByteArray::fromHex("0102030405060708")
        << QByteArray::fromHex("8c67155b2ef91ead");
    QTest::newRow("TEA, key 0, pt 0")
        << Cipher::TeaWords << 32u << zero16 << zero8 << QByteArray::fromHex("41EA3A0A94BAA940");

    // The radios' ciphers against the reference at their own cycle count and word order.
    QTest::newRow("Xtea64, zero key") << Cipher::Xtea64 << 64u << zero16 << zero8 << QByteArray();
    QTest::newRow("Xtea64, bytes 00..07") << Cipher::Xtea64 << 64u << bcKey
                                          << QByteArray::fromHex("0001020304050607") << QByteArray();
    QTest::newRow("Xtea64, all ones") << Cipher::Xtea64 << 64u << someKey
                                      << QByteArray::fromHex("FFFFFFFFFFFFFFFF") << QByteArray();
    QTest::newRow("Tea16, zero key") << Cipher::Tea16 << 16u << zero16 << zero8 << QByteArray();
    QTest::newRow("Tea16, bytes 00..07") << Cipher::Tea16 << 16u << someKey
                                         << QByteArray::fromHex("0001020304050607") << QByteArray();
    QTest::newRow("Tea16, high bits") << Cipher::Tea16 << 16u << bcKey
                                      << QByteArray::fromHex("80FF7F0180FF7F01") << QByteArray();
}

void TestCiphers::vectorsAndRoundTrips()
{
    QFETCH(Cipher, cipher);
    QFETCH(unsigned, cycles);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, plain);
    QFETCH(QByteArray, expected);

    const std::array<uint32_t, 4> k = {Word(key, 0, true), Word(key, 4, true), Word(key, 8, true),
                                       Word(key, 12, true)};
    const Tea16FixedWords fixed = {k[0], k[1], k[3]};
    const bool bigEndian = cipher != Cipher::Tea16;

    QByteArray block = plain;
    auto *bytes = reinterpret_cast<uint8_t *>(block.data());
    uint32_t y = Word(plain, 0, true), z = Word(plain, 4, true);
    switch (cipher) {
    case Cipher::XteaWords: XteaEncipherWords(y, z, k, cycles); break;
    case Cipher::TeaWords: TeaEncipherWords(y, z, k, cycles); break;
    case Cipher::Xtea64: Xtea64Encipher(bytes, k); break;
    case Cipher::Tea16: Tea16Encipher(bytes, fixed, k[2]); break;
    }
    if (cipher == Cipher::XteaWords || cipher == Cipher::TeaWords)
        block = Bytes(y, z, true);

    if (expected.isEmpty()) {
        expected = ReferenceRun(cipher, k, plain, bigEndian, cycles);
        // The cycle count and the word order both matter: neither of the
        // plausible slips gives the same block.
        QVERIFY(block != ReferenceRun(cipher, k, plain, !bigEndian, cycles));
        QVERIFY(block != ReferenceRun(cipher, k, plain, bigEndian, 32));
    }
    QCOMPARE(block.toHex(), expected.toHex());

    // Every cipher undoes itself under the same key.
    switch (cipher) {
    case Cipher::XteaWords: XteaDecipherWords(y, z, k, cycles); block = Bytes(y, z, true); break;
    case Cipher::TeaWords: TeaDecipherWords(y, z, k, cycles); block = Bytes(y, z, true); break;
    case Cipher::Xtea64: Xtea64Decipher(bytes, k); break;
    case Cipher::Tea16: Tea16Decipher(bytes, fixed, k[2]); break;
    }
    QCOMPARE(block.toHex(), plain.toHex());
}

// Only byte 0 (Xtea64) or byte 3 (Tea16) set: that byte must land as the top
// byte of the first word, which the reference shows on words built by hand.
void TestCiphers::byteOrderOfTheWords()
{
    const std::array<uint32_t, 4> k = {1, 2, 3, 4};
    uint32_t v[2];

    uint8_t x[8] = {0x80, 0, 0, 0, 0x40, 0, 0, 0};
    Xtea64Encipher(x, k);
    v[0] = 0x80000000u, v[1] = 0x40000000u;
    reference::xtea(v, k.data(), 64);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(x), 8).toHex(), Bytes(v[0], v[1], true).toHex());

    uint8_t t[8] = {0, 0, 0, 0x80, 0, 0, 0, 0x40};
    Tea16Encipher(t, {1, 2, 4}, 3);
    v[0] = 0x80000000u, v[1] = 0x40000000u;
    reference::tea(v, k.data(), 16);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(t), 8).toHex(), Bytes(v[0], v[1], false).toHex());
}

QTEST_APPLESS_MAIN(TestCiphers)
#include "test_ciphers.moc"
