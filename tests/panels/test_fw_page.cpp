/*
 * Drives the FW page through scripts of field settings and button clicks, then checks the request
 * bytes and the target that the window echoes into its receive pane. The window is built anew for
 * each test and each table row, with the current target set to 3 and the pane emptied, so the
 * frames found there come from the test itself. PageDriver::Run plays a script and lastRequest()
 * takes the newest frame apart. The tables show how field values become bytes; the other tests
 * cover typed addresses, rejected numbers, the decimal display option and the hidden tab.
 */
#include "app/main_window.h"
#include "app/terminal_pane.h"
#include "core/shared_state.h"
#include "panels/fw_page.h"
#include "tests/support/page_driver.h"
#include "tests/support/window_fixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QtTest>
#include <memory>

// Memory reads, channel changes and viral-update commands of the FW page,
// read back from the echo pane; numeric fields commit when left.
class TestFwPage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void requests_data();
    void requests();
    void memoryReadsShowRepliesInHexadecimal();
    void addressField_data();
    void addressField();
    void badNumber_showsErrorAndKeepsTheCommittedValue_data();
    void badNumber_showsErrorAndKeepsTheCommittedValue();
    void pageIsBuiltButItsTabHidden();

private:
    // Returns the request bytes of the newest echoed frame and, if asked, stores its target. With
    // no frame it returns an empty array and leaves *target alone, so requests() starts its
    // variable at -1, which no row expects.
    QByteArray lastRequest(int *target = nullptr);

    WindowFixture fixture;
    // Both references point into fixture, which is declared first so that it is built before they
    // are bound.
    std::unique_ptr<MainWindow> &window = fixture.window;
    QStringList &errors = fixture.errors;
};

namespace {
// Differs from 1, the target the channel commands use at start, so a row shows whether a button
// follows the current target or IDCanal.
constexpr int MainTarget = 3;
}

void TestFwPage::initTestCase()
{
    fixture.useFreshConfig();
}

void TestFwPage::init()
{
    errors.clear();
    fixture.openWindow();
    window->state().targets().setTargetId(MainTarget);
    // Emptied last, so that nothing written while the window was set up counts as a frame of the
    // test.
    window->rx().clearText();
}

void TestFwPage::cleanup()
{
    window.reset();
}

QByteArray TestFwPage::lastRequest(int *target)
{
    const QList<QByteArray> frames = PageDriver::EchoedFrames(window->rx().toPlainText());
    if (frames.isEmpty())
        return {};
    if (target)
        *target = PageDriver::TargetOf(frames.last());
    return PageDriver::RequestOf(frames.last());
}

// Values wider than a byte go low byte first. In "218 chosen" IDCanal1 300 is 0x012C and gives 2C
// 01, Canal2 7 gives 07, Canal3 20 gives 14 and the time 120 gives 78 00; IDCanal 2 appears only
// as the target.
void TestFwPage::requests_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("target");
    QTest::addColumn<QByteArray>("request");

    const auto row = [](const char *name, const char *script, int target, const char *hex) {
        QTest::newRow(name) << QString::fromLatin1(script) << target << QByteArray::fromHex(hex);
    };
    row("le flash at start", "click:Button19", MainTarget, "FA00000000");
    row("le flash after 0x1A00", "End_mem=0x1A00; leave:End_mem; Tipo_mem=2; Registro=5; click:Button19",
        MainTarget, "FA001A0205");
    row("le flash 251", "End_mem=$1234; leave:End_mem; Tipo_mem=4; Registro=31; click:Button20", MainTarget,
        "FB3412041F");
    // Setting the text does not commit it: until the field is left, the request carries the
    // address committed before, here 0.
    row("typed but not left yet", "End_mem=0x1A00; click:Button19", MainTarget, "FA00000000");
    row("address keeps its low 16 bits", "End_mem=70000; leave:End_mem; click:Button19", MainTarget, "FA70110000");
    // 70000 is 0x11170; its low 16 bits, 0x1170, go out as 70 11.
    row("219 at start", "click:Button35", 1, "DB010101");
    row("219 channel 159", "IDCanal=12; Canal2=159; click:Button35", 12, "DB9F0101");
    row("219 no channel", "Canal2=-1; click:Button35", 1, "DBFF0101");
    row("218 at start", "click:Button34", 1, "DA010001FF3C00");
    row("240 at start", "click:Button36", 1, "F0010001FF3C00");
    row("218 chosen", "IDCanal=2; IDCanal1=300; Canal2=7; Canal3=20; xTempoC=120; leave:xTempoC; click:Button34",
        2, "DA2C0107147800");
    // 99999 is 0x1869F, so the two time bytes keep 0x869F and go out as 9F 86.
    row("240 longest time wraps", "IDCanal1=2047; Canal3=0; xTempoC=99999; leave:xTempoC; click:Button36", 1,
        "F0FF0701009F86");
    // A choice of -1 fills its bytes with ones: FF FF for the two-byte IDCanal1, FF for the
    // one-byte Canal2 and Canal3.
    row("218 no destination", "IDCanal1=-1; click:Button34", 1, "DAFFFF01FF3C00");
    row("time typed but not left", "xTempoC=5; click:Button34", 1, "DA010001FF3C00");
    // The four EC buttons share a layout: a byte from 1 to 4 tells them apart, then IDCanal1
    // follows, so 256 gives 00 01.
    row("viral update", "IDCanal=9; IDCanal1=300; click:Button62", 9, "EC012C01");
    row("viral query", "click:Button63", 1, "EC020100");
    row("viral cancel", "IDCanal1=-1; click:Button64", 1, "EC03FFFF");
    row("firmware CRC query", "IDCanal1=256; click:Button65", 1, "EC040001");
}

