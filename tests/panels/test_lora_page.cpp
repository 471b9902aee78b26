/*
 * Runs a real MainWindow against a loopback radio and checks traffic in both directions. The radio
 * is started once for the run, while each row gets a new window and an empty error list. Button
 * rows set controls, click, then read the frame at the far end; reply rows send bytes from the far
 * end and read the controls once the session stops waiting. The tables fix how list indexes map to
 * wire values: power and BW travel as the plain index, SF as index + 7, CR as index + 1 and the
 * transparent command as index + 15.
 */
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

// The LORA and TRANSP pages against a radio at the far end of the window's link:
// the frames their buttons put on the line, and how the radio's replies,
// run through the real decoder, come back into the controls.
class TestLoraPage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void buttonsSendTheirRequest_data();
    void buttonsSendTheirRequest();
    void repliesFillThePages_data();
    void repliesFillThePages();
    void targetFollowsConfigIdAndStaysFree();

private:
    LoopbackFarEnd &radio() { return fixture_.loopbackRadio(); }

    WindowFixture fixture_;
    // Both references bind to members of fixture_, so they must stay declared after it. Resetting
    // window_ therefore destroys the fixture's own window.
    std::unique_ptr<MainWindow> &window_ = fixture_.window;
    QStringList &errors_ = fixture_.errors;
};

void TestLoraPage::initTestCase()
{
    fixture_.useFreshConfig();
    fixture_.startLoopbackRadio();
}

void TestLoraPage::init()
{
    // Cleared before the window opens, so that errors raised while opening it still fail the row
    // in cleanup().
    errors_.clear();
    fixture_.openWindow();
    // Without a link a click would put no frame on the line, and the rows would fail later with a
    // less clear message.
    QVERIFY(window_->session().activeLink());
}

void TestLoraPage::cleanup()
{
    // The window goes first, so that errors reported during its destruction are in the list when
    // it is checked.
    window_.reset();
    QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join(QLatin1Char('\n'))));
}

void TestLoraPage::buttonsSendTheirRequest_data()
{
    QTest::addColumn<Controls>("controls");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("target");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<bool>("awaitsReply");

    // As request bytes: power 20 is 14, BW index 2 is 02, SF index 5 is 5 + 7 = 0c and CR index 3
    // is 3 + 1 = 04.
    const Controls sf12 = {{"LORA_POWER", 20}, {"LORA_BW", 2}, {"LORA_SF", 5}, {"LORA_CR", 3}};
    QTest::newRow("LE LORA") << Controls{} << "Button38" << 0 << QByteArray::fromHex("d6000100") << true;
    // The address is not part of the request column; FrameHead() gets it separately, so the
    // request bytes equal those of the row above.
    QTest::newRow("LE LORA to 300") << Controls{{"LORAID", 300}} << "Button38" << 300
                                    << QByteArray::fromHex("d6000100") << true;
    QTest::newRow("PROGRAMA LORA SF12 CR4/8 500KHz 20")
        << (sf12 + Controls{{"FSKcheck", false}}) << "Button37" << 0 << QByteArray::fromHex("d60114020c04") << true;
    // With FSK checked the SF byte is 00 although SF index 5 is still selected; the other three
    // values are sent unchanged.
    QTest::newRow("PROGRAMA LORA FSK") << (sf12 + Controls{{"FSKcheck", true}}) << "Button37" << 0
                                       << QByteArray::fromHex("d60114020004") << true;
    QTest::newRow("PROGRAMA LORA SF7 CR4/5 125kHz 0")
        << Controls{{"LORA_POWER", 0}, {"LORA_BW", 0}, {"LORA_SF", 0}, {"LORA_CR", 0}} << "Button37" << 0
        << QByteArray::fromHex("d60100000701") << true;
    // Nothing chosen: 0xFF for a plain index, the offset applied to -1 otherwise.
    QTest::newRow("PROGRAMA LORA untouched") << Controls{} << "Button37" << 0 << QByteArray::fromHex("d601ffff0600")
                                             << true;
    QTest::newRow("VERIFICA CLASSE") << Controls{{"LORAID", 2}} << "Button157" << 2
                                     << QByteArray::fromHex("c100ff0000") << true;
    QTest::newRow("PROGRAMA CLASSE C 10s") << Controls{{"perrfil_CLASSE", 2}, {"janela_CLASSE", 1}} << "Button71" << 0
                                           << QByteArray::fromHex("c100020100") << false;
    // The bytes equal those of VERIFICA CLASSE, so only the awaited reply tells the two requests
    // apart here.
    QTest::newRow("PROGRAMA CLASSE untouched") << Controls{} << "Button71" << 0 << QByteArray::fromHex("c100ff0000")
                                               << false;
    QTest::newRow("TRANSP VERIF") << Controls{{"TRANSPID", 7}} << "Button159" << 7 << QByteArray::fromHex("c101ff00")
                                  << true;
    // An untouched list sends 0f, that is 15, the value of index 0.
    QTest::newRow("TRANSP CONFIG 15") << Controls{} << "Button158" << 0 << QByteArray::fromHex("c1010f00") << false;
    // The last command: 35 + 15 = 50, or 32 in hex. It goes to 2047, the highest address used in
    // these tables.
    QTest::newRow("TRANSP CONFIG 50") << Controls{{"TRANSP_CMD", 35}, {"TRANSPID", 2047}} << "Button158" << 2047
                                      << QByteArray::fromHex("c1013200") << false;
}

