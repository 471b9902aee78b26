// The simulated gateway and radios as a peer: its serial port, TCP gateway
// and discovery answers, driven the way the tool drives a real radio.

#include "core/cipher_keys.h"
#include "protocol/ciphers.h"
#include "firmware/firmware_encryptor.h"
#include "firmware/hex_record_reader.h"
#include "protocol/command_frame.h"
#include "link/serial_link.h"
#include "core/text_sink.h"
#include "tests/support/sim_process.h"
#include "tests/support/test_env.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QNetworkDatagram>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSerialPort>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

#include <optional>

namespace {

// Makes the complete frame, CRC included, so a test that wants a damaged one has to change it
// afterwards.
QByteArray Frame(int target, const QByteArray &request, std::optional<int> relay = std::nullopt)
{
    return BuildCommandFrame(target, reinterpret_cast<const uint8_t *>(request.constData()),
                             size_t(request.size()), relay);
}

// LOCAL READ of radio 3 through the simulated gateway on `port`: the reply
// (28 bytes when all arrived), empty when no connection was made. The
// connection is closed on return.
QByteArray LocalReadOverTcp(quint16 port, int timeoutMs)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(timeoutMs))
        return {};
    socket.write(Frame(3, QByteArray::fromHex("e2000000")));
    QByteArray reply;
    // The time for the reply starts only now; connecting has had its own, so a call may take up to
    // about twice the time-out.
    QDeadlineTimer deadline(timeoutMs);
    // A remaining time of 0 is raised to 1 ms. Once the deadline has passed, the loop therefore
    // still takes what is arriving and ends at the first gap.
    while (reply.size() < 28 && socket.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
        reply += socket.readAll();
    socket.close();
    return reply;
}

bool crcHolds(const QByteArray &reply)
{
    // Two address bytes, the command and two CRC bytes are the least a reply can have.
    if (reply.size() < 5)
        return false;
    const auto *b = reinterpret_cast<const uint8_t *>(reply.constData());
    const auto n = size_t(reply.size());
    // The CRC covers everything before it and is sent low byte first: the bytes 34 12 stand for
    // 0x1234.
    return FrameCrc16(b, n - 2) == uint16_t(b[n - 2] | b[n - 1] << 8);
}

// Where char is signed, 0xE2 would otherwise read as −30 instead of 226, and the shifts and ORs
// that join two bytes would go wrong.
uint8_t U8(const QByteArray &b, int i)
{
    return uint8_t(b.at(i));
}

// The radio's end as the tool sees it: a serial port on the simulator's link.
class SerialPeer {
public:
    // A failed opening shows only in ok(), so tests ask for it before the first exchange.
    explicit SerialPeer(const QString &path) : port_(path)
    {
        ok_ = port_.open(QIODevice::ReadWrite);
        port_.setBaudRate(9600);
    }
    bool ok() const { return ok_; }

    // Sends a frame and collects `count` bytes of reply (fewer on time-out).
    QByteArray exchange(const QByteArray &frame, int count, int timeoutMs = 5000)
    {
        // Nothing is cleared before sending. Bytes that arrived earlier without being asked for
        // come back at the front of this reply, which is how the tests notice them.
        port_.write(frame);
        port_.waitForBytesWritten(2000);
        return receive(count, timeoutMs);
    }
    QByteArray receive(int count, int timeoutMs)
    {
        // Begins with what the last call received beyond its count. If 30 bytes arrive when 28 are
        // wanted, the other two wait in pending_ for the next call.
        QByteArray got = pending_;
        pending_.clear();
        QDeadlineTimer deadline(timeoutMs);
        // With a count of 0 the loop is not entered, so an exchange can also just send.
        while (got.size() < count && !deadline.hasExpired()) {
            if (port_.bytesAvailable() || port_.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
                got += port_.readAll();
        }
        pending_ = got.mid(count);
        return got.left(count);
    }

private:
    QSerialPort port_;
    QByteArray pending_;
    bool ok_ = false;
};

// A radio that answers nothing leaves no trace but silence; a ping sent right
// after it shows that nothing came in between.
const QByteArray PingGateway = Frame(0, QByteArray::fromHex("d4000000"));

} // namespace

// Each test starts the simulator itself, as a process of its own, so no test sees what another has
// written to a radio. The keys are the only thing shared; they are loaded once before the tests
// and then only read.
class TestSimulator : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void startsAndEndsCleanly_data();
    void startsAndEndsCleanly();
    void refusesAddressesOutsideLoopback();
    void commandInput_data();
    void commandInput();

    void serialReplies_data();
    void serialReplies();
    void silentOnWhatNoRadioAnswers_data();
    void silentOnWhatNoRadioAnswers();
    void writesAreReadBack();
    void passwordViaRfIsDeciphered();
    void memoryBlockIsEncipheredUnderTheMemoryKey();
    void tableIsMasked();
    void replyInPiecesStaysOneBlock();

    void tcpRoundTrip();
    void endsCleanlyRightAfterAClientLeaves();
    void discoveryRoundTripAndAddressChange();

    void programmingEncryptedFileWithDroppedAcks();
    void programmingRejectsBadRecords_data();
    void programmingRejectsBadRecords();
    void unplugReportsOnceAndReconnects();

