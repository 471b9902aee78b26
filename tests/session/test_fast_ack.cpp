// Programming over a virtual serial port, and through the simulated TCP
// gateway, with the session alone: with the fast acknowledgement a record's
// acknowledgement ends its block as soon as it is complete, on either link;
// anything unexpected falls back to the 40 ms silence, and every run still
// ends with the radio holding the input byte for byte.

#include "core/cipher_keys.h"
#include "core/text_sink.h"
#include "link/serial_link.h"
#include "link/tcp_link.h"
#include "session/programming_run.h"
#include "session/radio_session.h"
#include "tests/firmware/hex_test_support.h"
#include "tests/support/sim_process.h"
#include "tests/support/test_env.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestFastAck : public QObject {
    Q_OBJECT

    static constexpr int kRecords = 24;

    // A build of `kRecords` 16-byte records written by objcopy.
    static QString writeHex(const QTemporaryDir &dir, QByteArray *image)
    {
        return WriteObjcopyBuild(dir.path(), kRecords, 17, image);
    }

private slots:
    void initTestCase() { UseFreshConfigDir(); }

    void runEndsWithTheImage_data()
    {
        QTest::addColumn<bool>("overTcp");
        QTest::addColumn<bool>("fast");
        QTest::addColumn<QStringList>("faults");
        // How many acknowledgements ended their block at once, out of the
        // records sent (`n`): all, none, all but every 3rd, at least all.
        QTest::addColumn<QString>("cutShort");
        QTest::addColumn<QString>("resendReason"); // empty: none expected
        for (const bool overTcp : {false, true})
        for (const bool fast : {true, false}) {
            const char *mode = fast ? "fast" : "silence";
            const char *link = overTcp ? "gateway" : "serial";
            const QString all = fast ? QStringLiteral("n") : QStringLiteral("0");
            QTest::addRow("%s, %s: plain", link, mode) << overTcp << fast << QStringList{} << all << QString();
            // Split by a 20 ms gap: the first piece is no whole frame, the
            // second completes it.
            QTest::addRow("%s, %s: split by a 20 ms gap", link, mode)
                << overTcp << fast << QStringList{"--split-gap-ms", "20"} << all << QString();
            // A frame that does not verify waits for the silence and is
            // still taken as the acknowledgement it reads as.
            QTest::addRow("%s, %s: every 3rd CRC wrong", link, mode)
                << overTcp << fast << QStringList{"--bad-ack-crc-every", "3"}
                << (fast ? QStringLiteral("n - n/3") : QStringLiteral("0")) << QString();
            // Eleven bytes are no acknowledgement frame: the silence ends them.
            QTest::addRow("%s, %s: two trailing bytes", link, mode)
                << overTcp << fast << QStringList{"--ack-trailing-bytes", "2"} << QStringLiteral("0") << QString();
            // The other address verifies as a frame and ends its block; the
            // programmer then resends as it always has.
            QTest::addRow("%s, %s: every 4th names another address", link, mode)
                << overTcp << fast << QStringList{"--wrong-ack-every", "4"}
                << (fast ? QStringLiteral(">= n") : QStringLiteral("0"))
                << QStringLiteral("Erro: Ack de Outro Endereço Recebido");
        }
    }
    void runEndsWithTheImage()
    {
        QFETCH(bool, overTcp);
        QFETCH(bool, fast);
        QFETCH(QStringList, faults);
        QFETCH(QString, cutShort);
        QFETCH(QString, resendReason);
        QTemporaryDir dir;
        QByteArray image;
        const QString hex = writeHex(dir, &image);
        QVERIFY(!hex.isEmpty());
        const QString rebuilt = dir.filePath(QStringLiteral("rebuilt.bin"));
        SimProcess sim(faults + QStringList{"--image-out", rebuilt}
                           + (overTcp ? QStringList{"--tcp-port", "0"} : QStringList{}),
                       !overTcp);
        QVERIFY2(sim.ok(), qPrintable(sim.log()));

        StringSink terminal, echo;
        RadioSession session(terminal, echo, CipherKeys::load(DevelopmentKeyFile()));
        if (overTcp) {
            session.tcp().setHost(QStringLiteral("127.0.0.1"));
            session.tcp().setPort(sim.tcpPort());
            session.tcp().open();
            QVERIFY(QTest::qWaitFor([&] { return session.tcp().isUp(); }, 10000));
        } else {
            SerialSettings settings;
            settings.port = sim.serialLink();
            settings.baudRate = QStringLiteral("115200");
            session.serial().open(settings);
        }
        ProgrammingRun &run = session.programmingRun();
        run.setFastAck(fast);
        QSignalSpy finished(&run, &ProgrammingRun::finished);
        QVERIFY(run.start(hex, 1, {}));
        QVERIFY(!finished.isEmpty() || finished.wait(120000));
        QVERIFY2(!finished.first().at(0).toBool(), qPrintable(terminal.text.right(2000)));
        QVERIFY(terminal.text.contains(QStringLiteral("Firmware carregado com sucesso")));
        QVERIFY(terminal.text.contains(fast ? QStringLiteral("ACK: rápido") : QStringLiteral("ACK: silêncio de 40 ms")));
        if (!resendReason.isEmpty())
            QVERIFY(terminal.text.contains(resendReason));
        const int n = run.programmer().recordsDone();
        QVERIFY(n >= kRecords);
        const int cut = overTcp ? session.tcp().acknowledgementsCutShort() : session.serial().acknowledgementsCutShort();
        const QString seen = QStringLiteral("%1 of %2 cut short").arg(cut).arg(n);
        if (cutShort == QLatin1String("n"))
            QVERIFY2(cut == n, qPrintable(seen));
        else if (cutShort == QLatin1String("n - n/3"))
            QVERIFY2(cut == n - n / 3, qPrintable(seen));
        else if (cutShort == QLatin1String(">= n"))
            QVERIFY2(cut >= n, qPrintable(seen));
        else
            QVERIFY2(cut == 0, qPrintable(seen));

        QCOMPARE(sim.stop(), 0);
        QFile result(rebuilt);
        QVERIFY(result.open(QIODevice::ReadOnly));
        QCOMPARE(result.readAll(), image);
    }
};

QTEST_GUILESS_MAIN(TestFastAck)
#include "test_fast_ack.moc"
