/*
 * Pins the four-byte requests for firmware slots, bank erasure and upgrade control to literal
 * bytes. Each is a command byte, a selector and two more bytes, which carry a CRC in slot requests
 * and are zero in the others. The tests stop at the request itself, with no target address or
 * frame CRC around it.
 */
#include "protocol/firmware_requests.h"

#include <QTest>

using namespace FirmwareRequests;

namespace {
// The expected bytes are written out as the radio reads them, not from the
// command names: a wrong value under a name would otherwise pass unseen.
QByteArray hex(const char *text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }
} // namespace

class FirmwareRequestsTest : public QObject {
    Q_OBJECT
private slots:
    void slotRequest_data()
    {
        // The CRC goes in high byte first, the reverse of the frame's own CRC, and only its low 16
        // bits count: 0x7ABCDE gives BC DE, and -2, which is 0xFFFE in 16 bits, gives FF FE. A
        // zero CRC is sent as 00 00, not left out.
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("crc");
        QTest::addColumn<QByteArray>("request");
        QTest::newRow("slot 0, CRC high byte first") << 0 << 0x1234 << hex("EA 00 12 34");
        QTest::newRow("slot 1") << 1 << 0xBEEF << hex("EA 01 BE EF");
        QTest::newRow("co-processor CRC, slot 0") << 2 << 0x00FF << hex("EA 02 00 FF");
        QTest::newRow("co-processor CRC, slot 1") << 3 << 0xFF00 << hex("EA 03 FF 00");
        QTest::newRow("no CRC typed") << 0 << 0 << hex("EA 00 00 00");
        QTest::newRow("negative CRC: its low 16 bits") << 1 << -2 << hex("EA 01 FF FE");
        QTest::newRow("wider than 16 bits: the low ones") << 0 << 0x7ABCDE << hex("EA 00 BC DE");
    }
    void slotRequest()
    {
        QFETCH(int, action);
        QFETCH(int, crc);
        QFETCH(QByteArray, request);
        // Both sides become spaced hex so that a mismatch prints as readable bytes.
        QCOMPARE(SlotRequest(SlotAction(action), crc).toHex(' '), request.toHex(' '));
    }

    void eraseBank_data()
    {
        QTest::addColumn<bool>("coprocessor");
        QTest::addColumn<QByteArray>("request");
        QTest::newRow("radio's bank") << false << hex("E9 00 00 00");
        QTest::newRow("co-processor's bank") << true << hex("E9 01 00 00");
    }
    void eraseBank()
    {
        QFETCH(bool, coprocessor);
        QFETCH(QByteArray, request);
        QCOMPARE(EraseBank(coprocessor).toHex(' '), request.toHex(' '));
    }

    void upgradeControl_data()
    {
        // The actions go in by enumerator and the second byte is spelled out, which ties each name
        // to its number on the wire, 0 to 3.
        QTest::addColumn<int>("action");
        QTest::addColumn<QByteArray>("request");
        QTest::newRow("read status") << int(UpgradeAction::ReadStatus) << hex("88 00 00 00");
        QTest::newRow("force radios to re-read") << int(UpgradeAction::ForceRadioReread) << hex("88 01 00 00");
        QTest::newRow("disable automatic upgrade") << int(UpgradeAction::DisableAutoUpgrade) << hex("88 02 00 00");
        QTest::newRow("enable automatic upgrade") << int(UpgradeAction::EnableAutoUpgrade) << hex("88 03 00 00");
    }
    void upgradeControl()
    {
        QFETCH(int, action);
        QFETCH(QByteArray, request);
        QCOMPARE(UpgradeControl(UpgradeAction(action)).toHex(' '), request.toHex(' '));
    }
};

QTEST_GUILESS_MAIN(FirmwareRequestsTest)
#include "test_firmware_requests.moc"
