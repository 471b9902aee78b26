/*
 * Drives the calibration page of a real main window and checks the frames that leave it. The table
 * tests run small scripts of control names through PageDriver and look at the echoed frames or at
 * the offset display; the timer tests read the sender's frame buffer or the far end of a virtual
 * serial line instead. init() opens a new window for each test and cleanup() destroys it, so the
 * carrier toggle starts from its initial state each time.
 */
#include "app/main_window.h"
#include "app/terminal_pane.h"
#include "core/shared_state.h"
#include "link/frame_sender.h"
#include "panels/cal_page.h"
#include "tests/support/page_driver.h"
#include "tests/support/pty_pair.h"
#include "tests/support/window_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>
#include <memory>

// The calibration page as a bench engineer uses it: every control sends one
// short command, and what goes out is read back from the echo pane.
class TestCalPage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void requests_data();
    void requests();
    void offsetDisplay_data();
    void offsetDisplay();
    void offsetDisplayFollowsAMoveMadeByCode();
    void badToneText_showsErrorAndSendsNothing();
    void toggle_alternatesAcrossStopAndStart();
    void toggle_captionAndColourShowTheState();
    void toggle_reachesTheRadioOverSerial();
    void pageIsBuiltButItsTabHidden();

private:
    WindowFixture fixture;
    // Both names are references into fixture, which must therefore be declared before them.
    // Resetting window in cleanup() destroys the fixture's own window.
    std::unique_ptr<MainWindow> &window = fixture.window;
    QStringList &errors = fixture.errors;
};

namespace {
// These must differ: a frame carrying 5 took its target from the shared state, one carrying 7 took
// it from the IDDest selector.
constexpr int MainTarget = 5;
constexpr int TestTarget = 7;
} // namespace

void TestCalPage::initTestCase()
{
    fixture.useFreshConfig();
}

void TestCalPage::init()
{
    errors.clear();
    fixture.openWindow();
    window->state().targets().setTargetId(MainTarget);
    window->findChild<QComboBox *>(QStringLiteral("IDDest"))->setCurrentIndex(TestTarget);
    // Cleared last, so that the frames counted afterwards are those the test itself caused.
    window->rx().clearText();
}

void TestCalPage::cleanup()
{
    window.reset();
}

void TestCalPage::requests_data()
{
    // The steps of a script are separated by semicolons and run in order: "Canal1=42;
    // click:Button32" fills in the channel and then presses the button.
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("target");
    QTest::addColumn<QByteArray>("request");

    const auto row = [](const char *name, const char *script, int target, const char *hex) {
        QTest::newRow(name) << QString::fromLatin1(script) << target << QByteArray::fromHex(hex);
    };
    row("PTT ON - FREQ.CENTRAL", "click:PTT_ON", MainTarget, "D1010000");
    row("PTT ON-0", "click:Button33", MainTarget, "D1010000");
    row("preamble", "click:Button21", MainTarget, "D1020000");
    row("PN9 deviation", "click:Button24", MainTarget, "D1030000");
    row("PTT OFF", "click:PTT_OFF", MainTarget, "D1050000");
    // The third byte carries the choice: FF while no channel is chosen, 2A for channel 42, and 3E
    // for power 62, which goes out on the choice itself without a button.
    row("channel unchosen", "click:Button32", TestTarget, "D106FF00");
    row("channel 42", "Canal1=42; click:Button32", TestTarget, "D1062A00");
    row("power chosen", "pick:Pot=62", TestTarget, "D1073E00");
    // The trim travels as a signed byte scaled from the slider's range of -200 to 200. At 460 the
    // ends become -127 (81) and 127 (7F); in the other band -200 becomes -121 (87).
    row("trim -200 at 460", "XtalTune=-200; click:Button18", MainTarget, "D1048100");
    row("trim -200 other band", "Radio460=0; XtalTune=-200; click:Button18", MainTarget, "D1048700");
    row("trim 1 other band", "Radio460=0; XtalTune=1; click:Button18", MainTarget, "D1040000");
    row("trim 200 at 460", "XtalTune=200; click:Button18", MainTarget, "D1047F00");
    // -3 * 127 / 200 is about -1.9. Cutting toward zero gives -1, sent as FF; rounding would give
    // -2, sent as FE.
    row("trim -3 at 460 truncates toward zero", "XtalTune=-3; click:Button18", MainTarget, "D104FF00");
    row("frequency sweep", "click:Button1", MainTarget, "D1080000");
    row("channel sweep", "click:Button2", MainTarget, "D1090000");
    row("read tone", "click:Button6", MainTarget, "8C010102");
    row("697", "click:Button7", MainTarget, "8C020100");
    row("1209", "click:Button13", MainTarget, "8C030100");
    row("1633", "click:Button15", MainTarget, "8C040100");
    row("tone off", "click:Button12", MainTarget, "8C630000");
    // The tone fills the last two bytes, high byte first: 425 is 01A9, 1200 is 04B0 and 2400 is
    // 0960.
    row("default tone 425", "click:Button29", MainTarget, "8C0501A9");
    row("tone 1200", "nTom=1200; click:Button29", MainTarget, "8C0504B0");
    row("tone 2400 from the list", "nTom=#2; click:Button29", MainTarget, "8C050960");
    // Only the low 16 bits are sent: 70000 - 65536 = 4464, which is 1170 in hex.
    row("tone above 65535 wraps", "nTom=70000; click:Button29", MainTarget, "8C051170");
}

