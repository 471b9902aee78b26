#include "core/cipher_keys.h"
#include "tests/support/test_env.h"

#include <QtTest>

// Which keys a key file yields. The values here are made up for the test;
// the development file is only checked for being complete.
class TestCipherKeys : public QObject {
    Q_OBJECT
private slots:
    void entries_data();
    void entries();
    void missingFileGivesNoKeys();
    void developmentFileIsComplete();
};

namespace {
QString Present(const CipherKeys &k)
{
    QStringList p;
    if (k.memoryReadKey) p << QStringLiteral("memory");
    if (k.radioPasswordKey) p << QStringLiteral("password");
    if (k.tea16KeyWords) p << QStringLiteral("tea16");
    if (k.firmwareKeyWord) p << QStringLiteral("firmware");
    if (k.tableReplyMask) p << QStringLiteral("mask");
    return p.join(QLatin1Char(' '));
}
} // namespace

void TestCipherKeys::entries_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("present");

    const QString full = QStringLiteral(
        "; comment line\n"
        "[Keys]\n"
        "MemoryReadKey=0x00000001,0x00000002,0x00000003,0x00000004\n"
        "RadioPasswordKey = 0x11111111, 0x22222222 ,0x33333333,0xFFFFFFFF\r\n"
        "Tea16KeyWords=0x0A,0x0b,0xC   ; k0, k1, k3\n"
        "FirmwareKeyWord=0xDEADBEEF\n"
        "TableReplyMask=0x5A\n");
    QTest::newRow("complete, with comments, spaces and CR LF")
        << full << "memory password tea16 firmware mask";
    QTest::newRow("outside [Keys] nothing counts")
        << QStringLiteral("[Other]\nFirmwareKeyWord=0x1\n[Keys]\nTableReplyMask=0x01\n")
        << "mask";
    QTest::newRow("no section at all")
        << QStringLiteral("FirmwareKeyWord=0x1\n") << "";
    QTest::newRow("too few words")
        << QStringLiteral("[Keys]\nMemoryReadKey=0x1,0x2,0x3\nTea16KeyWords=0x1,0x2,0x3\n")
        << "tea16";
    QTest::newRow("too many words")
        << QStringLiteral("[Keys]\nTea16KeyWords=0x1,0x2,0x3,0x4\nFirmwareKeyWord=0x1\n")
        << "firmware";
    QTest::newRow("decimal word")
        << QStringLiteral("[Keys]\nFirmwareKeyWord=12345\nTableReplyMask=0x1\n") << "mask";
    QTest::newRow("word wider than 32 bits")
        << QStringLiteral("[Keys]\nFirmwareKeyWord=0x100000000\n") << "";
    QTest::newRow("mask wider than a byte")
        << QStringLiteral("[Keys]\nTableReplyMask=0x1FF\n") << "";
    QTest::newRow("stray characters")
        << QStringLiteral("[Keys]\nFirmwareKeyWord=0x12G4\nTableReplyMask=0x-1\n") << "";
    QTest::newRow("empty value and bare prefix")
        << QStringLiteral("[Keys]\nFirmwareKeyWord=\nTableReplyMask=0x\n") << "";
    QTest::newRow("a later bad line replaces an earlier good one")
        << QStringLiteral("[Keys]\nFirmwareKeyWord=0x1\nFirmwareKeyWord=0xZZ\n") << "";
}

void TestCipherKeys::entries()
{
    QFETCH(QString, file);
    QFETCH(QString, present);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("keys.ini"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(file.toLatin1());
    f.close();
    const CipherKeys keys = CipherKeys::load(path);
    QCOMPARE(Present(keys), present);
    if (present.contains(QStringLiteral("password"))) {
        QCOMPARE(keys.memoryReadKey->at(3), 4u);
        QCOMPARE(keys.radioPasswordKey->at(1), 0x22222222u);
        QCOMPARE(keys.radioPasswordKey->at(3), 0xFFFFFFFFu);
        QCOMPARE(*keys.tea16KeyWords, (std::array<uint32_t, 3>{0xA, 0xB, 0xC}));
        QCOMPARE(*keys.firmwareKeyWord, 0xDEADBEEFu);
        QCOMPARE(*keys.tableReplyMask, uint8_t(0x5A));
    }
}

void TestCipherKeys::missingFileGivesNoKeys()
{
    UseFreshConfigDir(false);
    QCOMPARE(Present(CipherKeys::load(CipherKeys::defaultPath())), QString());
}

void TestCipherKeys::developmentFileIsComplete()
{
    UseFreshConfigDir(true);
    QCOMPARE(Present(CipherKeys::load(CipherKeys::defaultPath())),
             QStringLiteral("memory password tea16 firmware mask"));
}

QTEST_GUILESS_MAIN(TestCipherKeys)
#include "test_cipher_keys.moc"
