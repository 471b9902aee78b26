/*
 * Checks how a request becomes the bytes on the wire, first in the plain functions and then
 * through the sender. FrameCrc16 is pinned to fixed values, which lets the layout test use it to
 * recompute the trailer of frames whose bytes are not written out. The sender tests put a
 * FrameSender between a SharedState, which supplies the relay and the number format, and
 * recorders: a link and two text sinks. What reaches those recorders shows whether a frame was
 * sent, echoed or refused.
 */
#include "core/shared_state.h"
#include "core/text_sink.h"
#include "link/radio_link.h"
#include "protocol/command_frame.h"
#include "link/frame_sender.h"

#include <QTest>

namespace {
QByteArray hex(const char *text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

// Keeps what the sender writes, appended until a test clears it. It records even while up is
// false, so a write to a link that is down would show.
struct RecordingLink : RadioLink {
    bool up = true;
    QByteArray written;
    bool isUp() const override { return up; }
    void write(const QByteArray &bytes) override { written += bytes; }
    Transport transport() const override { return Transport::InProcess; }
    QString name() const override { return QStringLiteral("recording"); }
    void close() override {}
};
} // namespace

class CommandFrameTest : public QObject {
    Q_OBJECT
private slots:
    void crc16_checkValues_data()
    {
        // An empty input gives 0xC181 rather than 0, so a register that simply starts at zero and
        // is returned unchanged fails the last row.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("crc");
        QTest::newRow("123456789") << QByteArray("123456789") << 0x719C;
        QTest::newRow("abc") << QByteArray("abc") << 0x2F39;
        QTest::newRow("no bytes") << QByteArray() << 0xC181;
    }
    void crc16_checkValues()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, crc);
        QCOMPARE(FrameCrc16(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size())), uint16_t(crc));
    }

    void frame_layout_data()
    {
        // An empty frame column means the bytes are not spelled out and only the field-by-field
        // checks apply. -1 is a real input here, the value for no selection, and goes out as FF
        // FF; that is why a missing relay needs its own marker, -2.
        QTest::addColumn<int>("target");
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("relay"); // -2: no relay prefix
        QTest::addColumn<QByteArray>("frame");
        QTest::newRow("configuration read of radio 1") << 1 << hex("E2 00 00 00") << -2 << hex("01 00 E2 00 00 00 14 69");
        QTest::newRow("through relay 5") << 1 << hex("E2 00 00 00") << 5 << hex("05 00 EF 01 00 E2 00 00 00 B7 FD");
        QTest::newRow("no target selected") << -1 << hex("E2 00 00 00") << -2 << QByteArray();
        QTest::newRow("relay with no selection") << 1 << hex("E2 00 00 00") << -1 << QByteArray();
        QTest::newRow("command byte only") << 2 << hex("D4") << -2 << QByteArray();
        QTest::newRow("nothing to send") << 1 << QByteArray() << -2 << QByteArray();
        QTest::newRow("address above 255") << 0x7FF << hex("D4 00 00 00") << -2 << QByteArray();
    }
    void frame_layout()
    {
        QFETCH(int, target);
        QFETCH(QByteArray, request);
        QFETCH(int, relay);
        QFETCH(QByteArray, frame);
        const std::optional<int> prefix = relay == -2 ? std::nullopt : std::optional<int>(relay);
        const QByteArray built = BuildCommandFrame(target, reinterpret_cast<const uint8_t *>(request.constData()),
                                                   size_t(request.size()), prefix);
        // An empty request gives no frame at all, not a lone address and CRC. Returning here also
        // keeps the indexing below off an empty array.
        if (request.isEmpty()) {
            QVERIFY(built.isEmpty());
            return;
        }
        // A relay puts three bytes in front (relay low, relay high, marker); the other four are
        // the target and the CRC. E2 00 00 00 through relay 5 gives 3 + 4 + 4 = 11 bytes.
        const int p = prefix ? 3 : 0;
        QCOMPARE(built.size(), p + request.size() + 4);
        if (!frame.isEmpty())
            QCOMPARE(built, frame);
        if (prefix) {
            QCOMPARE(uint8_t(built[0]), uint8_t(*prefix & 0xFF));
            QCOMPARE(uint8_t(built[1]), uint8_t((*prefix >> 8) & 0xFF));
            QCOMPARE(uint8_t(built[2]), RelayMarker);
        }
        QCOMPARE(uint8_t(built[p]), uint8_t(target & 0xFF));
        QCOMPARE(uint8_t(built[p + 1]), uint8_t((target >> 8) & 0xFF));
        QCOMPARE(built.mid(p + 2, request.size()), request);
        // The CRC covers all that precedes it, relay prefix included, and goes low byte first:
        // 0x6914 ends the direct frame as 14 69.
        const uint16_t crc = FrameCrc16(reinterpret_cast<const uint8_t *>(built.constData()), size_t(built.size() - 2));
        QCOMPARE(uint8_t(built[built.size() - 2]), uint8_t(crc & 0xFF));
        QCOMPARE(uint8_t(built[built.size() - 1]), uint8_t(crc >> 8));
    }

    // The 2000-byte frame buffer holds 1996 request bytes, 1993 behind a relay.
    void sendFrame_refusesWhatDoesNotFit_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("relay");
        QTest::addColumn<bool>("sent");
        QTest::newRow("1996 direct") << 1996 << false << true;
        QTest::newRow("1997 direct") << 1997 << false << false;
        QTest::newRow("1993 relayed") << 1993 << true << true;
        QTest::newRow("1994 relayed") << 1994 << true << false;
    }
    void sendFrame_refusesWhatDoesNotFit()
    {
        QFETCH(int, count);
        QFETCH(bool, relay);
        QFETCH(bool, sent);
        SharedState state;
        StringSink echo, terminal;
        FrameSender sender(state, echo, terminal);
        RecordingLink link;
        sender.setLink(&link);
        state.targets().setRelay(relay ? std::optional<int>(7) : std::nullopt);
        // This first send gives lastFrameLength a value to keep, so a refused frame can be told
        // from one that overwrote it. Link and echo are then cleared to leave only what the second
        // send produces.
        sender.sendShortCommand(1, 0xD4, 0, 0, 0);
        const int before = sender.lastFrameLength();
        link.written.clear();
        echo.clearText();
        sender.sendFrame(3, QByteArray(count, '\x11'));
        QCOMPARE(!link.written.isEmpty(), sent);
        QCOMPARE(!echo.text.isEmpty(), sent);
        // A refusal is total: nothing written, nothing echoed, and the length keeps its earlier
        // value. At the limit both forms fill the buffer: 1996 + 4 and 1993 + 3 + 4 are both 2000.
        QCOMPARE(sender.lastFrameLength(), sent ? count + 4 + (relay ? 3 : 0) : before);
    }

    // Which link is the session's is the link controller's choice; the
    // sender only needs it up.
    void sendFrame_goesToItsLinkWhileUp()
    {
        SharedState state;
        StringSink echo, terminal;
        FrameSender sender(state, echo, terminal);
        // No link is set yet, but the command is still echoed and is the first of the three
        // counted at the end.
        sender.sendShortCommand(1, 0xE2, 0, 0, 0);
        RecordingLink link;
        sender.setLink(&link);
        sender.sendShortCommand(1, 0xE2, 0, 0, 0);
        QCOMPARE(link.written, hex("01 00 E2 00 00 00 14 69"));
        link.up = false;
        sender.sendShortCommand(1, 0xE2, 0, 0, 0);
        // Still the 8 bytes of the one send made while the link was up; the recorder appends, so
        // another write would make it 16.
        QCOMPARE(link.written.size(), 8);
        // Echoed every time, sent or not.
        QCOMPARE(echo.text.count(QLatin1Char('>')), 3);
    }

    void echo_threeLinesForTwoSends()
    {
        SharedState state;
        state.options().set(DisplayOptions::DecimalNumbers, false);
        StringSink echo, terminal;
        FrameSender sender(state, echo, terminal);
        sender.sendShortCommand(1, 226, 0, 0, 0);
        sender.sendShortCommand(1, 226, 0, 0, 0);
        // Each echo is the frame, a newline and a '>' that the next frame follows, so two sends
        // leave three lines, the last holding just the '>'. The terminal gets one '>' line per
        // send and no bytes.
        QCOMPARE(echo.text, QStringLiteral("01 00 E2 00 00 00 14 69 \n>01 00 E2 00 00 00 14 69 \n>"));
        QCOMPARE(terminal.text, QStringLiteral(">\n>\n"));
        // The option takes effect on a sender that already exists: the same frame now comes out as
        // three-digit decimals, E2 as 226 and the CRC bytes 14 69 as 020 105.
        state.options().set(DisplayOptions::DecimalNumbers, true);
        echo.clearText();
        sender.sendShortCommand(1, 226, 0, 0, 0);
        QCOMPARE(echo.text, QStringLiteral("001 000 226 000 000 000 020 105 \n>"));
    }
};

QTEST_GUILESS_MAIN(CommandFrameTest)
#include "test_command_frame.moc"
