/*
 * Accepts a frame only when length, command and CRC all match; the length test comes first,
 * keeping the later indexing in bounds.
 */
#include "protocol/acknowledgement_frame.h"

#include "protocol/command_frame.h"

bool IsAcknowledgementFrame(const QByteArray &bytes, uint8_t command)
{
    if (bytes.size() != kAcknowledgementBytes || uint8_t(bytes[2]) != command)
        return false;
    const auto *b = reinterpret_cast<const uint8_t *>(bytes.constData());
    const uint16_t crc = FrameCrc16(b, kAcknowledgementBytes - 2);
    return b[7] == uint8_t(crc & 0xFF) && b[8] == uint8_t(crc >> 8);
}
