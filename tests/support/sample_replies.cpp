/*
 * Builds radio reply bytes for tests: a fixed configuration reply, which WithBytes can alter and
 * WithCrc can close, in that order, since a later change leaves the CRC as it was.
 */
#include "tests/support/sample_replies.h"

#include "protocol/command_frame.h"

QByteArray WithCrc(const QByteArray &bytes)
{
    const uint16_t crc = FrameCrc16(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
    return bytes + char(crc & 0xFF) + char(crc >> 8);
}

QByteArray SampleConfigReply()
{
    // Two-byte numbers are low byte first: 2c01 is 0x012c = 300. The final 9c is -100 as a signed
    // byte.
    return QByteArray::fromHex("0100e2" "0500" "0a0b0c0d" "0d" "02" "07" "28" "00" "09" "83" "00" "3d" "01" "04"
                               "2c01" "03" "3412" "9c");
}

QByteArray WithBytes(QByteArray reply, std::initializer_list<std::pair<int, int>> changes)
{
    for (const auto &[at, value] : changes)
        reply[at] = char(value);
    return reply;
}
