/*
 * Drives a whole main window and checks what a user or a radio would see: captions, lists, hidden
 * controls, the two text panes, the settings file, the serial link and the session log. init()
 * gives each data row a fresh configuration and a shown window. Tests that need other settings
 * drop that window, write the file and open a new one, since settings are read at start. A pseudo
 * terminal pair stands in for the serial port, and the errors a user would see in a box are
 * gathered in `errors`.
 */
#include "app/application_identity.h"
#include "widgets/error_box.h"
#include "app/main_window.h"
#include "decode/reply_decoder.h"
#include "app/terminal_pane.h"
#include "core/app_settings.h"
#include "core/session_log_paths.h"
#include "core/shared_state.h"
#include "link/frame_sender.h"
#include "link/serial_link.h"
#include "tests/support/csv_reader.h"
#include "tests/support/page_driver.h"
#include "tests/support/pty_pair.h"
#include "tests/support/window_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <algorithm>
#include <QTest>
#include <QWindow>

// Everything lives in the fixture; `window` and `errors` are only references into it, so resetting
// `window` destroys the fixture's window. A widget pointer from child() is good only until then.
class MainWindowTest : public QObject {
    Q_OBJECT
public:
    WindowFixture fixture;
    QStringList &errors = fixture.errors;

private:
    std::unique_ptr<MainWindow> &window = fixture.window;

    template <typename T = QWidget>
    T *child(const char *name) const
    {
        return PageDriver::Control<T>(&*window, name);
    }
    void newWindow()
    {
        // A failed QVERIFY here returns from this helper only, not from the test that called it.
        // Waiting for the exposed window matters because sizes, scroll ranges and focus may not be
        // settled before.
        fixture.openWindow();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    void typeInto(QWidget *pane, const QString &text) { QTest::keyClicks(pane, text); }
    // The caption a desktop shows. Qt hands the platform the title of the
    // widget's QWindow; Qt's X11, Wayland and Windows platform windows then
    // add " — " and the application display name, when one was set and the
    // title does not already end with it (applicationDisplayName() falls
    // back to the application name when none was set).
    static QString DesktopCaption(const QWidget &w)
    {
        // The native window exists only once the widget has been created on screen, so call this
        // after newWindow().
        const QString title = w.windowHandle()->title();
        const QString displayName = QGuiApplication::applicationDisplayName();
        if (displayName == QCoreApplication::applicationName() || title.endsWith(displayName))
            return title;
        return title + QString::fromUtf8(" \u2014 ") + displayName;
    }
    static QStringList HiddenAtStart()
    {
        // Each name must belong to a control: the start-up check uses the widget it finds without
        // testing for null.
        return {"GravaIDUnica", "Label6", "Protocolo", "Label33", "Velocidade", "GroupBox8", "Label12",
                "bInfos", "Alarme", "m39", "AckSurgard", "Surgard", "Atenuador", "Label32", "Label41",
                "EVENTO", "GroupBox4", "bfm", "FM", "MMI", "MMV", "PainelC"};
    }
    // Every step of the start-up left its mark, the last ones included.
    // `settingWarned`: the pane also says, once, that a setting was not
    // understood (a line starting so), and nothing else.
    void verifyStartUpRanToTheEnd(const QString &settingWarned = {})
    {
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
        // A malformed key is named first (never its value), then the start.
        QStringList lines = window->tx().toPlainText().split(QLatin1Char('\n'));
        while (!lines.isEmpty() && lines.first().startsWith(QStringLiteral("Arquivo de chaves: "))) {
            // An equals sign would mean that the line quotes the entry from the file, value and
            // all.
            QVERIFY2(!lines.first().contains(QLatin1Char('=')), qPrintable(lines.first()));
            lines.removeFirst();
        }
        const QString pane = lines.join(QLatin1Char('\n'));
        if (settingWarned.isEmpty()) {
            QCOMPARE(pane, QStringLiteral("Configurador Modbus\n\n"));
        } else {
            QVERIFY2(pane.startsWith(QStringLiteral("Configurador Modbus\n\n") + settingWarned), qPrintable(pane));
            // The greeting ends in two newlines and the warning adds the third, so one more line,
            // or a warning split by a newline in the value, would fail here.
            QCOMPARE(pane.count(settingWarned), 1);
            QCOMPARE(pane.count(QLatin1Char('\n')), 3);
            // The rejected value may hold bytes such as 0x01; none below a space may reach the
            // pane raw, newlines apart.
            QVERIFY2(std::none_of(pane.cbegin(), pane.cend(), [](QChar c) { return c < u' ' && c != u'\n'; }),
                     qPrintable(pane));
        }
        QCOMPARE(child<QComboBox>("ID")->count(), 2048);
        QCOMPARE(child<QComboBox>("IDDest")->currentIndex(), 1);
        QCOMPARE(child<QComboBox>("Canal2")->count(), 160);
        auto *pg = child<QTabWidget>("PG");
        QCOMPARE(pg->currentIndex(), 0);
        // Both directions count: the four named tabs must be hidden and all others shown.
        for (int i = 0; i < pg->count(); ++i) {
            const bool hidden = QStringList{"CAL", "FW", "DTMF", "PARADOX"}.contains(pg->tabText(i));
            QVERIFY2(pg->isTabVisible(i) != hidden, qPrintable(pg->tabText(i)));
        }
        for (const QString &name : HiddenAtStart())
            QVERIFY2(window->findChild<QWidget *>(name)->isHidden(), qPrintable(name));
        QCOMPARE(child<QTableWidget>("UdpSearchStringGrid")->item(0, 0)->text(), QStringLiteral("MAC Address"));
        QVERIFY(child<QCheckBox>("CPUL0xx")->isChecked());
    }
    void openSerialOn(const QString &path)
    {
        OpenSerialPort(*window, path);
    }

private slots:
    void init()
    {
        // The configuration has to be fresh before the window opens, because the window reads it
        // while starting. The same goes for `errors`: what the start reports must not mix with an
        // earlier row's.
        fixture.useFreshConfig();
        errors.clear();
        newWindow();
    }
    void cleanup() { window.reset(); }

    void start_showsConnPageAndGreeting()
    {
        QCOMPARE(window->windowTitle(), QStringLiteral("VEXORIAN - v6.12"));
        QCOMPARE(window->size(), QSize(1124, 560));
        auto *pg = child<QTabWidget>("PG");
        QCOMPARE(pg->count(), 12);
        QCOMPARE(pg->currentIndex(), 0);
        QCOMPARE(pg->tabText(0), QStringLiteral("CONN"));
        const QStringList captions = {"CONN", "CONFIG", "CAL", "TEST", "LOADER", "FW", "DTMF", "LORA",
                                      "PARADOX", "GPIO", "TRANSP", "Mensagem"};
        // Hidden tabs keep their place, so indexes count them: TEST is 3 although CAL before it is
        // not seen.
        for (int i = 0; i < captions.size(); ++i) {
            QCOMPARE(pg->tabText(i), captions[i]);
            const bool hidden = QStringList{"CAL", "FW", "DTMF", "PARADOX"}.contains(captions[i]);
            QCOMPARE(pg->isTabVisible(i), !hidden);
        }
        QCOMPARE(window->tx().toPlainText(), QStringLiteral("Configurador Modbus\n\n"));
        QVERIFY(window->rx().toPlainText().isEmpty());
        QCOMPARE(child<QTableWidget>("UdpSearchStringGrid")->item(0, 2)->text(), QStringLiteral("PORT"));
        QVERIFY(child<QCheckBox>("CPUL0xx")->isChecked());
        QVERIFY(child<QCheckBox>("Hexa")->isChecked());
        QVERIFY(child<QCheckBox>("Decimal")->isChecked());
        QCOMPARE(child<QPushButton>("Terminal")->text(), QStringLiteral("Conectar"));
    }

    void caption_isExactlyTheWindowsOwnText()
    {
        // init() opened its window before the identity was set, so a second one is needed. The
        // identity belongs to the application and stays for the tests that run later.
        SetApplicationIdentity(); // as the tool starts
        window.reset();
        newWindow();
        QCOMPARE(DesktopCaption(*window), QStringLiteral("VEXORIAN - v6.12"));
        PtyPair pty;
        QVERIFY(pty.ok());
        openSerialOn(pty.toolSide());
        QCOMPARE(DesktopCaption(*window), pty.toolSide());

        // The application's own name lives in its desktop entry.
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("vx204"));
        QFile entry(QStringLiteral(VX204_SOURCE_DIR "/dist/vx204.desktop"));
        QVERIFY(entry.open(QIODevice::ReadOnly | QIODevice::Text));
        // Whole lines are compared, so a name or command with anything after it does not match.
        const QList<QByteArray> lines = entry.readAll().split('\n');
        QVERIFY(lines.contains("Name=VX204 Configuration"));
        QVERIFY(lines.contains("Exec=vx204"));
    }

