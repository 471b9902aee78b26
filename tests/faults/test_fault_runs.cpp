// Fault runs: the real window against the simulated gateway and radios while
// something goes wrong underneath it (a cable pulled, a gateway gone, lost
// acknowledgements, a garbled settings file, no key file). In each the tool
// keeps working, says clearly what happened, and loses nothing.

#include "app/main_window.h"
#include "app/terminal_pane.h"
#include "core/app_settings.h"
#include "link/serial_link.h"
#include "link/tcp_link.h"
#include "panels/encryption_panel.h"
#include "panels/loader_page.h"
#include "tests/firmware/hex_test_support.h"
#include "tests/support/page_driver.h"
#include "tests/support/sim_process.h"
#include "tests/support/window_fixture.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSettings>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <sys/socket.h>

namespace {

// Random bytes, the whole byte range: NULs and invalid UTF-8 included.
QByteArray RandomBytes(quint32 seed, int count)
{
    QByteArray bytes(count, 0);
    QRandomGenerator random(seed);
    for (char &c : bytes)
        c = char(random.bounded(256));
    return bytes;
}

// A stand-in gateway between the window and the simulator that can end the
// window's connection with a reset (RST) rather than an orderly close.
class ResettingRelay : public QObject {
public:
    explicit ResettingRelay(quint16 gatewayPort)
    {
        far_.connectToHost(QHostAddress::LocalHost, gatewayPort);
        ok_ = far_.waitForConnected(10000) && server_.listen(QHostAddress::LocalHost, 0);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            near_ = server_.nextPendingConnection();
            connect(near_, &QTcpSocket::readyRead, this, [this] { far_.write(near_->readAll()); });
        });
        connect(&far_, &QTcpSocket::readyRead, this, [this] {
            if (near_)
                near_->write(far_.readAll());
        });
    }
    bool ok() const { return ok_; }
    quint16 port() const { return server_.serverPort(); }
    bool accepted() const { return near_ != nullptr; }
    // Closing with a zero linger time makes the kernel send RST.
    void reset()
    {
        const struct linger hard = {1, 0};
        ::setsockopt(int(near_->socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        near_->abort();
        far_.abort();
    }

private:
    QTcpServer server_;
    QTcpSocket far_;
    QTcpSocket *near_ = nullptr;
    bool ok_ = false;
};

// Radio 1 of the simulated mesh reports this unique ID on LOCAL READ.
const QStringList kRadio1UniqueId = {QStringLiteral("90"), QStringLiteral("16"), QStringLiteral("33"),
                                     QStringLiteral("55")};
// PING reply of radio 1 behind the gateway, as the pane shows it.
const QString kPingReply = QStringLiteral("001 000 212 016 000 090");

} // namespace

class TestFaultRuns : public QObject {
    Q_OBJECT

    WindowFixture fixture;
    std::unique_ptr<MainWindow> &window = fixture.window;
    QStringList &errors = fixture.errors;
    QString config;

    template <typename T = QWidget>
    T *child(const char *name)
    {
        return PageDriver::Control<T>(&*window, name);
    }
    QString pane() { return window->tx().toPlainText(); }
    QString errorText() { return errors.join(QLatin1Char('\n')); }