private:
    CipherKeys keys_;
};

void TestSimulator::initTestCase()
{
    UseFreshConfigDir();
    keys_ = CipherKeys::load(DevelopmentKeyFile());
    // Later tests dereference these keys without asking. A failure in initTestCase() makes Qt Test
    // skip them all, so an incomplete key file is reported once, here.
    QVERIFY(keys_.memoryReadKey && keys_.radioPasswordKey && keys_.tableReplyMask);
    QVERIFY2(QFileInfo(SimProcess::Program()).isExecutable(), "tools/vx204-sim is not built");
}

void TestSimulator::startsAndEndsCleanly_data()
{
    QTest::addColumn<bool>("byStdinClose");
    QTest::newRow("SIGTERM") << false;
    QTest::newRow("stdin closed") << true;
}

void TestSimulator::startsAndEndsCleanly()
{
    QFETCH(bool, byStdinClose);
    SimProcess sim({QStringLiteral("--tcp-port"), QStringLiteral("0")});
    QVERIFY2(sim.ok(), qPrintable(sim.log()));
    QVERIFY(QFileInfo(sim.serialLink()).isSymLink());
    // Port 0 asks the system for a free port, so what the simulator reports must be the real
    // number.
    QVERIFY(sim.tcpPort() != 0);
    if (byStdinClose) {
        sim.process().closeWriteChannel();
        // The end of its input alone has to end the simulator here; no signal has been sent yet.
        QVERIFY(sim.process().waitForFinished(10000));
    }
    // In both rows the exit code must be 0, whether the process is still running at this point or
    // has already gone.
    QCOMPARE(sim.stop(), 0);
    QVERIFY2(!QFileInfo::exists(sim.serialLink()), "the port link outlives the simulator");
}

void TestSimulator::refusesAddressesOutsideLoopback()
{
    // One address is for listening and one for discovery; each has to be refused by itself, with a
    // message that names the permitted range.
    for (const QStringList &args : {QStringList{"--tcp-port", "0", "--tcp-address", "0.0.0.0"},
                                    QStringList{"--tcp-port", "0", "--discovery-port", "40000",
                                                "--discovery-address", "192.0.2.255"}}) {
        QProcess p;
        p.start(SimProcess::Program(), args);
        // The process must end by itself. Had it accepted the address it would go on serving, and
        // this wait would fail.
        QVERIFY(p.waitForFinished(10000));
        QVERIFY2(p.exitCode() != 0, qPrintable(args.join(' ')));
        QVERIFY(p.readAllStandardError().contains("127.0.0.0/8"));
    }
}

void TestSimulator::commandInput_data()
{
    // How the shell started it: "exec vx204-sim ... <redirect>"; FILE is a
    // file holding the command "quit".
    QTest::addColumn<QString>("redirect");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("endsByItself");
    // Started in the background: no commands, it serves until a signal.
    QTest::newRow("stdin at /dev/null ('&' in a script, a service)") << "</dev/null" << QStringList() << false;
    // With descriptor 0 closed, the next file or socket the program opens may be given number 0,
    // which must not then be read as commands.
    QTest::newRow("stdin closed") << "<&-" << QStringList() << false;
    // Reading from a descriptor opened only for writing gives an error, not an end of input.
    QTest::newRow("stdin write-only, as nohup leaves it") << "0>/dev/null" << QStringList() << false;
    // The file says "quit", yet without --stdin the simulator must not act on it.
    QTest::newRow("stdin a file") << "<FILE" << QStringList() << false;
    // Asked to read standard input whatever it is: its commands count, and
    // so does its end.
    QTest::newRow("a file of commands on request") << "<FILE" << QStringList{"--stdin"} << true;
    QTest::newRow("/dev/null on request") << "</dev/null" << QStringList{"--stdin"} << true;
}

