/*
 * Drives the loader page of a real main window against a fake radio on the far end of a
 * pseudo-terminal pair, from choosing a hex file to the last line in the terminal pane. A test
 * usually connects the radio, gives it a script of replies, chooses a file, clicks the button and
 * then compares three things: the frames the radio collected, the text in the pane and the state
 * of the controls. The window, cable and radio are set up afresh for each data row, and the window
 * goes first when they are taken down. Errors the window reports gather in one list, which has to
 * be empty again when a row ends.
 */
#include "app/main_window.h"
#include "core/pending_reply.h"
#include "session/radio_session.h"
#include "app/terminal_pane.h"
#include "core/shared_state.h"
#include "core/handler_error.h"
#include "firmware/firmware_encryptor.h"
#include "link/radio_link.h"
#include "protocol/command_frame.h"
#include "link/frame_sender.h"
#include "link/serial_link.h"
#include "panels/loader_page.h"
#include "tests/firmware/hex_test_support.h"
#include "tests/support/sample_replies.h"
#include "tests/support/page_driver.h"
#include "tests/support/pty_pair.h"
#include "tests/support/window_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>

namespace {

// The radio at the far end of the cable: cuts the tool's bytes into command
// frames (a programming frame is its record length + 12 bytes, any other
// command 8) and answers each as the script says.
class FakeRadio : public QObject {
public:
    // Reply for the n-th programming frame received (from 0); empty: silence.
    std::function<QByteArray(int n, const QByteArray &request)> script;
    // Whole frames, destination id and CRC included. Pings are left out, so an empty list means
    // that no other command arrived, not that the line was quiet.
    QList<QByteArray> frames;   // as received
    QList<QByteArray> requests; // command byte onwards, CRC stripped

    // The port belongs to the caller and has to outlive this object. Passing `this` as the context
    // of the connection ends it together with the radio, so a late readyRead cannot reach a dead
    // buffer.
    explicit FakeRadio(QSerialPort &port) : port_(port)
    {
        connect(&port_, &QSerialPort::readyRead, this, [this] { take(); });
    }

    // Acknowledgement as the radio sends it: source id, command, a byte the
    // tool ignores, status, address high, low, CRC.
    static QByteArray Ack(const QByteArray &request, uint8_t status, int address = -1)
    {
        // A negative address means "echo the one in the request", whose bytes 4 and 5 hold it high
        // byte first. Passing another value, such as 0x7777, makes an acknowledgement for the
        // wrong record. The casts to uint8_t keep bytes of 0x80 and above from being sign-extended
        // into the result.
        const uint16_t a = address >= 0 ? uint16_t(address) : uint16_t(uint8_t(request[4]) << 8 | uint8_t(request[5]));
        QByteArray reply = QByteArray::fromHex("0700");
        reply += request[0];
        reply += char(0);
        reply += char(status);
        reply += char(a >> 8);
        reply += char(a & 0xFF);
        reply = WithCrc(reply);
        return reply;
    }

private:
    // readyRead says nothing about frame borders: one call may bring half a frame or several.
    // Bytes therefore pile up in the buffer, and the loop cuts off whole frames until what is left
    // is too short, which then waits for the next call.
    void take()
    {
        buffer_ += port_.readAll();
        for (;;) {
            // The command is the third byte, after the two-byte id, so nothing can be decided with
            // fewer than three bytes.
            if (buffer_.size() < 3)
                return;
            const uint8_t command = uint8_t(buffer_[2]);
            const bool programming = command == 0xEB || command == 0x87;
            // The record length sits at index 5, so a programming frame needs six bytes before its
            // size can be worked out.
            if (programming && buffer_.size() < 6)
                return;
            // The 12 bytes around the data are the id (2), the command and the fields up to the
            // address (6), the record's checksum and one closing byte (2), and the CRC (2). A
            // one-byte record thus makes 13 bytes, a 16-byte record 28. The cast keeps lengths
            // above 127 positive.
            const int size = programming ? uint8_t(buffer_[5]) + 12 : 8;
            if (buffer_.size() < size)
                return;
            if (command == 0xD4) {
                // "Flash Program" pings first: answered, and kept out of
                // the frames the tests count.
                answerPing(buffer_.left(size));
                buffer_.remove(0, size);
                continue;
            }
            frames << buffer_.left(size);
            // Dropping two bytes at each end leaves size - 4: four bytes for an ordinary command,
            // record length + 8 for a programming one. Offsets into a request are therefore two
            // less than in the frame: length at 3, address at 4 and 5, data from 6.
            const QByteArray request = buffer_.mid(2, size - 4);
            buffer_.remove(0, size);
            requests << request;
            // Only programming frames get a scripted reply. Other commands are recorded and left
            // unanswered, and with no script set the radio pings back but stays silent to records,
            // which the time-out tests rely on.
            if (programming && script) {
                // The counter advances for each programming frame, resends included, so a script
                // indexed by n describes sends, not records.
                const QByteArray reply = script(programmed_++, request);
                if (!reply.isEmpty())
                    port_.write(reply);
            }
        }
    }

