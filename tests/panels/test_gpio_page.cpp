/*
 * Checks both directions of the GPIO page: a button click must put the right request bytes on the
 * link, and reply bytes must land in the right controls. One loopback radio is started for the
 * whole run, while each test or data row gets its own window. A row sets controls, then either
 * clicks and reads what the radio received, or marks a reply as pending, sends raw bytes from the
 * radio and waits for the pending state to end. Errors gathered by the fixture fail the row during
 * cleanup.
 */
#include "app/terminal_pane.h"
#include "core/pending_reply.h"
#include "core/shared_state.h"
#include "link/serial_link.h"
#include "session/radio_session.h"
#include "tests/support/page_driver.h"
#include "tests/support/window_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

// The GPIO page against a radio at the far end of the window's link: pin pairs,
// level bytes, the reserved mode that sends nothing, and the replies that
// come back into the controls through the real decoder.
class TestGpioPage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void buttonsSendTheirRequest_data();
    void buttonsSendTheirRequest();
    void configureInReservedModeSendsNothing();
    void repliesFillThePage_data();
    void repliesFillThePage();

private:
    LoopbackFarEnd &radio() { return fixture_.loopbackRadio(); }

    // Must stay declared before the two references below: members are initialised in declaration
    // order, and both bind to parts of this object.
    WindowFixture fixture_;
    std::unique_ptr<MainWindow> &window_ = fixture_.window;
    QStringList &errors_ = fixture_.errors;
};

void TestGpioPage::initTestCase()
{
    fixture_.useFreshConfig();
    fixture_.startLoopbackRadio();
}

void TestGpioPage::init()
{
    // Cleared before the window opens, so errors raised while opening it count against this row
    // and older ones do not.
    errors_.clear();
    fixture_.openWindow();
    QVERIFY(window_->session().activeLink());
}

void TestGpioPage::cleanup()
{
    // Resets the fixture's own pointer through the reference. Closing comes before the check so
    // that errors raised during teardown are caught too.
    window_.reset();
    QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join(QLatin1Char('\n'))));
}

void TestGpioPage::buttonsSendTheirRequest_data()
{
    QTest::addColumn<Controls>("controls");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("target");
    QTest::addColumn<QByteArray>("request");

    QTest::newRow("LE PINO defaults") << Controls{} << "Button149" << 0 << QByteArray::fromHex("c200000000");
    // "ALL" is index 8 but travels as the pair 80 ff: the top bit goes into the second byte and ff
    // replaces the pin. With no selection the pin is also ff, but the top bit stays clear.
    QTest::newRow("LE PINO ALL") << Controls{{"PINO", 8}} << "Button149" << 0 << QByteArray::fromHex("c280ff0000");
    QTest::newRow("LE PINO GPIO6/AD1") << Controls{{"PINO", 6}, {"IDGPIO", 1234}} << "Button149" << 1234
                                       << QByteArray::fromHex("c200060000");
    QTest::newRow("LE PINO no pin") << Controls{{"PINO", -1}} << "Button149" << 0
                                    << QByteArray::fromHex("c200ff0000");
    QTest::newRow("VERIF PINO") << Controls{{"PINO", 5}, {"PULL", 1}, {"IOGPIO", 3}} << "Button150" << 0
                                << QByteArray::fromHex("c203050103");
    // The configuration read names "ALL" by its index, not by a pin pair.
    QTest::newRow("VERIF PINO ALL") << Controls{{"PINO", 8}, {"PULL", 2}, {"IOGPIO", -1}} << "Button150" << 0
                                    << QByteArray::fromHex("c2030802ff");
    // The level travels as its index here, so 1 gives 01, and no selection gives ff.
    QTest::newRow("ESCREVE PINO ALTO") << Controls{{"PINO", 2}, {"ComboBox24", 1}} << "Button151" << 0
                                       << QByteArray::fromHex("c201020100");
    QTest::newRow("ESCREVE PINO ALL BAIXO") << Controls{{"PINO", 8}, {"ComboBox24", 0}} << "Button151" << 0
                                            << QByteArray::fromHex("c281ff0000");
    QTest::newRow("ESCREVE PINO no level") << Controls{{"PINO", 7}, {"ComboBox24", -1}} << "Button151" << 0
                                           << QByteArray::fromHex("c20107ff00");
    QTest::newRow("CONFIG PINO output low")
        << Controls{{"PINO", 3}, {"PULL", 1}, {"IOGPIO", 1}, {"ComboBox24", 0}} << "Button156" << 0
        << QByteArray::fromHex("c20203010100");
    // Level index 1 ends in ff here, not the 01 of the write request, and so matches the last byte
    // of the row without a level.
    QTest::newRow("CONFIG PINO AD high")
        << Controls{{"PINO", 7}, {"PULL", 2}, {"IOGPIO", 3}, {"ComboBox24", 1}} << "Button156" << 0
        << QByteArray::fromHex("c202070203ff");
    QTest::newRow("CONFIG PINO ALL no level")
        << Controls{{"PINO", 8}, {"PULL", 0}, {"IOGPIO", 0}, {"ComboBox24", -1}} << "Button156" << 0
        << QByteArray::fromHex("c282ff0000ff");
}