void TestSimulator::commandInput()
{
    QFETCH(QString, redirect);
    QFETCH(QStringList, arguments);
    QFETCH(bool, endsByItself);
    QTemporaryDir dir;
    QFile commands(dir.filePath(QStringLiteral("commands")));
    QVERIFY(commands.open(QIODevice::WriteOnly) && commands.write("quit\n") == 5);
    // Closing writes out the buffer, so the shell finds the command when it opens the file.
    commands.close();
    // The path becomes part of a shell command, and the quotes keep it one word if it contains
    // spaces. Rows without FILE stay as they are.
    redirect.replace(QStringLiteral("FILE"), QStringLiteral("'%1'").arg(commands.fileName()));

    QProcess sim;
    sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The shell takes the first argument after the script as $0, here the simulator, and passes
    // the rest on through "$@". exec puts the simulator in the shell's place, so the signal sent
    // below and the exit code read at the end are the simulator's own.
    sim.start(QStringLiteral("/bin/sh"),
              QStringList{QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$@\" %1").arg(redirect),
                          SimProcess::Program(), QStringLiteral("--keys"), DevelopmentKeyFile(),
                          QStringLiteral("--tcp-port"), QStringLiteral("0")}
                  + arguments);
    QVERIFY(sim.waitForStarted(10000));
    QByteArray ready;
    QDeadlineTimer deadline(10000);
    // A loaded machine may take seconds to start it: wait for the line, not
    // for the first quiet 100 ms.
    while (!ready.contains('\n') && !deadline.hasExpired() && sim.state() != QProcess::NotRunning) {
        sim.waitForReadyRead(100);
        ready += sim.readAllStandardOutput();
    }
    // Picks up what was written between the last read and the end of the loop, for instance by a
    // process that has just exited.
    ready += sim.readAllStandardOutput();
    const auto port = QRegularExpression(QStringLiteral("^ready .*tcp=(\\d+)")).match(QString::fromLatin1(ready));
    QVERIFY2(port.hasMatch(), ready.constData());

    // Rows that read their input are done at this point: "quit" or the end of the input must end
    // the process with code 0.
    if (endsByItself) {
        QVERIFY(sim.waitForFinished(10000));
        QCOMPARE(sim.exitStatus(), QProcess::NormalExit);
        QCOMPARE(sim.exitCode(), 0);
        return;
    }
    QSignalSpy finished(&sim, &QProcess::finished);
    // Still serving: a LOCAL READ over TCP is answered, which takes the
    // simulator many turns of its event loop after the ready line.
    for (int exchange = 0; exchange < 2; ++exchange) {
        // Wide margins: the machines that run this are shared and loaded.
        QCOMPARE(LocalReadOverTcp(quint16(port.captured(1).toUInt()), 15000).size(), 28);
    }
    QVERIFY(finished.isEmpty());
    QCOMPARE(sim.state(), QProcess::Running);

    // SIGTERM ends it, cleanly.
    sim.terminate();
    QVERIFY(sim.waitForFinished(10000));
    QCOMPARE(sim.exitStatus(), QProcess::NormalExit);
    QCOMPARE(sim.exitCode(), 0);
}

void TestSimulator::serialReplies_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("relay"); // -1: none
    QTest::addColumn<QByteArray>("request");
    // The reply repeats the first byte of the request, here in decimal: e2 is 226.
    QTest::addColumn<int>("replyCommand");
    QTest::addColumn<int>("replyLength"); // CRC included

    // Lengths are what the decoder's layouts and the page fills read.
    QTest::newRow("LOCAL READ") << 1 << -1 << QByteArray::fromHex("e2000000") << 226 << 28;
    // The relay changes the way, not the answer: the length is the same as without one.
    QTest::newRow("LOCAL READ relayed") << 1 << 5 << QByteArray::fromHex("e2000000") << 226 << 28;
    QTest::newRow("REMOTE READ of the gateway") << 0 << -1 << QByteArray::fromHex("d4000000") << 212 << 28;
    QTest::newRow("RSSI") << 2 << -1 << QByteArray::fromHex("d5000000") << 213 << 11;
    QTest::newRow("RETRY+RSSI") << 2 << -1 << QByteArray::fromHex("d701020000000000000000000000") << 215 << 19;
    QTest::newRow("noise") << 2 << -1 << QByteArray::fromHex("d8000000") << 216 << 8;
    QTest::newRow("temperature") << 3 << -1 << QByteArray::fromHex("e7000000") << 231 << 51;
    // 36 bytes are 3 of header, 1 that repeats the request's 01, ten entries of 3 bytes and 2 of
    // CRC. An entry is an address and a level.
    QTest::newRow("10 RSSI") << 3 << -1 << QByteArray::fromHex("a1010000") << 161 << 36;
    QTest::newRow("statistics") << 4 << -1 << QByteArray::fromHex("c3010101") << 195 << 53;
    // The same command with 80 in place of 01 as its next byte gets a shorter layout.
    QTest::newRow("statistics, second variant") << 4 << -1 << QByteArray::fromHex("c3800101") << 195 << 28;
    QTest::newRow("turnaround") << 4 << -1 << QByteArray::fromHex("c4010101") << 196 << 125;
    QTest::newRow("tone") << 1 << -1 << QByteArray::fromHex("8c0504b9") << 140 << 46;
    // 64 bytes of memory between 3 of header and 2 of CRC.
    QTest::newRow("memory block") << 1 << -1 << QByteArray::fromHex("fa00000000") << 250 << 69;
    QTest::newRow("gateway table") << 0 << -1 << QByteArray::fromHex("e30f2700") << 227 << 55;
    QTest::newRow("LE LORA") << 2 << -1 << QByteArray::fromHex("d6000100") << 214 << 10;
    QTest::newRow("VERIFICA CLASSE") << 2 << -1 << QByteArray::fromHex("c100ff0000") << 193 << 9;
    // fromHex() skips characters that are not hex digits, so the space does not count.
    QTest::newRow("LE PINO analogue") << 2 << -1 << QByteArray::fromHex("c2000500 00") << 194 << 10;
    QTest::newRow("PIMA") << 3 << -1 << QByteArray::fromHex("fd070000") << 253 << 30;
    QTest::newRow("upgrade status") << 3 << -1 << QByteArray::fromHex("88000000") << 136 << 27;
    QTest::newRow("viral update") << 3 << -1 << QByteArray::fromHex("ec012c01") << 236 << 13;
    QTest::newRow("production number") << 3 << -1 << QByteArray::fromHex("82000000") << 130 << 8;
    QTest::newRow("echo") << 5 << -1 << QByteArray::fromHex("a000010203") << 160 << 9;
}