    void openWindow()
    {
        fixture.openWindow();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    void openSerial(const QString &path)
    {
        OpenSerialPort(*window, path);
    }
    // LOCAL READ of radio 1 fills the CONFIG page with what it answered;
    // the fields are emptied first, so only this reply can fill them.
    bool localReadOfRadio1()
    {
        for (int k = 0; k < 4; ++k)
            child<QLineEdit>(qPrintable(QStringLiteral("ID%1").arg(k)))->clear();
        PageDriver::Run(window.get(), QStringLiteral("pick:ID=1;click:Button23"));
        QDeadlineTimer deadline(15000);
        while (!deadline.hasExpired()) {
            QStringList shown;
            for (int k = 0; k < 4; ++k)
                shown << child<QLineEdit>(qPrintable(QStringLiteral("ID%1").arg(k)))->text();
            if (shown == kRadio1UniqueId)
                return true;
            QTest::qWait(10);
        }
        return false;
    }
    // Points row 1 of the gateway grid at a loopback port and clicks CONNECT.
    void connectTcp(quint16 port)
    {
        auto *grid = child<QTableWidget>("UdpSearchStringGrid");
        grid->setItem(1, 0, new QTableWidgetItem(QStringLiteral("SIM")));
        grid->setItem(1, 1, new QTableWidgetItem(QStringLiteral("127.0.0.1")));
        grid->setItem(1, 2, new QTableWidgetItem(QString::number(port)));
        grid->setCurrentCell(1, 0);
        child<QPushButton>("Conectar")->click();
    }
    // PING to radio 1 from the TEST page; true once its reply is shown.
    bool pingAnswered()
    {
        window->tx().clearText();
        PageDriver::Run(window.get(), QStringLiteral("IDDest=1;Comando=0;click:EnviaComando"));
        QDeadlineTimer deadline(15000);
        while (!pane().contains(kPingReply)) {
            if (deadline.hasExpired())
                return false;
            QTest::qWait(10);
        }
        return true;
    }
    // A plain build from objcopy: `records` Intel HEX records of 16 random
    // bytes at the application's flash address.
    QString writeHexFile(const QTemporaryDir &dir, int records, QByteArray *image)
    {
        return WriteObjcopyBuild(dir.path(), records, quint32(records), image);
    }
    LoaderPage *chooseFirmware(const QString &hex)
    {
        auto *loader = child<LoaderPage>("TabSheet2");
        loader->chooseFile = [hex] { return hex; };
        child<QPushButton>("OpenFile")->click();
        return loader;
    }

private slots:
    void init()
    {
        config = fixture.useFreshConfig();
        // Discovery stays on loopback should anything ever touch it.
        QSettings ini(config + QStringLiteral("/vx204/TKM640_L.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Discovery/BroadcastAddress"), QStringLiteral("127.255.255.255"));
        ini.setValue(QStringLiteral("Discovery/Port"), SimProcess::FreeUdpPort());
        errors.clear();
    }
    void cleanup() { window.reset(); }

    // --- The link goes away under the window -------------------------------

    void serialPortClosedMidSession_data()
    {
        QTest::addColumn<QStringList>("simArguments");
        QTest::addColumn<bool>("requestInFlight");
        QTest::newRow("unplugged between requests") << QStringList() << false;
        // The second LOCAL READ is the frame the port dies on: its reply never comes.
        QTest::newRow("unplugged with a request waiting") << QStringList{QStringLiteral("--unplug-after"), "2"}
                                                         << true;
    }
    void serialPortClosedMidSession()
    {
        QFETCH(QStringList, simArguments);
        QFETCH(bool, requestInFlight);
        SimProcess sim(simArguments);
        QVERIFY2(sim.ok(), qPrintable(sim.log()));
        openWindow();
        openSerial(sim.serialLink());
        QCOMPARE(child<QPushButton>("Terminal")->text(), QStringLiteral("Desconectar"));
        QVERIFY2(localReadOfRadio1(), qPrintable(sim.log()));

        if (requestInFlight)
            PageDriver::Run(window.get(), QStringLiteral("pick:ID=1;click:Button23"));
        else
            sim.command("unplug");
        QVERIFY(sim.waitForLog(QStringLiteral("serial port unplugged")));
        QTRY_COMPARE_WITH_TIMEOUT(child<QPushButton>("Terminal")->text(), QStringLiteral("Conectar"), 15000);
        QVERIFY(!window->serial().isUp());
        QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 1, 15000);
        QVERIFY(!errors.first().trimmed().isEmpty());

        sim.command("replug");
        QVERIFY(sim.waitForLog(QStringLiteral("serial port back")));
        QVERIFY(QFileInfo::exists(sim.serialLink()));
        openSerial(sim.serialLink());
        QCOMPARE(child<QPushButton>("Terminal")->text(), QStringLiteral("Desconectar"));
        QVERIFY2(localReadOfRadio1(), qPrintable(sim.log()));
        QCOMPARE(child<QLineEdit>("xHW")->text(), QStringLiteral("5-VX204 CP/CS"));
        QCOMPARE(errors.size(), 1); // the hang-up, reported once
    }

