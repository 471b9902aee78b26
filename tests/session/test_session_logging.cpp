// The session log of a run against the simulated radios: what went over the
// wire each way, read back from the file, against what the links carried and
// the terminal pane showed. This executable links no widget library.

#include "core/cipher_keys.h"
#include "core/app_settings.h"
#include "core/session_log.h"
#include "core/session_log_paths.h"
#include "core/shared_state.h"
#include "core/text_sink.h"
#include "decode/reply_decoder.h"
#include "protocol/config_requests.h"
#include "link/frame_sender.h"
#include "protocol/memory_requests.h"
#include "link/serial_link.h"
#include "link/tcp_link.h"
#include "session/programming_run.h"
#include "session/radio_session.h"
#include "tests/firmware/hex_test_support.h"
#include "tests/support/csv_reader.h"
#include "tests/support/full_disk.h"
#include "tests/support/sim_process.h"
#include "tests/support/test_env.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <memory>

namespace {

struct WireEvent {
    QString direction;
    QByteArray bytes;
};

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every 32-bit key word of the development key file, in the forms a log
// could show it: as written in the file and as its bytes in either order.
QStringList KeyWordForms()
{
    QStringList forms;
    const QString keys = QString::fromLatin1(ReadAll(DevelopmentKeyFile()));
    static const QRegularExpression word(QStringLiteral("0x([0-9A-Fa-f]{8})\\b"));
    for (const auto &match : word.globalMatch(keys)) {
        const QByteArray big = QByteArray::fromHex(match.captured(1).toLatin1());
        QByteArray little = big;
        std::reverse(little.begin(), little.end());
        forms << match.captured(1).toUpper() << QString::fromLatin1(big.toHex(' ').toUpper())
              << QString::fromLatin1(little.toHex(' ').toUpper());
    }
    return forms;
}

} // namespace

class TestSessionLogging : public QObject {
    Q_OBJECT

    StringSink terminal;
    StringSink echo;
    std::unique_ptr<RadioSession> session;
    std::unique_ptr<SimProcess> sim;
    RadioLink *link = nullptr;
    QString linkName;
    // What the links carried, in the order it happened.
    QList<WireEvent> wire;

    bool startSimulator(bool overTcp)
    {
        if (overTcp) {
            sim = std::make_unique<SimProcess>(QStringList{QStringLiteral("--tcp-port"), QStringLiteral("0")}, false);
            if (!sim->ok() || !sim->tcpPort())
                return false;
            session->tcp().setHost(QStringLiteral("127.0.0.1"));
            session->tcp().setPort(sim->tcpPort());
            session->tcp().open();
            if (!QTest::qWaitFor([&] { return session->tcp().isUp(); }, 10000))
                return false;
            link = &session->tcp();
            linkName = QStringLiteral("127.0.0.1:%1").arg(sim->tcpPort());
            connect(&session->tcp(), &TcpLink::blockReady, this, [this](const QByteArray &b) { wire << WireEvent{"rx", b}; });
        } else {
            sim = std::make_unique<SimProcess>();
            if (!sim->ok())
                return false;
            SerialSettings settings;
            settings.port = sim->serialLink();
            session->serial().open(settings);
            link = &session->serial();
            linkName = sim->serialLink();
            connect(&session->serial(), &SerialLink::blockReady, this,
                    [this](const QByteArray &b) { wire << WireEvent{"rx", b}; });
        }
        return session->activeLink() == link;
    }

    // Sends and waits for the first block that the decoder prints for it.
    bool askAndWait(int target, const QByteArray &request)
    {
        QSignalSpy decoded(&session->decoder(), &ReplyDecoder::replyDecoded);
        session->sender().sendFrame(target, request);
        wire << WireEvent{"tx", session->sender().frameBuffer()};
        return decoded.wait(10000);
    }