void TestSimulator::serialReplies()
{
    QFETCH(int, target);
    QFETCH(int, relay);
    QFETCH(QByteArray, request);
    QFETCH(int, replyCommand);
    QFETCH(int, replyLength);

    SimProcess sim;
    QVERIFY2(sim.ok(), qPrintable(sim.log()));
    SerialPeer peer(sim.serialLink());
    QVERIFY(peer.ok());
    // A table column holds a plain int, so −1 stands for no relay and is turned into an empty
    // optional here.
    const QByteArray reply = peer.exchange(
        Frame(target, request, relay < 0 ? std::nullopt : std::optional<int>(relay)), replyLength);
    QCOMPARE(reply.size(), replyLength);
    QVERIFY(crcHolds(reply));
    // The address in the reply is the target's, low byte first, also when a relay carried the
    // request.
    QCOMPARE(U8(reply, 0) | U8(reply, 1) << 8, target);
    QCOMPARE(int(U8(reply, 2)), replyCommand);
    // Nothing more came: the next bytes are the answer to the next request.
    QCOMPARE(peer.exchange(PingGateway, 3), QByteArray::fromHex("0000d4"));
}

void TestSimulator::silentOnWhatNoRadioAnswers_data()
{
    QTest::addColumn<QByteArray>("frame");
    QByteArray garbled = Frame(1, QByteArray::fromHex("e2000000"));
    // The byte is changed after the CRC was worked out, so the two no longer agree.
    garbled[3] = char(0x01);
    QTest::newRow("radio outside the mesh") << Frame(9, QByteArray::fromHex("e2000000"));
    // Radio 1 is in the mesh, but relay 40 is not, and that alone must keep the line silent.
    QTest::newRow("relay outside the mesh") << Frame(1, QByteArray::fromHex("e2000000"), 40);
    QTest::newRow("CRC does not hold") << garbled;
}

void TestSimulator::silentOnWhatNoRadioAnswers()
{
    QFETCH(QByteArray, frame);
    SimProcess sim;
    QVERIFY(sim.ok());
    SerialPeer peer(sim.serialLink());
    QVERIFY(peer.ok());
    QVERIFY(sim.waitForLog(QStringLiteral("serial port")));
    // Only sends: with a count of 0 nothing is waited for or taken from the port.
    peer.exchange(frame, 0, 0);
    // Either log line shows that the simulator has dealt with the frame, so the ping goes out
    // after it. The second is looked for only when the first wait has failed.
    QVERIFY(sim.waitForLog(QStringLiteral("rx ") + QString::fromLatin1(frame.toHex(' '))) || sim.waitForLog(QStringLiteral("ignored")));
    // A reply to the frame above would stand in front of these 28 bytes and show as a wrong
    // address or command.
    const QByteArray reply = peer.exchange(PingGateway, 28);
    QCOMPARE(reply.size(), 28);
    QCOMPARE(int(U8(reply, 2)), 212);
    QCOMPARE(U8(reply, 0) | U8(reply, 1) << 8, 0);
}