void TestFwPage::requests()
{
    QFETCH(QString, script);
    QFETCH(int, target);
    QFETCH(QByteArray, request);

    PageDriver::Run(window.get(), script);

    // Each script ends in a single click, so a second frame would mean that setting or leaving a
    // field sends something as well.
    QCOMPARE(PageDriver::EchoedFrames(window->rx().toPlainText()).size(), 1);
    int sentTo = -1;
    QCOMPARE(lastRequest(&sentTo).toHex(' '), request.toHex(' '));
    QCOMPARE(sentTo, target);
    QVERIFY(errors.isEmpty());
}

void TestFwPage::memoryReadsShowRepliesInHexadecimal()
{
    auto *decimal = window->findChild<QCheckBox *>(QStringLiteral("Decimal"));
    for (const char *button : {"Button19", "Button20"}) {
        // Set again on each pass, because the previous click switched it off and the second button
        // would otherwise prove nothing.
        window->state().options().set(DisplayOptions::DecimalNumbers, true);
        PageDriver::Run(window.get(), QStringLiteral("click:%1").arg(QLatin1String(button)));
        QVERIFY(!window->state().options().isOn(DisplayOptions::DecimalNumbers));
        if (decimal)
            QVERIFY(!decimal->isChecked());
    }
    // The channel commands leave the display as it is.
    window->state().options().set(DisplayOptions::DecimalNumbers, true);
    PageDriver::Run(window.get(), QStringLiteral("click:Button34; click:Button35; click:Button62"));
    QVERIFY(window->state().options().isOn(DisplayOptions::DecimalNumbers));
}

// Whatever base was typed, the field shows the committed number in decimal. "-0x10" becomes -16,
// which is 0xFFF0 in 16 bits and goes out as F0 FF.
void TestFwPage::addressField_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QByteArray>("addressBytes");
    const auto row = [](const char *typed, const char *shown, const char *hex) {
        QTest::newRow(typed) << QString::fromLatin1(typed) << QString::fromLatin1(shown) << QByteArray::fromHex(hex);
    };
    row("0x0000", "0", "0000");
    row("0x1A00", "6656", "001A");
    row("0X1a00", "6656", "001A");
    row("x10", "16", "1000");
    row("X10", "16", "1000");
    row("$ff", "255", "FF00");
    row("  513", "513", "0102");
    row("+7", "7", "0700");
    row("-1", "-1", "FFFF");
    row("-0x10", "-16", "F0FF");
}

void TestFwPage::addressField()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QByteArray, addressBytes);

    auto *field = window->findChild<QLineEdit *>(QStringLiteral("End_mem"));
    field->setText(typed);
    PageDriver::Run(window.get(), QStringLiteral("leave:End_mem; click:Button19"));

    QCOMPARE(field->text(), shown);
    // Byte 0 is the command; the address is in bytes 1 and 2.
    QCOMPARE(lastRequest().mid(1, 2).toHex(' '), addressBytes.toHex(' '));
    QVERIFY(errors.isEmpty());
}

void TestFwPage::badNumber_showsErrorAndKeepsTheCommittedValue_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("good");
    QTest::addColumn<QString>("bad");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("request");
    QTest::newRow("address not a number") << "End_mem" << "0x20" << "12k" << "Button19"
                                          << QByteArray::fromHex("FA20000000");
    QTest::newRow("address emptied") << "End_mem" << "0x20" << "" << "Button19" << QByteArray::fromHex("FA20000000");
    QTest::newRow("address bare prefix") << "End_mem" << "0x20" << "0x" << "Button20"
                                         << QByteArray::fromHex("FB20000000");
    QTest::newRow("time emptied") << "xTempoC" << "90" << "" << "Button34"
                                  << QByteArray::fromHex("DA010001FF5A00");
}

// Commits a good value, then leaves the field with a bad one. The error quotes the text as it
// stands, nothing is sent, and the next click still uses the good value: 90 goes out as 5A 00
// after the time was emptied.
void TestFwPage::badNumber_showsErrorAndKeepsTheCommittedValue()
{
    QFETCH(QString, field);
    QFETCH(QString, good);
    QFETCH(QString, bad);
    QFETCH(QString, button);
    QFETCH(QByteArray, request);

    auto *edit = window->findChild<QLineEdit *>(field);
    edit->setText(good);
    PageDriver::Run(window.get(), QStringLiteral("leave:%1").arg(field));
    QVERIFY(errors.isEmpty());

    edit->setText(bad);
    PageDriver::Run(window.get(), QStringLiteral("leave:%1").arg(field));
    QCOMPARE(errors, QStringList{QStringLiteral("'%1' is not a valid integer value").arg(edit->text())});
    QCOMPARE(edit->text(), bad); // not rewritten
    QVERIFY(PageDriver::EchoedFrames(window->rx().toPlainText()).isEmpty());

    PageDriver::Run(window.get(), QStringLiteral("click:%1").arg(button));
    QCOMPARE(lastRequest().toHex(' '), request.toHex(' '));
}

void TestFwPage::pageIsBuiltButItsTabHidden()
{
    auto *pg = window->findChild<QTabWidget *>(QStringLiteral("PG"));
    auto *page = window->findChild<FwPage *>(QStringLiteral("FIRMWARE"));
    QVERIFY(page);
    // The page can be found while its tab is hidden, which is why the scripts above reach its
    // controls.
    QVERIFY(!pg->isTabVisible(pg->indexOf(page)));
}

QTEST_MAIN(TestFwPage)
#include "test_fw_page.moc"