    void answerPing(const QByteArray &frame)
    {
        // The answer repeats the id and command of the ping and pads with 23 filler bytes, 26 in
        // all before the CRC. It needs no script, so the tests here get past the first contact
        // even with a radio that ignores records.
        QByteArray reply = frame.left(3) + QByteArray(23, '\x01');
        reply = WithCrc(reply);
        port_.write(reply);
    }

    // Owned by the PtyPair, which is why the tests destroy the radio before the pair.
    QSerialPort &port_;
    QByteArray buffer_;
    int programmed_ = 0;
};

// The Intel HEX end-of-file record: no data, address 0, type 01, and the checksum FF that brings
// the byte sum to 0x100.
const QString kEnd = QStringLiteral(":00000001FF");

} // namespace

// Qt Test calls init() and cleanup() around each row of a data-driven test, so rows share nothing
// but this object and its temporary directory. A file name used again in a later row overwrites
// the earlier file.
class LoaderPageTest : public QObject {
    Q_OBJECT
public:
    WindowFixture fixture;
    QStringList &errors = fixture.errors;

private:
    // An alias for the fixture's pointer, not a second owner: resetting it here destroys the
    // fixture's window.
    std::unique_ptr<MainWindow> &window = fixture.window;
    // Declared before the radio, so that even on destruction of the test object the radio goes
    // before the port it refers to.
    std::unique_ptr<PtyPair> pty;
    std::unique_ptr<FakeRadio> radio;
    QTemporaryDir files;

    template <typename T = QWidget>
    T *child(const char *name) const
    {
        return PageDriver::Control<T>(&*window, name);
    }
    LoaderPage *page() const { return child<LoaderPage>("TabSheet2"); }
    QString tx() const { return window->tx().toPlainText(); }
    // The pane's text without the line break that follows a last line added
    // at the start of a line.
    QString txEnd() const
    {
        // Removes one line break at most, so a test that expects a blank last line would still see
        // it.
        QString t = tx();
        if (t.endsWith(QLatin1Char('\n')))
            t.chop(1);
        return t;
    }

    // The radio listens on the far end before the tool opens its side, so it is in place for the
    // first byte the tool sends. Called after init(), since it opens the port through the window.
    void connectRadio()
    {
        pty = std::make_unique<PtyPair>();
        QVERIFY(pty->ok());
        radio = std::make_unique<FakeRadio>(pty->farEnd());
        OpenSerialPort(*window, pty->toolSide());
        QVERIFY2(window->serial().isUp(), qPrintable(errors.join('\n')));
    }
    void chooseFile(const QString &name, const QByteArray &text)
    {
        const QString path = files.filePath(name);
        QVERIFY(WriteFile(path, text));
        // Takes the place of the file dialog, which would block the test. The path is captured by
        // value because the page keeps the function after this helper has returned.
        page()->chooseFile = [path] { return path; };
        child<QPushButton>("OpenFile")->click();
    }
    // Runs "Flash Program" to its end; false when it failed.
    bool program(int timeoutMs = 30000)
    {
        // The spy has to exist before the click, because a run that fails early can finish inside
        // click(). That is also why the list is checked first: wait() looks for a new signal and
        // would sit out its whole time after one that has already come.
        QSignalSpy finished(page(), &LoaderPage::programmingFinished);
        child<QPushButton>("programa")->click();
        if (finished.isEmpty() && !finished.wait(timeoutMs))
            qFatal("programming did not end");
        // The signal's argument is true when the run failed; the result is turned round so that
        // tests can read it as success.
        return !finished.takeFirst().at(0).toBool();
    }

private slots:
    void init()
    {
        // The configuration is replaced before the window opens, so that the window starts from it
        // and not from what an earlier row left behind.
        fixture.useFreshConfig();
        errors.clear();
        fixture.openWindow();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QVERIFY(files.isValid());
    }
    void cleanup()
    {
        // The window goes first, while the cable and radio still exist, so closing its port is not
        // mistaken for a lost cable. The radio follows, then the pair that owns its port. A test
        // may already have reset the window; a second reset does nothing.
        window.reset();
        radio.reset();
        pty.reset();
        // Any error left over fails the row. A test that provokes one therefore has to compare the
        // list and clear it itself.
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
    }