    std::optional<QList<QStringList>> readLog()
    {
        if (!session->sessionLog())
            return std::nullopt;
        return ReadCsv(ReadAll(session->sessionLog()->filePath()));
    }

private slots:
    void init()
    {
        UseFreshConfigDir();
        terminal.clearText();
        echo.clearText();
        wire.clear();
        session = std::make_unique<RadioSession>(terminal, echo, CipherKeys::load(DevelopmentKeyFile()));
    }
    void cleanup()
    {
        session.reset();
        sim.reset();
    }

    void log_holdsEveryFrameAndBlockInOrder_data()
    {
        QTest::addColumn<bool>("overTcp");
        QTest::newRow("serial") << false;
        QTest::newRow("gateway") << true;
    }
    void log_holdsEveryFrameAndBlockInOrder()
    {
        QFETCH(bool, overTcp);
        // Never the developer's own data folder.
        QVERIFY(SessionLogPaths::folder().startsWith(qEnvironmentVariable("XDG_DATA_HOME") + QLatin1Char('/')));
        const QDateTime before = QDateTime::currentDateTime().addMSecs(-1);
        session->setSessionLog(SessionLog::start(SessionLogPaths::folder(), 200 * SessionLog::kBytesPerMB));
        QVERIFY(session->sessionLog());
        QVERIFY2(startSimulator(overTcp), qPrintable(sim ? sim->log() : QString()));

        // Replies printed as numbers and as text, one deciphered with a key
        // for the pane, and a frame enciphered with one.
        QVERIFY(askAndWait(1, ConfigReadRequest(false)));
        QVERIFY(askAndWait(2, ConfigReadRequest(true)));
        session->state().options().set(DisplayOptions::NumbersNotText, false);
        QVERIFY(askAndWait(3, InfosRequest()));
        session->state().options().set(DisplayOptions::NumbersNotText, true);
        QVERIFY(askAndWait(1, MemoryReadRequest(0x1A00, 2, 31)));
        QVERIFY(askAndWait(2, PasswordViaRfRequest(4321, *session->keys().radioPasswordKey)));
        const QDateTime after = QDateTime::currentDateTime().addMSecs(1);

        const QByteArray file = ReadAll(session->sessionLog()->filePath());
        const auto rows = ReadCsv(file);
        QVERIFY2(rows, file.constData());
        QCOMPARE(rows->value(0), (QStringList{"time", "direction", "link", "target", "bytes", "text"}));
        QCOMPARE(rows->size() - 1, wire.size());
        static const QRegularExpression isoTime(
            QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}[+-]\\d\\d:\\d\\d$"));
        QDateTime previous = before;
        qsizetype printedUpTo = 0;
        for (int i = 0; i < wire.size(); ++i) {
            const QStringList &row = rows->at(i + 1);
            const WireEvent &expected = wire[i];
            QVERIFY2(row.size() == 6, qPrintable(row.join('|')));
            QVERIFY2(isoTime.match(row[0]).hasMatch(), qPrintable(row[0]));
            const QDateTime time = QDateTime::fromString(row[0], Qt::ISODateWithMs);
            QVERIFY2(time >= previous && time <= after, qPrintable(row[0]));
            previous = time;
            QCOMPARE(row[1], expected.direction);
            QCOMPARE(row[2], linkName);
            QCOMPARE(QByteArray::fromHex(row[4].toLatin1()), expected.bytes);
            QCOMPARE(row[4], QString::fromLatin1(expected.bytes.toHex(' ').toUpper()));
            // The address the frame went to, or the one the reply came from.
            QCOMPARE(row[3], QString::number(uint8_t(expected.bytes[0]) | uint8_t(expected.bytes[1]) << 8));
            if (expected.direction == QLatin1String("tx")) {
                QVERIFY(row[5].isEmpty());
                continue;
            }
            // The pane printed exactly this for the block, after what it
            // printed for the blocks before.
            QVERIFY(!row[5].isEmpty());
            const qsizetype at = terminal.text.indexOf(row[5], printedUpTo);
            QVERIFY2(at >= 0, qPrintable(row[5]));
            printedUpTo = at + row[5].size();
        }
        const QStringList texts = [&] {
            QStringList t;
            for (const QStringList &row : *rows)
                t << row.value(5);
            return t;
        }();
        QVERIFY(texts.join(QString()).contains(QStringLiteral("\nIDL IDM COM ")));
        for (const QString &form : KeyWordForms())
            QVERIFY2(!file.contains(form.toLatin1()), qPrintable(form));
    }