    void tcpPeerGoneMidSession_data()
    {
        QTest::addColumn<bool>("reset"); // false: the simulator is killed
        QTest::newRow("gateway process killed") << false;
        QTest::newRow("gateway resets the connection") << true;
    }
    void tcpPeerGoneMidSession()
    {
        QFETCH(bool, reset);
        const QStringList tcpOnly = {QStringLiteral("--tcp-port"), QStringLiteral("0")};
        auto sim = std::make_unique<SimProcess>(tcpOnly, false);
        QVERIFY2(sim->ok(), qPrintable(sim->log()));
        std::unique_ptr<ResettingRelay> relay;
        if (reset) {
            relay = std::make_unique<ResettingRelay>(sim->tcpPort());
            QVERIFY(relay->ok());
        }
        openWindow();
        connectTcp(reset ? relay->port() : sim->tcpPort());
        QTRY_VERIFY_WITH_TIMEOUT(window->tcp().isUp(), 15000);
        QVERIFY2(pingAnswered(), qPrintable(pane()));

        if (reset) {
            QVERIFY(relay->accepted());
            relay->reset();
        } else {
            sim->process().kill();
            QVERIFY(sim->process().waitForFinished(10000));
        }
        // The gateway going away ends the link at once, with no error box:
        // the pane says so and the button offers to connect again.
        QTRY_VERIFY_WITH_TIMEOUT(!window->tcp().isUp(), 15000);
        QVERIFY2(pane().endsWith(QStringLiteral("TCP/IP Desconectado")), qPrintable(pane()));
        QCOMPARE(child<QPushButton>("Conectar")->text(), QStringLiteral("CONECTAR"));
        // A frame now has nowhere to go, and must not break anything.
        PageDriver::Run(window.get(), QStringLiteral("IDDest=1;Comando=0;click:EnviaComando"));
        QVERIFY2(errors.isEmpty(), qPrintable(errorText()));

        // A new gateway: the next CONNECT reaches it.
        SimProcess again(tcpOnly, false);
        QVERIFY2(again.ok(), qPrintable(again.log()));
        connectTcp(again.tcpPort());
        QTRY_VERIFY_WITH_TIMEOUT(window->tcp().isUp(), 15000);
        QCOMPARE(child<QPushButton>("Conectar")->text(), QStringLiteral("DESCONECTAR"));
        QVERIFY2(pingAnswered(), qPrintable(pane()));
        QVERIFY2(errors.isEmpty(), qPrintable(errorText()));
    }