    void openFile_preScansAndNamesTheFile()
    {
        // Sixteen bytes of value 1 add up to 0x0010, the checksum expected in the pane. The total
        // for the progress bar is one more than the data, 17.
        chooseFile(QStringLiteral("fw.zvx"), HexText({HexLine(0, 0, QByteArray(16, 1)), kEnd}));
        QCOMPARE(window->windowTitle(), window->serial().portName() + QStringLiteral("Configurador T640 - [fw.zvx]"));
        QVERIFY(tx().contains(QStringLiteral("Section 0 :  [0000]-[000F]")));
        QVERIFY2(txEnd().endsWith(QStringLiteral("Checksum Flash: 0010 \nArquivo Pronto para ser enviado")), qPrintable(tx()));
        QCOMPARE(page()->programTotalBytes(), 17u);
        QVERIFY(child<QPushButton>("programa")->isEnabled());

        // Cancelling the dialog changes nothing.
        page()->chooseFile = [] { return QString(); };
        // An empty path stands for a cancelled dialog: the file chosen before must stay the one to
        // be programmed.
        child<QPushButton>("OpenFile")->click();
        QCOMPARE(page()->programmingSource(), files.filePath(QStringLiteral("fw.zvx")));
    }

    // A .zvx as the encryption group writes it, opened the way "Flash
    // Program" will read it: ready when `CPUL0xx` lets the programmer skip
    // its header, refused when the programmer would refuse it.
    void openFile_encryptedFileReadyAsTheProgrammerDecides_data()
    {
        QTest::addColumn<bool>("bankB");
        QTest::addColumn<bool>("cpuL0xx");
        QTest::newRow("bank A, STM32L0xx") << false << true;
        QTest::newRow("bank B, STM32L0xx") << true << true;
        QTest::newRow("bank A, not STM32L0xx") << false << false;
        QTest::newRow("bank B, not STM32L0xx") << true << false;
    }
    void openFile_encryptedFileReadyAsTheProgrammerDecides()
    {
        QFETCH(bool, bankB);
        QFETCH(bool, cpuL0xx);
        EncryptOptions options;
        options.cpuL0xx = cpuL0xx;
        options.nBCO = bankB;
        const QString zvx = files.filePath(QStringLiteral("app.zvx"));
        QString why;
        // The helper returns false when the build could not be produced, with the reason in `why`;
        // the row is then skipped, not failed.
        if (!WriteEncryptedBuild({"-generate", "0x08001000", "0x08001400", "-repeat-string", "VX204"},
                                 files.filePath(QStringLiteral("app.hex")), zvx, options, &why))
            QSKIP(qPrintable(why));
        // Set before the file is opened, because the pre-scan already takes the box into account
        // when it decides whether the file is ready.
        child<QCheckBox>("CPUL0xx")->setChecked(cpuL0xx);
        page()->chooseFile = [zvx] { return zvx; };
        child<QPushButton>("OpenFile")->click();
        if (cpuL0xx) {
            // The end address given to the generator is exclusive: 0x08001000 to 0x08001400 is
            // 1024 bytes, shown as [1000]-[13FF] without the upper half of the address.
            QVERIFY2(tx().contains(QStringLiteral("Section 1 :  [1000]-[13FF]\nChecksum Flash: ")), qPrintable(tx()));
            QVERIFY2(txEnd().endsWith(QStringLiteral(" \nArquivo Pronto para ser enviado")), qPrintable(tx()));
            QVERIFY(!tx().contains(QStringLiteral("out of spec")));
        } else {
            QVERIFY2(txEnd().contains(QStringLiteral("\nSource file out of spec (linha ")), qPrintable(tx()));
            QVERIFY(!tx().contains(QStringLiteral("Arquivo Pronto")));
        }
        // A refused file does not lock the button. The run does its own check, so ticking the
        // right box later is enough to go on.
        QVERIFY(child<QPushButton>("programa")->isEnabled());
    }

