/*
 * Writes small key-file texts to a temporary file, loads them with CipherKeys::load and checks
 * which of five optional keys are set and which key names the problem list gives. Present() turns
 * the loaded object into one line of short names, so a table row can state its whole result as
 * text. Two further tests load from defaultPath() instead, and set up their own directory with
 * UseFreshConfigDir() before asking for that path.
 */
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
// The names come out in this fixed order, whatever the order in the file, so expected strings must
// follow it. With no key set the result is an empty string.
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
    QTest::addColumn<QStringList>("problems"); // the keys named, in order

    // Mixes the accepted spellings: spaces around the equals sign and commas, one line ending in
    // CR LF, hex digits in either case and a comment after a value.
    const QString full = QStringLiteral(
        "; comment line\n"
        "[Keys]\n"
        "MemoryReadKey=0x00000001,0x00000002,0x00000003,0x00000004\n"
        "RadioPasswordKey = 0x11111111, 0x22222222 ,0x33333333,0xFFFFFFFF\r\n"
        "Tea16KeyWords=0x0000000A,0x0000000b,0x0000000C   ; k0, k1, k3\n"
        "FirmwareKeyWord=0xDEADBEEF\n"
        "TableReplyMask=0x5A\n");
    const QString word = QStringLiteral("0x00000001");
    QTest::newRow("complete, with comments, spaces and CR LF")
        << full << "memory password tea16 firmware mask" << QStringList{};
    // The one-digit word under [Other] would be malformed in [Keys], yet it gives neither a key
    // nor a problem.
    QTest::newRow("outside [Keys] nothing counts")
        << QStringLiteral("[Other]\nFirmwareKeyWord=0x1\n[Keys]\nTableReplyMask=0x01\n") << "mask" << QStringList{};
    QTest::newRow("no section at all") << QStringLiteral("FirmwareKeyWord=0x1\n") << "" << QStringList{};
    // Three words are one short for MemoryReadKey but exactly right for Tea16KeyWords, so one bad
    // entry must not cost the other. A single arg() call fills in all the %1 places.
    QTest::newRow("too few words")
        << QStringLiteral("[Keys]\nMemoryReadKey=%1,%1,%1\nTea16KeyWords=%1,%1,%1\n").arg(word) << "tea16"
        << QStringList{"MemoryReadKey"};
    QTest::newRow("too many words")
        << QStringLiteral("[Keys]\nTea16KeyWords=%1,%1,%1,%1\nFirmwareKeyWord=%1\n").arg(word) << "firmware"
        << QStringList{"Tea16KeyWords"};
    // A digit lost in copying is another key, not a shorter one.
    QTest::newRow("a word with a digit missing")
        << QStringLiteral("[Keys]\nFirmwareKeyWord=0x70BB62C\nTableReplyMask=0x5A\n") << "mask"
        << QStringList{"FirmwareKeyWord"};
    QTest::newRow("a mask of one digit") << QStringLiteral("[Keys]\nTableReplyMask=0x5\n") << ""
                                         << QStringList{"TableReplyMask"};
    QTest::newRow("decimal word")
        << QStringLiteral("[Keys]\nFirmwareKeyWord=12345678\nTableReplyMask=0x01\n") << "mask"
        << QStringList{"FirmwareKeyWord"};
    // Nine hex digits need 33 bits; the value must be refused, not cut down to its low 32 bits.
    QTest::newRow("word wider than 32 bits")
        << QStringLiteral("[Keys]\nFirmwareKeyWord=0x100000000\n") << "" << QStringList{"FirmwareKeyWord"};
    QTest::newRow("mask wider than a byte")
        << QStringLiteral("[Keys]\nTableReplyMask=0x1FF\n") << "" << QStringList{"TableReplyMask"};
    QTest::newRow("stray characters")
        << QStringLiteral("[Keys]\nFirmwareKeyWord=0x12G45678\nTableReplyMask=0x-1\n") << ""
        << QStringList{"FirmwareKeyWord", "TableReplyMask"};
    QTest::newRow("empty value and bare prefix")
        << QStringLiteral("[Keys]\nFirmwareKeyWord=\nTableReplyMask=0x\n") << ""
        << QStringList{"FirmwareKeyWord", "TableReplyMask"};
    // The last line for a key decides even when it is bad: the good value before it is dropped,
    // and the key is reported.
    QTest::newRow("a later bad line replaces an earlier good one")
        << QStringLiteral("[Keys]\nFirmwareKeyWord=0x00000001\nFirmwareKeyWord=0xZZ\n") << ""
        << QStringList{"FirmwareKeyWord"};
    // The reverse case: the good line also takes back the problem noted for the bad one, so the
    // list ends up empty.
    QTest::newRow("a later good line mends an earlier bad one")
        << QStringLiteral("[Keys]\nFirmwareKeyWord=0xZZ\nFirmwareKeyWord=0x00000001\n") << "firmware"
        << QStringList{};
}

void TestCipherKeys::entries()
{
    QFETCH(QString, file);
    QFETCH(QString, present);
    QFETCH(QStringList, problems);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("keys.ini"));
    QFile f(path);
    // Opened without the Text flag, so the CR LF in the first row reaches the file unchanged on
    // any platform.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(file.toLatin1());
    f.close();
    const CipherKeys keys = CipherKeys::load(path);
    QVERIFY2(Present(keys) == present, qPrintable(Present(keys) + QStringLiteral(" / ") + keys.problems.join(QStringLiteral(" | "))));
    QStringList named;
    for (const QString &problem : keys.problems) {
        // A problem text starts with the key's name and a colon; the part before the first colon
        // is what the rows list.
        named << problem.section(QLatin1Char(':'), 0, 0);
        // What is wrong is said; the value never is.
        QVERIFY2(!problem.contains(QStringLiteral("0x70BB62C")) && !problem.contains(QStringLiteral("12G4")),
                 qPrintable(problem));
    }
    QCOMPARE(named, problems);
    // Of all the rows, just the complete one expects the password key, so the values are checked
    // there. The comparison of Present() above has already shown that the five optionals
    // dereferenced here are set.
    if (present.contains(QStringLiteral("password"))) {
        QCOMPARE(keys.memoryReadKey->at(3), 4u);
        QCOMPARE(keys.radioPasswordKey->at(1), 0x22222222u);
        QCOMPARE(keys.radioPasswordKey->at(3), 0xFFFFFFFFu);
        QCOMPARE(*keys.tea16KeyWords, (std::array<uint32_t, 3>{0xA, 0xB, 0xC}));
        QCOMPARE(*keys.firmwareKeyWord, 0xDEADBEEFu);
        QCOMPARE(*keys.tableReplyMask, uint8_t(0x5A));
    }
}

// Loading must still return a usable object, with none of the keys set; the problem list is not
// looked at here.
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