    void tcpConnectionRefused()
    {
        quint16 port = 0;
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            port = probe.serverPort();
        }
        openWindow();
        connectTcp(port);
        QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 1, 15000);
        QVERIFY2(errors.first().contains(QStringLiteral("refused"), Qt::CaseInsensitive), qPrintable(errorText()));
        QVERIFY(pane().contains(QStringLiteral("Erro TCP/IP")));
        QCOMPARE(child<QPushButton>("Conectar")->text(), QStringLiteral("CONECTAR"));
        QVERIFY(!window->tcp().isUp());

        // Once somebody listens there, the same row connects.
        SimProcess sim({QStringLiteral("--tcp-port"), QString::number(port)}, false);
        QVERIFY2(sim.ok(), qPrintable(sim.log()));
        child<QPushButton>("Conectar")->click();
        QTRY_VERIFY_WITH_TIMEOUT(window->tcp().isUp(), 15000);
        QCOMPARE(child<QPushButton>("Conectar")->text(), QStringLiteral("DESCONECTAR"));
        QVERIFY2(pingAnswered(), qPrintable(pane()));
        QCOMPARE(errors.size(), 1);
    }

    // --- Programming -------------------------------------------------------

    void programmingThroughFaultyAcknowledgements_data()
    {
        QTest::addColumn<QStringList>("faults");
        QTest::addColumn<int>("ackTimeoutMs");
        QTest::addColumn<QString>("resendReason");
        QTest::newRow("30 % of acknowledgements lost")
            << QStringList{QStringLiteral("--drop-ack-percent"), "30", QStringLiteral("--seed"), "7"} << 300
            << QStringLiteral("Time Out - Repetindo");
        QTest::newRow("every 4th acknowledgement names another address")
            << QStringList{QStringLiteral("--wrong-ack-every"), "4"} << 600000
            << QStringLiteral("Erro: Ack de Outro Endereço Recebido");
        QTest::newRow("every 5th acknowledgement reports a failed write")
            << QStringList{QStringLiteral("--ack-status-every"), "5"} << 600000
            << QStringLiteral("Erro: Gravação na Flash");
    }
    void programmingThroughFaultyAcknowledgements()
    {
        QFETCH(QStringList, faults);
        QFETCH(int, ackTimeoutMs);
        QFETCH(QString, resendReason);
        QTemporaryDir dir;
        QByteArray image;
        const QString hex = writeHexFile(dir, 40, &image);
        if (hex.isEmpty())
            QSKIP("objcopy cannot write the HEX file");
        const QString rebuilt = dir.filePath(QStringLiteral("rebuilt.bin"));
        SimProcess sim(faults + QStringList{QStringLiteral("--image-out"), rebuilt});
        QVERIFY2(sim.ok(), qPrintable(sim.log()));
        openWindow();
        openSerial(sim.serialLink());

        LoaderPage *loader = chooseFirmware(hex);
        loader->setAckTimeout(ackTimeoutMs);
        QSignalSpy finished(loader, &LoaderPage::programmingFinished);
        child<QPushButton>("programa")->click();
        QVERIFY(!finished.isEmpty() || finished.wait(120000));
        QVERIFY2(!finished.first().at(0).toBool(), qPrintable(pane().right(2000)));
        QVERIFY(pane().contains(QStringLiteral("Firmware carregado com sucesso")));
        QVERIFY2(pane().contains(resendReason), "the fault never showed");
        QVERIFY2(errors.isEmpty(), qPrintable(errorText()));

        QCOMPARE(sim.stop(), 0);
        QCOMPARE(ReadFile(rebuilt), image);
    }

    void windowClosedDuringProgramming()
    {
        QTemporaryDir dir;
        QByteArray image;
        const QString hex = writeHexFile(dir, 40, &image);
        if (hex.isEmpty())
            QSKIP("objcopy cannot write the HEX file");
        // Slow replies keep the run going while the window closes.
        SimProcess sim({QStringLiteral("--reply-delay-ms"), QStringLiteral("100")});
        QVERIFY2(sim.ok(), qPrintable(sim.log()));
        openWindow();
        openSerial(sim.serialLink());
        LoaderPage *loader = chooseFirmware(hex);
        QSignalSpy finished(loader, &LoaderPage::programmingFinished);
        child<QPushButton>("programa")->click();
        QVERIFY2(sim.waitForLog(QStringLiteral("programming record type 00")), qPrintable(sim.log()));
        QVERIFY(finished.isEmpty());
        window->close();
        window.reset();
        // The simulator answers what it already received; those late
        // acknowledgements meet a closed port and are cleared on the next open.
        QTRY_COMPARE_WITH_TIMEOUT(sim.log().count(QStringLiteral("sim: tx ")),
                                  sim.log().count(QStringLiteral("sim: rx ")), 15000);

        // The port is free again: a new window opens it and is answered.
        openWindow();
        openSerial(sim.serialLink());
        QCOMPARE(child<QPushButton>("Terminal")->text(), QStringLiteral("Desconectar"));
        QVERIFY2(localReadOfRadio1(), qPrintable(sim.log()));
        QVERIFY2(errors.isEmpty(), qPrintable(errorText()));
    }

    // --- Files the tool starts from ----------------------------------------

    void garbledSettingsFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("random bytes, seed 1") << RandomBytes(1, 2000);
        QTest::newRow("random bytes, seed 2") << RandomBytes(2, 300);
        QTest::newRow("random bytes, seed 3") << RandomBytes(3, 5000);
        QTest::newRow("NULs only") << QByteArray(512, '\0');
        static const char invalidUtf8[] = "\xC3\x28\xFF\xFE\n\x80[\xE2\x82\n=\xF0\x28\x8C\x28\n\0\0";
        QTest::newRow("invalid UTF-8 lines") << QByteArray(invalidUtf8, sizeof invalidUtf8 - 1);
    }
    void garbledSettingsFile()
    {
        QFETCH(QByteArray, content);
        const QString path = config + QStringLiteral("/vx204/TKM640_L.ini");
        QVERIFY(WriteFile(path, content));
        QCOMPARE(SettingsFile::path(), path);

        openWindow();
        const SerialSettings builtIn;
        QCOMPARE(child<QComboBox>("Porta")->currentText(), builtIn.port);
        QCOMPARE(child<QComboBox>("BaudRate")->currentText(), builtIn.baudRate);

        SimProcess sim;
        QVERIFY2(sim.ok(), qPrintable(sim.log()));
        openSerial(sim.serialLink());
        QCOMPARE(child<QPushButton>("Terminal")->text(), QStringLiteral("Desconectar"));
        QVERIFY2(localReadOfRadio1(), qPrintable(sim.log()));
        QVERIFY2(errors.isEmpty(), qPrintable(errorText()));

        // The file now holds the port just opened, and takes the next store cleanly.
        QCOMPARE(SettingsFile::loadSerial().port, sim.serialLink());
        QCOMPARE(SettingsFile::loadSerial().baudRate, builtIn.baudRate);
        QVERIFY(SettingsFile::storeSerial(SettingsFile::loadSerial()));
        // Nothing of the garbage is carried along as settings.
        const QStringList keys = QSettings(path, QSettings::IniFormat).allKeys();
        for (const QString &key : keys)
            QVERIFY2(key.startsWith(QLatin1String("ComPort1/")), qPrintable(key.toUtf8().toHex(' ')));
    }

    void missingKeyFile_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("said");
        QTest::addColumn<bool>("requestSent");
        // Memory block (reply 250): shown as it came, enciphered.
        QTest::newRow("memory read") << QStringLiteral("End_mem=0x0040;leave:End_mem;click:Button19")
                                     << QStringLiteral("MemoryReadKey ausente no arquivo de chaves: bloco mostrado "
                                                       "como recebido (cifrado)")
                                     << true;
        // Table (reply 227): shown as it came, masked.
        QTest::newRow("table read") << QStringLiteral("IDDest=1;Comando=11;click:EnviaComando")
                                    << QStringLiteral("TableReplyMask ausente no arquivo de chaves: tabela mostrada "
                                                      "como recebida (mascarada)")
                                    << true;
        // The password cannot be enciphered: it is not sent at all.
        QTest::newRow("password via RF") << QStringLiteral("pick:ID=3;TSenha=987654321;leave:TSenha;click:Button39")
                                         << QStringLiteral("RadioPasswordKey ausente no arquivo de chaves: senha "
                                                           "não enviada")
                                         << false;
    }
    void missingKeyFile()
    {
        QFETCH(QString, script);
        QFETCH(QString, said);
        QFETCH(bool, requestSent);
        QFile::remove(config + QStringLiteral("/vx204/keys.ini"));
        SimProcess sim;
        QVERIFY2(sim.ok(), qPrintable(sim.log()));
        openWindow();
        openSerial(sim.serialLink());
        QCOMPARE(child<QPushButton>("Terminal")->text(), QStringLiteral("Desconectar"));

        PageDriver::Run(window.get(), script);
        QTRY_VERIFY_WITH_TIMEOUT(pane().contains(said), 15000);
        // A PING answered afterwards: every frame of the action has arrived by then.
        QVERIFY2(pingAnswered(), qPrintable(pane()));
        QCOMPARE(sim.log().count(QStringLiteral("sim: rx ")), requestSent ? 2 : 1);
        QVERIFY(!sim.log().contains(QStringLiteral("password set")));
        QVERIFY2(errors.isEmpty(), qPrintable(errorText()));
    }

    void missingKeyFile_encryptionWritesNothing()
    {
        QFile::remove(config + QStringLiteral("/vx204/keys.ini"));
        QTemporaryDir dir;
        QByteArray image;
        const QString hex = writeHexFile(dir, 4, &image);
        if (hex.isEmpty())
            QSKIP("objcopy cannot write the HEX file");
        const QString out = dir.filePath(QStringLiteral("app.zvx"));
        openWindow();
        auto *panel = child<EncryptionPanel>("PainelC");
        panel->setPathProvider([&](const FileDialogRequest &r) { return r.name == "AbreHex" ? hex : out; });
        child<QPushButton>("Button30")->click();
        child<QPushButton>("criptografa")->click();
        QVERIFY2(pane().contains(QStringLiteral("Chave de criptografia ausente no arquivo de chaves: nada foi gravado")),
                 qPrintable(pane()));
        QVERIFY(!pane().contains(QStringLiteral("Arquivo Criptografado")));
        QVERIFY(!QFileInfo::exists(out));
        QVERIFY2(errors.isEmpty(), qPrintable(errorText()));
    }
};

QTEST_MAIN(TestFaultRuns)
#include "test_fault_runs.moc"