    // A reply that asks for the test command again sends a frame while it is
    // still being handled: the block came first, and so does its line.
    void log_blockComesBeforeTheFrameItsHandlingSent()
    {
        session->setSessionLog(SessionLog::start(SessionLogPaths::folder(), 200 * SessionLog::kBytesPerMB));
        QVERIFY2(startSimulator(false), qPrintable(sim ? sim->log() : QString()));
        int resent = 0;
        connect(&session->decoder(), &ReplyDecoder::testCommandResendRequested, this, [&] {
            if (resent++ == 0) {
                session->sender().sendFrame(2, ConfigReadRequest(false));
                wire << WireEvent{"tx", session->sender().frameBuffer()};
            }
        });
        session->state().options().set(DisplayOptions::AutoResend, true);
        QSignalSpy decoded(&session->decoder(), &ReplyDecoder::replyDecoded);
        QVERIFY(askAndWait(1, ConfigReadRequest(false)));
        QTRY_COMPARE_WITH_TIMEOUT(decoded.size(), 2, 10000);

        const auto rows = readLog();
        QVERIFY(rows);
        QStringList directions, targets;
        for (const QStringList &row : rows->mid(1)) {
            directions << row.value(1);
            targets << row.value(3);
        }
        QCOMPARE(directions, (QStringList{"tx", "rx", "tx", "rx"}));
        QCOMPARE(targets, (QStringList{"1", "1", "2", "2"}));
        // The wire saw the resent frame while the first block was decoded,
        // so it lists it before that block; the log lists them as they came.
        QCOMPARE(wire.size(), 4);
        QCOMPARE(QByteArray::fromHex(rows->at(2).at(4).toLatin1()), wire[2].bytes);
        QCOMPARE(QByteArray::fromHex(rows->at(3).at(4).toLatin1()), wire[1].bytes);
        QVERIFY(QDateTime::fromString(rows->at(2).at(0), Qt::ISODateWithMs)
                <= QDateTime::fromString(rows->at(3).at(0), Qt::ISODateWithMs));
    }

    // A programming run's lines are written while the run waits for each
    // acknowledgement rather than at once: when the run ends, every frame and
    // every acknowledgement is in the file, in the order it went over the
    // wire, with nothing left to write.
    void log_programmingRunHoldsEveryRecordInOrder_data()
    {
        QTest::addColumn<bool>("overTcp");
        QTest::newRow("serial") << false;
        QTest::newRow("gateway") << true;
    }
    void log_programmingRunHoldsEveryRecordInOrder()
    {
        QFETCH(bool, overTcp);
        QTemporaryDir dir;
        QByteArray image;
        const QString hex = WriteObjcopyBuild(dir.path(), 40, 17, &image);
        QVERIFY(!hex.isEmpty());
        session->setSessionLog(SessionLog::start(SessionLogPaths::folder(), 200 * SessionLog::kBytesPerMB));
        QVERIFY2(startSimulator(overTcp), qPrintable(sim ? sim->log() : QString()));
        ProgrammingRun &run = session->programmingRun();
        QList<QByteArray> sent;
        connect(&session->sender(), &FrameSender::wrote, this,
                [&](RadioLink *, std::optional<uint16_t>, const QByteArray &bytes) { sent << bytes; });
        QSignalSpy finished(&run, &ProgrammingRun::finished);
        QVERIFY(run.start(hex, 1, {}));
        QVERIFY(!finished.isEmpty() || finished.wait(60000));
        QVERIFY2(!finished.first().at(0).toBool(), qPrintable(terminal.text.right(2000)));

        const auto rows = readLog();
        QVERIFY(rows);
        QCOMPARE(rows->size() - 1, wire.size() + sent.size());
        QList<QByteArray> loggedSent;
        int received = 0;
        QString previous;
        for (const QStringList &row : rows->mid(1)) {
            QVERIFY2(row.value(1) != previous, "a frame and its acknowledgement alternate");
            previous = row.value(1);
            const QByteArray bytes = QByteArray::fromHex(row.value(4).toLatin1());
            if (row.value(1) == QLatin1String("tx"))
                loggedSent << bytes;
            else
                QCOMPARE(bytes, wire.value(received++).bytes);
        }
        QCOMPARE(loggedSent, sent);
        QVERIFY(sent.size() >= 40);
    }

