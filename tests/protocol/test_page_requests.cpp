/*
 * Pins down the bytes of the request builders without a radio, a link or a window. requests_data()
 * calls the builders while it fills the table, so each row already holds a finished request when
 * requests() fetches it and compares it with the expected bytes. Qt Test pairs the two slots by
 * the _data suffix and runs requests() once for each row. Many rows sit where the encodings differ
 * from one command to another: byte order, values cut to one byte, and what a selection of -1
 * turns into. A new case needs only a new row.
 */
#include "protocol/channel_requests.h"
#include "protocol/memory_requests.h"
#include "protocol/message_requests.h"
#include "protocol/alarm_panel_message.h"
#include "protocol/service_requests.h"
#include "protocol/test_command_requests.h"

#include <QTest>

// Each row: what a page's builder returns for given control values, against
// the bytes the radio expects (command byte first).
namespace {
// Takes a copy of the literal because replace() edits in place; the spaces only group the bytes
// for the reader.
QByteArray hex(const char *text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }
} // namespace

class PageRequestsTest : public QObject {
    Q_OBJECT
private slots:
    void requests_data()
    {
        // Qt Test checks the type of each streamed value against its column, so both sides of a
        // row must be a QByteArray.
        QTest::addColumn<QByteArray>("built");
        QTest::addColumn<QByteArray>("expected");

        // TEST
        QTest::newRow("LED none") << LedRequest(false, false, false) << hex("83 00 00 00");
        // One bit for each LED in the second byte: LED1 is 1 and LED3 is 4, which gives 05; LED2
        // adds 2, which makes 07 in the next row.
        QTest::newRow("LED1+LED3") << LedRequest(true, false, true) << hex("83 05 00 00");
        QTest::newRow("LED all") << LedRequest(true, true, true) << hex("83 07 00 00");
        QTest::newRow("mesh factor 3, masks 0, atten") << MeshFactorRequest(3, 0, 0, true) << hex("E5 03 00 00 01");
        // Each mask has a single byte in this request, so 0x7FF is sent as FF and 0x123 as 23; the
        // higher bits are dropped without an error.
        QTest::newRow("mesh masks 0x7FF keep the low byte") << MeshFactorRequest(9, 0x7FF, 0x123, false)
                                                            << hex("E5 09 FF 23 00");
        // A selection of -1 cut to one byte becomes FF. Other builders below do the same, and a
        // 16-bit field then becomes FF FF.
        QTest::newRow("mesh no selection") << MeshFactorRequest(-1, -1, -1, false) << hex("E5 FF FF FF 00");
        // The 01 after the command byte marks a write; the read request has 00 there and carries
        // no number.
        QTest::newRow("production number write, high byte first") << ProductionNumberWriteRequest(0x1234)
                                                                   << hex("82 01 12 34");
        QTest::newRow("production number 65535") << ProductionNumberWriteRequest(65535) << hex("82 01 FF FF");
        QTest::newRow("production number read") << ProductionNumberReadRequest() << hex("82 00 00 00");
        // Unlike the production number, both 16-bit values go low byte first: 0x0102 becomes 02
        // 01. In the next row 9999 is 0x270F and becomes 0F 27.
        QTest::newRow("event, low bytes first") << GenerateEventRequest(0x0102, 0x0A0B) << hex("91 02 01 0B 0A");
        QTest::newRow("event 9999 zone 0") << GenerateEventRequest(9999, 0) << hex("91 0F 27 00 00");
        QTest::newRow("PING") << TestCommandRequest(0, 10) << hex("D4 00 00 00");
        QTest::newRow("RETRY+RSSI padded to 13") << TestCommandRequest(2, 10) << hex("D7 01 02 00 00 00 00 00 00 00 00 00 00");
        // The second argument sets how many counter bytes follow the command byte: 3 gives 00 01
        // 02, counting from 0.
        QTest::newRow("ECHO 160 counts") << TestCommandRequest(8, 3) << hex("A0 00 01 02");
        // No command byte of its own here: the request is the bare counter, and it starts at 1
        // instead of 0.
        QTest::newRow("ALARME N-BYTES is the counter") << TestCommandRequest(14, 3) << hex("01 02 03");
        QTest::newRow("PIMA") << TestCommandRequest(13, 0) << hex("FD 07 00 00");
        QTest::newRow("PULSA RLY") << TestCommandRequest(17, 0) << hex("EE 80 64 00");
        // The same four bytes as the "sweep frequency" row below, reached through another builder;
        // a change to one encoding should be checked against the other.
        QTest::newRow("XTAL CPU") << TestCommandRequest(25, 0) << hex("D1 08 00 00");
        QTest::newRow("INTELBRAS-228") << TestCommandRequest(26, 0) << hex("E4 01 06 E8 87 87 87 05 01 92");
        QTest::newRow("Tab Gateway") << TestCommandRequest(27, 0) << hex("E3 0F 27 00");
        QTest::newRow("35 CANAIS") << TestCommandRequest(31, 0) << hex("88 0D 00 00");
        QTest::newRow("EVENTO_SENSOR") << TestCommandRequest(32, 2) << hex("0A 00 01");
        QTest::newRow("10 RSSI") << TestCommandRequest(33, 0) << hex("A1 01 00 00");
        // An index of -1 gives an empty request rather than one filled with FF, so there is
        // nothing to send.
        QTest::newRow("no selection") << TestCommandRequest(-1, 10) << QByteArray();

        // CAL
        QTest::newRow("carrier on") << CarrierRequest(CarrierStep::On) << hex("D1 01 00 00");
        QTest::newRow("preamble") << CarrierRequest(CarrierStep::Preamble) << hex("D1 02 00 00");
        QTest::newRow("PN9") << CarrierRequest(CarrierStep::Pn9Deviation) << hex("D1 03 00 00");
        QTest::newRow("carrier off") << CarrierRequest(CarrierStep::Off) << hex("D1 05 00 00");
        QTest::newRow("sweep frequency") << CarrierRequest(CarrierStep::SweepFrequency) << hex("D1 08 00 00");
        QTest::newRow("sweep channels") << CarrierRequest(CarrierStep::SweepChannels) << hex("D1 09 00 00");
        // Channel, power and flash offset share the command byte D1 with the carrier steps. The
        // second byte tells them apart: 06, 07 and 04 are the values the steps leave free.
        QTest::newRow("channel 159") << CarrierChannelRequest(159) << hex("D1 06 9F 00");
        QTest::newRow("channel no selection") << CarrierChannelRequest(-1) << hex("D1 06 FF 00");
        QTest::newRow("power 62") << CarrierPowerRequest(62) << hex("D1 07 3E 00");
        QTest::newRow("power no selection") << CarrierPowerRequest(-1) << hex("D1 07 FF 00");
        // The offset is scaled into one signed byte: 81 read as two's complement is -127. The flag
        // selects the scale, so the same magnitude of 200 gives 127 here and 121 (79) in the next
        // row.
        QTest::newRow("flash offset -200 at 460 MHz") << FlashOffsetRequest(-200, true) << hex("D1 04 81 00");
        QTest::newRow("flash offset 200 other scale") << FlashOffsetRequest(200, false) << hex("D1 04 79 00");
        QTest::newRow("read tone") << ToneRequest(ToneStep::Read) << hex("8C 01 01 02");
        QTest::newRow("697") << ToneRequest(ToneStep::Tone697) << hex("8C 02 01 00");
        QTest::newRow("1209") << ToneRequest(ToneStep::Tone1209) << hex("8C 03 01 00");
        QTest::newRow("1633") << ToneRequest(ToneStep::Tone1633) << hex("8C 04 01 00");
        QTest::newRow("tone off") << ToneRequest(ToneStep::Off) << hex("8C 63 00 00");
        QTest::newRow("tone 1200, high byte first") << ToneFrequencyRequest(1200) << hex("8C 05 04 B0");
        // Only the low 16 bits are kept: 65536 + 425 leaves 425, which is 0x01A9, sent high byte
        // first.
        QTest::newRow("tone above 65535 wraps") << ToneFrequencyRequest(65536 + 425) << hex("8C 05 01 A9");

        // DTMF
        QTest::newRow("off hook") << DtmfLineRequest(DtmfLineAction::OffHook) << hex("6F 01 00 00");
        QTest::newRow("on hook") << DtmfLineRequest(DtmfLineAction::OnHook) << hex("6F 02 00 00");
        QTest::newRow("silence") << DtmfLineRequest(DtmfLineAction::Silence) << hex("6F 04 00 00");
        QTest::newRow("continuous") << DtmfLineRequest(DtmfLineAction::ContinuousTone) << hex("6F 05 00 00");
        // Continuous and pulsed tone share the action byte 05; only the third byte tells them
        // apart.
        QTest::newRow("pulsed") << DtmfLineRequest(DtmfLineAction::PulsedTone) << hex("6F 05 01 00");
        // The argument is the key's position counted from 0, not its digit, so key 1 sends 00 and
        // key D, the sixteenth, sends 0F.
        QTest::newRow("key 1") << DtmfKeyRequest(0) << hex("6F 03 00 00");
        QTest::newRow("key D") << DtmfKeyRequest(15) << hex("6F 03 0F 00");
        // The third byte is the length of the string, here 3, followed by the characters as ASCII
        // codes.
        QTest::newRow("digit string") << DtmfStringRequest(QStringLiteral("12#")) << hex("6F 06 03 31 32 23");

        // FW
        QTest::newRow("le flash, address low byte first") << MemoryReadRequest(0x1A00, 2, 31)
                                                          << hex("FA 00 1A 02 1F");
        // The last argument changes only the command byte, from FA to FB; the layout after it
        // stays the same.
        QTest::newRow("le flash 251") << MemoryReadRequest(0x0102, 0, 0, true) << hex("FB 02 01 00 00");
        QTest::newRow("le flash no selection") << MemoryReadRequest(0, -1, -1) << hex("FA 00 00 FF FF");
        // Command 218 is DA. The first value takes two bytes, the next two take one each, and the
        // last takes two, low byte first: 60 becomes 3C 00.
        QTest::newRow("218") << TimedChannelChangeRequest(0x203, 5, 7, 60) << hex("DA 03 02 05 07 3C 00");
        QTest::newRow("218 no selection") << TimedChannelChangeRequest(-1, -1, -1, 0x1234)
                                          << hex("DA FF FF FF FF 34 12");
        QTest::newRow("240") << MasterChannelChangeRequest(1, 2, 3, 300) << hex("F0 01 00 02 03 2C 01");
        QTest::newRow("219") << ChannelChangeRequest(42) << hex("DB 2A 01 01");
        QTest::newRow("219 no selection") << ChannelChangeRequest(-1) << hex("DB FF 01 01");
        // The destination keeps all its bits here: 0x7FF becomes FF 07, where the mesh factor
        // request would keep only FF.
        QTest::newRow("viral start") << ViralUpdateRequest(ViralUpdateStep::Start, 0x7FF) << hex("EC 01 FF 07");
        QTest::newRow("viral query") << ViralUpdateRequest(ViralUpdateStep::Query, 2) << hex("EC 02 02 00");
        QTest::newRow("viral cancel") << ViralUpdateRequest(ViralUpdateStep::Cancel, 2) << hex("EC 03 02 00");
        QTest::newRow("firmware CRC, no destination") << ViralUpdateRequest(ViralUpdateStep::FirmwareCrcQuery, -1)
                                                      << hex("EC 04 FF FF");

        // PARADOX
        QTest::newRow("panel login 1234") << AlarmPanelMessage(AlarmPanelRequest::Login, 1234)
                                          << hex("E4 03 07 00 5F 20 22 0C FF 20 AD");
        QTest::newRow("panel system status") << AlarmPanelMessage(AlarmPanelRequest::SystemStatus, 0)
                                             << hex("E4 03 0A 00 50 00 80 01 FF 1D 06 00 02 D9");

        // Mensagem
        QTest::newRow("message command 12") << TextMessageRequest(0, "Oi") << hex("0C 4F 69");
        // The command byte is the message index plus 12: 115 + 12 = 127, or 7F. An empty text adds
        // nothing after it.
        QTest::newRow("message command 127") << TextMessageRequest(115, "") << hex("7F");
    }
    void requests()
    {
        QFETCH(QByteArray, built);
        QFETCH(QByteArray, expected);
        // Comparing spaced hex text instead of raw bytes makes a failure print both requests in
        // readable form.
        QCOMPARE(built.toHex(' '), expected.toHex(' '));
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included here or
// the program will not link.
QTEST_GUILESS_MAIN(PageRequestsTest)
#include "test_page_requests.moc"
