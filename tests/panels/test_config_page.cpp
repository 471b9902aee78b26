// The CONFIG page driven through the real window: frames at the far end of a
// pty pair, replies written back by the "radio" filling the page.

#include "app/main_window.h"
#include "core/pending_reply.h"
#include "link/serial_link.h"
#include "session/radio_session.h"
#include "core/cipher_keys.h"
#include "core/shared_state.h"
#include "tests/support/sample_replies.h"
#include "tests/support/page_driver.h"
#include "tests/support/window_fixture.h"
#include "tests/support/test_env.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <memory>

using Step = std::function<void(MainWindow &)>;
// addColumn<Step> and QFETCH store the step in Qt's type-erased test table, which needs this
// declaration. The macro specialises a Qt template, so it has to stand at global scope, before the
// anonymous namespace.
Q_DECLARE_METATYPE(Step)

namespace {
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// Low byte first, whatever the host's byte order: 4321 is 0x10E1 and becomes e1 10 00 00.
QByteArray littleEndian32(uint32_t v)
{
    QByteArray b;
    for (int k = 0; k < 4; ++k)
        b.append(char(uint8_t(v >> (8 * k))));
    return b;
}

// Plain XTEA, written out here so the page is checked against an independent
// run: 64 cycles, block words big-endian.
QByteArray referenceXtea64(QByteArray block, const std::array<uint32_t, 4> &k)
{
    // The cast to uint8_t matters: a plain char of 0x80 or more could be sign-extended and set all
    // the higher bits of the word.
    const auto load = [&](int at) {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v = v << 8 | uint8_t(block[at + i]);
        return v;
    };
    uint32_t v0 = load(0), v1 = load(4), sum = 0;
    for (int i = 0; i < 64; ++i) {
        // The round constant is added between the two halves, so v0 is mixed with the old sum and
        // v1 with the new one. Each half also picks its key word from different bits of sum.
        // Swapping these lines gives another cipher. All sums wrap modulo 2^32, as XTEA requires.
        v0 += (((v1 << 4) ^ (v1 >> 5)) + v1) ^ (sum + k[sum & 3]);
        sum += 0x9E3779B9u;
        v1 += (((v0 << 4) ^ (v0 >> 5)) + v0) ^ (sum + k[(sum >> 11) & 3]);
    }
    // Writes the words back in the byte order load() read them: the shift runs 24, 16, 8, 0, so
    // the top byte comes first.
    for (int i = 0; i < 4; ++i) {
        block[i] = char(v0 >> (24 - 8 * i));
        block[4 + i] = char(v1 >> (24 - 8 * i));
    }
    return block;
}

QString shownText(QWidget *w)
{
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    if (auto *c = qobject_cast<QComboBox *>(w))
        return c->currentIndex() < 0 ? QStringLiteral("<none:%1>").arg(c->placeholderText()) : c->currentText();
    // Must come before the QAbstractButton case: a check box is also a QAbstractButton and would
    // otherwise lose its [x] or [ ] mark.
    if (auto *b = qobject_cast<QCheckBox *>(w))
        return b->text() + (b->isChecked() ? QStringLiteral(" [x]") : QStringLiteral(" [ ]"));
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        return b->text();
    if (auto *l = qobject_cast<QLabel *>(w))
        return l->text();
    if (auto *s = qobject_cast<QSlider *>(w))
        return QString::number(s->value());
    return {};
}
} // namespace

// Qt Test runs initTestCase() once, then init(), the test and cleanup() for each data row. Every
// row therefore gets a new window with its controls in the start state, while the pty pair stays
// open for the whole run. Bytes a test leaves unread in the cable can thus reach the next one, so
// tests take the frames they cause.
class TestConfigPage : public QObject {
    Q_OBJECT

    WindowFixture fixture_;
    // This reference and window_ are aliases into fixture_, which has to be declared above them
    // because members are initialised in declaration order. Resetting window_ destroys the
    // fixture's own window.
    QStringList &errors_ = fixture_.errors;
    PtyPair *cable_ = nullptr;
    std::unique_ptr<MainWindow> &window_ = fixture_.window;