    void start_fillsTheLists_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<int>("selected");
        // A selected index of -1 means that nothing is chosen. The counts follow from the ends: 0
        // to 2047 makes 2048 items.
        for (const char *n : {"IDDest", "IDCanal", "IDCanal1"})
            QTest::newRow(n) << n << 2048 << "0" << "2047" << 1;
        for (const char *n : {"ID", "IDFLASH", "NET", "LORAID", "TRANSPID", "IDGPIO"})
            QTest::newRow(n) << n << 2048 << "0" << "2047" << 0;
        QTest::newRow("IDVIA") << "IDVIA" << 2048 << "0" << "2047" << -1;
        QTest::newRow("PID") << "PID" << 2048 << "0" << "2047" << 1;
        // In hexadecimal 7FF is 2047, so these lists have 2048 items too. Their first text, "000",
        // keeps them out of the test's index check, as 1234 would be 4D2 in hexadecimal.
        QTest::newRow("MMI") << "MMI" << 2048 << "000" << "7FF" << 0;
        QTest::newRow("MMV") << "MMV" << 2048 << "000" << "7FF" << 0;
        QTest::newRow("Pot") << "Pot" << 63 << "0" << "62" << -1;
        // Starts at 1, so the index and the address differ by one here.
        QTest::newRow("CB_IDLoRaMSG") << "CB_IDLoRaMSG" << 2047 << "1" << "2047" << -1;
        // From 12 to 127 there are 127 - 12 + 1 = 116 items, and item 0 reads 12.
        QTest::newRow("CB_LoRaMSG_CMD") << "CB_LoRaMSG_CMD" << 116 << "12" << "127" << -1;
        QTest::newRow("p0a32") << "p0a32" << 32 << "0" << "31" << -1;
        QTest::newRow("FM") << "FM" << 10 << "0" << "9" << 3;
        QTest::newRow("Canal1") << "Canal1" << 160 << "0" << "159" << -1;
        QTest::newRow("Canal2") << "Canal2" << 160 << "0" << "159" << 1;
        QTest::newRow("Canal3") << "Canal3" << 160 << "0" << "159" << -1;
        QTest::newRow("TCB_canal_lora") << "TCB_canal_lora" << 60 << "0" << "59" << -1;
        QTest::newRow("Comando") << "Comando" << 35 << "PING" << QString::fromUtf8("RÁDIO_BARRAMENTO") << 1;
        QTest::newRow("pAction") << "pAction" << 17 << "0x01 = Stay Arm"
                                 << "0x90 = Future use for LCD keypad Labeling" << 1;
    }
    void start_fillsTheLists()
    {
        QFETCH(QString, name);
        QFETCH(int, count);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(int, selected);
        auto *box = window->findChild<QComboBox *>(name);
        QVERIFY(box);
        QCOMPARE(box->count(), count);
        QCOMPARE(box->itemText(0), first);
        QCOMPARE(box->itemText(count - 1), last);
        QCOMPARE(box->currentIndex(), selected);
        // Item index and address are the same number on the address lists.
        if (count == 2048 && first == QLatin1String("0"))
            QCOMPARE(box->itemText(1234), QStringLiteral("1234"));
    }

    void start_hidesServiceControls_data()
    {
        QTest::addColumn<QString>("name");
        for (const QString &n : HiddenAtStart())
            QTest::newRow(qPrintable(n)) << n;
    }
    void start_hidesServiceControls()
    {
        QFETCH(QString, name);
        QWidget *w = window->findChild<QWidget *>(name);
        QVERIFY(w);
        // isVisible() would be false for every control on a page not in front. Asking in relation
        // to the parent shows whether the control itself was hidden.
        QVERIFY(!w->isVisibleTo(w->parentWidget()));
    }

    void keySequencesInRx_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("hidden");
        const QStringList mesh = {"bfm", "FM", "MMI", "MMV"};
        QTest::newRow("wq4 shows encryption") << "wq4" << QStringList{"PainelC"} << mesh;
        // The keys must come one right after the other: a foreign key or a space in between breaks
        // the sequence.
        QTest::newRow("broken wq4") << "wqx4" << QStringList{} << QStringList{"PainelC"};
        QTest::newRow("w q 4 spaced") << "w q 4" << QStringList{} << QStringList{"PainelC"};
        QTest::newRow("kqk shows mesh") << "kqk" << mesh << QStringList{"PainelC"};
        // Earlier text does not spoil a sequence that follows it.
        QTest::newRow("after other text") << "abckqk" << mesh << QStringList{};
        QTest::newRow("broken kqk") << "kqak" << QStringList{} << mesh;
        QTest::newRow("plus shows unique id") << "+" << QStringList{"GravaIDUnica"} << QStringList{};
        QTest::newRow("minus hides it again") << "+-" << QStringList{} << QStringList{"GravaIDUnica"};
        // The last key wins: three plus signs and two minus signs end with the control shown.
        QTest::newRow("many times") << "+-+-+" << QStringList{"GravaIDUnica"} << QStringList{};
    }
    void keySequencesInRx()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, hidden);
        typeInto(&window->rx(), typed);
        QVERIFY(window->rx().toPlainText().endsWith(typed)); // the pane still takes the keys
        // isHidden() reads a control's own flag, so the answer holds while its page is behind
        // another.
        for (const QString &n : shown)
            QVERIFY2(!window->findChild<QWidget *>(n)->isHidden(), qPrintable(n));
        for (const QString &n : hidden)
            QVERIFY2(window->findChild<QWidget *>(n)->isHidden(), qPrintable(n));
    }

    void resize_keepsRxHeightAndRightEdges()
    {
        // Smaller, larger, then back to the size at start, so a drift picked up on the way would
        // show at the end.
        for (QSize size : {QSize(900, 420), QSize(1300, 700), QSize(1124, 560)}) {
            window->resize(size);
            QTRY_COMPARE(window->size(), size);
            QCOMPARE(window->rx().height(), 161);
            for (QWidget *pane : {static_cast<QWidget *>(&window->tx()), static_cast<QWidget *>(&window->rx())}) {
                const QRect r(pane->mapTo(window.get(), QPoint(0, 0)), pane->size());
                // QRect::right() is left plus width minus one, so one is added to get the edge. At
                // a width of 900 the pane has to end at 880, leaving a margin of 20.
                QCOMPARE(r.right() + 1, size.width() - 20);
            }
            // The tab widget does not stretch or shrink, not even at a window height of 420, where
            // 514 does not fit.
            QCOMPARE(child<QTabWidget>("PG")->size(), QSize(417, 514));
        }
    }

    void echo_printsFramesAndPromptLines()
    {
        // With the option off the frame is printed in hexadecimal, which the texts below rely on.
        window->state().options().set(DisplayOptions::DecimalNumbers, false);
        QVERIFY(!child<QCheckBox>("Decimal")->isChecked()); // bound to the box
        // 226 is E2. Address 1 goes out low byte first, as 01 00; the three zeros are the
        // arguments, and the sender adds the last two bytes itself.
        window->sender().sendShortCommand(1, 226, 0, 0, 0);
        window->sender().sendShortCommand(1, 226, 0, 0, 0);
        // Each frame leaves a prompt behind it, and the next one is printed on that same line.
        QCOMPARE(window->rx().toPlainText(),
                 QStringLiteral("01 00 E2 00 00 00 14 69 \n>01 00 E2 00 00 00 14 69 \n>"));
        QCOMPARE(window->tx().toPlainText(), QStringLiteral("Configurador Modbus\n\n>\n>\n"));
    }

    void echo_insertsAtTheUsersCaret()
    {
        window->state().options().set(DisplayOptions::DecimalNumbers, false);
        window->rx().setPlainText(QStringLiteral("abc"));
        // textCursor() hands out a copy, so the moved cursor must be set back. Position 1 lies
        // between a and b.
        QTextCursor c = window->rx().textCursor();
        c.setPosition(1);
        window->rx().setTextCursor(c);
        window->sender().sendShortCommand(1, 212, 0, 0, 0);
        // 212 is D4. The frame splits the text into a, frame, bc, while the prompt still goes to
        // the end and the caret finishes there.
        QVERIFY(window->rx().toPlainText().startsWith(QStringLiteral("a01 00 D4 ")));
        QVERIFY(window->rx().toPlainText().endsWith(QStringLiteral("bc\n>")));
        QCOMPARE(window->rx().textCursor().position(), window->rx().toPlainText().size());
    }

    void pane_followsItsOutput_data()
    {
        QTest::addColumn<bool>("atEnd");
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("showsEnd");
        // Two positions by four sources make eight rows. Text that arrives by itself must not move
        // a reader who has scrolled up, so for those sources the view shows the end only if it did
        // before.
        for (const bool atEnd : {true, false}) {
            for (const char *source : {"insertText", "addLine", "decoded reply"})
                QTest::addRow("%s, %s", atEnd ? "at end" : "scrolled up", source)
                    << atEnd << QString::fromLatin1(source) << atEnd;
            // A send scrolls both panes to their end; the reply must not
            // land below the view.
            QTest::addRow("%s, LOCAL READ and reply", atEnd ? "at end" : "scrolled up")
                << atEnd << QStringLiteral("send and reply") << true;
        }
    }
    void pane_followsItsOutput()
    {
        QFETCH(bool, atEnd);
        QFETCH(QString, source);
        QFETCH(bool, showsEnd);
        TerminalPane &tx = window->tx();
        for (int i = 0; i < 200; ++i)
            tx.addLine(QStringLiteral("line %1").arg(i));
        QScrollBar *bar = tx.verticalScrollBar();
        // The layout may catch up late; without a real range, the end and the middle would be the
        // same place.
        QTRY_VERIFY(bar->maximum() > 100);
        bar->setValue(atEnd ? bar->maximum() : bar->maximum() / 2);
        const int readingAt = bar->value();
        const int endBefore = bar->maximum();

        // A configuration reply as a radio sends it after LOCAL READ.
        QByteArray reply = QByteArray::fromHex("0100e2");
        // Three bytes in front, 24 of 0x05 and two at the end give a 29-byte reply, handed
        // straight to the decoder, so no port is needed.
        reply += QByteArray(24, '\x05');
        reply += QByteArray::fromHex("1469");
        if (source == QLatin1String("insertText")) {
            tx.insertText(QStringLiteral("one\ntwo\nthree\n"));
        } else if (source == QLatin1String("addLine")) {
            tx.addLine(QStringLiteral("last line"));
        } else {
            if (source == QLatin1String("send and reply"))
                child<QPushButton>("Button23")->click(); // LOCAL READ
            window->decoder().decodeReply(reply);
        }
        // If the range had not grown, staying and following would look alike and the row would
        // prove nothing.
        QVERIFY2(bar->maximum() > endBefore, "the new text must reach below the view");
        for (int pass = 0; pass < 2; ++pass) { // as printed, and once laid out and painted
            if (showsEnd)
                QCOMPARE(bar->value(), bar->maximum());
            else
                QCOMPARE(bar->value(), readingAt);
            QCoreApplication::processEvents();
        }
    }

    void relayPrefix_followsViaAndIdVia()
    {
        window->state().options().set(DisplayOptions::DecimalNumbers, false);
        // IDVIA starts with nothing chosen, index -1, which as a 16-bit address is FF FF. EF
        // follows, and then the ordinary frame.
        child<QCheckBox>("VIA")->setChecked(true);
        window->sender().sendShortCommand(1, 226, 0, 0, 0);
        QVERIFY(window->rx().toPlainText().startsWith(QStringLiteral("FF FF EF 01 00 E2 ")));
        // Index 5 is address 5, sent as 05 00. The two bytes at the end are B7 FD here instead of
        // the 14 69 of the plain frame, so they must be worked out again with the prefix in place.
        child<QComboBox>("IDVIA")->setCurrentIndex(5);
        window->sender().sendShortCommand(1, 226, 0, 0, 0);
        QVERIFY(window->rx().toPlainText().contains(QStringLiteral(">05 00 EF 01 00 E2 00 00 00 B7 FD \n>")));
    }

    void settingsFile_isReadAtStart_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("baud");
