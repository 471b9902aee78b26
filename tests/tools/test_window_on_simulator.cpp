// The real window against the simulated gateway and radios: what a user sees
// when the tool talks to a radio network over the virtual serial port or
// over TCP to the gateway it found by discovery.

#include "app/main_window.h"
#include "core/pending_reply.h"
#include "session/programming_run.h"
#include "session/radio_session.h"
#include "app/terminal_pane.h"
#include "core/cipher_keys.h"
#include "core/shared_state.h"
#include "core/text_sink.h"
#include "firmware/firmware_encryptor.h"
#include "link/serial_link.h"
#include "link/tcp_link.h"
#include "panels/loader_page.h"
#include "tests/firmware/hex_test_support.h"
#include "tests/support/page_driver.h"
#include "tests/support/sim_process.h"
#include "tests/support/test_env.h"
#include "tests/support/window_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Each test starts its own SimProcess, connects the window to it, works the named controls by
// click or by PageDriver script, and checks what comes back. The evidence is the terminal text,
// the controls a reply fills, the simulator's log or the flash image it writes out. Requests are
// answered asynchronously, so a test waits for replyTaken or for terminal text before it compares
// or sends again. init makes fresh settings and a new window for each run; tests about start-up
// settings replace that window with one built after the settings are written.
class TestWindowOnSimulator : public QObject {
    Q_OBJECT

    WindowFixture fixture;
    // References to the fixture's own members, so a reset or a new window assigned here is the
    // fixture's too. The fixture is declared above them because members are initialised in order
    // of declaration.
    std::unique_ptr<MainWindow> &window = fixture.window;
    QStringList &errors = fixture.errors;
    // Chosen in init, stored in the window's settings and handed to the simulator, so that both
    // sides of the discovery use the same port.
    quint16 discoveryPort = 0;