void TestSimulator::writesAreReadBack()
{
    SimProcess sim;
    QVERIFY(sim.ok());
    SerialPeer peer(sim.serialLink());
    QVERIFY(peer.ok());

    // WRITE CONFIG: options 0b0101, unique ID 9.8.7.6, protocol 2, speed code 1, bus on.
    QCOMPARE(peer.exchange(Frame(3, QByteArray::fromHex("ca050009080706020001000501")), 7).size(), 7);
    const QByteArray config = peer.exchange(Frame(3, QByteArray::fromHex("d4000000")), 28);
    QCOMPARE(config.size(), 28);
    // The masks pick out the bits under test; the other bits of bytes 3 and 15 are not checked.
    QCOMPARE(U8(config, 3) & 0x0F, 0x05);
    QCOMPARE(config.mid(5, 4), QByteArray::fromHex("09080706"));
    QCOMPARE(int(U8(config, 10)), 2);
    QCOMPARE(U8(config, 15) & 0x7F, 1);

    // PROGRAMA LORA then LE LORA.
    QCOMPARE(peer.exchange(Frame(2, QByteArray::fromHex("d60114020c04")), 10).size(), 10);
    // The byte after the command chooses the direction: 01 wrote the four values, 00 reads them.
    // They start at byte 4 because the reply repeats that byte at 3.
    const QByteArray lora = peer.exchange(Frame(2, QByteArray::fromHex("d6000100")), 10);
    QCOMPARE(lora.mid(4, 4), QByteArray::fromHex("14020c04"));

    // PROGRAMA CLASSE then VERIFICA CLASSE; transparent command likewise.
    peer.exchange(Frame(2, QByteArray::fromHex("c100020100")), 9);
    // The third byte of the request carries the value, 02 here and 23 for the transparent command,
    // while ff in that place asks for the present one.
    QCOMPARE(peer.exchange(Frame(2, QByteArray::fromHex("c100ff0000")), 9).mid(3, 4), QByteArray::fromHex("00010201"));
    peer.exchange(Frame(2, QByteArray::fromHex("c1012300")), 9);
    QCOMPARE(peer.exchange(Frame(2, QByteArray::fromHex("c101ff00")), 9).mid(3, 3), QByteArray::fromHex("010123"));

    // GPIO2 as output, level high; the pin read then reports the level.
    peer.exchange(Frame(4, QByteArray::fromHex("c2020200 01 ff")), 10);
    peer.exchange(Frame(4, QByteArray::fromHex("c2010201 00")), 10);
    // Both reads must give the level 01 in their last byte. They differ in the byte after the
    // command, 00 and 03, which the reply repeats.
    QCOMPARE(peer.exchange(Frame(4, QByteArray::fromHex("c2000200 00")), 10).mid(3, 5), QByteArray::fromHex("0000028001"));
    QCOMPARE(peer.exchange(Frame(4, QByteArray::fromHex("c2030200 00")), 10).mid(3, 5), QByteArray::fromHex("0300020001"));
}

void TestSimulator::passwordViaRfIsDeciphered()
{
    SimProcess sim;
    QVERIFY(sim.ok());
    SerialPeer peer(sim.serialLink());
    QVERIFY(peer.ok());
    // The password is a 32-bit number sent low byte first: 987654321 is 0x3ADE68B1. Four zero
    // bytes fill the cipher's block of 8.
    uint8_t block[8] = {0xB1, 0x68, 0xDE, 0x3A, 0, 0, 0, 0}; // 987654321
    // Enciphers in place, so from here on the block holds what goes on the line.
    Xtea64Encipher(block, *keys_.radioPasswordKey);
    QByteArray request = QByteArray::fromHex("ce04");
    request.append(reinterpret_cast<const char *>(block), 8).append(QByteArray::fromHex("7b00"));
    QCOMPARE(peer.exchange(Frame(1, request), 7).size(), 7);
    // The reply of 7 bytes has only two of payload, so the number the simulator deciphered is
    // looked for in its log.
    QVERIFY2(sim.waitForLog(QStringLiteral("radio 1 password set to 987654321 (via RF)")), qPrintable(sim.log()));
}

void TestSimulator::memoryBlockIsEncipheredUnderTheMemoryKey()
{
    SimProcess sim;
    QVERIFY(sim.ok());
    SerialPeer peer(sim.serialLink());
    QVERIFY(peer.ok());
    // 40 is the address the block starts at, and the expected contents count up from it: 0x40,
    // 0x41 and so on to 0x7F.
    QByteArray reply = peer.exchange(Frame(2, QByteArray::fromHex("fa40000000")), 69);
    QCOMPARE(reply.size(), 69);
    QByteArray expected;
    for (int i = 0; i < 64; ++i)
        expected.append(char(0x40 + i));
    // Shows that the bytes did not travel in the clear.
    QVERIFY(reply.mid(3, 64) != expected);
    // The 64 bytes are eight separate cipher blocks, deciphered in place; the loop stops at byte
    // 67, where the CRC begins.
    for (int i = 3; i < 67; i += 8)
        Xtea64Decipher(reinterpret_cast<uint8_t *>(reply.data() + i), *keys_.memoryReadKey);
    QCOMPARE(reply.mid(3, 64), expected);
}

void TestSimulator::tableIsMasked()
{
    SimProcess sim;
    QVERIFY(sim.ok());
    SerialPeer peer(sim.serialLink());
    QVERIFY(peer.ok());
    // 27 bytes are 3 of header, 2 more in front of the table, 20 entries and 2 of CRC, so entry i
    // stands at byte 5 + i. One XOR with the mask byte undoes the masking.
    const QByteArray reply = peer.exchange(Frame(0, QByteArray::fromHex("e3000000")), 27);
    QCOMPARE(reply.size(), 27);
    // The repetition table lists the radios of the mesh, 0xFF for empty entries.
    for (int i = 0; i < 20; ++i)
        QCOMPARE(int(U8(reply, 5 + i) ^ *keys_.tableReplyMask), i < 6 ? i : 0xFF);
}

