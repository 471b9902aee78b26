/*
 * Turns a command and its parameters into the complete bytes of a request frame, with the optional
 * relay prefix ahead of the target address. The checksum function also serves reply checking, so
 * altering it changes both directions.
 */
#include "protocol/command_frame.h"

uint16_t FrameCrc16(const uint8_t *bytes, size_t count)
{
    uint16_t crc = 0xC181;
    for (size_t i = 0; i < count; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? uint16_t((crc >> 1) ^ 0xA001) : uint16_t(crc >> 1);
    }
    return crc;
}

QByteArray BuildCommandFrame(int target, const uint8_t *request, size_t count,
                             std::optional<int> relay)
{
    const size_t prefix = relay ? 3 : 0;
    // The 4 covers two target bytes and two CRC bytes; with a relay, 1993 request bytes still fit,
    // since 3 + 1993 + 4 = 2000.
    if (count == 0 || prefix + count + 4 > size_t(FrameBufferSize))
        return {};
    QByteArray frame;
    frame.reserve(int(prefix + count + 4));
    if (relay) {
        frame.append(char(*relay & 0xFF));
        frame.append(char((*relay >> 8) & 0xFF));
        frame.append(char(RelayMarker));
    }
    frame.append(char(target & 0xFF));
    frame.append(char((target >> 8) & 0xFF));
    frame.append(reinterpret_cast<const char *>(request), qsizetype(count));
    // Must run after the prefix, target and request are in and before the CRC bytes are appended,
    // as it covers the frame so far.
    const uint16_t crc = FrameCrc16(reinterpret_cast<const uint8_t *>(frame.constData()), size_t(frame.size()));
    frame.append(char(crc & 0xFF));
    frame.append(char(crc >> 8));
    return frame;
}