    // Looks in whatever window is current. A pointer from here goes stale once the window is
    // reset, and a call between the reset and the new window would dereference null.
    template <typename T = QWidget>
    T *child(const char *name)
    {
        return PageDriver::Control<T>(&*window, name);
    }
    void openSerialOn(const QString &path)
    {
        OpenSerialPort(*window, path);
    }
    // The text gathered so far, so a search can also match output from an earlier step; tests that
    // must see new output clear the terminal first.
    QString terminalText() { return window->tx().toPlainText(); }
    // The page fills ran for the reply the page waited for.
    bool replyTaken() { return !window->session().pending().waiting(); }

private slots:
    // Qt Test runs this before each test function, and again for each data row.
    void init()
    {
        const QString config = fixture.useFreshConfig();
        discoveryPort = SimProcess::FreeUdpPort();
        {
            // The inner scope destroys the QSettings, which writes its values to disk before the
            // window is opened.
            QSettings ini(config + QStringLiteral("/vx204/TKM640_L.ini"), QSettings::IniFormat);
            // The broadcast address of the loopback network keeps the search on this machine.
            ini.setValue(QStringLiteral("Discovery/BroadcastAddress"), QStringLiteral("127.255.255.255"));
            ini.setValue(QStringLiteral("Discovery/Port"), discoveryPort);
        }
        // The list outlives a single test, as one test object runs them all. It is emptied before
        // the window opens, so errors raised while opening still count.
        errors.clear();
        fixture.openWindow();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    // A test's locals, its SimProcess and temporary directory among them, are gone by the time
    // this runs: the window outlives them.
    void cleanup() { window.reset(); }

    void toneReadShowsTheSpectrum()
    {
        SimProcess sim;
        QVERIFY2(sim.ok(), qPrintable(sim.log()));
        openSerialOn(sim.serialLink());
        // The button offers to disconnect only if the port opened, so a failed open stops the test
        // here and not after a ten-second wait.
        QCOMPARE(child<QPushButton>("Terminal")->text(), QStringLiteral("Desconectar"));
        child<QPushButton>("Button6")->click(); // LE TOM
        QTRY_VERIFY_WITH_TIMEOUT(terminalText().contains(QStringLiteral("Espectro: fL0=")), 10000);
        // Checked without a wait: the value must already be there when the opening words of the
        // result are.
        QVERIFY(terminalText().contains(QStringLiteral("v36=36")));
        QVERIFY(errors.isEmpty());
    }

    // Writes four settings, blanks them on the page and reads them back, so the final comparison
    // covers the way out and the way in.
    void loraWrittenIsReadBack()
    {
        SimProcess sim;
        QVERIFY(sim.ok());
        openSerialOn(sim.serialLink());
        // PROGRAMA LORA: power 20, 500 kHz, SF 12, CR 4/8 to radio 2.
        PageDriver::Run(window.get(), QStringLiteral(
            "LORAID=2;LORA_POWER=20;LORA_BW=2;LORA_SF=5;LORA_CR=3;FSKcheck=0;click:Button37"));
        // The log proves that the simulated radio took the write; the wait after it lets the
        // window finish with the reply before the next request.
        QVERIFY2(sim.waitForLog(QStringLiteral("radio 2 LoRa written")), qPrintable(sim.log()));
        QTRY_VERIFY_WITH_TIMEOUT(replyTaken(), 10000);
        // Index -1 leaves a combo box with nothing chosen, so the indexes 20, 2, 5 and 3 checked
        // below must come from the radio's reply and not from the script above.
        PageDriver::Run(window.get(), QStringLiteral("LORA_POWER=-1;LORA_BW=-1;LORA_SF=-1;LORA_CR=-1;click:Button38"));
        QTRY_VERIFY_WITH_TIMEOUT(replyTaken(), 10000);
        QCOMPARE(child<QComboBox>("LORA_POWER")->currentIndex(), 20);
        QCOMPARE(child<QComboBox>("LORA_BW")->currentIndex(), 2);
        QCOMPARE(child<QComboBox>("LORA_SF")->currentIndex(), 5);
        QCOMPARE(child<QComboBox>("LORA_CR")->currentIndex(), 3);
        QVERIFY(errors.isEmpty());
    }

    void analoguePinIsRead()
    {
        SimProcess sim;
        QVERIFY(sim.ok());
        openSerialOn(sim.serialLink());
        PageDriver::Run(window.get(), QStringLiteral("IDGPIO=3;PINO=5;click:Button149")); // GPIO5/AD0
        QTRY_VERIFY_WITH_TIMEOUT(replyTaken(), 10000);
        // toInt gives 0 and sets ok to false for empty or non-numeric text, so an unfilled field
        // fails. Whole numbers from 901 to 1099 pass.
        bool ok = false;
        const int value = child<QLineEdit>("Edit20")->text().toInt(&ok);
        QVERIFY2(ok && value > 900 && value < 1100, qPrintable(child<QLineEdit>("Edit20")->text()));
    }

    void memoryReadShowsTheDecipheredBlock()
    {
        SimProcess sim;
        QVERIFY(sim.ok());
        openSerialOn(sim.serialLink());
        // Leaving the field follows the typing, as when a user tabs out of it, before the read is
        // clicked.
        PageDriver::Run(window.get(), QStringLiteral("End_mem=0x0040;leave:End_mem;click:Button19"));
        // The simulated memory counts up from its address.
        QTRY_VERIFY_WITH_TIMEOUT(terminalText().contains(QStringLiteral("40 41 42 43 44 45 46 47 48 49 4A")), 10000);
        // From 40 to 7F is 64 bytes. Finding both ends of the count shows that the whole block was
        // deciphered, not just its beginning.
        QVERIFY(terminalText().contains(QStringLiteral("78 79 7A 7B 7C 7D 7E 7F")));
    }

    void listRadiosThenConnectOverTcp()
    {
        // Port 0 leaves the choice of a free TCP port to the simulator; tcpPort tells which one it
        // took.
        SimProcess sim({QStringLiteral("--tcp-port"), QStringLiteral("0"), QStringLiteral("--discovery-port"),
                        QString::number(discoveryPort), QStringLiteral("--mac"), QStringLiteral("SIM-GW")},
                       false);
        QVERIFY2(sim.ok(), qPrintable(sim.log()));
        child<QPushButton>("Button16")->click(); // LIST RADIOS
        auto *grid = child<QTableWidget>("UdpSearchStringGrid");
        // A table cell that was never filled has no item. Returning empty text for it lets the
        // wait below poll the grid before the gateway has answered.
        const auto cell = [grid](int row, int column) {
            const QTableWidgetItem *item = grid->item(row, column);
            return item ? item->text() : QString();
        };
        // Once the name is in row 1 the address and port are compared without a further wait, so
        // the row must be filled in one go.
        QTRY_COMPARE_WITH_TIMEOUT(cell(1, 0), QStringLiteral("SIM-GW"), 10000);
        QCOMPARE(cell(1, 1), QStringLiteral("127.0.0.1"));
        QCOMPARE(cell(1, 2), QString::number(sim.tcpPort()));

        // The row is made current before the click, since this is how a user picks the gateway to
        // connect to.
        grid->setCurrentCell(1, 0);
        child<QPushButton>("Conectar")->click();
        // A TCP connection comes up asynchronously; the request below needs the link to be up.
        QTRY_VERIFY_WITH_TIMEOUT(window->tcp().isUp(), 10000);
        PageDriver::Run(window.get(), QStringLiteral("LORAID=4;LORA_POWER=-1;click:Button38")); // LE LORA
        QTRY_VERIFY_WITH_TIMEOUT(replyTaken(), 10000);
        QCOMPARE(child<QComboBox>("LORAID")->currentIndex(), 4);
        // The script set the power to -1 before the read, so 14 comes from radio 4's answer.
        QCOMPARE(child<QComboBox>("LORA_POWER")->currentIndex(), 14);
        // PING from the TEST page, to radio 1 behind the gateway.
        PageDriver::Run(window.get(), QStringLiteral("IDDest=1;Comando=0;click:EnviaComando"));
        QTRY_VERIFY_WITH_TIMEOUT(terminalText().contains(QStringLiteral("001 000 212 016 000 090")), 10000);
        QVERIFY(errors.isEmpty());
    }

    // Follows one random image all the way round: to Intel HEX, through the encryptor, over the
    // serial link with repeats, and back out of the simulator's flash for a byte-for-byte
    // comparison.
    void programsAnEncryptedFileDespiteDroppedAcks()
    {
        // A plain build written by srec_cat, encrypted by the tool's own encryptor.
        QTemporaryDir dir;
        QByteArray image(3000, 0);
        // A fixed seed gives the same image on every run, so a failure can be repeated.
        QRandomGenerator random(3);
        for (char &c : image)
            c = char(random.bounded(256));
        // 2992 bytes are 374 groups of 8, and also 187 full records of the 16 bytes asked of
        // srec_cat below.
        image.resize(2992); // whole 8-byte groups: the encryptor's fill never shows
        QFile bin(dir.filePath(QStringLiteral("app.bin")));
        QVERIFY(bin.open(QIODevice::WriteOnly) && bin.write(image) == image.size());
        // Closing flushes the buffered bytes, so srec_cat reads the complete file.
        bin.close();
        QProcess srec;
        srec.start(QStringLiteral("srec_cat"),
                   {bin.fileName(), "-binary", "-offset", "0x08001000", "-o", dir.filePath("app.hex"), "-intel",
                    "-output_block_size=16"});
        // If srec_cat cannot be started the wait returns false, so the test fails without it and
        // does not skip.
        QVERIFY(srec.waitForFinished(20000) && srec.exitCode() == 0);
        StringSink sink;
        EncryptOptions options;
        options.hardwareCode = 24;
        // The output path comes first, then the HEX file to read.
        QVERIFY(!EncryptHexFile(dir.filePath("app.zvx"), dir.filePath("app.hex"), options,
                                FirmwareCipherKey::fromKeys(CipherKeys::load(DevelopmentKeyFile())), sink)
                     .failed);

        const QString rebuilt = dir.filePath(QStringLiteral("rebuilt.bin"));
        // Dropped acknowledgements force the tool to repeat records, and the image file shows what
        // the flash holds after that.
        SimProcess sim({QStringLiteral("--drop-ack-percent"), QStringLiteral("30"), QStringLiteral("--image-out"),
                        rebuilt, QStringLiteral("--seed"), QStringLiteral("5")});
        QVERIFY(sim.ok());
        openSerialOn(sim.serialLink());

        auto *loader = child<LoaderPage>("TabSheet2");
        const QString zvx = dir.filePath(QStringLiteral("app.zvx"));
        // Stands in for the file dialog, which would block the test. The path is captured by value
        // because the window outlives this function's locals.
        loader->chooseFile = [zvx] { return zvx; };
        child<QPushButton>("OpenFile")->click();
        // A short time-out keeps the many repeats quick.
        loader->setAckTimeout(300);
        // The spy must exist before the click, or a run that ends early would go unnoticed.
        QSignalSpy finished(loader, &LoaderPage::programmingFinished);
        child<QPushButton>("programa")->click();
        // wait sees only signals emitted after it is called, so a run that finished during the
        // click is looked for first.
        QVERIFY(!finished.isEmpty() || finished.wait(120000));
        // The signal's first argument is true when the run failed; the end of the terminal text
        // then tells why.
        QVERIFY2(!finished.first().at(0).toBool(), qPrintable(terminalText().right(2000)));
        QVERIFY(terminalText().contains(QStringLiteral("Firmware carregado com sucesso")));
        // Without this the test could pass on a run in which nothing had to be repeated.
        QVERIFY2(terminalText().contains(QStringLiteral("Time Out - Repetindo")), "no acknowledgement was dropped");

        // The simulator is stopped before its image file is read, so nothing is still writing to
        // it.
        QCOMPARE(sim.stop(), 0);
        QFile result(rebuilt);
        QVERIFY(result.open(QIODevice::ReadOnly));
        // A record sent twice must leave the flash as if it had been sent once: no byte doubled,
        // shifted or missing.
        QCOMPARE(result.readAll(), image);
    }

    // "BANCO B" gives a file that ends in record 11 instead of 01: the radio
    // takes it like any record, and the run ends there in success.
    void programsABankBFileToSuccess()
    {
        QTemporaryDir dir;
        QByteArray image(1024, 0);
        QRandomGenerator random(15);
        for (char &c : image)
            c = char(random.bounded(256));
        const QString bin = dir.filePath(QStringLiteral("app.bin"));
        const QString zvx = dir.filePath(QStringLiteral("app.zvx"));
        {
            // The file is closed at the end of this scope, before the build reads it.
            QFile f(bin);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(image) == image.size());
        }
        // The box must agree with cpuL0xx in the options below, as the page's setting is left
        // untouched for this run.
        QVERIFY(child<QCheckBox>("CPUL0xx")->isChecked()); // as start-up leaves it
        EncryptOptions options;
        options.cpuL0xx = true;
        options.nBCO = true;
        options.hardwareCode = 24;
        QString why;
        QVERIFY2(WriteEncryptedBuild({bin, "-binary", "-offset", "0x08001000"}, dir.filePath("app.hex"), zvx,
                                     options, &why),
                 qPrintable(why));
        // The record has two data bytes, address 0000 and type 11. The file ends in FF with no
        // line break after it.
        QVERIFY(ReadFile(zvx).endsWith("FF") && ReadFile(zvx).contains("\r\n:02000011"));
        unsigned sum = 0;
        // Bytes of FF are left out of the sum: 01 FF 02 would give 3. The cast matters because
        // char may be signed, and 80 would then not count as 128.
        for (char c : std::as_const(image))
            if (uint8_t(c) != 0xFF)
                sum += uint8_t(c);
        // The low 16 bits as four lower-case hex digits with leading zeros: a sum of 1F2A3 becomes
        // f2a3.
        const QString flashChecksum = QStringLiteral("%1").arg(sum & 0xFFFF, 4, 16, QLatin1Char('0'));

        const QString rebuilt = dir.filePath(QStringLiteral("rebuilt.bin"));
        SimProcess sim({QStringLiteral("--image-out"), rebuilt});
        QVERIFY(sim.ok());
        openSerialOn(sim.serialLink());
        auto *loader = child<LoaderPage>("TabSheet2");
        loader->chooseFile = [zvx] { return zvx; };
        child<QPushButton>("OpenFile")->click();
        // The ready message must be the last line, with nothing reported after it.
        QVERIFY2(terminalText().trimmed().endsWith(QStringLiteral("\nArquivo Pronto para ser enviado")),
                 qPrintable(terminalText()));
        // Leaves only the run's own output for the checks that follow.
        window->tx().clearText();
        QSignalSpy finished(loader, &LoaderPage::programmingFinished);
        child<QPushButton>("programa")->click();
        QVERIFY(!finished.isEmpty() || finished.wait(120000));
        QVERIFY2(!finished.first().at(0).toBool(), qPrintable(terminalText().right(2000)));
        const QString tx = terminalText();
        QVERIFY2(tx.contains(QStringLiteral("\nEOR\n \nFILE: ")) && tx.contains(QStringLiteral("\nRF:   ")),
                 qPrintable(tx.right(1000)));
        QVERIFY2(tx.trimmed().endsWith(QStringLiteral("\nFirmware carregado com sucesso")), qPrintable(tx.right(1000)));
        QVERIFY(!tx.contains(QStringLiteral("Não começa com ':'")));
        // arg replaces both places marked %1, so the checksum in the end record and the one
        // reckoned over the image must both equal the value computed here.
        QVERIFY2(sim.waitForLog(QStringLiteral("end record of bank B, flash checksum %1 (image %1)").arg(flashChecksum)),
                 qPrintable(sim.log().right(2000)));

        QCOMPARE(sim.stop(), 0);
        QFile result(rebuilt);
        QVERIFY(result.open(QIODevice::ReadOnly));
        QCOMPARE(result.readAll(), image);
        QVERIFY(errors.isEmpty());
    }