void TestSimulator::replyInPiecesStaysOneBlock()
{
    // Pieces 5 ms apart are one block to a 40 ms silence timer.
    SimProcess sim({QStringLiteral("--piece-size"), QStringLiteral("4"), QStringLiteral("--piece-gap-ms"),
                    QStringLiteral("5"), QStringLiteral("--reply-delay-ms"), QStringLiteral("20")});
    QVERIFY(sim.ok());
    SerialLink link;
    SerialSettings settings;
    settings.port = sim.serialLink();
    link.open(settings);
    // The spy is in place before the request goes out, so the first block cannot be missed.
    QSignalSpy blocks(&link, &SerialLink::blockReady);
    link.write(Frame(1, QByteArray::fromHex("e2000000")));
    QVERIFY(blocks.wait(5000));
    // The 28 bytes come in seven pieces of 4. Had the silence timer run out between two of them,
    // the first block would be shorter.
    QCOMPARE(blocks.first().first().toByteArray().size(), 28);
}

void TestSimulator::tcpRoundTrip()
{
    SimProcess sim({QStringLiteral("--tcp-port"), QStringLiteral("0")}, false);
    QVERIFY2(sim.ok(), qPrintable(sim.log()));
    const QByteArray reply = LocalReadOverTcp(sim.tcpPort(), 5000);
    QCOMPARE(reply.size(), 28);
    QVERIFY(crcHolds(reply));
    // The helper asks radio 3, so its address comes first, and 226 is the command e2.
    QCOMPARE(int(U8(reply, 0)), 3);
    QCOMPARE(int(U8(reply, 2)), 226);
}

void TestSimulator::endsCleanlyRightAfterAClientLeaves()
{
    // Stopped the moment a TCP client has left, the simulator may not have
    // let the client's socket go yet; either way it ends cleanly. Whether it
    // has is a race, so the round is run a few times.
    for (int round = 0; round < 10; ++round) {
        SimProcess sim({QStringLiteral("--tcp-port"), QStringLiteral("0")}, false);
        QVERIFY2(sim.ok(), qPrintable(sim.log()));
        // The client has closed its end when the helper returns.
        QCOMPARE(LocalReadOverTcp(sim.tcpPort(), 5000).size(), 28);
        QCOMPARE(sim.stop(), 0);
    }
}

void TestSimulator::discoveryRoundTripAndAddressChange()
{
    const quint16 port = SimProcess::FreeUdpPort();
    SimProcess sim({QStringLiteral("--tcp-port"), QStringLiteral("0"), QStringLiteral("--discovery-port"),
                    QString::number(port), QStringLiteral("--mac"), QStringLiteral("AA-BB-CC-00-11-22")},
                   false);
    QVERIFY2(sim.ok(), qPrintable(sim.log()));

    // The tool's side: bound to the discovery port, sharing it, broadcasting on loopback.
    QUdpSocket tool;
    QVERIFY(tool.bind(QHostAddress::AnyIPv4, port, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint));
    // Waits for the gateway's next message. The tool is bound to the port it sends to and may hear
    // its own broadcasts: the search "VX204" does not start with a slash, and a change request
    // ends with one, so neither is taken for an answer.
    auto nextGatewayAnswer = [&tool]() -> QByteArray {
        QDeadlineTimer deadline(5000);
        while (!deadline.hasExpired()) {
            if (!tool.hasPendingDatagrams() && !tool.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
                break;
            while (tool.hasPendingDatagrams()) {
                const QByteArray data = tool.receiveDatagram().data();
                if (data.startsWith('/') && !data.endsWith('/')) // not our own change request
                    return data;
            }
        }
        return {};
    };
    const QHostAddress broadcast(QStringLiteral("127.255.255.255"));
    tool.writeDatagram(QByteArray("VX204"), broadcast, port);
    QCOMPARE(nextGatewayAnswer(), QStringLiteral("/AA-BB-CC-00-11-22/127.0.0.1/%1").arg(sim.tcpPort()).toLatin1());

    // ALTER IP/PORT: the gateway moves to the new port and says so.
    QTcpServer probe; // a port that is free right now
    // Listening on port 0 makes the system choose one; it is closed again so that the gateway can
    // take it.
    QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 newPort = probe.serverPort();
    probe.close();
    // The slash at the end makes this a change request; the gateway's own announcement has none.
    tool.writeDatagram(QStringLiteral("/AA-BB-CC-00-11-22/127.0.0.1/%1/").arg(newPort).toLatin1(), broadcast, port);
    QCOMPARE(nextGatewayAnswer(), QStringLiteral("/AA-BB-CC-00-11-22/127.0.0.1/%1").arg(newPort).toLatin1());
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, newPort);
    // The announcement only states the new port; the connection shows that the gateway listens
    // there.
    QVERIFY(socket.waitForConnected(5000));

    // An address outside loopback is refused; the gateway stays where it is.
    tool.writeDatagram(QByteArray("/AA-BB-CC-00-11-22/192.168.0.10/1202/"), broadcast, port);
    // Waits until the request has been dealt with, so that the answer to the next search tells
    // where the gateway is after the refusal.
    QVERIFY(sim.waitForLog(QStringLiteral("refused")));
    tool.writeDatagram(QByteArray("VX204"), broadcast, port);
    QCOMPARE(nextGatewayAnswer(), QStringLiteral("/AA-BB-CC-00-11-22/127.0.0.1/%1").arg(newPort).toLatin1());
}