void TestLoraPage::buttonsSendTheirRequest()
{
    QFETCH(Controls, controls);
    QFETCH(QString, button);
    QFETCH(int, target);
    QFETCH(QByteArray, request);
    QFETCH(bool, awaitsReply);

    SetControls(*window_, controls);
    // Start from the opposite state so that the click must change it.
    if (!awaitsReply)
        window_->session().pending().expect(0, 0);
    else
        window_->session().pending().clear();
    Click(*window_, button);

    const QByteArray head = FrameHead(target, request);
    // Two more bytes than the head are taken, so that the frame's CRC does not stay behind for the
    // next read; only the head is compared.
    QCOMPARE(radio().take(int(head.size()) + 2).left(head.size()).toHex(' '), head.toHex(' '));
    QCOMPARE(window_->session().pending().waiting(), awaitsReply);
    QCOMPARE(window_->state().statusText(), awaitsReply ? QStringLiteral("Aguardando Resposta") : QString());
}

void TestLoraPage::repliesFillThePages_data()
{
    QTest::addColumn<Controls>("before");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<Controls>("after");

    const Controls lora = {{"LORAID", 1}, {"LORA_POWER", 3}, {"LORA_BW", 1}, {"LORA_SF", 3}, {"LORA_CR", 2},
                           {"FSKcheck", false}};
    // The reply starts with the address, low byte first: 0500 is 5. After d6 00 come power 0a =
    // 10, BW 01, SF 09 giving index 9 - 7 = 2 and CR 02 giving index 1.
    QTest::newRow("214 parameters") << (lora + Controls{{"FSKcheck", true}}) << QByteArray::fromHex("0500d6000a01090200")
                                    << Controls{{"LORAID", 5}, {"LORA_POWER", 10}, {"LORA_BW", 1}, {"LORA_SF", 2},
                                                {"LORA_CR", 1}, {"FSKcheck", false}};
    // SF byte 00 means FSK: the box gets checked and the SF list loses its choice, while CR 04
    // still gives index 3.
    QTest::newRow("214 FSK") << lora << QByteArray::fromHex("0500d6001402000400")
                             << Controls{{"LORA_POWER", 20}, {"LORA_BW", 2}, {"LORA_SF", -1}, {"LORA_CR", 3},
                                         {"FSKcheck", true}};
    // Each value is just outside its list: address 0x0900 = 2304, power 0x15 = 21, BW 3, SF 13 and
    // CR 0. All must clear the choice instead of keeping the old one, and an SF that is not 0
    // leaves FSK unchecked.
    QTest::newRow("214 out of range") << lora << QByteArray::fromHex("0009d60015030d0000")
                                      << Controls{{"LORAID", -1}, {"LORA_POWER", -1}, {"LORA_BW", -1},
                                                  {"LORA_SF", -1}, {"LORA_CR", -1}, {"FSKcheck", false}};
    // Address ff07 is 2047 and still valid, but SF 6 and CR 5 fall outside 7 to 12 and 1 to 4.
    QTest::newRow("214 SF below 7") << lora << QByteArray::fromHex("ff07d6000000060500")
                                    << Controls{{"LORAID", 2047}, {"LORA_SF", -1}, {"LORA_CR", -1}};

    // Values no reply below carries for its own item, so an unwanted write to either group shows
    // up.
    const Controls both = {{"perrfil_CLASSE", 0}, {"janela_CLASSE", 2}, {"TRANSP_CMD", 4}};
    // After c1 come the item (00 class, 01 transparent), a confirmation byte that must be 01, and
    // the values. A reply for one item leaves the other item's controls alone.
    QTest::newRow("193 class") << both << QByteArray::fromHex("0100c10001020100")
                               << Controls{{"perrfil_CLASSE", 2}, {"janela_CLASSE", 1}, {"TRANSP_CMD", 4}};
    QTest::newRow("193 class not confirmed") << both << QByteArray::fromHex("0100c10000020100") << both;
    QTest::newRow("193 class out of range") << both << QByteArray::fromHex("0100c10001030300")
                                            << Controls{{"perrfil_CLASSE", -1}, {"janela_CLASSE", -1},
                                                        {"TRANSP_CMD", 4}};
    QTest::newRow("193 transparent 50") << both << QByteArray::fromHex("0100c10101320000")
                                        << (Controls{{"TRANSP_CMD", 35}, {"perrfil_CLASSE", 0}, {"janela_CLASSE", 2}});
    QTest::newRow("193 transparent 15") << both << QByteArray::fromHex("0100c101010f0000")
                                        << Controls{{"TRANSP_CMD", 0}};
    // 14 - 15 gives -1, which is no choice; 51 in the next row gives 36, one past the last index,
    // and ends the same way.
    QTest::newRow("193 transparent 14 wraps") << both << QByteArray::fromHex("0100c101010e0000")
                                              << Controls{{"TRANSP_CMD", -1}};
    QTest::newRow("193 transparent 51") << both << QByteArray::fromHex("0100c10101330000")
                                        << Controls{{"TRANSP_CMD", -1}};
    QTest::newRow("193 transparent not confirmed") << both << QByteArray::fromHex("0100c10102320000") << both;
    QTest::newRow("193 other item") << both << QByteArray::fromHex("0100c10201020100") << both;
    QTest::newRow("unrelated reply") << lora << QByteArray::fromHex("0500d5000a01090200") << lora;
}