    // The fields are filled from the reply alone; the script sets nothing but the radio's address.
    void localReadFillsTheConfigPage()
    {
        SimProcess sim;
        QVERIFY(sim.ok());
        openSerialOn(sim.serialLink());
        PageDriver::Run(window.get(), QStringLiteral("pick:ID=1;click:Button23")); // LOCAL READ
        QTRY_VERIFY_WITH_TIMEOUT(replyTaken(), 10000);
        // Radio 1 of the simulated mesh: unique ID 5A.10.21.37, hardware 5, channel 7, SS on at 19k.
        const QStringList uniqueId = {QStringLiteral("90"), QStringLiteral("16"), QStringLiteral("33"), QStringLiteral("55")};
        // The fields show the ID in decimal: 5A, 10, 21, 37 in hex are 90, 16, 33, 55. ID0 to ID3
        // are line edits, apart from the combo box ID that picks the radio.
        for (int k = 0; k < 4; ++k)
            QCOMPARE(child<QLineEdit>(qPrintable(QStringLiteral("ID%1").arg(k)))->text(), uniqueId[k]);
        QCOMPARE(child<QLineEdit>("xHW")->text(), QStringLiteral("5-VX204 CP/CS"));
        QCOMPARE(child<QLineEdit>("xCanal")->text(), QStringLiteral("7"));
        QCOMPARE(child<QLineEdit>("xSS")->text(), QStringLiteral("ON/19k"));
        QCOMPARE(child<QComboBox>("NET")->currentIndex(), 16);
        QCOMPARE(child<QComboBox>("ID")->currentIndex(), 1);
        QVERIFY(errors.isEmpty());
    }