namespace {

// The programmer's side of the protocol, as plain as it gets: one record per
// frame, resent until a good acknowledgement arrives.
struct ProgrammingRun {
    // Counts acknowledged records; the end record is neither sent nor counted.
    int records = 0;
    int resends = 0;
    // Set only when the end record was reached and each record before it was acknowledged.
    bool ok = false;
};

// Packs one record as the command 235, a 0, type, length, address, data, the record's checksum and
// a check byte over all of these. The record address goes high byte first, unlike the radio
// address of the frame around it.
QByteArray RecordRequest(const HexRecord &r)
{
    QByteArray q;
    q.append(char(235)).append(char(0)).append(char(r.type)).append(char(r.length));
    q.append(char(r.address >> 8)).append(char(r.address & 0xFF));
    q.append(r.data).append(char(r.checksum));
    uint8_t x = 0;
    for (char c : q)
        x ^= uint8_t(c);
    x = uint8_t(~x);
    // The check byte is the inverted XOR of all bytes before it, with 0xAB sent in place of 0xAA.
    // For the record 0100000012ED the XOR of EB, 01, 12 and ED is 15, so EA is sent.
    q.append(char(x == 0xAA ? 0xAB : x));
    return q;
}

// Sends the file to radio 1 record by record and goes on only after an acknowledgement. Any return
// before the last line leaves ok false, and the counts then tell how far it got.
ProgrammingRun Program(SerialPeer &peer, const QByteArray &fileText, int ackTimeoutMs)
{
    ProgrammingRun run;
    HexRecordReader reader(fileText, HexReadPolicy::programmer(true));
    HexRecord record;
    for (;;) {
        const auto outcome = reader.next(record);
        if (outcome == HexRecordReader::Outcome::Skipped)
            continue;
        // A record that cannot be read, or a file that stops without an end record, ends the run
        // as failed.
        if (outcome != HexRecordReader::Outcome::Record)
            return run;
        if (record.type == 0x01)
            break;
        const QByteArray frame = Frame(1, RecordRequest(record));
        bool acknowledged = false;
        // With 30 percent of the acknowledgements dropped, 40 failures in a row are out of the
        // question, so reaching the limit points to another fault.
        for (int attempt = 0; attempt < 40 && !acknowledged; ++attempt) {
            if (attempt > 0)
                ++run.resends;
            const QByteArray ack = peer.exchange(frame, 9, ackTimeoutMs);
            // Only status 0 with this record's own address counts, so a late acknowledgement of
            // the record before is not taken for this one.
            acknowledged = ack.size() == 9 && U8(ack, 2) == 235 && U8(ack, 4) == 0
                && (U8(ack, 5) << 8 | U8(ack, 6)) == record.address;
        }
        if (!acknowledged)
            return run;
        ++run.records;
    }
    run.ok = true;
    return run;
}

} // namespace