    // A plain build damaged on its way: the pre-scan names the first bad
    // line and does not call it ready, and "Flash Program" sends nothing.
    void damagedPlainBuildNeverReachesTheRadio_data()
    {
        QTest::addColumn<QString>("damage"); // empty: as srec_cat wrote it
        QTest::addColumn<int>("line");
        // The line number has no effect in this row, as nothing is damaged.
        QTest::newRow("good build") << QString() << 3;
        QTest::newRow("a data digit flipped") << "data digit" << 3;
        QTest::newRow("a checksum digit flipped") << "checksum digit" << 5;
        QTest::newRow("a line cut short") << "cut" << 3;
    }
    void damagedPlainBuildNeverReachesTheRadio()
    {
        QFETCH(QString, damage);
        QFETCH(int, line);
        const QString build = files.filePath(QStringLiteral("build.hex"));
        QString why;
        // 0x80 bytes in blocks of 16 give eight data records, which with the address record makes
        // the nine requests expected below.
        if (!RunTool(QStringLiteral("srec_cat"),
                     {"-generate", "0x0000", "0x0080", "-repeat-string", "VX204", "-o", build, "-intel",
                      "-output_block_size=16"},
                     &why))
            QSKIP(qPrintable(why));
        connectRadio();
        // The radio would acknowledge whatever it got, so an empty request list in the damaged
        // rows comes from the tool holding back and not from a radio that failed to answer.
        radio->script = [](int, const QByteArray &request) { return FakeRadio::Ack(request, 0); };
        chooseFile(QStringLiteral("app.hex"), Damaged(ReadFile(build), line, damage));
        if (damage.isEmpty()) {
            QVERIFY2(txEnd().endsWith(QStringLiteral("\nArquivo Pronto para ser enviado")), qPrintable(tx()));
            QVERIFY(program());
            QCOMPARE(radio->requests.size(), 9); // the address record and eight data records
            return;
        }
        const QString bad = (damage == QLatin1String("cut") ? QStringLiteral("Linha %1: registro incompleto")
                                                            : QStringLiteral("Checksum inválido na linha %1"))
                                .arg(line);
        QVERIFY2(txEnd().endsWith(QLatin1Char('\n') + bad), qPrintable(tx()));
        QVERIFY(!tx().contains(QStringLiteral("Arquivo Pronto")));
        QVERIFY(child<QPushButton>("programa")->isEnabled());

        // The pre-scan has already written the same complaint. Clearing the pane makes sure the
        // text matched below was written by the run itself.
        window->tx().clearText();
        QVERIFY(!program());
        QVERIFY2(txEnd().endsWith(bad + QStringLiteral("\nArquivo com erro: nada foi enviado\nErro na carga do firmware")),
                 qPrintable(tx()));
        QVERIFY(radio->requests.isEmpty());
        QVERIFY(!window->session().pending().programmerBusy());
    }