    // "Ack rápido" follows the settings file and is kept there; the run
    // information and the closing lines name the mode used.
    void fastAckCheckBoxSwitchesTheMode_data()
    {
        // Empty text means that the key is not written at all, which tests the default.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("fast");
        QTest::newRow("no setting: on") << QString() << true;
        QTest::newRow("stored off") << QStringLiteral("false") << false;
        // A value that is neither true nor false must act like a missing one.
        QTest::newRow("garbled: on") << QStringLiteral("maybe") << true;
    }
    void fastAckCheckBoxSwitchesTheMode()
    {
        QFETCH(QString, stored);
        QFETCH(bool, fast);
        // init has already opened a window with the default settings; it goes before the file is
        // changed.
        window.reset();
        const QString ini = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
            + QStringLiteral("/vx204/TKM640_L.ini");
        if (!stored.isEmpty())
            QSettings(ini, QSettings::IniFormat).setValue(QStringLiteral("ComPort1/FastAck"), stored);
        window = std::make_unique<MainWindow>();
        BuildEveryPage(*window);
        auto *box = child<QCheckBox>("FastAck");
        QCOMPARE(box->text(), QStringLiteral("Ack rápido"));
        QCOMPARE(box->isChecked(), fast);
        QCOMPARE(window->session().programmingRun().fastAck(), fast);
        // From here on the mode is the opposite of the row's: the "stored off" row runs fast, the
        // other two run slow.
        box->click();
        QCOMPARE(window->session().programmingRun().fastAck(), !fast);
        // The click alone must store the choice, while the window is still open.
        QCOMPARE(QSettings(ini, QSettings::IniFormat).value(QStringLiteral("ComPort1/FastAck")).toBool(), !fast);

        // A short run in the mode now chosen.
        QTemporaryDir dir;
        const QString hex = dir.filePath(QStringLiteral("app.hex"));
        {
            QFile f(hex);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Three Intel HEX records: the upper address half 0800, sixteen bytes 00 to 0F at
            // 1000, so at 08001000, and the end record. Each line's last byte makes its sum zero
            // modulo 256: 02, 04, 08 and F2 add up to 100 in hex.
            f.write(":020000040800F2\r\n:10100000000102030405060708090A0B0C0D0E0F68\r\n:00000001FF\r\n");
        }
        SimProcess sim;
        QVERIFY(sim.ok());
        openSerialOn(sim.serialLink());
        auto *loader = child<LoaderPage>("TabSheet2");
        loader->chooseFile = [hex] { return hex; };
        child<QPushButton>("OpenFile")->click();
        QSignalSpy finished(loader, &LoaderPage::programmingFinished);
        child<QPushButton>("programa")->click();
        QVERIFY(!finished.isEmpty() || finished.wait(60000));
        QVERIFY2(!finished.first().at(0).toBool(), qPrintable(terminalText().right(1000)));
        QVERIFY(terminalText().contains(!fast ? QStringLiteral("\nACK: rápido") : QStringLiteral("\nACK: silêncio de 40 ms")));
        // Waits are cut short in the fast mode and never in the slow one, so the count must stay 0
        // there. It belongs to this new window's link and has no earlier runs in it.
        QCOMPARE(window->serial().acknowledgementsCutShort() > 0, !fast);
    }