#ifdef Q_OS_WIN
        const QString builtIn = QStringLiteral("COM1");
#else
        const QString builtIn = QStringLiteral("ttyS0");
#endif
        QTest::newRow("no file") << QByteArray() << builtIn << "9600";
        QTest::newRow("stored") << QByteArray("[ComPort1]\nPort=/dev/ttyUSB3\nBaudRate=115200\n") << "/dev/ttyUSB3"
                                << "115200";
        // Entries stand on their own: the unreadable rate falls back to 9600 while the port beside
        // it is kept.
        QTest::newRow("bad rate kept out") << QByteArray("[ComPort1]\nPort=ttyACM0\nBaudRate=fast\n") << "ttyACM0"
                                           << "9600";
        QTest::newRow("garbled file") << QByteArray("\x01\x02[[[=\xff\n==\n") << builtIn << "9600";
    }
    void settingsFile_isReadAtStart()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, port);
        QFETCH(QString, baud);
        // The window from init() has read its settings already, so it goes first, and a new one
        // reads the file written here.
        window.reset();
        // Empty text writes no file at all. QFile closes at the end of this block, so the bytes
        // are written out when the new window opens.
        if (!ini.isEmpty()) {
            QDir().mkpath(QFileInfo(SettingsFile::path()).absolutePath());
            QFile f(SettingsFile::path());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(ini);
        }
        newWindow();
        QCOMPARE(child<QComboBox>("Porta")->currentText(), port);
        QCOMPARE(child<QComboBox>("BaudRate")->currentText(), baud);
        QVERIFY(errors.isEmpty());
    }

    void start_survivesAnySettingValue_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("panelPassword");
        // Each bad value goes into each key below, whatever type the key expects: 8 values by 20
        // keys make 160 rows. For the panel password, 12345 is refused although 1234 is taken.
        const QList<QPair<const char *, QByteArray>> garbage = {
            {"letters", "abc"},
            {"five digits", "12345"},
            {"negative", "-1"},
            {"huge number", "99999999999999999999"},
            {"control bytes", QByteArray("\x01\x7f\xfe\xff", 4)},
            {"list", "1,2"},
            {"empty", ""},
            {"very long", QByteArray(5000, '9')},
        };
        const QList<std::array<const char *, 3>> keys = {
            {"TKM640_L.ini", "ComPort1", "Port"},
            {"TKM640_L.ini", "ComPort1", "BaudRate"},
            {"TKM640_L.ini", "ComPort1", "CustomBaudRate"},
            {"TKM640_L.ini", "ComPort1", "StopBits"},
            {"TKM640_L.ini", "ComPort1", "DataBits"},
            {"TKM640_L.ini", "ComPort1", "Parity"},
            {"TKM640_L.ini", "ComPort1", "FlowControl"},
            {"TKM640_L.ini", "ComPort1", "FastAck"},
            {"TKM640_L.ini", "Discovery", "BroadcastAddress"},
            {"TKM640_L.ini", "Discovery", "Port"},
            {"TKM640_L.ini", "Paradox", "PcPassword"},
            {"TKM640_L.ini", "Terminal", "ScrollbackLines"},
            {"TKM640_L.ini", "Replies", "TimeoutMs"},
            {"TKM640_L.ini", "Log", "Enabled"},
            {"TKM640_L.ini", "Log", "MaxTotalMB"},
            {"keys.ini", "Keys", "MemoryReadKey"},
            {"keys.ini", "Keys", "RadioPasswordKey"},
            {"keys.ini", "Keys", "Tea16KeyWords"},
            {"keys.ini", "Keys", "FirmwareKeyWord"},
            {"keys.ini", "Keys", "TableReplyMask"},
        };
        // The last column is the password the page shows: with any of these values, its own
        // included, the built-in one must stand.
        for (const auto &[file, section, key] : keys)
            for (const auto &[what, value] : garbage)
                QTest::addRow("%s/%s %s", section, key, what) << file << section << key << value << "9374";
        // A password the panels can take is kept; start-up shows it back
        // as the number it read.
        for (const auto &[stored, shown] : {std::pair{"7", "7"}, {"0042", "42"}, {"1234", "1234"}})
            QTest::addRow("Paradox/PcPassword %s", stored) << "TKM640_L.ini" << "Paradox" << "PcPassword"
                                                           << QByteArray(stored) << shown;
    }
    void start_survivesAnySettingValue()
    {
        QFETCH(QString, file);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QByteArray, value);
        QFETCH(QString, panelPassword);
        window.reset();
        const QString path = QFileInfo(SettingsFile::path()).absolutePath() + QLatin1Char('/') + file;
        QByteArray text;
        // Only one line is exchanged, so the start meets a single bad key among otherwise
        // unchanged ones. The block also ends the life of `keys` before the same path is opened
        // for writing.
        if (file == QLatin1String("keys.ini")) {
            // The development keys with one entry spoiled.
            QFile keys(path);
            QVERIFY(keys.open(QIODevice::ReadOnly));
            for (const QByteArray &line : keys.readAll().split('\n'))
                text += (line.startsWith(key.toLatin1() + '=') ? key.toLatin1() + '=' + value : line) + '\n';
        } else {
            text = '[' + section.toLatin1() + "]\n" + key.toLatin1() + '=' + value + '\n';
        }
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        // `f` lives until the end of the test, so it must be closed by hand before the window
        // reads the file.
        f.close();

        newWindow();
        // A log switch that reads as neither on nor off is said once.
        const bool logSwitch = section == QLatin1String("Log") && key == QLatin1String("Enabled") && !value.isEmpty();
        // An empty Enabled brings no warning; the other seven values do. The text passed is only
        // how the line starts, since the rest depends on the value.
        verifyStartUpRanToTheEnd(logSwitch ? QStringLiteral("[Log] Enabled=") : QString());
        // A failed check inside the helper only leaves the helper, so the test has to stop itself
        // here.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(child<QLineEdit>("psenha")->text(), panelPassword);
    }

    void serial_openTypeAndUnplug()
    {
        PtyPair pty;
        QVERIFY(pty.ok());
        // Put there to show that opening a port empties the pane, checked below.
        window->tx().addLine(QStringLiteral("old text"));
        openSerialOn(pty.toolSide());
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
        QVERIFY(window->serial().isUp());
        QCOMPARE(child<QPushButton>("Terminal")->text(), QStringLiteral("Desconectar"));
        QCOMPARE(window->windowTitle(), pty.toolSide());
        QVERIFY(window->tx().toPlainText().isEmpty());
        {
            // Opening a port also stores it; the rate is the default, as no other was chosen.
            QSettings ini(SettingsFile::path(), QSettings::IniFormat);
            QCOMPARE(ini.value(QStringLiteral("ComPort1/Port")).toString(), pty.toolSide());
            QCOMPARE(ini.value(QStringLiteral("ComPort1/BaudRate")).toString(), QStringLiteral("9600"));
        }

        // Typing into the terminal pane sends raw bytes.
        window->tx().setFocus();
        // Return goes out as a carriage return, so the two keys make two bytes.
        QTest::keyClicks(&window->tx(), QStringLiteral("A"));
        QTest::keyClick(&window->tx(), Qt::Key_Return);
        QCOMPARE(pty.receive(2), QByteArray("A\r"));
        QVERIFY(window->tx().toPlainText().startsWith(QLatin1Char('A')));

        // Frames go to the open port; replies come back into the terminal pane.
        window->sender().sendShortCommand(1, 226, 0, 0, 0);
        QCOMPARE(pty.receive(8), QByteArray::fromHex("0100E20000001469"));

        pty.unplug();
        // Losing the device has to be noticed without any action by the user, within five seconds.
        QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 1, 5000);
        // A second box might come late, so the count is looked at again after a pause.
        QTest::qWait(200);
        QCOMPARE(errors.size(), 1);
        QVERIFY(!window->serial().isUp());
        QCOMPARE(child<QPushButton>("Terminal")->text(), QStringLiteral("Conectar"));
    }

    // The window logs the run as the settings say: what was typed, the frame
    // sent and the reply, with the text the pane printed for it; the cap
    // removes an older log; a log turned off writes and removes nothing.
    void sessionLog_followsTheSettings_data()
    {
        QTest::addColumn<QByteArray>("logSection");
        QTest::addColumn<bool>("logged");
        QTest::addColumn<bool>("oldLogKept");
        QTest::addColumn<bool>("warned"); // the pane says Enabled was not understood
        QTest::newRow("defaults") << QByteArray() << true << true << false;
        QTest::newRow("Enabled=true") << QByteArray("Enabled=true\n") << true << true << false;
        QTest::newRow("Enabled=on") << QByteArray("Enabled=on\n") << true << true << false;
        QTest::newRow("Enabled=false") << QByteArray("Enabled=false\n") << false << true << false;
        QTest::newRow("Enabled=0") << QByteArray("Enabled=0\n") << false << true << false;
        QTest::newRow("Enabled=off") << QByteArray("Enabled=off\n") << false << true << false;
        QTest::newRow("Enabled=Off") << QByteArray("Enabled=Off\n") << false << true << false;
        QTest::newRow("Enabled=no") << QByteArray("Enabled=no\n") << false << true << false;
        QTest::newRow("Enabled unreadable") << QByteArray("Enabled=maybe\n") << true << true << true;
        // The old log alone, 1.5 million bytes, is over the cap and must go.
        QTest::newRow("MaxTotalMB=1") << QByteArray("MaxTotalMB=1\n") << true << false << false;
        QTest::newRow("MaxTotalMB unreadable") << QByteArray("MaxTotalMB=-1\n") << true << true << false;
        // With logging off the cap is not applied either, so the old log stays.
        QTest::newRow("off with a cap") << QByteArray("Enabled=no\nMaxTotalMB=1\n") << false << true << false;
    }
    void sessionLog_followsTheSettings()
    {
        QFETCH(QByteArray, logSection);
        QFETCH(bool, logged);
        QFETCH(bool, oldLogKept);
        QFETCH(bool, warned);
        window.reset();
        {
            QFile ini(SettingsFile::path());
            QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // Nothing but this section is written, and the scope closes the file before the window
            // opens.
            ini.write("[Log]\n" + logSection);
        }
        const QString folder = SessionLogPaths::folder();
        const QString oldLog = QStringLiteral("20200101-000000.csv");
        {
            // The window of init() logged its start already.
            QVERIFY(QDir(folder).removeRecursively());
            QVERIFY(QDir().mkpath(folder));
            QFile old(folder + QLatin1Char('/') + oldLog);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write(QByteArray(1500000, 'x'));
            // Its name and its file time both say that it is old, so either can serve to pick it
            // for removal.
            QVERIFY(old.setFileTime(QDateTime::currentDateTime().addDays(-30), QFileDevice::FileModificationTime));
        }
        PtyPair pty;
        QVERIFY(pty.ok());
        newWindow();
        const QString warning = QStringLiteral("[Log] Enabled=maybe não é on nem off: log ligado");
        QCOMPARE(window->tx().toPlainText().count(warning), warned ? 1 : 0);
        openSerialOn(pty.toolSide());
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
        window->tx().setFocus();
        QTest::keyClicks(&window->tx(), QStringLiteral("A"));
        QCOMPARE(pty.take(1), QByteArray("A"));
        window->sender().sendShortCommand(1, 226, 0, 0, 0);
        QCOMPARE(pty.take(8), QByteArray::fromHex("0100E20000001469"));
        // The spy has to listen before the reply is sent; wait() then runs the event loop until
        // the signal comes or five seconds are over.
        QSignalSpy decoded(&window->decoder(), &ReplyDecoder::replyDecoded);
        const QByteArray reply = QByteArray::fromHex("0100E210005A1021370501030700018300"
                                                     "0C00012C01010201F951A3");
        pty.send(reply);
        QVERIFY(decoded.wait(5000));

        QStringList files = QDir(folder).entryList(QDir::Files);
        // removeAll() does two jobs: it counts the old log and takes it out, so that `files` then
        // holds only what this run wrote.
        QCOMPARE(files.removeAll(oldLog), oldLogKept ? 1 : 0);
        if (!logged) {
            QVERIFY2(files.isEmpty(), qPrintable(files.join(' ')));
            return;
        }
        QCOMPARE(files.size(), 1);
        QFile log(folder + QLatin1Char('/') + files[0]);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const auto rows = ReadCsv(log.readAll());
        QVERIFY(rows);
        // The heading, the typed byte, the frame and the reply, in the order they happened.
        QCOMPARE(rows->size(), 4);
        // mid(1) skips the time, which the test cannot foresee. 41 is the letter A; a typed byte
        // has no address, whereas the frame carries 1.
        QCOMPARE(rows->at(1).mid(1), (QStringList{"tx", pty.toolSide(), "", "41", ""}));
        QCOMPARE(rows->at(2).mid(1), (QStringList{"tx", pty.toolSide(), "1", "01 00 E2 00 00 00 14 69", ""}));
        QCOMPARE(rows->at(3).mid(1, 4),
                 (QStringList{"rx", pty.toolSide(), "1", QString::fromLatin1(reply.toHex(' ').toUpper())}));
        const QString printed = rows->at(3).at(5);
        QVERIFY(printed.contains(QStringLiteral("IDL IDM COM")));
        // Compared at the end only, because the pane also holds what came before the reply, such
        // as the typed A.
        QVERIFY(window->tx().toPlainText().endsWith(printed));
    }

    void terminalKeys_goOutAsWindows1252_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("byInputMethod"); // dead keys, compose, input methods
        QTest::addColumn<QByteArray>("sent");    // empty: refused
        QTest::newRow("A key") << "A" << false << QByteArray("A");
        QTest::newRow("Enter key") << "\r" << false << QByteArray("\r");
        QTest::newRow("euro key") << QString::fromUtf8("€") << false << QByteArray("\x80");
        QTest::newRow("c cedilla key") << QString::fromUtf8("ç") << false << QByteArray("\xE7");
        QTest::newRow("c cedilla composed") << QString::fromUtf8("ç") << true << QByteArray("\xE7");
        QTest::newRow("a tilde by dead key") << QString::fromUtf8("ã") << true << QByteArray("\xE3");
        QTest::newRow("euro committed") << QString::fromUtf8("€") << true << QByteArray("\x80");
        QTest::newRow("omega key") << QString::fromUtf8("Ω") << false << QByteArray();
        QTest::newRow("omega committed") << QString::fromUtf8("Ω") << true << QByteArray();
        // Two UTF-16 units make up this character; it must still be refused as one, with a single
        // note.
        QTest::newRow("emoji key") << QString::fromUtf8("😀") << false << QByteArray();
    }
    void terminalKeys_goOutAsWindows1252()
    {
        QFETCH(QString, typed);
        QFETCH(bool, byInputMethod);
        QFETCH(QByteArray, sent);
        PtyPair pty;
        QVERIFY(pty.ok());
        openSerialOn(pty.toolSide());
        QVERIFY(window->serial().isUp());
        TerminalPane &tx = window->tx();
        // Composed characters reach a widget as a commit and not as key presses, so both ways have
        // to be driven. Key_unknown leaves the pane nothing to go by but the event's text.
        const auto type = [&tx](const QString &text, bool committed) {
            if (committed) {
                QInputMethodEvent commit;
                commit.setCommitString(text);
                QCoreApplication::sendEvent(&tx, &commit);
                return;
            }
            const int key = text == QLatin1String("\r") ? Qt::Key_Return : Qt::Key_unknown;
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
            QCoreApplication::sendEvent(&tx, &press);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
            QCoreApplication::sendEvent(&tx, &release);
        };
        type(typed, byInputMethod);
        type(QStringLiteral("Z"), false); // what follows is sent all the same
        // A refused character sends nothing, so only Z arrives; the euro sign, for one, gives 80
        // 5A.
        QCOMPARE(pty.receive(int(sent.size()) + 1), sent + 'Z');

        const QString note = QString::fromUtf8("Caractere '%1' não existe em Windows-1252: nada enviado").arg(typed);
        const QString shown = tx.toPlainText();
        QVERIFY(errors.isEmpty());
        if (sent.isEmpty()) {
            QCOMPARE(shown.count(note), 1);
            QCOMPARE(shown.count(typed), 1); // in the note only: it never went out
            // The note ends its own line, and typing goes on below it.
            QVERIFY2(shown.endsWith(note + QStringLiteral("\nZ")), qPrintable(shown));
        } else {
            QVERIFY(!shown.contains(QStringLiteral("Windows-1252")));
            // A carriage return is not printable, so what the pane shows for it is left open.
            if (typed.at(0).isPrint())
                QCOMPARE(shown, typed + QLatin1Char('Z'));
        }
    }

    void serial_closedLinkSendsNothingTyped()
    {
        window->tx().setFocus();
        QTest::keyClicks(&window->tx(), QStringLiteral("xyz"));
        // The pane shows the keys even with no port open, and no error box comes up for them.
        QVERIFY(window->tx().toPlainText().contains(QStringLiteral("xyz")));
        QVERIFY(errors.isEmpty());
    }

    void serial_missingPortShowsTheErrorBox()
    {
        openSerialOn(QStringLiteral("/nonexistent/ttyVX204"));
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors[0].startsWith(QStringLiteral("Unable to open com port")));
        QCOMPARE(child<QPushButton>("Terminal")->text(), QStringLiteral("Conectar"));
        QCOMPARE(window->windowTitle(), QStringLiteral("VEXORIAN - v6.12"));
        // A port that did not open must not be stored as the one to use next time.
        QVERIFY(!QFile::exists(SettingsFile::path()));
    }

    void porta_refillsWhenEnteredOrOpened_data()
    {
        QTest::addColumn<int>("reason"); // how `Porta` gets the focus; -1: its list opens
        QTest::addColumn<bool>("refilled");
        QTest::newRow("Tab") << int(Qt::TabFocusReason) << true;
        QTest::newRow("Backtab") << int(Qt::BacktabFocusReason) << true;
        QTest::newRow("click") << int(Qt::MouseFocusReason) << true;
        QTest::newRow("list opens") << -1 << true;
        // When its list closes, a combo box can get the focus back with the popup reason; that is
        // no new entry by the user.
        QTest::newRow("list closes") << int(Qt::PopupFocusReason) << false;
        QTest::newRow("window activated") << int(Qt::ActiveWindowFocusReason) << false;
        QTest::newRow("by the program") << int(Qt::OtherFocusReason) << false;
    }
    void porta_refillsWhenEnteredOrOpened()
    {
        QFETCH(int, reason);
        QFETCH(bool, refilled);
        window->activateWindow();
        // A widget reports focus only in the active window, so the checks below depend on this.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        // The focus must be elsewhere first: setting it on a control that has it already makes no
        // focus event.
        window->rx().setFocus();
        QTRY_VERIFY(window->rx().hasFocus());
        auto *porta = child<QComboBox>("Porta");
        const QString shownPort = porta->currentText();
        const QString gone = QStringLiteral("ttyGONE99"); // listed once, no longer present
        // On an empty list the first item added becomes the current one and takes over the text,
        // so the shown port is put back after this.
        porta->addItem(gone);
        porta->setEditText(shownPort);

        if (reason < 0) {
            porta->showPopup();
        } else {
            porta->setFocus(Qt::FocusReason(reason));
            QTRY_VERIFY(porta->hasFocus());
        }
        // A refill drops the made-up port, which is not present; if it is still found, the list
        // was not touched.
        QCOMPARE(porta->findText(gone) < 0, refilled);
        porta->hidePopup();
        // The text in the box has to survive either way, even when the items under it were
        // replaced.
        QCOMPARE(porta->currentText(), shownPort);
        QVERIFY(errors.isEmpty());
    }

    void porta_reenteredWhileConnected_data()
    {
        QTest::addColumn<bool>("portPresent");
        QTest::newRow("another port") << true;
        QTest::newRow("missing port") << false;
    }
    void porta_reenteredWhileConnected()
    {
        QFETCH(bool, portPresent);
        PtyPair first, second;
        QVERIFY(first.ok());
        QVERIFY(second.ok());
        openSerialOn(first.toolSide());
        QVERIFY(window->serial().isUp());
        // Opening the first port emptied the pane; changing the port while connected must not, and
        // this line will tell.
        window->tx().addLine(QStringLiteral("reply to keep"));
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        const QByteArray localRead = QByteArray::fromHex("0100E20000001469");

        // Chosen while connected, the port is not taken at once...
        auto *porta = child<QComboBox>("Porta");
        const QString chosen = portPresent ? second.toolSide() : QStringLiteral("/nonexistent/ttyVX204");
        porta->setEditText(chosen);
        // setEditText() does not make the line edit report the end of editing, as a user leaving
        // it would, so the signal is sent by hand.
        emit porta->lineEdit()->editingFinished();
        window->sender().sendShortCommand(1, 226, 0, 0, 0);
        QCOMPARE(first.receive(8), localRead);

        // ... but when the user enters the list again.
        window->rx().setFocus();
        QTRY_VERIFY(window->rx().hasFocus());
        porta->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(porta->hasFocus());
        QVERIFY(window->tx().toPlainText().contains(QStringLiteral("reply to keep")));
        if (portPresent) {
            QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
            QVERIFY(window->serial().isUp());
            QCOMPARE(child<QPushButton>("Terminal")->text(), QStringLiteral("Desconectar"));
            QCOMPARE(window->windowTitle(), chosen);
            window->sender().sendShortCommand(1, 226, 0, 0, 0);
            // The same frame now arrives on the second pair, so the link itself moved and not just
            // the caption.
            QCOMPARE(second.receive(8), localRead);
            QSettings ini(SettingsFile::path(), QSettings::IniFormat);
            QCOMPARE(ini.value(QStringLiteral("ComPort1/Port")).toString(), chosen);
        } else {
            QCOMPARE(errors.size(), 1);
            QVERIFY(errors[0].startsWith(QStringLiteral("Unable to open com port")));
            // The old link is gone as well: the tool does not fall back to the port it had.
            QVERIFY(!window->serial().isUp());
            QCOMPARE(child<QPushButton>("Terminal")->text(), QStringLiteral("Conectar"));
        }
    }

    void ctrlTabInTx_focusesThePortList()
    {
        window->activateWindow();
        window->tx().setFocus();
        QTest::keyClick(&window->tx(), Qt::Key_Tab, Qt::ControlModifier);
        QTRY_VERIFY(child<QComboBox>("Porta")->hasFocus());
        QVERIFY(errors.isEmpty());

        // `Porta` cannot take the focus while another page is in front, and the shortcut reports
        // that instead of switching pages.
        child<QTabWidget>("PG")->setCurrentIndex(1);
        window->tx().setFocus();
        QTest::keyClick(&window->tx(), Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(errors, QStringList{QStringLiteral("Cannot focus a disabled or invisible window")});
    }
};

// Makes the application object before any test runs. The class is declared in this source, so its
// meta-object code is included after it.
QTEST_MAIN(MainWindowTest)
#include "test_main_window.moc"