void TestCalPage::requests()
{
    QFETCH(QString, script);
    QFETCH(int, target);
    QFETCH(QByteArray, request);

    PageDriver::Run(window.get(), script);

    const QList<QByteArray> frames = PageDriver::EchoedFrames(window->rx().toPlainText());
    // The exact count matters as much as the content, since a control that sent its command twice
    // would fail here.
    QCOMPARE(frames.size(), 1);
    QCOMPARE(PageDriver::TargetOf(frames[0]), target);
    QCOMPARE(PageDriver::RequestOf(frames[0]).toHex(' '), request.toHex(' '));
    QVERIFY(errors.isEmpty());
}

void TestCalPage::offsetDisplay_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("band460");
    QTest::addColumn<QString>("shown");
    // One slider step is worth 200 Hz at 460 and 1 kHz in the other band, so 37 reads as 7400 Hz
    // or 37 kHz.
    QTest::newRow("-200 at 460") << -200 << true << QStringLiteral("-40000 Hz");
    QTest::newRow("-200 other band") << -200 << false << QStringLiteral("-200 kHz");
    QTest::newRow("37 at 460") << 37 << true << QStringLiteral("7400 Hz");
    QTest::newRow("37 other band") << 37 << false << QStringLiteral("37 kHz");
}

void TestCalPage::offsetDisplay()
{
    QFETCH(int, position);
    QFETCH(bool, band460);
    QFETCH(QString, shown);
    // The band is set before the slider moves, so the text checked is the one written with the
    // chosen band in force.
    PageDriver::Run(window.get(), QStringLiteral("Radio460=%1; XtalTune=%2").arg(int(band460)).arg(position));
    QCOMPARE(window->findChild<QLineEdit *>(QStringLiteral("Tdesvio"))->text(), shown);
}

void TestCalPage::offsetDisplayFollowsAMoveMadeByCode()
{
    // A configuration reply moves the track bar from code; the display must
    // follow without any user action, and nothing is sent.
    auto *xtal = window->findChild<QSlider *>(QStringLiteral("XtalTune"));
    QCOMPARE(xtal->minimum(), -200);
    QCOMPARE(xtal->maximum(), 200);
    // The band is left as the window opens with it, which is 460: -5 * 200 Hz gives the -1000 Hz
    // expected below.
    xtal->setValue(-5);
    QCOMPARE(window->findChild<QLineEdit *>(QStringLiteral("Tdesvio"))->text(), QStringLiteral("-1000 Hz"));
    QVERIFY(PageDriver::EchoedFrames(window->rx().toPlainText()).isEmpty());
}

void TestCalPage::badToneText_showsErrorAndSendsNothing()
{
    PageDriver::Run(window.get(), QStringLiteral("nTom=12k; click:Button29"));
    QCOMPARE(errors, QStringList{QStringLiteral("'12k' is not a valid integer value")});
    QVERIFY(PageDriver::EchoedFrames(window->rx().toPlainText()).isEmpty());
}