    void readOfAnAbsentRadioEndsInSemResposta()
    {
        // The settings file's reply time-out, shortened; radio 9 is not in
        // the simulated mesh, so nothing answers.
        window.reset();
        // The temporary QSettings is destroyed at the end of the statement, so the time-out is
        // stored before the new window is built.
        QSettings(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                      + QStringLiteral("/vx204/TKM640_L.ini"),
                  QSettings::IniFormat)
            .setValue(QStringLiteral("Replies/TimeoutMs"), 300);
        window = std::make_unique<MainWindow>();
        BuildEveryPage(*window);
        window->show();
        SimProcess sim;
        QVERIFY(sim.ok());
        openSerialOn(sim.serialLink());
        auto *status = child<QStatusBar>("Status");
        PageDriver::Run(window.get(), QStringLiteral("pick:ID=9;click:Button23")); // LOCAL READ
        // Checked at once, because the shortened time-out soon replaces this message.
        QCOMPARE(status->currentMessage(), QStringLiteral("Aguardando Resposta"));
        QTRY_COMPARE_WITH_TIMEOUT(status->currentMessage(), QStringLiteral("Sem resposta"), 10000);
        // The time-out must also end the wait itself, not just change the message.
        QVERIFY(replyTaken());
        // The next read waits again, and radio 1 answers it.
        PageDriver::Run(window.get(), QStringLiteral("pick:ID=1;click:Button23"));
        QTRY_VERIFY_WITH_TIMEOUT(replyTaken(), 10000);
        // replyTaken turns true after a time-out as well. The empty status bar and the channel
        // below tell a real answer from one.
        QCOMPARE(status->currentMessage(), QString());
        QCOMPARE(child<QLineEdit>("xCanal")->text(), QStringLiteral("7"));
        // Silence is told in the status bar and must not raise an error.
        QVERIFY(errors.isEmpty());
    }

