// The TEST page driven through the real window: the 35 test commands and the
// one-shot commands at the far end of a pty pair, repetition on the timer and
// after replies.

#include "app/main_window.h"
#include "core/handler_error.h"
#include "core/pending_reply.h"
#include "session/radio_session.h"
#include "core/shared_state.h"
#include "link/radio_link.h"
#include "protocol/command_frame.h"
#include "link/frame_sender.h"
#include "link/serial_link.h"
#include "link/tcp_link.h"
#include "tests/support/page_driver.h"
#include "tests/support/sample_replies.h"
#include "tests/support/window_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSerialPort>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

using Step = std::function<void(MainWindow &)>;
// Lets a Step be stored in a test data column; it must stand at global scope, ahead of the first
// addColumn<Step>.
Q_DECLARE_METATYPE(Step)

namespace {
// fromHex skips what is not a hex digit, and neighbouring literals join, so callers may split the
// text to show its parts.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// Gives n bytes counting up from `from`, each cut to eight bits: counting(0, 10) is 00 to 09, and
// 255 is followed by 0.
QByteArray counting(int from, int n)
{
    QByteArray b;
    for (int k = 0; k < n; ++k)
        b.append(char(uint8_t(from + k)));
    return b;
}

// The generator test frame for radio 1 with sequence `seq`, written out.
QByteArray generatorFrame(uint8_t seq)
{
    // 17 bytes of header, with the sequence as the third, then seven bytes and their two-byte CRC:
    // 26 in all. The header is not passed to WithCrc, so the sequence does not change the CRC.
    QByteArray f = hex("1a3c") + QByteArray(1, char(seq)) + hex("00ff" "0000000000000000" "0100" "0040");
    return f + WithCrc(hex("0100e1555555" "03"));
}

// The echo of a sent frame ends in a ">" line, so counting that character in Rx counts the frames
// sent.
int echoLines(MainWindow &w)
{
    return int(Control<QPlainTextEdit>(w, "Rx")->toPlainText().count(QLatin1Char('>')));
}
} // namespace

// The pty pair lasts for the whole run, while init and cleanup give every row a new window with
// its controls at their start values. A test works the controls by name, then takes the bytes from
// the far end and compares them with a frame written out by hand. Where nothing should be sent,
// expectNothingSentBefore sends a known frame and checks that it comes first.
class TestTestPage : public QObject {
    Q_OBJECT

    WindowFixture fixture_;
    // A reference into the fixture, as is window_ below, so both must be declared after fixture_.
    QStringList &errors_ = fixture_.errors;
    // Null until initTestCase has started the radio end.
    PtyPair *cable_ = nullptr;
    std::unique_ptr<MainWindow> &window_ = fixture_.window;

    // Valid from init to cleanup; outside them there is no window to refer to.
    MainWindow &w() { return *window_; }

    void selectItem(int item) { Choose(w(), "Comando", item); }

    // Takes bytes off the cable, so the next call goes on where this one stopped.
    QByteArray receive(int n, int timeoutMs = 5000) { return cable_->take(n, timeoutMs); }

    // The next frame to leave is this PING to radio 2, so whatever the last
    // action was, it sent nothing.
    void expectNothingSentBefore()
    {
        // The tests that call this send to radio 1 or not at all, so a leftover frame of theirs
        // cannot be mistaken for this one; it would fill the eight bytes read first. The call
        // changes IDDest and Comando, so it belongs at the end of a test.
        Choose(w(), "IDDest", 2);
        selectItem(0);
        Click(w(), "EnviaComando");
        QCOMPARE(receive(8).toHex(' '), FrameTo(2, hex("d4000000")).toHex(' '));
    }

private slots:
    void initTestCase()
    {
        fixture_.useFreshConfig();
        // A failure here stops the whole class, since Qt Test then runs none of the test
        // functions.
        QVERIFY2(fixture_.startRadio(), "socat pty pair");
        cable_ = &fixture_.radio();
    }

