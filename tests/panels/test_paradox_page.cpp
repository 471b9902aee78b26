/*
 * Drives the alarm panel page with short scripts and compares the frames it produces, byte for
 * byte. Most tests read the frames back from the window's echo pane, so they need no link; one
 * opens a pseudo-terminal and checks the bytes on the serial side. Each test starts with a new
 * window and an empty pane, and the settings file is removed afterwards, because the page takes
 * its initial password from it.
 */
#include "app/main_window.h"
#include "app/terminal_pane.h"
#include "core/app_settings.h"
#include "core/shared_state.h"
#include "panels/paradox_page.h"
#include "tests/support/page_driver.h"
#include "tests/support/sample_replies.h"
#include "tests/support/pty_pair.h"
#include "tests/support/window_fixture.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QtTest>
#include <memory>

// Messages tunnelled to the alarm panel: bytes, checksums, the password
// field and the target list.
class TestParadoxPage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void messages_data();
    void messages();
    void badPassword_showsErrorAndKeepsThePrevious();
    void passwordComesFromTheSettingsFile();
    void choosingPid_repropagatesTheMainTarget();
    void statusReachesTheRadioOverSerial();
    void pageIsBuiltButItsTabHidden();

private:
    // Parses the whole pane again on each call, so the result holds every frame echoed since the
    // last clearText().
    QList<QByteArray> frames() { return PageDriver::EchoedFrames(window->rx().toPlainText()); }

    WindowFixture fixture;
    std::unique_ptr<MainWindow> &window = fixture.window;
    QStringList &errors = fixture.errors;
};

void TestParadoxPage::initTestCase()
{
    fixture.useFreshConfig();
}

void TestParadoxPage::init()
{
    errors.clear();
    fixture.openWindow();
    // Text echoed while the window opened must not be counted as a frame of the test.
    window->rx().clearText();
}

void TestParadoxPage::cleanup()
{
    window.reset();
    // Keeps a stored password from reaching the next test's window. Errors are not checked in this
    // function because one test expects an error; the others check the list where it matters.
    QFile::remove(SettingsFile::path());
}

void TestParadoxPage::messages_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("target");
    QTest::addColumn<QByteArray>("request");
    // The hex may contain spaces, since fromHex() skips them.
    const auto row = [](const char *name, const char *script, int target, const char *hex) {
        QTest::newRow(name) << QString::fromLatin1(script) << target << QByteArray::fromHex(hex);
    };
    // Password 9374: byte 6 holds 74, byte 7 holds 93; the sum covers
    // 5F 20 4A 5D only.
    row("login, factory password", "click:Button67", 1, "E421B6CB77CD57650F73F8");
    // 0512 splits into 12 = 0C and 05; 5F + 20 + 0C + 05 = 90, the last byte.
    row("login, password with a leading zero", "psenha=0512; leave:psenha; click:Button67", 1,
        "E40307005F200C05FF2090");
    // The typed password is taken over only when the field is left, so the login still carries
    // 9374.
    row("login, password typed but not left", "psenha=1111; click:Button67", 1, "E421B6CB77CD57650F73F8");
    // 99 is 63 in hex, twice; the sum is 0x145 and only its low byte 45 is sent.
    row("login, largest password", "PID=2047; psenha=9999; leave:psenha; click:Button67", 2047,
        "E40307005F206363FF2045");
    // The length 0A00 counts the 10 bytes after it. The checksum leaves out FF 1D: 50 + 00 + 80 +
    // 01 + 06 + 00 + 02 = D9.
    row("system status", "click:Button69", 1, "E403 0A00 5000 8001 FF1D 060002 D9");
    row("zone status", "PID=300; click:Button70", 300, "E403 0A00 5000 8002 FF1D 060002 DA");
    row("command bypass with argument 5", "pAction=8; p0a32=#5; click:Button68", 1,
        "E403 0A00 4000 1005 FF1D 060002 5D");
    // FF stands in the argument's place and is part of the sum: 40 + 02 + FF + 06 + 02 = 0x149,
    // sent as 49.
    row("command without argument", "click:Button68", 1, "E403 0A00 4000 02FF FF1D 060002 49");
    row("command, last action, argument 31", "pAction=16; p0a32=#31; click:Button68", 1,
        "E403 0A00 4000 901F FF1D 060002 F7");
}

void TestParadoxPage::messages()
{
    QFETCH(QString, script);
    QFETCH(int, target);
    QFETCH(QByteArray, request);

    // Switched off first, so that finding it on afterwards proves the click did it.
    window->state().options().set(DisplayOptions::ColumnHeaders, false);
    PageDriver::Run(window.get(), script);

    QCOMPARE(frames().size(), 1);
    QCOMPARE(PageDriver::TargetOf(frames()[0]), target);
    QCOMPARE(PageDriver::RequestOf(frames()[0]).toHex(' '), request.toHex(' '));
    // The panel's answer is only readable under its column header.
    QVERIFY(window->state().options().isOn(DisplayOptions::ColumnHeaders));
    QVERIFY(errors.isEmpty());
}