    MainWindow &w() { return *window_; }

    // Returns void because QVERIFY expands to a plain return on failure. The link is checked here
    // since no frame can reach the far end unless the port is up.
    void openWindow()
    {
        fixture_.openWindow();
        QVERIFY(ShowPage(w(), "Rede"));
        QVERIFY(w().serial().isUp());
    }

    // Whatever the last action sent, the next frame to leave is this read:
    // so "nothing sent" is seen without waiting for a silence.
    void expectNothingSentBefore(int target)
    {
        // Callers pass a radio number that the action under test did not use. A stray frame would
        // come first in the stream and fill the eight bytes taken below, so the comparison would
        // fail on it.
        Choose(w(), "ID", target);
        Click(w(), "Button23");
        QCOMPARE(cable_->take(8).toHex(' '), FrameTo(target, hex("e2000000")).toHex(' '));
    }

    // Runs one full exchange: request, wait, reply, page filled. The request goes to radio 1
    // whatever address the reply carries, which lets callers feed answers from another radio.
    // Selecting 1 in ID also moves IDDest to 1.
    void readAndAnswer(const QByteArray &reply)
    {
        Choose(w(), "ID", 1);
        Click(w(), "Button23");
        QCOMPARE(cable_->take(8), hex("0100e20000001469"));
        auto *status = Control<QStatusBar>(w(), "Status");
        // The waiting text can only be checked here, after the request has left and before the
        // reply, because the end of the wait clears it.
        QCOMPARE(status->currentMessage(), QStringLiteral("Aguardando Resposta"));
        // Two pieces, well inside the 40 ms that delimit a reply.
        cable_->send(reply.left(10));
        // The split at byte 10 checks that the pieces are joined again. For the 12-byte reply this
        // second piece is only two bytes.
        cable_->send(reply.mid(10));
        // QTRY keeps the event loop turning while it polls, so the window can read the port and
        // notice the end of the reply.
        QTRY_VERIFY_WITH_TIMEOUT(!w().session().pending().waiting(), 5000);
        QCOMPARE(status->currentMessage(), QString());
    }

private slots:
    // The configuration is prepared before any window exists, and cable_ is set only once the pty
    // pair has started. If a check fails here, Qt Test runs none of the tests, so none of them
    // meets a null cable_.
    void initTestCase()
    {
        fixture_.useFreshConfig();
        QVERIFY2(fixture_.startRadio(), "socat pty pair");
        cable_ = &fixture_.radio();
    }

    void init()
    {
        // Cleared before the window opens, so a message raised during opening still counts against
        // the test.
        errors_.clear();
        openWindow();
    }

    void cleanup() { window_.reset(); }