// Follows an image all the way round: random bytes are turned into a HEX file, enciphered, sent
// record by record over a line that loses acknowledgements, and must come out of the simulator
// unchanged.
void TestSimulator::programmingEncryptedFileWithDroppedAcks()
{
    QTemporaryDir dir;
    QByteArray image(2048, 0);
    QRandomGenerator random(7);
    for (char &c : image)
        c = char(random.bounded(256));
    {
        // The file closes at the end of this block, so its contents are on disk before srec_cat
        // reads them.
        QFile bin(dir.filePath("app.bin"));
        QVERIFY(bin.open(QIODevice::WriteOnly));
        bin.write(image);
    }
    QProcess srec;
    // The image is placed at 0x08001000 and cut into 2048 / 16 = 128 data records.
    srec.start(QStringLiteral("srec_cat"), {dir.filePath("app.bin"), "-binary", "-offset", "0x08001000", "-o",
                                            dir.filePath("app.hex"), "-intel", "-output_block_size=16"});
    QVERIFY(srec.waitForFinished(20000) && srec.exitCode() == 0);
    StringSink tx;
    EncryptOptions options;
    options.hardwareCode = 24;
    QVERIFY(!EncryptHexFile(dir.filePath("app.zvx"), dir.filePath("app.hex"), options,
                            FirmwareCipherKey::fromKeys(keys_), tx)
                 .failed);
    QFile zvx(dir.filePath("app.zvx"));
    QVERIFY(zvx.open(QIODevice::ReadOnly));

    const QString rebuilt = dir.filePath("rebuilt.bin");
    SimProcess sim({QStringLiteral("--drop-ack-percent"), QStringLiteral("30"), QStringLiteral("--image-out"),
                    rebuilt, QStringLiteral("--seed"), QStringLiteral("11")});
    QVERIFY(sim.ok());
    SerialPeer peer(sim.serialLink());
    QVERIFY(peer.ok());
    const ProgrammingRun run = Program(peer, zvx.readAll(), 300);
    QVERIFY2(run.ok, qPrintable(sim.log().right(2000)));
    // Without a single resend the run would have shown nothing about lost acknowledgements.
    QVERIFY2(run.resends > 0, "no acknowledgement was dropped");
    // The rebuilt file is opened only after the simulator has ended, when it has written all it is
    // going to write.
    QCOMPARE(sim.stop(), 0);
    QFile result(rebuilt);
    QVERIFY(result.open(QIODevice::ReadOnly));
    // A lost acknowledgement makes the sender repeat a record; the image must be right even where
    // a record came more than once.
    QCOMPARE(result.readAll(), image);
}

void TestSimulator::programmingRejectsBadRecords_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("status");
    const auto request = [](const char *record) {
        HexRecordReader reader(QByteArray(record), HexReadPolicy::programmer(false));
        HexRecord r;
        reader.next(r);
        return RecordRequest(r);
    };
    // The record stays as it was and only the last byte is changed, so the check byte alone is
    // wrong.
    QByteArray badCheck = request(":0100000012ED");
    badCheck[badCheck.size() - 1] = char(uint8_t(badCheck.back()) ^ 1);
    QByteArray badSum = request(":0100000012ED");
    // Byte 6 is the data byte. Going from 12 to 13 flips the lowest bit of the XOR, so the check
    // byte is flipped the same way below. It then holds, and only the record's own checksum ED no
    // longer fits.
    badSum[6] = char(0x13);
    badSum[badSum.size() - 1] = char(uint8_t(badSum.back()) ^ 0x01);
    QTest::newRow("written") << request(":0100000012ED") << 0;
    QTest::newRow("bad check byte") << badCheck << 1;
    QTest::newRow("bad record checksum") << badSum << 1;
    // An encrypted file's end record: the flash checksum of the image, then
    // "FF" where a record checksum would stand.
    QTest::newRow("end record") << request(":02000001C0DEFF") << 0;
    // Type 11 instead of 01, with the same "FF" in the checksum's place, has to be accepted as
    // well.
    QTest::newRow("bank-B end record") << request(":02000011C0DEFF") << 0;
}

void TestSimulator::programmingRejectsBadRecords()
{
    QFETCH(QByteArray, request);
    QFETCH(int, status);
    SimProcess sim({QStringLiteral("--firmware"), QStringLiteral("plain")});
    QVERIFY(sim.ok());
    SerialPeer peer(sim.serialLink());
    QVERIFY(peer.ok());
    const QByteArray ack = peer.exchange(Frame(1, request), 9);
    QCOMPARE(ack.size(), 9);
    QCOMPARE(int(U8(ack, 4)), status);
    // All rows use address 0, and the acknowledgement gives it back for refused records too.
    QCOMPARE(U8(ack, 5) << 8 | U8(ack, 6), 0);
}

void TestSimulator::unplugReportsOnceAndReconnects()
{
    SimProcess sim;
    QVERIFY(sim.ok());
    SerialLink link;
    SerialSettings settings;
    settings.port = sim.serialLink();
    link.open(settings);
    // Attached after the opening, so the count covers only what happens from here on.
    QSignalSpy errors(&link, &SerialLink::closed);
    QSignalSpy blocks(&link, &SerialLink::blockReady);

    sim.command("unplug");
    QTRY_VERIFY_WITH_TIMEOUT(!link.isUp(), 10000);
    // The loss must be reported once, not again for each read or write that fails after it.
    QCOMPARE(errors.count(), 1);

    sim.command("replug");
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(sim.serialLink()), 10000);
    // The same link object is opened again, which shows that losing the port leaves it usable.
    link.open(settings);
    link.write(Frame(1, QByteArray::fromHex("e2000000")));
    QVERIFY(blocks.wait(5000));
    QCOMPARE(blocks.last().first().toByteArray().size(), 28);
    // Still the one report from the unplugging: opening again and reading add none.
    QCOMPARE(errors.count(), 1);
}

QTEST_GUILESS_MAIN(TestSimulator)
#include "test_simulator.moc"