void TestLoraPage::repliesFillThePages()
{
    QFETCH(Controls, before);
    QFETCH(QByteArray, reply);
    QFETCH(Controls, after);

    SetControls(*window_, before);
    // The reply is decoded asynchronously, so the wait is armed by hand and its end marks the
    // moment to check the controls. Even the unrelated reply must end it.
    window_->session().pending().expect(0, 0);
    radio().send(reply + QByteArray::fromHex("1234")); // CRC, not checked
    QTRY_VERIFY_WITH_TIMEOUT(!window_->session().pending().waiting(), 10000);

    CheckControls(*window_, after);
}

void TestLoraPage::targetFollowsConfigIdAndStaysFree()
{
    const QStringList targets = {QStringLiteral("LORAID"), QStringLiteral("TRANSPID"), QStringLiteral("IDGPIO")};
    const auto index = [this](const QString &name) { return window_->findChild<QComboBox *>(name)->currentIndex(); };

    auto *id = window_->findChild<QComboBox *>(QStringLiteral("ID"));
    // The user's choice of `ID`: a change made from code does not travel.
    id->setCurrentIndex(42);
    // setCurrentIndex() does not emit activated(), so the signal is emitted by hand to stand for a
    // choice by the user.
    emit id->activated(42);
    for (const QString &name : targets)
        QCOMPARE(index(name), 42);

    window_->findChild<QComboBox *>(QStringLiteral("LORAID"))->setCurrentIndex(7);
    QCOMPARE(index(QStringLiteral("LORAID")), 7);
    QCOMPARE(index(QStringLiteral("TRANSPID")), 42);
    QCOMPARE(index(QStringLiteral("IDGPIO")), 42);

    // The page's own choice is the target until ID changes again.
    Click(*window_, QStringLiteral("Button38"));
    // The first two bytes are the address, low byte first: 7 from LORAID, not 42 from ID.
    QCOMPARE(radio().take(4).left(2).toHex(), QByteArray("0700"));
    // Only 4 bytes of the frame were taken; the rest must not reach a later read.
    radio().drain();

    // Clearing ID travels too and overrides the page's own choice of 7.
    id->setCurrentIndex(-1);
    emit id->activated(-1);
    for (const QString &name : targets)
        QCOMPARE(index(name), -1);
}

QTEST_MAIN(TestLoraPage)
#include "test_lora_page.moc"