void TestParadoxPage::badPassword_showsErrorAndKeepsThePrevious()
{
    auto *page = window->findChild<ParadoxPage *>(QStringLiteral("TabSheet3"));
    PageDriver::Run(window.get(), QStringLiteral("psenha=1234; leave:psenha"));
    QCOMPARE(page->panelPcPassword(), uint16_t(1234));

    // An empty field is refused with a single error, sends nothing and leaves 1234 in force.
    PageDriver::Run(window.get(), QStringLiteral("psenha=; leave:psenha"));
    QCOMPARE(errors, QStringList{QStringLiteral("'' is not a valid integer value")});
    QCOMPARE(page->panelPcPassword(), uint16_t(1234));
    QVERIFY(frames().isEmpty());

    PageDriver::Run(window.get(), QStringLiteral("click:Button67"));
    // Bytes 6 and 7 hold 34 = 22 and 12 = 0c, so the login uses the kept password. value(0) gives
    // an empty array if no frame was echoed, which fails the comparison instead of reading past
    // the list.
    QCOMPARE(PageDriver::RequestOf(frames().value(0)).mid(6, 2).toHex(' '), QByteArray("22 0c"));
}

void TestParadoxPage::passwordComesFromTheSettingsFile()
{
    // The window from init() was built before the file existed, so it is replaced by one that
    // reads the stored password.
    window.reset();
    QDir().mkpath(QFileInfo(SettingsFile::path()).absolutePath());
    {
        // The inner scope matters: QSettings writes its changes out at the latest when destroyed,
        // which must happen before the new window is built.
        QSettings ini(SettingsFile::path(), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Paradox/PcPassword"), QStringLiteral("4821"));
    }
    window = std::make_unique<MainWindow>();
    BuildEveryPage(*window);
    window->rx().clearText();

    QCOMPARE(window->findChild<QLineEdit *>(QStringLiteral("psenha"))->text(), QStringLiteral("4821"));
    PageDriver::Run(window.get(), QStringLiteral("click:Button67"));
    QCOMPARE(PageDriver::RequestOf(frames().value(0)).mid(6, 2).toHex(' '), QByteArray("15 30"));
}

void TestParadoxPage::choosingPid_repropagatesTheMainTarget()
{
    window->state().targets().setTargetId(6);
    // Created after setTargetId(6), so that only the signal caused by the pick is counted.
    QSignalSpy propagated(&window->state().targets(), &TargetSelection::targetIdChanged);
    PageDriver::Run(window.get(), QStringLiteral("pick:PID=12"));
    QCOMPARE(propagated.size(), 1);
    QCOMPARE(propagated[0][0].toInt(), 6);
    // The main target 6 is announced again, yet the page keeps its own choice of 12 and sends to
    // it.
    QCOMPARE(window->findChild<QComboBox *>(QStringLiteral("PID"))->currentIndex(), 12);
    PageDriver::Run(window.get(), QStringLiteral("click:Button69"));
    QCOMPARE(PageDriver::TargetOf(frames().value(0)), 12);
}

void TestParadoxPage::statusReachesTheRadioOverSerial()
{
    PtyPair pty;
    QVERIFY(pty.ok());
    OpenSerialPort(*window, pty.toolSide());
    QVERIFY(errors.isEmpty());

    PageDriver::Run(window.get(), QStringLiteral("PID=258; click:Button70"));

    const QByteArray request = QByteArray::fromHex("E4030A0050008002FF1D060002DA");
    // 258 is 0x0102 and goes out low byte first as 02 01; an address with two different bytes
    // would reveal a swap.
    const QByteArray expected = WithCrc(QByteArray::fromHex("0201") + request);
    QCOMPARE(pty.receive(int(expected.size())).toHex(' '), expected.toHex(' '));
}

void TestParadoxPage::pageIsBuiltButItsTabHidden()
{
    auto *pg = window->findChild<QTabWidget *>(QStringLiteral("PG"));
    auto *page = window->findChild<ParadoxPage *>(QStringLiteral("TabSheet3"));
    // Needed before the next check: a null page has index -1, which is not visible either, so that
    // check would pass without a page.
    QVERIFY(page);
    QVERIFY(!pg->isTabVisible(pg->indexOf(page)));
}

QTEST_MAIN(TestParadoxPage)
#include "test_paradox_page.moc"