    void controlsAtStart_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("visible");
        // The control's object name doubles as the row name, so a failure names the control at
        // fault.
        const auto row = [](const char *name, const QString &shown, bool visible) {
            QTest::newRow(name) << QString::fromLatin1(name) << shown << visible;
        };
        row("ID", "0", true);
        row("NET", "0", true);
        for (const char *n : {"ID0", "ID1", "ID2", "ID3"})
            row(n, "0", true);
        row("GravaIDUnica", "UNIQUE ID WRITE", false);
        row("bInfos", "INFOS", false);
        row("Button23", "LOCAL READ", true);
        row("Button25", "REMOTE READ", true);
        row("Button14", "WRITE CONFIG", true);
        row("Label6", "Protocolo", false);
        row("Protocolo", "<none:SURGARD com ACK>", false);
        row("Label33", "Velocidade", false);
        row("Velocidade", "19k (4gfsk)", false);
        row("SerialBaud", "<none:9600 bps>", true);
        row("TSenha", "0", true);
        row("Button66", "GRAVA SENHA", true);
        row("Button39", "SENHA VIA RF", true);
        row("VBAT", "VBAT [ ]", false);
        row("SUSPIRO", "SUSPIRO(E) [ ]", false);
        row("B36v", "36v (Mestre) [ ]", false);
        row("BCMD01", "CMD01 (M) [ ]", false);
        row("CB_Barramento", "BARRAMENTO [ ]", false);
        row("LGWS", "GW SYNC", true);
        row("tMM", "MESH Mask", true);
        row("Label12", QStringLiteral("Gravar  Flash"), false);
        // These are pure displays. The empty expected text also makes the test check that each
        // line edit among them is read-only and disabled.
        for (const char *n : {"xHW", "xSquelch", "xVersao", "xRevision", "xCanal", "xSS", "xDI", "xCliente", "BM",
                              "xNivelSync", "xTimeOutTX", "xFM", "xMMI", "xMMV", "xXtalTune", "FWL"})
            row(n, QString(), true);
    }

    void controlsAtStart()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        QFETCH(bool, visible);
        QWidget *c = w().findChild<QWidget *>(name);
        QVERIFY(c);
        QCOMPARE(shownText(c), shown);
        // isVisibleTo() asks whether the control would show if the window did, so the result rests
        // on the hidden flags of the control and its parents and not on the window being on
        // screen.
        QCOMPARE(c->isVisibleTo(&w()), visible);
        if (auto *display = qobject_cast<QLineEdit *>(c); display && shown.isEmpty())
            QVERIFY(display->isReadOnly() && !display->isEnabled());
    }

    void passwordHint()
    {
        QCOMPARE(Control(w(), "TSenha")->toolTip(), QStringLiteral("Senha de no mínimo 4 caracteres"));
    }

    // The table is built before init() opens the window for a row. The actions are therefore
    // stored as functions that receive the window later, and must not touch w() here.
    void framesAtTheFarEnd_data()
    {
        QTest::addColumn<Step>("act");
        QTest::addColumn<QByteArray>("expected");

        QTest::newRow("LOCAL READ radio 1") << Step([](MainWindow &w) {
            Choose(w, "ID", 1);
            Click(w, "Button23");
        }) << hex("0100e20000001469");
        QTest::newRow("REMOTE READ radio 7") << Step([](MainWindow &w) {
            Choose(w, "ID", 7);
            Click(w, "Button25");
        }) << FrameTo(7, hex("d4000000"));
        // An empty selection goes out as ff, here for Protocolo and SerialBaud. Velocidade already
        // stands at 19k, which is code 03.
        QTest::newRow("WRITE CONFIG at start") << Step([](MainWindow &w) { Click(w, "Button14"); })
                                               << FrameTo(0, hex("ca0000" "00000000" "ff" "00" "03" "ff" "00" "00"));
        QTest::newRow("WRITE CONFIG after a cleared read: nothing selected")
            << Step([](MainWindow &w) {
                   Click(w, "Button23");
                   // The read is not answered; its click alone has cleared the lists. Velocidade
                   // without a selection is sent as 00, where Protocolo gives ff. Both frames are
                   // expected back to back, 8 bytes and then 17.
                   Click(w, "Button14");
               })
            << FrameTo(0, hex("e2000000")) + FrameTo(0, hex("ca0000" "00000000" "ff" "00" "00" "ff" "00" "00"));
        QTest::newRow("WRITE CONFIG: unique ID clamped, bus, rate")
            << Step([](MainWindow &w) {
                   // 300 is cut to 255 when the field is left and goes out as ff; "003" is
                   // rewritten as 3. The ID bytes are therefore ff 01 02 03.
                   TypeAndLeave(w, "ID0", QStringLiteral("300"));
                   TypeAndLeave(w, "ID1", QStringLiteral("1"));
                   TypeAndLeave(w, "ID2", QStringLiteral("2"));
                   TypeAndLeave(w, "ID3", QStringLiteral("003"));
                   QCOMPARE(Control<QLineEdit>(w, "ID0")->text(), QStringLiteral("255"));
                   QCOMPARE(Control<QLineEdit>(w, "ID3")->text(), QStringLiteral("3"));
                   Control<QCheckBox>(w, "CB_Barramento")->setChecked(true);
                   Choose(w, "SerialBaud", 3);
                   Choose(w, "ID", 2);
                   Click(w, "Button14");
               })
            << FrameTo(2, hex("ca0000" "ff010203" "ff" "00" "03" "03" "00" "01"));
        QTest::newRow("UNIQUE ID WRITE goes to address 0") << Step([](MainWindow &w) {
            for (const auto &[name, value] : {std::pair{"ID0", "10"}, {"ID1", "20"}, {"ID2", "30"}, {"ID3", "40"}})
                TypeAndLeave(w, name, QLatin1String(value));
            // Radio 5 is selected only to show that this button ignores it: the frame still goes
            // to address 0. The values 10, 20, 30, 40 appear as 0a 14 1e 28.
            Choose(w, "ID", 5);
            Click(w, "GravaIDUnica");
        }) << FrameTo(0, hex("c900" "0a141e28"));
        QTest::newRow("UNIQUE ID WRITE with 16 bits Adresses") << Step([](MainWindow &w) {
            for (const auto &[name, value] : {std::pair{"ID0", "10"}, {"ID1", "20"}, {"ID2", "30"}, {"ID3", "40"}})
                TypeAndLeave(w, name, QLatin1String(value));
            // With ID16 checked one more zero byte follows the command, so the four ID bytes start
            // one place later than in the row above.
            Control<QCheckBox>(w, "ID16")->setChecked(true);
            Click(w, "GravaIDUnica");
        }) << FrameTo(0, hex("c90000" "0a141e28"));
        // 987654321 is 0x3ADE68B1, so the bytes on the wire are b1 68 de 3a.
        QTest::newRow("GRAVA SENHA nine digits") << Step([](MainWindow &w) {
            Choose(w, "ID", 3);
            TypeAndLeave(w, "TSenha", QStringLiteral("987654321"));
            Click(w, "Button66");
        }) << FrameTo(3, hex("cd04") + littleEndian32(987654321));
        QTest::newRow("GRAVA SENHA parses a field not yet left") << Step([](MainWindow &w) {
            // setText() changes the field without leaving it, so no commit has run. The click has
            // to parse the text itself, and it also writes the number back without its leading
            // zeros.
            Control<QLineEdit>(w, "TSenha")->setText(QStringLiteral("0004321"));
            Click(w, "Button66");
            QCOMPARE(Control<QLineEdit>(w, "TSenha")->text(), QStringLiteral("4321"));
        }) << FrameTo(0, hex("cd04") + littleEndian32(4321));

        // The expected block is computed from the same development key file the tests use. The
        // check must precede the dereference below, which needs a key to be present.
        const CipherKeys keys = CipherKeys::load(DevelopmentKeyFile());
        QVERIFY(keys.radioPasswordKey);
        // The password takes the first four bytes and zeros fill the block to XTEA's eight.
        // 123456789 is 0x075BCD15, stored as 15 cd 5b 07; the cipher then loads it big-endian as
        // 0x15CD5B07. The closing 7b00 of the frame is not enciphered.
        const QByteArray block = referenceXtea64(littleEndian32(123456789) + QByteArray(4, '\0'), *keys.radioPasswordKey);
        QTest::newRow("SENHA VIA RF enciphered block") << Step([](MainWindow &w) {
            Choose(w, "ID", 4);
            TypeAndLeave(w, "TSenha", QStringLiteral("123456789"));
            Click(w, "Button39");
        }) << FrameTo(4, hex("ce04") + block + hex("7b00"));
        // This button takes its address from IDDest. ID still stands at 0 here, so a frame built
        // from ID would differ.
        QTest::newRow("INFOS to the TEST page's target") << Step([](MainWindow &w) {
            Choose(w, "IDDest", 9);
            Click(w, "bInfos");
        }) << FrameTo(9, hex("cb000000"));
    }

    void framesAtTheFarEnd()
    {
        QFETCH(Step, act);
        QFETCH(QByteArray, expected);
        act(w());
        // Takes exactly as many bytes as expected and compares them as spaced hex, which makes a
        // failing frame readable in the log.
        QCOMPARE(cable_->take(int(expected.size())).toHex(' '), expected.toHex(' '));
        QCOMPARE(errors_, QStringList());
    }

    // Each row starts the option at the opposite of the value it should end with, so a button that
    // leaves the option alone fails the test.
    void optionsTouchedBySends_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("option");
        QTest::addColumn<bool>("before");
        QTest::addColumn<bool>("after");
        QTest::addColumn<int>("frameLength");
        QTest::newRow("INFOS prints the reply as text") << "bInfos" << int(DisplayOptions::NumbersNotText) << true << false << 8;
        QTest::newRow("LOCAL READ prints numbers") << "Button23" << int(DisplayOptions::NumbersNotText) << false << true << 8;
        QTest::newRow("GRAVA SENHA shows the header") << "Button66" << int(DisplayOptions::ColumnHeaders) << false << true << 10;
        QTest::newRow("SENHA VIA RF shows the header") << "Button39" << int(DisplayOptions::ColumnHeaders) << false << true << 16;
    }

    void optionsTouchedBySends()
    {
        QFETCH(QString, button);
        QFETCH(int, option);
        QFETCH(bool, before);
        QFETCH(bool, after);
        QFETCH(int, frameLength);
        w().state().options().set(DisplayOptions::Option(option), before);
        Click(w(), button.toLatin1().constData());
        // Taking the frame proves that the send happened and empties the cable for the next row.
        // The lengths are the payload plus four: two address bytes in front and two closing bytes.
        QCOMPARE(cable_->take(frameLength).size(), frameLength);
        QCOMPARE(w().state().options().isOn(DisplayOptions::Option(option)), after);
    }

    void replyFillsThePage_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QStringList>("expected"); // "name=shown text"

        // Rows patch single bytes of this reply by offset, so whatever a row does not patch keeps
        // the values listed in the first row.
        const QByteArray base = SampleConfigReply();
        QTest::newRow("radio 1, SENVIX-v6, ON/19k, trim -100")
            << base
            << QStringList{"ID=1", "NET=5", "ID0=10", "ID1=11", "ID2=12", "ID3=13", "xHW=13-SENVIX-v6",
                           "tMM=GW geral", "xMMI=34", "xMMV=12", "xSquelch=2", "Protocolo=ZENTRAVIS com ACK",
                           "xRevision=7", "xCanal=40", "xSS=ON/19k", "Velocidade=19k (4gfsk)", "VBAT=VBAT [x]",
                           "SUSPIRO=SUSPIRO(E) [ ]", "B36v=36v (Mestre) [x]", "BCMD01=CMD01 (M) [ ]",
                           "xCliente=9", "xDI=131", "xVersao=61", "BM=1", "FWL=4", "xNivelSync=3", "xFM=9600",
                           "SerialBaud=9600 bps", "xTimeOutTX=4660", "LGWS=Gateway", "xXtalTune=-164",
                           "XtalTune=-157", "IDDest=1"};
        QTest::newRow("unlisted hardware shows the bare code")
            << WithBytes(base, {{9, 9}}) << QStringList{"xHW=9", "xMMI=34", "xMMV=12"};
        // The same two mask bytes, 0x12 and 0x34, are shown in two ways. Below hardware 18 they
        // appear separately as hex, 12 and 34; from 18 on they form one decimal number, 0x1234 =
        // 4660, and xMMV stays empty.
        QTest::newRow("hardware 18 and above: one decimal mask")
            << WithBytes(base, {{9, 18}}) << QStringList{"xHW=18-QSLOT 915M", "xMMI=4660", "xMMV="};
        QTest::newRow("address 0 at 9600: periodic test time")
            << WithBytes(base, {{0, 0}}) << QStringList{"ID=0", "xFM=9600", "SerialBaud=9600 bps", "xTimeOutTX=300",
                                                        "LGWS=Teste Per", "xDI=131"};
        // Byte 16 has two effects: it selects 115200, and it counts as the high byte of xDI, so
        // 131 becomes 131 + 256 = 387.
        QTest::newRow("address 0 at 115200: box and text agree")
            << WithBytes(base, {{0, 0}, {16, 1}})
            << QStringList{"xFM=115200", "SerialBaud=115200 bps", "xTimeOutTX= ", "LGWS=GW SYNC", "xDI=387"};
        // The top bit of byte 15 is the ON/OFF part and the low bits are the speed code, so 0x00
        // reads as OFF with code 0.
        QTest::newRow("SS off at 72k") << WithBytes(base, {{15, 0x00}})
                                       << QStringList{"xSS=OFF/72k", "Velocidade=72k (4gfsk)"};
        // Code 5 has no name in the xSS text, which ends after the slash, yet the Velocidade list
        // does have an entry at that position.
        QTest::newRow("speed code beyond the table") << WithBytes(base, {{15, 0x05}})
                                                     << QStringList{"xSS=OFF/", "Velocidade=50k (2gfsk)"};
        QTest::newRow("protocol 4 selects nothing")
            << WithBytes(base, {{10, 4}}) << QStringList{"xSquelch=4", "Protocolo=<none:SURGARD com ACK>"};
        // Byte 3 serves two readers: its low four bits set the four boxes, and it is also the low
        // byte of NET, hence 15.
        QTest::newRow("all option bits") << WithBytes(base, {{3, 0x0F}})
                                         << QStringList{"VBAT=VBAT [x]", "SUSPIRO=SUSPIRO(E) [x]",
                                                        "B36v=36v (Mestre) [x]", "BCMD01=CMD01 (M) [x]", "NET=15"};
        // Addresses are low byte first, so 00 08 is 2048, the first value past the limit. NET
        // becomes 0x0805 = 2053 and loses its selection too. IDDest keeps the 1 chosen when the
        // request was sent.
        QTest::newRow("address above 2047 leaves ID without selection")
            << WithBytes(base, {{0, 0x00}, {1, 0x08}, {4, 0x08}})
            << QStringList{"ID=<none:>", "NET=<none:>", "xFM=9600", "LGWS=Gateway", "IDDest=1"};
        // 0x7F is 127, the highest value of a signed byte. The display and the slider show it on
        // different scales, 209 and 200.
        QTest::newRow("largest positive trim") << WithBytes(base, {{25, 0x7F}})
                                               << QStringList{"xXtalTune=209", "XtalTune=200"};
        // Fields past the end of the reply keep the cleared state the request left them in; tMM
        // was never set, so it still has its start text.
        QTest::newRow("a 12-byte reply fills only what it carries")
            << base.left(12)
            << QStringList{"ID=1", "NET=5", "ID3=13", "xHW=13-SENVIX-v6", "xSquelch=2", "xRevision=7", "xCanal=",
                           "xSS= ", "Velocidade=<none:>", "xXtalTune=", "xMMI=", "tMM=MESH Mask", "xTimeOutTX= ",
                           "XtalTune=0"};
    }

    void replyFillsThePage()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QStringList, expected);
        readAndAnswer(reply);
        for (const QString &e : expected) {
            // Splits at the first equals sign. The name is put back in the comparison below so
            // that a mismatch shows which control it concerns.
            const QString name = e.section(QLatin1Char('='), 0, 0);
            QWidget *c = w().findChild<QWidget *>(name);
            QVERIFY2(c, qPrintable(name));
            QCOMPARE(name + QLatin1Char('=') + shownText(c), e);
        }
        QCOMPARE(errors_, QStringList());
    }

    void writeAfterReadSendsBackWhatWasRead()
    {
        // Speed byte 0x81: code 1 ("50k"); hidden lists and boxes hold it.
        readAndAnswer(WithBytes(SampleConfigReply(), {{15, 0x81}}));
        Click(w(), "Button14");
        // Fields in order: command ca, NET 0500, unique ID 10 to 13 as 0a0b0c0d, protocol 02, a
        // zero byte, speed 01, serial rate 00, option bits 05 (two of the four boxes checked), bus
        // 00. The address is 1, taken from the reply.
        const QByteArray expected = FrameTo(1, hex("ca" "05" "00" "0a0b0c0d" "02" "00" "01" "00" "05" "00"));
        QCOMPARE(cable_->take(int(expected.size())).toHex(' '), expected.toHex(' '));
    }

    void readClearsDisplayAndUnrelatedReplyEndsWait()
    {
        readAndAnswer(SampleConfigReply());
        Click(w(), "Button23");
        QCOMPARE(cable_->take(8), hex("0100e20000001469"));
        QVERIFY(w().session().pending().waiting());
        // The list mixes what the request clears with what it must leave alone: ID, SerialBaud,
        // LGWS and tMM keep the values of the first reply.
        const QStringList cleared{"NET=<none:>", "Protocolo=<none:SURGARD com ACK>", "Velocidade=<none:>", "ID0=0",
                                  "ID3=0", "xHW=", "xSS= ", "xNivelSync= ", "xTimeOutTX= ", "xMMI=", "xXtalTune=",
                                  "FWL=", "VBAT=VBAT [ ]", "B36v=36v (Mestre) [ ]", "ID=1",
                                  "SerialBaud=9600 bps", "LGWS=Gateway", "tMM=GW geral"};
        // Run twice, once after the new request and once after the foreign reply, to show that the
        // second event changed nothing on the page.
        const auto checkCleared = [&] {
            for (const QString &e : cleared) {
                const QString name = e.section(QLatin1Char('='), 0, 0);
                QCOMPARE(name + QLatin1Char('=') + shownText(w().findChild<QWidget *>(name)), e);
            }
        };
        checkCleared();
        // An RSSI reply ends the wait but fills nothing.
        cable_->send(hex("0100d5" "0102030405" "aabb"));
        QTRY_VERIFY_WITH_TIMEOUT(!w().session().pending().waiting(), 5000);
        QCOMPARE(Control<QStatusBar>(w(), "Status")->currentMessage(), QString());
        checkCleared();
        // The clearing did not forget the unique ID that was read.
        Click(w(), "GravaIDUnica");
        // ID0 and ID3 display 0 at this point, but the button sends the stored bytes 0a 0b 0c 0d
        // and not the displayed text.
        const QByteArray expected = FrameTo(0, hex("c900" "0a0b0c0d"));
        QCOMPARE(cable_->take(int(expected.size())).toHex(' '), expected.toHex(' '));
    }

    void targetPropagation()
    {
        auto *id = Control<QComboBox>(w(), "ID");
        auto *idDest = Control<QComboBox>(w(), "IDDest");
        // The two lists start apart, IDDest at 1 and ID at 0, so their later agreement can only
        // come from propagation.
        QCOMPARE(idDest->currentIndex(), 1);
        // The user picks radio 12 with the keyboard.
        id->setFocus();
        QTRY_VERIFY(id->hasFocus());
        // Real key presses take the path of a user's choice. Twelve steps down from entry 0 reach
        // entry 12.
        for (int k = 0; k < 12; ++k)
            QTest::keyClick(id, Qt::Key_Down);
        QCOMPARE(id->currentIndex(), 12);
        QCOMPARE(idDest->currentIndex(), 12);
        QCOMPARE(w().state().targets().targetId(), 12);

        // A reply from radio 5 moves `ID` only.
        readAndAnswer(WithBytes(SampleConfigReply(), {{0, 5}}));
        QCOMPARE(id->currentIndex(), 5);
        // The 1 comes from readAndAnswer(), which chose radio 1 before sending. The reply then
        // moved ID and the shared target to 5 without passing it on to IDDest.
        QCOMPARE(idDest->currentIndex(), 1);
        QCOMPARE(w().state().targets().targetId(), 5);

        // The remote read makes radio 5 the test target too.
        Click(w(), "Button25");
        QCOMPARE(cable_->take(8), FrameTo(5, hex("d4000000")));
        QCOMPARE(idDest->currentIndex(), 5);

        // The alarm-panel bridge's list re-propagates `ID`, not its own value.
        Choose(w(), "IDDest", 30);
        // 30, 33 and 5 are all different, so the check below tells which list the new IDDest value
        // came from.
        Choose(w(), "PID", 33);
        QCOMPARE(idDest->currentIndex(), 5);
    }

    // A filled last column is the frame the button must still send, built from the last good
    // value: 77 is 4d in the third byte. An empty column means the button must refuse and send
    // nothing.
    void badNumbersAreRefused_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("good");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QByteArray>("afterwards");
        QTest::newRow("unique ID byte") << "ID2" << "77" << "GravaIDUnica" << FrameTo(0, hex("c900" "00004d00"));
        QTest::newRow("unique ID byte emptied") << "ID0" << "5" << "GravaIDUnica" << FrameTo(0, hex("c900" "05000000"));
        QTest::newRow("password") << "TSenha" << "1234" << "Button66" << QByteArray();
        QTest::newRow("password via RF") << "TSenha" << "1234" << "Button39" << QByteArray();
    }

    void badNumbersAreRefused()
    {
        QFETCH(QString, field);
        QFETCH(QString, good);
        QFETCH(QString, button);
        QFETCH(QByteArray, afterwards);
        const QByteArray name = field.toLatin1();
        TypeAndLeave(w(), name.constData(), good);
        // The password buttons switch this option on when they send, so starting from off reveals
        // a refused send that got part of the way.
        w().state().options().set(DisplayOptions::ColumnHeaders, false);
        const QString bad = field == QStringLiteral("ID0") ? QString() : QStringLiteral("abc");
        TypeAndLeave(w(), name.constData(), bad);
        QCOMPARE(errors_, QStringList{QStringLiteral("'%1' is not a valid integer value").arg(bad)});
        QCOMPARE(Control<QLineEdit>(w(), name.constData())->text(), bad);
        // Drops the message from leaving the field, so the count below covers only what the click
        // raises.
        errors_.clear();
        Click(w(), button.toLatin1().constData());
        if (afterwards.isEmpty()) {
            // The send re-reads the field: refused again, nothing half-done.
            QCOMPARE(errors_.size(), 1);
            QVERIFY(!w().state().options().isOn(DisplayOptions::ColumnHeaders));
        } else {
            // The committed value stays what it was.
            QCOMPARE(errors_, QStringList());
            QCOMPARE(cable_->take(int(afterwards.size())).toHex(' '), afterwards.toHex(' '));
        }
        expectNothingSentBefore(6);
    }

    void passwordViaRfWithoutKeySendsNothing()
    {
        // The old window is closed before the configuration changes, so that the new one starts up
        // without the key.
        window_.reset();
        UseFreshConfigDir(false);
        openWindow();
        TypeAndLeave(w(), "TSenha", QStringLiteral("123456"));
        Click(w(), "Button39");
        auto *tx = Control<QPlainTextEdit>(w(), "Tx");
        // The missing key is reported as a line in the Tx pane and not through the error list,
        // which must stay empty.
        QVERIFY2(tx->toPlainText().contains(
                     QStringLiteral("RadioPasswordKey ausente no arquivo de chaves: senha não enviada")),
                 qPrintable(tx->toPlainText()));
        QCOMPARE(errors_, QStringList());
        expectNothingSentBefore(2);
        window_.reset();
        // Puts the key back for later tests, after the window that ran without it has gone. The
        // next init() opens a window on this configuration.
        UseFreshConfigDir(true);
    }
};

// Supplies main() with an application object, which widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestConfigPage)
#include "test_config_page.moc"