    void log_offWritesNothing()
    {
        QVERIFY2(startSimulator(false), qPrintable(sim ? sim->log() : QString()));
        QVERIFY(askAndWait(1, ConfigReadRequest(false)));
        QVERIFY(!QFileInfo::exists(SessionLogPaths::folder()));

        // Turned off in the middle of a run: the file stops where it was.
        session->setSessionLog(SessionLog::start(SessionLogPaths::folder(), 200 * SessionLog::kBytesPerMB));
        QVERIFY(askAndWait(1, ConfigReadRequest(false)));
        const QString path = session->sessionLog()->filePath();
        const QByteArray logged = ReadAll(path);
        QCOMPARE(ReadCsv(logged)->size(), 3);
        session->setSessionLog(nullptr);
        QVERIFY(!session->sessionLog());
        QVERIFY(askAndWait(2, ConfigReadRequest(false)));
        session->writeSerial("\r");
        QCOMPARE(ReadAll(path), logged);
        QCOMPARE(QDir(SessionLogPaths::folder()).entryList(QDir::Files), QStringList{QFileInfo(path).fileName()});
    }

    // The disk fills up mid-run, in the middle of a line: the pane says so
    // once, in the system's words, the log stops, and the file ends with the
    // last whole line.
    void log_diskFillingUp_saysWhyOnceAndKeepsWholeLines()
    {
        session->setSessionLog(SessionLog::start(SessionLogPaths::folder(), 200 * SessionLog::kBytesPerMB));
        QVERIFY2(startSimulator(false), qPrintable(sim ? sim->log() : QString()));
        session->writeSerial("A\r");
        const QString path = session->sessionLog()->filePath();
        const QByteArray logged = ReadAll(path);
        QCOMPARE(ReadCsv(logged)->size(), 2);
        {
            // Room for a few bytes of the next line.
            FileSizeLimit limit(logged.size() + 20);
            QVERIFY(limit.ok());
            session->writeSerial("B\r");
            QVERIFY(askAndWait(1, ConfigReadRequest(false)));
            session->writeSerial("C\r");
        }
        const QString said = QStringLiteral("Log da sessão interrompido: %1").arg(QString::fromLocal8Bit(std::strerror(EFBIG)));
        QCOMPARE(terminal.text.count(said), 1);
        QVERIFY(!session->sessionLog());
        QCOMPARE(ReadAll(path), logged);
    }

    // Bytes written as they are (typed characters, receiver
    // acknowledgements) have no target.
    void log_rawBytesHaveNoTarget()
    {
        session->setSessionLog(SessionLog::start(SessionLogPaths::folder(), 200 * SessionLog::kBytesPerMB));
        QVERIFY2(startSimulator(false), qPrintable(sim ? sim->log() : QString()));
        session->writeSerial("A\r");
        QVERIFY(session->sender().writeRaw(QByteArray::fromHex("ff00")));
        const auto rows = readLog();
        QVERIFY(rows);
        QCOMPARE(rows->size(), 3);
        QCOMPARE(rows->at(1).mid(1), (QStringList{"tx", linkName, "", "41 0D", ""}));
        QCOMPARE(rows->at(2).mid(1), (QStringList{"tx", linkName, "", "FF 00", ""}));
    }
};

QTEST_GUILESS_MAIN(TestSessionLogging)
#include "test_session_logging.moc"