    void init()
    {
        // The list outlives the window, and errors kept from an earlier row would fail this one.
        errors_.clear();
        fixture_.openWindow();
        QVERIFY(ShowPage(w(), "Comandos"));
        QVERIFY(w().serial().isUp());
    }

    // Resets the fixture's own pointer, as window_ refers to it.
    void cleanup() { window_.reset(); }

    void controlsAtStart_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("visible");
        // The control's name doubles as the row's name, so a failure tells which control differs.
        const auto row = [](const char *name, const QString &shown, bool visible) {
            QTest::newRow(name) << QString::fromLatin1(name) << shown << visible;
        };
        row("Comando", QStringLiteral("RSSI"), true);
        row("EnviaComando", "SEND", true);
        row("IDDest", "1", true);
        row("VIA", "VIA [ ]", true);
        row("IDVIA", "<none:IDVIA>", true);
        row("Repete", "Repete [ ]", true);
        row("TRepete", "<none:1s>", true);
        row("TNumBytes", "0", true);
        row("LED1", "LED1 [ ]", true);
        row("Button4", "LED", true);
        row("bfm", "MESH Factor/Mask", false);
        row("FM", "3", false);
        row("MMI", "000", false);
        row("MMV", "000", false);
        row("Atenuador", "Atten [x]", false);
        row("NUMPROD", "", false);
        row("BitBtn2", "WR NUM PROD", false);
        row("BitBtn3", "RD NUM PROD", false);
        row("evn", "0", false);
        row("zona", "0", false);
        row("zseq", "Sequencial [ ]", false);
        row("Button31", "GERA EVENTO", false);
    }

    void controlsAtStart()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        QFETCH(bool, visible);
        QWidget *c = w().findChild<QWidget *>(name);
        QVERIFY(c);
        QString text;
        if (auto *e = qobject_cast<QLineEdit *>(c))
            text = e->text();
        else if (auto *l = qobject_cast<QComboBox *>(c))
            text = l->currentIndex() < 0 ? QStringLiteral("<none:%1>").arg(l->placeholderText()) : l->currentText();
        else if (auto *b = qobject_cast<QCheckBox *>(c))
            text = b->text() + (b->isChecked() ? QStringLiteral(" [x]") : QStringLiteral(" [ ]"));
        else if (auto *b = qobject_cast<QAbstractButton *>(c))
            text = b->text();
        QCOMPARE(text, shown);
        // isVisibleTo asks whether the control would show if the window did, so the answer does
        // not hang on the window being on screen.
        QCOMPARE(c->isVisibleTo(&w()), visible);
    }

    // The other tests pick commands by position, so a few items are pinned to theirs. The timer
    // must be idle, at 2000 ms, before an interval is chosen.
    void listItemsAndTimer()
    {
        auto *comando = Control<QComboBox>(w(), "Comando");
        QCOMPARE(comando->itemText(3), QStringLiteral("RUÍDO"));
        QCOMPARE(comando->itemText(9), QStringLiteral("Teste Gerador (PRODUÇÃO)"));
        QCOMPARE(comando->itemText(19), QStringLiteral("DESLIGA SS   [136-2]"));
        QCOMPARE(comando->itemText(34), QStringLiteral("RÁDIO_BARRAMENTO"));
        auto *timer = w().findChild<QTimer *>(QStringLiteral("Timer1"));
        QVERIFY(timer);
        QVERIFY(!timer->isActive());
        QCOMPARE(timer->interval(), 2000);
    }

    // Item 9 has no row: its frame has another layout, tested in generatorFrameSequenceAndEcho. An
    // empty request means that nothing may be sent.
    void testCommands_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("count"); // typed into TNumBytes; empty: left alone (N = 10)
        QTest::addColumn<QByteArray>("request");

        const auto row = [](const char *name, int item, const char *count, const QByteArray &request) {
            QTest::newRow(name) << item << QString::fromLatin1(count) << request;
        };
        row("PING", 0, "", hex("d4000000"));
        row("RSSI", 1, "", hex("d5000000"));
        row("RETRY+RSSI", 2, "", hex("d70102") + QByteArray(10, '\0'));
        row("RUIDO", 3, "", hex("d8000000"));
        row("RUIDO LOCAL", 4, "", hex("e0000000"));
        row("RSSI REMOTO", 5, "", hex("e1000000"));
        row("ESPECTRO", 6, "", hex("e8000000"));
        row("TRACEROUTE", 7, "", hex("d2000000"));
        row("N-BYTES ECHO 160, N at start (10)", 8, "", hex("a0") + counting(0, 10));
        row("N-BYTES ECHO 160, N = 0", 8, "0", hex("a0"));
        // The filler is one byte wide, so 300 bytes run from 00 to ff and then from 00 to 2b.
        row("N-BYTES ECHO 160, N = 300 wraps", 8, "300", hex("a0") + counting(0, 256) + counting(0, 44));
        // The field cuts 999 to 500, which is 256 + 244 bytes.
        row("N-BYTES ECHO 160, N = 999 kept at 500", 8, "999", hex("a0") + counting(0, 256) + counting(0, 244));
        row("Temperatura", 10, "", hex("e7000000"));
        row("Tab_Rep", 11, "", hex("e3000000"));
        row("Limpa Tabela Repeticao", 12, "", hex("be000000"));
        row("PIMA", 13, "", hex("fd070000"));
        // This item sends the counted bytes alone, starting at 1, where item 8 puts a0 in front
        // and starts at 0.
        row("ALARME N-BYTES, N = 3", 14, "3", hex("010203"));
        row("ALARME N-BYTES, N = 0 sends nothing", 14, "0", QByteArray());
        row("ANALISE-SINCRONISMO", 15, "", hex("c3010101"));
        row("HISTOGRAMA", 16, "", hex("c4010101"));
        row("PULSA RLY", 17, "", hex("ee806400"));
        row("N-BYTES CMD 50", 18, "4", hex("32" "00010203"));
        row("DESLIGA SS", 19, "", hex("88020000"));
        row("LIGA SS", 20, "", hex("88030000"));
        row("RESET", 21, "", hex("88040000"));
        row("PERDE SYNC", 22, "", hex("88050000"));
        row("LIGA PTO-PTO", 23, "", hex("88060000"));
        row("DES PTO-PTO", 24, "", hex("88070000"));
        row("XTAL CPU", 25, "", hex("d1080000"));
        row("INTELBRAS-228", 26, "", hex("e40106e88787870501" "92"));
        row("Tab Gateway", 27, "", hex("e30f2700"));
        row("LIGA REP TLI", 28, "", hex("880a0000"));
        row("DES REP TLI", 29, "", hex("880b0000"));
        row("50 CANAIS", 30, "", hex("880c0000"));
        row("35 CANAIS", 31, "", hex("880d0000"));
        row("EVENTO_SENSOR", 32, "2", hex("0a" "0001"));
        row("10 RSSI", 33, "", hex("a1010000"));
        row("RADIO_BARRAMENTO sends nothing", 34, "", QByteArray());
        row("no selection sends nothing", -1, "", QByteArray());
    }

    void testCommands()
    {
        QFETCH(int, item);
        QFETCH(QString, count);
        QFETCH(QByteArray, request);
        if (!count.isEmpty())
            TypeAndLeave(w(), "TNumBytes", count);
        selectItem(item);
        Click(w(), "EnviaComando");
        // Checked before the cable is read, so a refused command shows its message and not just
        // missing bytes.
        QCOMPARE(errors_, QStringList());
        if (request.isEmpty()) {
            expectNothingSentBefore();
            return;
        }
        // Radio 1 because IDDest starts there.
        const QByteArray expected = FrameTo(1, request);
        QCOMPARE(receive(int(expected.size())).toHex(' '), expected.toHex(' '));
    }

    // The limit of 500 must show in the field as well as in the bytes sent, which testCommands
    // covers.
    void countShownAsStored()
    {
        TypeAndLeave(w(), "TNumBytes", QStringLiteral("999"));
        QCOMPARE(Control<QLineEdit>(w(), "TNumBytes")->text(), QStringLiteral("500"));
    }

    void spectrumRequestHoldsFragments()
    {
        // False in a new window, so the true below can only come from this request.
        QVERIFY(!w().session().pending().spectrumExpected());
        selectItem(6);
        Click(w(), "EnviaComando");
        QCOMPARE(receive(8), FrameTo(1, hex("e8000000")));
        QVERIFY(w().session().pending().spectrumExpected());
    }

    void generatorFrameSequenceAndEcho()
    {
        selectItem(9);
        auto *rx = Control<QPlainTextEdit>(w(), "Rx");
        auto *tx = Control<QPlainTextEdit>(w(), "Tx");
        // Tx may already hold text, so only its growth and its last line are checked.
        const QString txBefore = tx->toPlainText();
        Click(w(), "EnviaComando");
        QCOMPARE(receive(26).toHex(' '), generatorFrame(0).toHex(' '));
        // Hexadecimal whatever `Decimal` says, then a ">" line in both panes.
        QVERIFY(w().state().options().isOn(DisplayOptions::DecimalNumbers));
        QCOMPARE(rx->toPlainText(), QString::fromLatin1(generatorFrame(0).toHex(' ').toUpper()) + QStringLiteral(" \n>"));
        QVERIFY(tx->toPlainText().size() > txBefore.size());
        QCOMPARE(tx->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts).last(), QStringLiteral(">"));

        Click(w(), "EnviaComando");
        QCOMPARE(receive(26).toHex(' '), generatorFrame(1).toHex(' '));
        // Clicks 2 to 255 leave 254 frames on the cable, 6604 bytes. They are read in one go and
        // only the last is compared.
        for (int k = 2; k < 256; ++k)
            Click(w(), "EnviaComando");
        QCOMPARE(receive(26 * 254).right(26).toHex(' '), generatorFrame(255).toHex(' '));
        // The sequence is one byte, so the frame after 255 carries 0 again.
        Click(w(), "EnviaComando");
        QCOMPARE(receive(26).toHex(' '), generatorFrame(0).toHex(' '));
    }

    void oneShotCommands_data()
    {
        QTest::addColumn<Step>("act");
        QTest::addColumn<QByteArray>("expected");
        // ID and IDDest are set apart to show which one Button4 uses: the frame goes to 7. LED1
        // and LED3 are bits 0 and 2, hence 05.
        QTest::newRow("LED to the CONFIG target") << Step([](MainWindow &w) {
            Choose(w, "ID", 7);
            Choose(w, "IDDest", 3);
            Control<QCheckBox>(w, "LED1")->setChecked(true);
            Control<QCheckBox>(w, "LED3")->setChecked(true);
            Click(w, "Button4");
        }) << FrameTo(7, hex("83050000"));
        // Only the low byte of MMI travels: 0x1A5 is sent as a5. The last byte is 01 because
        // Atenuador is ticked at the start.
        QTest::newRow("mesh factor and mask to IDDest") << Step([](MainWindow &w) {
            Choose(w, "IDDest", 4);
            Choose(w, "FM", 9);
            Choose(w, "MMI", 0x1A5);
            Choose(w, "MMV", 2);
            Click(w, "bfm");
        }) << FrameTo(4, hex("e5" "09" "a5" "02" "01"));
        // FM is left at its start value 3, and the cleared box makes the last byte 00.
        QTest::newRow("mesh without attenuator") << Step([](MainWindow &w) {
            Control<QCheckBox>(w, "Atenuador")->setChecked(false);
            Click(w, "bfm");
        }) << FrameTo(1, hex("e5" "03" "00" "00" "00"));
        // 65535 is the most that two bytes hold, and the field must show the value that is sent.
        QTest::newRow("production number 99999 kept at 65535") << Step([](MainWindow &w) {
            Choose(w, "ID", 2);
            TypeAndLeave(w, "NUMPROD", QStringLiteral("99999"));
            QCOMPARE(Control<QLineEdit>(w, "NUMPROD")->text(), QStringLiteral("65535"));
            Click(w, "BitBtn2");
        }) << FrameTo(2, hex("8201ffff"));
        // 4660 is 0x1234, so a swapped byte order would show as 34 12.
        QTest::newRow("production number high byte first") << Step([](MainWindow &w) {
            TypeAndLeave(w, "NUMPROD", QStringLiteral("4660"));
            Click(w, "BitBtn2");
        }) << FrameTo(0, hex("82011234"));
        QTest::newRow("production number read") << Step([](MainWindow &w) { Click(w, "BitBtn3"); })
                                                << FrameTo(0, hex("82000000"));
        // Event and zone go low byte first: 1234 is 0x04D2, sent as d2 04. Each click sends the
        // zone shown and then adds one, so 998, 999 and 1000 go out and 1001 is left. Sending also
        // turns DecimalNumbers off.
        QTest::newRow("event, zone counting on") << Step([](MainWindow &w) {
            TypeAndLeave(w, "evn", QStringLiteral("1234"));
            TypeAndLeave(w, "zona", QStringLiteral("998"));
            Control<QCheckBox>(w, "zseq")->setChecked(true);
            Click(w, "Button31");
            Click(w, "Button31");
            Click(w, "Button31");
            QCOMPARE(Control<QLineEdit>(w, "zona")->text(), QStringLiteral("1001"));
            QVERIFY(!w.state().options().isOn(DisplayOptions::DecimalNumbers));
        }) << FrameTo(0, hex("91d204e603")) + FrameTo(0, hex("91d204e703")) + FrameTo(0, hex("91d204e803"));
        // Both fields stop at 9999 (0x270F, sent as 0f 27), and zone counting does not go past it.
        QTest::newRow("event zone stays at 9999") << Step([](MainWindow &w) {
            TypeAndLeave(w, "evn", QStringLiteral("99999"));
            TypeAndLeave(w, "zona", QStringLiteral("9999"));
            Control<QCheckBox>(w, "zseq")->setChecked(true);
            Click(w, "Button31");
            QCOMPARE(Control<QLineEdit>(w, "zona")->text(), QStringLiteral("9999"));
            QCOMPARE(Control<QLineEdit>(w, "evn")->text(), QStringLiteral("9999"));
        }) << FrameTo(0, hex("910f270f27"));
        // The three bytes 05 00 ef for the relay precede the normal PING to radio 1, and the CRC
        // is taken over both together.
        QTest::newRow("relay prefix from VIA") << Step([](MainWindow &w) {
            Control<QCheckBox>(w, "VIA")->setChecked(true);
            Choose(w, "IDVIA", 5);
            selectItem0(w);
        }) << WithCrc(hex("0500ef0100d4000000"));
    }

    void oneShotCommands()
    {
        QFETCH(Step, act);
        QFETCH(QByteArray, expected);
        // A QCOMPARE that fails inside the step leaves only the lambda, but the failure is still
        // recorded for this row.
        act(w());
        QCOMPARE(errors_, QStringList());
        QCOMPARE(receive(int(expected.size())).toHex(' '), expected.toHex(' '));
    }

    // `expected` is built from the `good` value, as a refused entry must leave the stored number
    // alone. For NUMPROD, 258 is 0x0102, so the frame ends in 01 02.
    void badNumbersAreRefused_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("good");
        QTest::addColumn<Step>("send");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("TNumBytes") << "TNumBytes" << "2" << Step([](MainWindow &w) {
            Choose(w, "Comando", 8);
            Click(w, "EnviaComando");
        }) << FrameTo(1, hex("a00001"));
        QTest::newRow("NUMPROD") << "NUMPROD" << "258" << Step([](MainWindow &w) { Click(w, "BitBtn2"); })
                                 << FrameTo(0, hex("82010102"));
        QTest::newRow("evn") << "evn" << "5" << Step([](MainWindow &w) { Click(w, "Button31"); })
                             << FrameTo(0, hex("9105000000"));
        QTest::newRow("zona") << "zona" << "6" << Step([](MainWindow &w) { Click(w, "Button31"); })
                              << FrameTo(0, hex("9100000600"));
    }

    void badNumbersAreRefused()
    {
        QFETCH(QString, field);
        QFETCH(QString, good);
        QFETCH(Step, send);
        QFETCH(QByteArray, expected);
        const QByteArray name = field.toLatin1();
        // The good value is stored first. "abc" then stays visible in the field, while the send
        // must still use the number from before.
        TypeAndLeave(w(), name.constData(), good);
        TypeAndLeave(w(), name.constData(), QStringLiteral("abc"));
        QCOMPARE(errors_, QStringList{QStringLiteral("'abc' is not a valid integer value")});
        QCOMPARE(Control<QLineEdit>(w(), name.constData())->text(), QStringLiteral("abc"));
        send(w());
        QCOMPARE(receive(int(expected.size())).toHex(' '), expected.toHex(' '));
    }

    void repetitionOnTheTimer()
    {
        auto *timer = w().findChild<QTimer *>(QStringLiteral("Timer1"));
        selectItem(0);
        Control<QCheckBox>(w(), "Repete")->setChecked(true);
        QElapsedTimer clock;
        // Started before the interval is chosen, since that choice sets the timer going.
        clock.start();
        Choose(w(), "TRepete", 0);
        QCOMPARE(timer->interval(), 100);
        const QByteArray ping = FrameTo(1, hex("d4000000"));
        QCOMPARE(receive(8 * 10, 10000), ping.repeated(10));
        // Ten frames at 100 ms: about a second; wide margins for a busy machine.
        QVERIFY2(clock.elapsed() >= 800 && clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));

        // Unticking does not stop the timer at once: one more tick sends a frame, finds Repete
        // cleared and stops. This is why one further echo is expected.
        Control<QCheckBox>(w(), "Repete")->setChecked(false);
        const int echoedAtUntick = echoLines(w());
        QTRY_VERIFY_WITH_TIMEOUT(!timer->isActive(), 5000);
        QCOMPARE(echoLines(w()), echoedAtUntick + 1);
        // Everything echoed reached the radio, and nothing after the last tick.
        const int rest = echoLines(w()) - 10;
        QCOMPARE(receive(8 * rest), ping.repeated(rest));
        expectNothingSentBefore();
    }

    void intervalChangeSendsOnceWithoutRepete()
    {
        auto *timer = w().findChild<QTimer *>(QStringLiteral("Timer1"));
        selectItem(7);
        // Position 2 is 300 ms, as position 0 is 100 ms. Choosing starts the timer even with
        // Repete clear, so a single tick sends one frame and then stops it.
        Choose(w(), "TRepete", 2);
        QCOMPARE(timer->interval(), 300);
        QVERIFY(timer->isActive());
        QCOMPARE(receive(8), FrameTo(1, hex("d2000000")));
        QTRY_VERIFY_WITH_TIMEOUT(!timer->isActive(), 5000);
        expectNothingSentBefore();
    }

    // Both kinds of frame are tried, since the generator frame is laid out differently from the
    // framed commands.
    void sendErrorStopsTheRepetition_data()
    {
        QTest::addColumn<int>("item");
        QTest::newRow("framed command") << 0;
        QTest::newRow("generator test frame") << 9;
    }

    void sendErrorStopsTheRepetition()
    {
        QFETCH(int, item);
        // A link that takes the first frame and refuses the next ones, as a
        // port that fails in the middle of a run.
        struct FailingLink : RadioLink {
            int writes = 0;
            Transport transport() const override { return Transport::InProcess; }
            QString name() const override { return QStringLiteral("failing"); }
            void close() override {}
            bool isUp() const override { return true; }
            void write(const QByteArray &) override
            {
                // The first write succeeds so that the repetition is under way when the second one
                // fails.
                if (++writes > 1)
                    throw HandlerError(QStringLiteral("WriteFile function failed"));
            }
        } link;
        w().sender().setLink(&link);
        auto *timer = w().findChild<QTimer *>(QStringLiteral("Timer1"));
        selectItem(item);
        Control<QCheckBox>(w(), "Repete")->setChecked(true);
        Choose(w(), "TRepete", 0);
        // The recorder does not block as the modal box does, so a timer left
        // running would add one box per 100 ms tick.
        QTRY_VERIFY_WITH_TIMEOUT(!timer->isActive(), 5000);
        QCOMPARE(errors_, QStringList{QStringLiteral("WriteFile function failed")});
        // One good write and one failed one: no further attempt was made after the error.
        QCOMPARE(link.writes, 2);
        // The timer stops, but the tick in the box is left as the user set it.
        QVERIFY(Control<QCheckBox>(w(), "Repete")->isChecked());
        // `link` is local to this test, so the sender gets the serial link back before cleanup
        // takes the window down.
        w().sender().setLink(&w().serial());
    }

    void serialWriteErrorIsReportedOnceAndTheLinkStaysOpen()
    {
        // A pty far end cannot make a write fail other than by hanging up,
        // which the port reports as a resource error (the cable is gone); so
        // the port's own write-error signal is raised here as the port does.
        auto *port = w().serial().findChild<QSerialPort *>(QStringLiteral("ComPort1"));
        QVERIFY(port);
        // Three signals in a row must produce one message, so a broken port does not flood the
        // user.
        for (int k = 0; k < 3; ++k)
            emit port->errorOccurred(QSerialPort::WriteError);
        QCOMPARE(errors_.size(), 1);
        QVERIFY2(errors_[0].startsWith(QStringLiteral("WriteFile function failed")), qPrintable(errors_[0]));
        QVERIFY(w().serial().isUp());
        // The button still offers to disconnect, in step with isUp().
        QCOMPARE(Control<QPushButton>(w(), "Terminal")->text(), QStringLiteral("Desconectar"));
        // The link still carries frames to the radio.
        expectNothingSentBefore();
    }

    void repliesAnsweredAutomatically_data()
    {
        QTest::addColumn<bool>("twice");
        QTest::newRow("Resposta Auto") << false;
        QTest::newRow("and Repete apos Resposta") << true;
    }

    void repliesAnsweredAutomatically()
    {
        QFETCH(bool, twice);
        Control<QCheckBox>(w(), "Resposta200")->setChecked(true);
        Control<QCheckBox>(w(), "RepeteResposta")->setChecked(twice);
        selectItem(1);
        const QByteArray rssi = FrameTo(1, hex("d5000000"));
        // EnviaComando is not clicked here, so what arrives was set off by the reply. Three rounds
        // show that each reply gets its own answer.
        for (int reply = 0; reply < 3; ++reply) {
            cable_->send(hex("0100d5" "0102030405" "aabb"));
            // With RepeteResposta ticked one reply brings two frames of eight bytes, otherwise
            // one.
            QCOMPARE(receive(twice ? 16 : 8), twice ? rssi + rssi : rssi);
        }
        // Nothing beyond the answers: the next frame is this one.
        Control<QCheckBox>(w(), "Resposta200")->setChecked(false);
        Control<QCheckBox>(w(), "RepeteResposta")->setChecked(false);
        expectNothingSentBefore();
    }

private:
    // Kept out of the private slots, which Qt Test would run as tests. It is static so that the
    // relay row's lambda can call it with just a window.
    static void selectItem0(MainWindow &w)
    {
        Choose(w, "Comando", 0);
        Click(w, "EnviaComando");
    }
};

QTEST_MAIN(TestTestPage)
#include "test_test_page.moc"
