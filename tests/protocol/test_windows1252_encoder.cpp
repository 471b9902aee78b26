/*
 * Checks the Windows-1252 encoder in both directions: bytes decoded to text must encode back to
 * themselves, and text with no matching byte must be refused with the first offending character
 * reported.
 */
#include "protocol/windows1252.h"
#include "protocol/windows1252_encoder.h"

#include <QtTest>

// Text for the radios: every character a Windows-1252 byte stands for goes
// back to that byte; anything else is refused and named.
class TestWindows1252Encoder : public QObject {
    Q_OBJECT
private slots:
    void everyByteRoundTrips();
    void refusesWhatItCannotCarry_data();
    void refusesWhatItCannotCarry();
};

void TestWindows1252Encoder::everyByteRoundTrips()
{
    // Byte 0 is left out, so the test says nothing about it.
    for (int b = 1; b < 256; ++b) {
        const uint8_t byte = uint8_t(b);
        const QString text = Windows1252ToString(&byte, 1);
        const std::optional<QByteArray> back = TryStringToWindows1252(text);
        QVERIFY2(back && *back == QByteArray(1, char(byte)), qPrintable(QString::number(b, 16)));
    }
}

void TestWindows1252Encoder::refusesWhatItCannotCarry_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("bad");

    // Byte 80 stands for the euro sign, U+20AC, so U+0080 itself has no byte.
    QTest::newRow("C1 control with a Windows meaning") << QStringLiteral("ab\u0080") << QStringLiteral("\u0080");
    QTest::newRow("Greek") << QStringLiteral("αβ") << QStringLiteral("α");
    // The character takes two QChars and must be named whole, not as half a pair.
    QTest::newRow("astral") << QStringLiteral("x😀y") << QStringLiteral("😀");
    // Half a pair is no character, so U+FFFD is named instead.
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << QStringLiteral("\uFFFD");
}

void TestWindows1252Encoder::refusesWhatItCannotCarry()
{
    QFETCH(QString, text);
    QFETCH(QString, bad);
    QString named;
    QVERIFY(!TryStringToWindows1252(text, &named));
    QCOMPARE(named, bad);
}

QTEST_APPLESS_MAIN(TestWindows1252Encoder)
#include "test_windows1252_encoder.moc"