    void writeConfigThenRemoteReadReturnsTheValues()
    {
        SimProcess sim;
        QVERIFY(sim.ok());
        openSerialOn(sim.serialLink());
        // Reading first fills the page with the radio's own values before some of them are edited.
        PageDriver::Run(window.get(), QStringLiteral("pick:ID=2;click:Button23"));
        QTRY_VERIFY_WITH_TIMEOUT(replyTaken(), 10000);
        PageDriver::Run(window.get(), QStringLiteral(
            "ID0=200;leave:ID0;ID1=1;leave:ID1;ID2=2;leave:ID2;ID3=3;leave:ID3;Protocolo=2;click:Button14"));
        QVERIFY2(sim.waitForLog(QStringLiteral("radio 2 configuration written")), qPrintable(sim.log()));
        QTRY_VERIFY_WITH_TIMEOUT(terminalText().contains(QStringLiteral("202")), 10000);
        PageDriver::Run(window.get(), QStringLiteral("click:Button25")); // REMOTE READ
        QTRY_VERIFY_WITH_TIMEOUT(replyTaken(), 10000);
        QCOMPARE(child<QLineEdit>("ID0")->text(), QStringLiteral("200"));
        QCOMPARE(child<QLineEdit>("ID3")->text(), QStringLiteral("3"));
        // The value set through Protocolo is read back in this field.
        QCOMPARE(child<QLineEdit>("xSquelch")->text(), QStringLiteral("2"));
        QVERIFY(errors.isEmpty());
    }