void TestGpioPage::buttonsSendTheirRequest()
{
    QFETCH(Controls, controls);
    QFETCH(QString, button);
    QFETCH(int, target);
    QFETCH(QByteArray, request);

    SetControls(*window_, controls);
    // Starts from nothing pending, so the waiting state checked below can only come from the
    // click.
    window_->session().pending().clear();
    Click(*window_, button);

    const QByteArray head = FrameHead(target, request);
    // Takes two bytes beyond the head for the trailing CRC, which is left out of the comparison.
    QCOMPARE(radio().take(int(head.size()) + 2).left(head.size()).toHex(' '), head.toHex(' '));
    // Writes wait as well: the answer shows the pin as it now is.
    QVERIFY(window_->session().pending().waiting());
    QCOMPARE(window_->state().statusText(), QStringLiteral("Aguardando Resposta"));
}

void TestGpioPage::configureInReservedModeSendsNothing()
{
    SetControls(*window_, {{"PINO", 1}, {"PULL", 1}, {"IOGPIO", 2}, {"ComboBox24", 1}});
    const QString echoed = window_->rx().toPlainText();
    // Both starting states matter: from false, the click must not begin a wait; from true, it must
    // not end one already running.
    for (const bool pending : {false, true}) {
        if (pending)
            window_->session().pending().expect(0, 0);
        else
            window_->session().pending().clear();
        Click(*window_, QStringLiteral("Button156"));
        QCOMPARE(window_->session().pending().waiting(), pending);
    }
    QCOMPARE(window_->rx().toPlainText(), echoed);

    // The first frame to reach the radio is the read that follows.
    Click(*window_, QStringLiteral("Button149"));
    // PINO is still 1, hence 00 01 in the request. The seven bytes are two of addressing plus the
    // five of the request; a configure frame sent earlier would show up here instead.
    QCOMPARE(radio().take(7).left(7).toHex(' '), FrameHead(0, QByteArray::fromHex("c200010000")).toHex(' '));
}

void TestGpioPage::repliesFillThePage_data()
{
    QTest::addColumn<Controls>("before");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<Controls>("after");

    // Values are chosen so that a change shows: CheckErro starts ticked, so a good reply has to
    // clear it, and Edit20 holds a 7 that level and configuration replies must leave alone.
    const Controls start = {{"PINO", 0}, {"PULL", 1}, {"IOGPIO", 1}, {"ComboBox24", 0},
                            {"Edit20", "7"}, {"CheckErro", true}};
    // After 01 00 and c2 00 come a zero status, pin 05 and the value: 03e8 is 1000. With the top
    // bit clear it goes to Edit20 and the level stays put.
    QTest::newRow("analogue read") << start << QByteArray::fromHex("0100c200000503e8")
                                   << Controls{{"PINO", 5}, {"Edit20", "1000"}, {"CheckErro", false},
                                               {"ComboBox24", 0}, {"PULL", 1}, {"IOGPIO", 1}};
    QTest::newRow("analogue read top") << start << QByteArray::fromHex("0100c20000067fff")
                                       << Controls{{"PINO", 6}, {"Edit20", "32767"}};
    // The top bit of 8001 marks a level instead of an analogue value, so the remaining 1 selects
    // the level and Edit20 is untouched.
    QTest::newRow("level read") << start << QByteArray::fromHex("0100c20000028001")
                                << Controls{{"PINO", 2}, {"ComboBox24", 1}, {"Edit20", "7"}, {"CheckErro", false}};
    QTest::newRow("level read out of range") << start << QByteArray::fromHex("0100c20000028102")
                                             << Controls{{"ComboBox24", -1}, {"Edit20", "7"}};
    QTest::newRow("configuration read") << start << QByteArray::fromHex("0100c20300040203")
                                        << Controls{{"PINO", 4}, {"PULL", 2}, {"IOGPIO", 3}, {"Edit20", "7"},
                                                    {"CheckErro", false}};
    // Pin 9, pull 3 and mode 4 each lie one past the last accepted index, and each clears its
    // selection instead of keeping the old one.
    QTest::newRow("configuration out of range") << start << QByteArray::fromHex("0100c20300090304")
                                                << Controls{{"PINO", -1}, {"PULL", -1}, {"IOGPIO", -1}};
    // Status 01 makes the page ignore the pin 5 and 1000 that follow; only CheckErro changes. The
    // appended false must override the true in start, or the row would prove nothing.
    QTest::newRow("radio error") << (start + Controls{{"CheckErro", false}}) << QByteArray::fromHex("0100c200010503e8")
                                 << (start + Controls{{"CheckErro", true}});
    // The pin is taken from a write answer but the level is not: 8001 carries a 1, yet ComboBox24
    // stays at 0.
    QTest::newRow("write answer") << start << QByteArray::fromHex("0100c20100068001")
                                  << Controls{{"PINO", 6}, {"CheckErro", false}, {"ComboBox24", 0},
                                              {"Edit20", "7"}, {"PULL", 1}, {"IOGPIO", 1}};
    // Code c3 changes no control, not even the ticked CheckErro, though it still ends the wait.
    QTest::newRow("unrelated reply") << start << QByteArray::fromHex("0100c30000028001") << start;
}

void TestGpioPage::repliesFillThePage()
{
    QFETCH(Controls, before);
    QFETCH(QByteArray, reply);
    QFETCH(Controls, after);

    SetControls(*window_, before);
    // Without a pending request the wait below would succeed at once, and the controls would be
    // checked before the reply arrived.
    window_->session().pending().expect(0, 0);
    radio().send(reply + QByteArray::fromHex("1234")); // CRC, not checked
    // Keeps the event loop running until the reply has been handled, for up to ten seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!window_->session().pending().waiting(), 10000);
    CheckControls(*window_, after);
}

// The class with Q_OBJECT lives in this .cpp, so its moc output has to be included here, after the
// class definition.
QTEST_MAIN(TestGpioPage)
#include "test_gpio_page.moc"