    void crcEdit_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("error");
        QTest::newRow("decimal") << "4660" << "0x1234" << 0x1234 << false;
        QTest::newRow("dollar hex") << "$ff" << "0x00FF" << 0xFF << false;
        // The field is rewritten from a signed 32-bit value, so -1 becomes eight F digits while
        // crcValue() still returns -1.
        QTest::newRow("negative") << "-1" << "0xFFFFFFFF" << -1 << false;
        // A rejected entry stays on screen for the user to correct, and the value remains at the 0
        // the page started with. One error is reported.
        QTest::newRow("not a number keeps value and text") << "12z" << "12z" << 0 << true;
    }
    void crcEdit()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(int, value);
        QFETCH(bool, error);
        auto *crc = child<QLineEdit>("CRC");
        QCOMPARE(crc->text(), QStringLiteral("0x0000"));
        crc->setText(typed);
        // Setting the text alone converts nothing; the value is read when the field is left, which
        // this step imitates.
        PageDriver::Run(window.get(), QStringLiteral("leave:CRC"));
        QCOMPARE(crc->text(), shown);
        QCOMPARE(page()->crcValue(), value);
        QCOMPARE(errors.size(), error ? 1 : 0);
        errors.clear();
    }

    void crcEdit_typingStopsAtSixCharacters()
    {
        auto *crc = child<QLineEdit>("CRC");
        crc->setFocus();
        crc->selectAll();
        // Seven characters are typed and the last is refused, leaving 0x1234.
        QTest::keyClicks(crc, QStringLiteral("0x12345"));
        QCOMPARE(crc->text(), QStringLiteral("0x1234"));
        // The rewrite of a negative value is longer, and stays editable.
        crc->setText(QStringLiteral("-10"));
        PageDriver::Run(window.get(), QStringLiteral("leave:CRC"));
        // Ten characters. A plain maximum length of 6 on the QLineEdit would also cut text set
        // from code, here to 0xFFFF, so the limit has to apply to typing alone.
        QCOMPARE(crc->text(), QStringLiteral("0xFFFFFFF6"));
        crc->end(false);
        QTest::keyClick(crc, Qt::Key_Backspace);
        // Backspace still works at nine characters left, although that is more than typing could
        // have produced.
        QCOMPARE(crc->text(), QStringLiteral("0xFFFFFFF"));
    }

    void slotCommands_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("crc");
        QTest::addColumn<bool>("fwCp");
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<bool>("ticksHexa");
        QTest::newRow("slot 0") << "Button9" << "0x1234" << false << QByteArray::fromHex("EA001234") << true;
        // Two bytes of the frame carry the CRC, so of the value 0xFFFFFFFF just the low half,
        // FFFF, is sent.
        QTest::newRow("slot 1, CRC -1") << "Button26" << "-1" << false << QByteArray::fromHex("EA01FFFF") << true;
        QTest::newRow("slot 0 co-processor CRC") << "Button27" << "$A55A" << false << QByteArray::fromHex("EA02A55A")
                                                 << true;
        QTest::newRow("slot 1 co-processor CRC") << "Button28" << "0x1234" << false << QByteArray::fromHex("EA031234")
                                                 << true;
        QTest::newRow("erase bank") << "Button5" << "0" << false << QByteArray::fromHex("E9000000") << false;
        // The same button as the row before; the FW_CP box changes the second command byte from 00
        // to 01.
        QTest::newRow("erase co-processor bank") << "Button5" << "0" << true << QByteArray::fromHex("E9010000")
                                                 << false;
        QTest::newRow("upgrade status") << "Button10" << "0" << false << QByteArray::fromHex("88000000") << true;
        QTest::newRow("read radios again") << "Button11" << "0" << false << QByteArray::fromHex("88010000") << true;
        QTest::newRow("automatic upgrade off") << "Button8" << "0" << false << QByteArray::fromHex("88020000") << true;
        QTest::newRow("automatic upgrade on") << "Button3" << "0" << false << QByteArray::fromHex("88030000") << true;
    }
    void slotCommands()
    {
        QFETCH(QString, button);
        QFETCH(QString, crc);
        QFETCH(bool, fwCp);
        QFETCH(QByteArray, command);
        QFETCH(bool, ticksHexa);
        connectRadio();
        child<QComboBox>("IDFLASH")->setCurrentIndex(5);
        auto *crcEdit = child<QLineEdit>("CRC");
        crcEdit->setText(crc);
        PageDriver::Run(window.get(), QStringLiteral("leave:CRC"));
        child<QCheckBox>("FW_CP")->setChecked(fwCp);
        // Switched off first, so that finding it on afterwards can only be the work of the button.
        window->state().options().set(DisplayOptions::NumbersNotText, false);

        child<QPushButton>(qPrintable(button))->click();
        // Index 5 in IDFLASH becomes the id 05 00, low byte first. With the four command bytes
        // that makes six bytes under the CRC, which is appended low byte first as well, for a
        // frame of eight.
        QByteArray expected = QByteArray::fromHex("0500") + command;
        // The expected CRC comes from the program's own function, so this row checks which bytes
        // are covered and in what order the CRC is sent, not the algorithm.
        const uint16_t frameCrc = FrameCrc16(reinterpret_cast<const uint8_t *>(expected.constData()), 6);
        expected += char(frameCrc & 0xFF);
        expected += char(frameCrc >> 8);
        QTRY_COMPARE_WITH_TIMEOUT(radio->frames.size(), 1, 5000);
        QCOMPARE(radio->frames[0].toHex(' '), expected.toHex(' '));
        QCOMPARE(window->state().options().isOn(DisplayOptions::NumbersNotText), ticksHexa);
    }

    void flashTarget_followsConfigAndSetsTestTarget()
    {
        auto *idFlash = child<QComboBox>("IDFLASH");
        auto *idDest = child<QComboBox>("IDDest");
        QCOMPARE(idFlash->currentIndex(), 0);
        // The user's choice of `ID`: a change made from code does not travel.
        child<QComboBox>("ID")->setCurrentIndex(9);
        // setCurrentIndex() does not emit activated(), the signal for a choice made by the user,
        // so the test emits it itself.
        emit child<QComboBox>("ID")->activated(9);
        QCOMPARE(idFlash->currentIndex(), 9);

        idFlash->setFocus();
        // A real key press, unlike setCurrentIndex(), counts as the user's choice, so IDDest is
        // expected to follow from 9 to 10.
        QTest::keyClick(idFlash, Qt::Key_Down);
        QCOMPARE(idFlash->currentIndex(), 10);
        QCOMPARE(idDest->currentIndex(), 10);
    }

    void program_everyRecordAcknowledged_framesByteExact()
    {
        connectRadio();
        radio->script = [](int, const QByteArray &request) { return FakeRadio::Ack(request, 0); };
        child<QComboBox>("IDFLASH")->setCurrentIndex(3);
        // Two records of different length, both at address 0, so a frame built with a fixed length
        // would show up. Their own checksums, ED and BD, travel behind the data.
        chooseFile(QStringLiteral("two.hex"), HexText({":0100000012ED", ":020000002021BD", kEnd}));
        QVERIFY(program());
        QCOMPARE(radio->requests.size(), 2);
        // Read as command EB, two zero bytes, length 01, address 0000, data 12, checksum ED and
        // one closing byte.
        QCOMPARE(radio->requests[0].toHex(' '), QByteArray::fromHex("EB000001000012EDEA").toHex(' '));
        QCOMPARE(radio->requests[1].toHex(' '), QByteArray::fromHex("EB0000020000 2021BDAB").toHex(' '));
        QVERIFY2(tx().contains(QStringLiteral("\nEOR\n \nFILE: 3 bytes sent in ")), qPrintable(tx()));
        // Two frames of 2 + 9 + 2 and 2 + 10 + 2 bytes.
        QVERIFY(tx().contains(QStringLiteral("\nRF:   27 bytes sent in ")));
        QVERIFY2(txEnd().endsWith(QStringLiteral("\nFirmware carregado com sucesso")), qPrintable(tx()));
        QVERIFY(tx().contains(QStringLiteral("OK")));
        QVERIFY(!window->session().pending().programmerBusy());
        QVERIFY(child<QPushButton>("programa")->isEnabled());
        QVERIFY(child<QPushButton>("OpenFile")->isEnabled());
    }

    void program_objcopyImage_progress()
    {
        QByteArray image;
        for (int i = 0; i < 32; ++i)
            image += char(i * 7 + 1);
        const QString bin = files.filePath(QStringLiteral("image.bin"));
        const QString hex = files.filePath(QStringLiteral("image.hex"));
        QVERIFY(WriteFile(bin, image));
        QString why;
        if (!RunTool(QStringLiteral("objcopy"), {"-I", "binary", "-O", "ihex", bin, hex}, &why))
            QSKIP(qPrintable(why));

        connectRadio();
        radio->script = [](int, const QByteArray &request) { return FakeRadio::Ack(request, 0); };
        chooseFile(QStringLiteral("image.hex"), ReadFile(hex));
        // 32 data bytes plus one, as in the pre-scan test.
        QCOMPARE(page()->programTotalBytes(), 33u);
        QSignalSpy bar(child<QProgressBar>("andamento"), &QProgressBar::valueChanged);
        QVERIFY(program());
        QList<int> seen;
        for (const auto &args : bar)
            seen << args.at(0).toInt();
        // After the first record the bar stands at 17 of 33, which is 51 when rounded down, then
        // at 33 of 33, and it returns to 0 when the run is over. valueChanged() fires on a change
        // alone, so setting the same value again adds nothing to the list.
        QCOMPARE(seen, (QList<int>{51, 100, 0}));
        QCOMPARE(radio->requests.size(), 2);
        QCOMPARE(radio->requests[1].mid(6, 16), image.mid(16));
    }

    void program_faultyRadio_resends_data()
    {
        QTest::addColumn<int>("ackTimeoutMs");
        QTest::addColumn<QList<int>>("statuses"); // per frame: -1 silence, -2 wrong address, else status
        // Once the list is used up, frames are acknowledged with status 0.
        QTest::addColumn<QStringList>("paneInOrder");
        // Every third acknowledgement lost: the time-out resends.
        QTest::newRow("lost acknowledgements") << 300 << QList<int>{0, 0, -1, 0, 0, -1, 0}
                                               << QStringList{"Time Out - Repetindo", "Time Out - Repetindo", "EOR"};
        // Error acknowledgements resend at once: the time-out is far beyond
        // the test's patience.
        QTest::newRow("error acknowledgements") << 600000 << QList<int>{2, 4, 16, 1, -2, 0, 0}
                                                << QStringList{"Erro: Faixa de Endereço FLASH", "Time Out - Repetindo",
                                                               "Erro: Gravação na Flash", "Time Out - Repetindo",
                                                               "Erro: Endereço ROM", "Time Out - Repetindo",
                                                               "Outro Erro", "Time Out - Repetindo",
                                                               "Erro: Ack de Outro Endereço Recebido",
                                                               "Time Out - Repetindo", "OK", "EOR"};
    }
    void program_faultyRadio_resends()
    {
        QFETCH(int, ackTimeoutMs);
        QFETCH(QList<int>, statuses);
        QFETCH(QStringList, paneInOrder);
        connectRadio();
        page()->setAckTimeout(ackTimeoutMs);
        radio->script = [statuses](int n, const QByteArray &request) {
            const int s = n < statuses.size() ? statuses[n] : 0;
            if (s == -1)
                return QByteArray();
            if (s == -2)
                return FakeRadio::Ack(request, 0, 0x7777);
            return FakeRadio::Ack(request, uint8_t(s));
        };
        QStringList lines;
        // Five records at 0, 16, 32, 48 and 64. No two share an address, which the resend check at
        // the end depends on.
        for (int a = 0; a < 5; ++a)
            lines << HexLine(0, a * 16, QByteArray(16, char(a)));
        chooseFile(QStringLiteral("five.hex"), HexText(lines << kEnd));
        QVERIFY(program());
        qsizetype from = 0;
        for (const QString &piece : paneInOrder) {
            // The search goes on behind the piece found last, so the pieces must appear in this
            // order and a text listed twice must occur twice.
            from = tx().indexOf(piece, from);
            QVERIFY2(from >= 0, qPrintable(piece + QStringLiteral(" missing in order:\n") + tx()));
            from += piece.size();
        }
        // Each resend is the same frame again.
        for (int i = 1; i < radio->requests.size(); ++i) {
            // Bytes 4 and 5 are the address. Two neighbours with the same address can only be a
            // record and its resend, and those must match byte for byte.
            const bool sameAddress = radio->requests[i].mid(4, 2) == radio->requests[i - 1].mid(4, 2);
            QVERIFY(!sameAddress || radio->requests[i] == radio->requests[i - 1]);
        }
    }

    void program_silentRadio_givesUpAfter126Sends()
    {
        connectRadio();
        // Short, because the whole series has to run out: 126 waits of 15 ms take about 2 s.
        page()->setAckTimeout(15);
        // No script is set, so the ping is answered and the record is not.
        chooseFile(QStringLiteral("one.hex"), HexText({HexLine(0, 0x100, QByteArray(4, 9)), kEnd}));
        QVERIFY(!program(60000));
        QCOMPARE(radio->requests.size(), 126);
        QVERIFY(std::all_of(radio->requests.cbegin(), radio->requests.cend(),
                            [&](const QByteArray &r) { return r == radio->requests[0]; }));
        QVERIFY2(tx().contains(QStringLiteral("Time Out - Repetindo\n>\nErro de Transmissao - Time Out\n \nFILE: 4 bytes")), qPrintable(tx().right(400)));
        // Four data bytes make a frame of 16, and 126 times 16 is 2016: the radio count includes
        // resends, while the file count stays at 4 bytes.
        QVERIFY(tx().contains(QStringLiteral("\nRF:   2016 bytes sent in ")));
        QVERIFY2(txEnd().endsWith(QStringLiteral("\nErro na carga do firmware")), qPrintable(tx()));
        QVERIFY(!window->session().pending().programmerBusy());
    }

    void program_cancelWhileTimingOut_endsAfterCurrentWait()
    {
        connectRadio();
        page()->setAckTimeout(300);
        chooseFile(QStringLiteral("one.hex"), HexText({HexLine(0, 0x100, QByteArray(4, 9)), kEnd}));
        QSignalSpy finished(page(), &LoaderPage::programmingFinished);
        child<QPushButton>("programa")->click();
        // The window stays live: controls answer, commands go out between.
        QTRY_COMPARE_WITH_TIMEOUT(radio->requests.size(), 3, 10000);
        QVERIFY(!child<QPushButton>("programa")->isEnabled());
        QVERIFY(!child<QPushButton>("OpenFile")->isEnabled());
        QVERIFY(window->session().pending().programmerBusy());
        QVERIFY(!child<QLabel>("ProgressoCarga")->text().isEmpty());
        child<QPushButton>("CANCELA")->click();
        // Taken right after the click, as the count to compare with. Cancelling does not cut short
        // the wait in progress, so one more send is tolerated but no further series.
        const int sentAtCancel = int(radio->requests.size());
        // Waits without checking the spy first: the run is expected to end once the current wait
        // has run out, after click() has returned.
        QVERIFY(finished.wait(10000));
        QCOMPARE(finished.takeFirst().at(0).toBool(), true);
        QVERIFY(radio->requests.size() <= sentAtCancel + 1);
        QVERIFY(tx().contains(QStringLiteral("Erro de Transmissao - Time Out")));
        QVERIFY2(txEnd().endsWith(QStringLiteral("\nErro na carga do firmware")), qPrintable(tx()));
        QVERIFY(child<QPushButton>("programa")->isEnabled());
        QVERIFY(child<QLabel>("ProgressoCarga")->text().isEmpty());
    }

    void program_endsWithoutSending_data()
    {
        QTest::addColumn<QByteArray>("file"); // empty: no file chosen
        QTest::addColumn<bool>("cpuL0xx");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<QString>("ending");
        // The empty brackets are the missing file name: the run starts without a source and
        // reports it by its empty path.
        QTest::newRow("no file chosen") << QByteArray() << true << true
                                        << QStringLiteral("[] file not found\nErro na carga do firmware");
        // Nothing to program is no success: the radio would be told it has
        // its firmware and hold the old one.
        QTest::newRow("only the end record")
            << HexText({kEnd}) << true << true
            << QStringLiteral("\nArquivo sem dados para gravar\nArquivo com erro: nada foi enviado\nErro na carga do firmware");
        QTest::newRow("encrypted header, not STM32L0xx")
            << HexText({HexLine(0x0F, 0, QByteArray(8, 0)), kEnd}) << false << true
            << QStringLiteral("\nSource file out of spec (linha 1, tipo 0F)\nArquivo com erro: nada foi enviado\n"
                              "Erro na carga do firmware");
    }
    void program_endsWithoutSending()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, cpuL0xx);
        QFETCH(bool, failed);
        QFETCH(QString, ending);
        connectRadio();
        if (!file.isEmpty())
            chooseFile(QStringLiteral("f.hex"), file);
        // Set after the file has been opened, so this is the state the run finds when the button
        // is clicked, whatever the pre-scan saw.
        child<QCheckBox>("CPUL0xx")->setChecked(cpuL0xx);
        QCOMPARE(program(), !failed);
        QVERIFY2(txEnd().endsWith(ending), qPrintable(tx()));
        QVERIFY(radio->requests.isEmpty());
    }

    void unpluggedMidRun_endsTheRunAndFreesTheButtons()
    {
        connectRadio();
        // With no script the record keeps timing out. At 20 ms each, 126 sends last about 2.5 s,
        // which leaves time to pull the cable in the middle of the run.
        page()->setAckTimeout(20);
        chooseFile(QStringLiteral("one.hex"), HexText({HexLine(0, 0, QByteArray(4, 9)), kEnd}));
        QSignalSpy finished(page(), &LoaderPage::programmingFinished);
        child<QPushButton>("programa")->click();
        // Waits for a record, not merely for the ping, so the cable is lost while programming is
        // under way.
        QTRY_VERIFY_WITH_TIMEOUT(!radio->requests.isEmpty(), 10000);
        pty->unplug();
        QVERIFY(finished.wait(30000));
        QCOMPARE(finished.takeFirst().at(0).toBool(), true);
        QVERIFY2(txEnd().endsWith(QStringLiteral("\nErro na carga do firmware")), qPrintable(tx().right(300)));
        QVERIFY(!window->session().pending().programmerBusy());
        QVERIFY(child<QPushButton>("programa")->isEnabled());
        QVERIFY(child<QPushButton>("OpenFile")->isEnabled());
        // The lost cable is reported once, by the link or by the refused write.
        QCOMPARE(errors.size(), 1);
        errors.clear();
    }

    void refusedWrite_endsTheRunAtOnce()
    {
        // A link that claims to be up, so the run gets as far as writing, and then throws on each
        // write.
        struct RefusingLink : RadioLink {
            Transport transport() const override { return Transport::InProcess; }
            QString name() const override { return QStringLiteral("refusing"); }
            void close() override {}
            bool isUp() const override { return true; }
            void write(const QByteArray &) override { throw HandlerError(QStringLiteral("write refused")); }
        } link;
        // The sender now points to an object on this function's stack, which is why the serial
        // link is put back at the end: the window lives on until cleanup().
        window->sender().setLink(&link);
        chooseFile(QStringLiteral("one.hex"), HexText({HexLine(0, 0, QByteArray(4, 9)), kEnd}));
        // One second is far too little for a series of time-outs at the default wait to be what
        // ended the run; the limit shows that the exception did.
        QVERIFY(!program(1000));
        QCOMPARE(errors, QStringList{QStringLiteral("write refused")});
        errors.clear();
        QVERIFY(txEnd().endsWith(QStringLiteral("\nErro na carga do firmware")));
        QVERIFY(!window->session().pending().programmerBusy());
        QVERIFY(child<QPushButton>("programa")->isEnabled());
        window->sender().setLink(&window->serial());
    }

    void closingMidRun_releasesThePort()
    {
        connectRadio();
        // Long enough for the run to be still waiting for its acknowledgement when the window
        // closes.
        page()->setAckTimeout(600000);
        chooseFile(QStringLiteral("one.hex"), HexText({HexLine(0, 0, QByteArray(4, 9)), kEnd}));
        child<QPushButton>("programa")->click();
        // The ping's round trip teaches the wait: unanswered, the record
        // may already have gone more than once.
        QTRY_VERIFY_WITH_TIMEOUT(radio->requests.size() >= 1, 10000);
        window->close();
        // Destroying the window must stop the run and let go of the port; cleanup() then finds the
        // pointer already empty.
        window.reset();

        // QSerialPort opens with exclusive access, so this second open succeeds only if the window
        // really released the port. The pair is still there, as cleanup() has yet to run.
        QSerialPort again(pty->toolSide());
        QVERIFY2(again.open(QIODevice::ReadWrite), qPrintable(again.errorString()));
    }
};

QTEST_MAIN(LoaderPageTest)
#include "test_loader_page.moc"