void TestCalPage::toggle_alternatesAcrossStopAndStart()
{
    auto *timer2 = window->findChild<QTimer *>(QStringLiteral("Timer2"));
    QVERIFY(timer2);
    QVERIFY(!timer2->isActive());
    QCOMPARE(timer2->interval(), 100);

    // What each tick sent, read as soon as the tick's handler has run.
    QList<QByteArray> sent;
    // Slots run in the order they were connected. The page connected its own handler while the
    // window was being built, so the frame buffer already holds this tick's frame when the lambda
    // reads it.
    connect(timer2, &QTimer::timeout, this,
            [&] { sent << PageDriver::RequestOf(window->sender().frameBuffer()); });
    QSignalSpy ticks(timer2, &QTimer::timeout);
    auto *toggle = window->findChild<QPushButton *>(QStringLiteral("pttrepete"));

    toggle->click();
    QVERIFY(ticks.wait(5000));
    toggle->click(); // stopped after an odd number of ticks: the last was carrier off
    QVERIFY(!timer2->isActive());
    const qsizetype beforeRestart = sent.size();
    toggle->click();
    // After one tick the list holds "off", and the restart must go on with "on". A toggle that
    // began again with "off" would put it at index 1, where the loop below expects "on". That
    // shows only after an odd count.
    QTRY_VERIFY_WITH_TIMEOUT(sent.size() >= beforeRestart + 2, 10000);
    toggle->click();

    const QByteArray off = QByteArray::fromHex("D1050000");
    const QByteArray on = QByteArray::fromHex("D1010000");
    // The first tick after start-up turns the carrier off; from there the
    // alternation carries on over the stop and restart.
    for (qsizetype k = 0; k < sent.size(); ++k)
        QCOMPARE(sent[k].toHex(' '), (k % 2 == 0 ? off : on).toHex(' '));
    QCOMPARE(PageDriver::TargetOf(window->sender().frameBuffer()), MainTarget);
}

void TestCalPage::toggle_captionAndColourShowTheState()
{
    auto *toggle = window->findChild<QPushButton *>(QStringLiteral("pttrepete"));
    QCOMPARE(toggle->text(), QStringLiteral("PTT TOOGLE"));
    // Gives the pane something to lose, because starting the repetition has to empty it.
    window->tx().setPlainText(QStringLiteral("old reply"));

    toggle->click();
    QCOMPARE(toggle->text(), QStringLiteral("PTT REP ON"));
    QCOMPARE(toggle->palette().color(QPalette::ButtonText), QColor(0, 255, 0));
    QVERIFY(window->tx().toPlainText().isEmpty());

    toggle->click();
    QCOMPARE(toggle->text(), QStringLiteral("PTT REP OFF"));
    QCOMPARE(toggle->palette().color(QPalette::ButtonText), QColor(255, 0, 0));
}

void TestCalPage::toggle_reachesTheRadioOverSerial()
{
    PtyPair pty;
    QVERIFY(pty.ok());
    OpenSerialPort(*window, pty.toolSide());
    QVERIFY(errors.isEmpty());

    auto *timer2 = window->findChild<QTimer *>(QStringLiteral("Timer2"));
    QSignalSpy ticks(timer2, &QTimer::timeout);
    auto *toggle = window->findChild<QPushButton *>(QStringLiteral("pttrepete"));
    toggle->click();
    QTRY_VERIFY_WITH_TIMEOUT(ticks.size() >= 3, 10000);
    // Stopping the timer first freezes ticks.size(), which then gives the exact number of bytes to
    // expect: 3 ticks make 3 * 8 = 24 bytes, with frame k starting at byte k * 8.
    toggle->click();

    constexpr int FrameSize = 8;
    const QByteArray received = pty.receive(int(ticks.size()) * FrameSize);
    QCOMPARE(received.size(), ticks.size() * FrameSize);
    for (qsizetype k = 0; k < ticks.size(); ++k) {
        const QByteArray frame = received.mid(k * FrameSize, FrameSize);
        QCOMPARE(PageDriver::TargetOf(frame), MainTarget);
        QCOMPARE(PageDriver::RequestOf(frame).toHex(' '), QByteArray(k % 2 == 0 ? "d1 05 00 00" : "d1 01 00 00"));
    }
}

void TestCalPage::pageIsBuiltButItsTabHidden()
{
    auto *pg = window->findChild<QTabWidget *>(QStringLiteral("PG"));
    auto *page = window->findChild<CalPage *>(QStringLiteral("Debug"));
    QVERIFY(page);
    // The page must exist even though the user cannot see its tab; the other tests here reach its
    // controls by name.
    QVERIFY(!pg->isTabVisible(pg->indexOf(page)));
}

QTEST_MAIN(TestCalPage)
#include "test_cal_page.moc"
