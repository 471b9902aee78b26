/*
 * Builds the raw bytes for the TEST page's commands. TestCommandRequest picks a bare request by
 * item index: a four-byte form, a command followed by a counter, or a few sequences spelled out on
 * their own. GeneratorTestFrame instead assembles a complete frame and computes the CRC of its
 * inner part.
 */
#include "link/test_command_requests.h"

#include "link/command_frame.h"

namespace {
// Parameters left out go as zeros, so command 212 alone becomes 212, 0, 0, 0.
QByteArray shortRequest(uint8_t command, uint8_t p1 = 0, uint8_t p2 = 0, uint8_t p3 = 0)
{
    const char bytes[4] = {char(command), char(p1), char(p2), char(p3)};
    return QByteArray(bytes, 4);
}

// The command byte, then the counter's low 8 bits from 0 to n-1.
QByteArray countingRequest(uint8_t command, int n)
{
    QByteArray r(1, char(command));
    // The counter wraps past 255: with n = 300 the last byte is 43. A count of 0 leaves the
    // command byte alone.
    for (int k = 0; k < n; ++k)
        r.append(char(uint8_t(k)));
    return r;
}
} // namespace

QByteArray TestCommandRequest(int item, int nBytes)
{
    switch (item) {
    case 0: return shortRequest(212);
    case 1: return shortRequest(213);
    case 2: {
        // Grows from 4 to 13 bytes: 215, 1, 2, then ten zeros.
        QByteArray r = shortRequest(215, 1, 2, 0);
        r.resize(13, '\0');
        return r;
    }
    case 3: return shortRequest(216);
    case 4: return shortRequest(224);
    case 5: return shortRequest(225);
    case TestItemEspectro: return shortRequest(232);
    case 7: return shortRequest(210);
    case 8: return countingRequest(160, nBytes);
    case 10: return shortRequest(231);
    case 11: return shortRequest(227);
    case 12: return shortRequest(190);
    case 13: return shortRequest(253, 7);
    case 14: {
        // The counter is the request itself: its first byte, 1, is the command.
        QByteArray r;
        for (int k = 1; k <= nBytes; ++k)
            r.append(char(uint8_t(k)));
        return r;
    }
    case 15: return shortRequest(195, 1, 1, 1);
    case 16: return shortRequest(196, 1, 1, 1);
    case 17: return shortRequest(238, 128, 100, 0);
    case 18: return countingRequest(50, nBytes);
    case 19: return shortRequest(136, 2);
    case 20: return shortRequest(136, 3);
    case 21: return shortRequest(136, 4);
    case 22: return shortRequest(136, 5);
    case 23: return shortRequest(136, 6);
    case 24: return shortRequest(136, 7);
    case 25: return shortRequest(209, 8);
    case 26: {
        static const uint8_t intelbras[] = {228, 1, 6, 232, 135, 135, 135, 5, 1, 146};
        return QByteArray(reinterpret_cast<const char *>(intelbras), sizeof intelbras);
    }
    case 27: return shortRequest(227, 15, 39, 0);
    case 28: return shortRequest(136, 10);
    case 29: return shortRequest(136, 11);
    case 30: return shortRequest(136, 12);
    case 31: return shortRequest(136, 13);
    case 32: return countingRequest(10, nBytes);
    case 33: return shortRequest(161, 1);
    default: return {};
    }
}

QByteArray GeneratorTestFrame(int target, uint8_t sequence)
{
    // Target 0x1234 gives lo 0x34 and hi 0x12; higher bits are dropped.
    const uint8_t lo = uint8_t(target & 0xFF);
    const uint8_t hi = uint8_t((target >> 8) & 0xFF);
    uint8_t f[26] = {26, 0x3C, sequence, 0x00, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, lo, hi, 0x00, 0x40,
                     lo, hi, 0xE1, 0x55, 0x55, 0x55, 0x03, 0, 0};
    // The CRC covers the seven bytes at indexes 17 to 23, from the inner address to the 0x03, so
    // they must be final here. It is stored low byte first.
    const uint16_t crc = FrameCrc16(f + 17, 7);
    f[24] = uint8_t(crc & 0xFF);
    f[25] = uint8_t(crc >> 8);
    return QByteArray(reinterpret_cast<const char *>(f), sizeof f);
}