    void passwordViaRfReachesTheRadio()
    {
        SimProcess sim;
        QVERIFY(sim.ok());
        openSerialOn(sim.serialLink());
        PageDriver::Run(window.get(), QStringLiteral("pick:ID=3;TSenha=987654321;leave:TSenha;click:Button39"));
        // The log is the evidence here, and its ending tells that the password went by radio.
        QVERIFY2(sim.waitForLog(QStringLiteral("radio 3 password set to 987654321 (via RF)")), qPrintable(sim.log()));
    }

    void unplugShowsOneErrorAndReconnects()
    {
        SimProcess sim;
        QVERIFY(sim.ok());
        openSerialOn(sim.serialLink());
        QCOMPARE(child<QPushButton>("Terminal")->text(), QStringLiteral("Desconectar"));

        sim.command("unplug");
        // Nobody clicks the button: the window must notice the lost port and go back to offering a
        // connection.
        QTRY_COMPARE_WITH_TIMEOUT(child<QPushButton>("Terminal")->text(), QStringLiteral("Conectar"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 1, 10000);

        sim.command("replug");
        // The port's path has to exist again before the click, or opening it would fail.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(sim.serialLink()), 10000);
        child<QPushButton>("Terminal")->click();
        QCOMPARE(child<QPushButton>("Terminal")->text(), QStringLiteral("Desconectar"));
        // The new spectrum must be told from anything shown before the port was lost.
        window->tx().clearText();
        child<QPushButton>("Button6")->click();
        QTRY_VERIFY_WITH_TIMEOUT(terminalText().contains(QStringLiteral("Espectro: fL0=")), 10000);
        // The wait above ends as soon as one error is there; this later count catches a second one
        // that came afterwards.
        QCOMPARE(errors.size(), 1); // the hang-up was reported once
    }
};

// Runs the tests under a QApplication, which widgets need. The include below is required because a
// class with Q_OBJECT is defined in a source file.
QTEST_MAIN(TestWindowOnSimulator)
#include "test_window_on_simulator.moc"
