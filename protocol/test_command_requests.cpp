/*
 * Builds the TEST page's requests as plain bytes. TestCommandRequest maps a list item to its
 * request, through ShortRequest for the four-byte ones and through the local helpers for counting
 * or longer ones. GeneratorTestFrame differs from the rest: it returns a whole frame with its own
 * CRC.
 */
#include "protocol/test_command_requests.h"

#include "protocol/command_frame.h"
#include "protocol/radio_command.h"

namespace {
// The command byte, then the counter's low 8 bits from 0 to n-1.
QByteArray countingRequest(RadioCommand command, int n)
{
    // The command byte is not part of n: n = 3 gives four bytes, command, 0, 1, 2. With n at 0 or
    // below the command goes out alone.
    QByteArray r(1, char(CommandByte(command)));
    for (int k = 0; k < n; ++k)
        r.append(char(uint8_t(k)));
    return r;
}

QByteArray bytes(std::initializer_list<uint8_t> list)
{
    QByteArray r;
    for (uint8_t b : list)
        r.append(char(b));
    return r;
}

uint8_t indexByte(int index) { return uint8_t(index & 0xFF); }
} // namespace

QByteArray TestCommandRequest(int item, int nBytes)
{
    using C = RadioCommand;
    // The case numbers are positions in the page's list, so reordering that list changes what is
    // sent. Items 9 and 34 and -1 have no case and fall to the empty default.
    switch (item) {
    case 0: return ShortRequest(C::RemoteConfigRead);
    case 1: return ShortRequest(C::Rssi);
    case 2: {
        QByteArray r = ShortRequest(C::RetryRssi, 1, 2, 0);
        // Pads the four-byte request with nine zeros to 13 bytes.
        r.resize(13, '\0');
        return r;
    }
    case 3: return ShortRequest(C::Noise);
    case 4: return ShortRequest(C::LocalNoise);
    case 5: return ShortRequest(C::RemoteRssi);
    case TestItemEspectro: return ShortRequest(C::Spectrum);
    case 7: return ShortRequest(C::Traceroute);
    case 8: return countingRequest(C::Echo160, nBytes);
    case 10: return ShortRequest(C::Temperature);
    case 11: return ShortRequest(C::RepeatTable);
    case 12: return ShortRequest(C::ClearRepeatTable);
    case 13: return ShortRequest(C::PimaQuery, 7);
    case 14: {
        // The counter is the request itself: its first byte, 1, is the command.
        static_assert(CommandByte(C::AlarmNBytes) == 1);
        QByteArray r;
        // Unlike countingRequest, nBytes here is the total length, command included: 3 gives 1, 2,
        // 3.
        for (int k = 1; k <= nBytes; ++k)
            r.append(char(uint8_t(k)));
        return r;
    }
    case 15: return ShortRequest(C::SyncAnalysis, 1, 1, 1);
    case 16: return ShortRequest(C::Histogram, 1, 1, 1);
    case 17: return ShortRequest(C::PulseRelay, 128, 100, 0);
    case 18: return countingRequest(C::NBytes50, nBytes);
    case 19: return ShortRequest(C::UpgradeControl, 2);
    case 20: return ShortRequest(C::UpgradeControl, 3);
    case 21: return ShortRequest(C::UpgradeControl, 4);
    case 22: return ShortRequest(C::UpgradeControl, 5);
    case 23: return ShortRequest(C::UpgradeControl, 6);
    case 24: return ShortRequest(C::UpgradeControl, 7);
    // The same bytes as CarrierRequest(CarrierStep::SweepFrequency).
    case 25: return ShortRequest(C::Carrier, 8);
    case 26: return bytes({CommandByte(C::PanelBridge), 1, 6, 232, 135, 135, 135, 5, 1, 146});
    case 27: return ShortRequest(C::RepeatTable, 15, 39, 0);
    case 28: return ShortRequest(C::UpgradeControl, 10);
    case 29: return ShortRequest(C::UpgradeControl, 11);
    case 30: return ShortRequest(C::UpgradeControl, 12);
    case 31: return ShortRequest(C::UpgradeControl, 13);
    case 32: return countingRequest(C::SensorEvent, nBytes);
    case 33: return ShortRequest(C::Rssi10, 1);
    default: return {};
    }
}

QByteArray GeneratorTestFrame(int target, uint8_t sequence)
{
    const uint8_t lo = uint8_t(target & 0xFF);
    const uint8_t hi = uint8_t((target >> 8) & 0xFF);
    // The first byte, 26, equals the size of the whole array. The target appears twice, low byte
    // first: in the envelope at 13-14 and at the start of the inner frame at 17-18.
    uint8_t f[26] = {26, 0x3C, sequence, 0x00, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, lo, hi, 0x00, 0x40,
                     lo, hi, CommandByte(RadioCommand::RemoteRssi), 0x55, 0x55, 0x55, 0x03, 0, 0};
    // The CRC covers only the seven inner bytes 17 to 23, from the target through the 0x03, so a
    // new sequence number leaves it unchanged. It is stored low byte first in the last two places.
    const uint16_t crc = FrameCrc16(f + 17, 7);
    f[24] = uint8_t(crc & 0xFF);
    f[25] = uint8_t(crc >> 8);
    return QByteArray(reinterpret_cast<const char *>(f), sizeof f);
}

QByteArray LedRequest(bool led1, bool led2, bool led3)
{
    // LED1 and LED3 on give 1 | 4 = 5.
    return ShortRequest(RadioCommand::Led, uint8_t((led1 ? 1 : 0) | (led2 ? 2 : 0) | (led3 ? 4 : 0)));
}

QByteArray MeshFactorRequest(int factorIndex, int outboundMaskIndex, int returnMaskIndex, bool attenuator)
{
    return bytes({CommandByte(RadioCommand::MeshFactor), indexByte(factorIndex), indexByte(outboundMaskIndex),
                  indexByte(returnMaskIndex), uint8_t(attenuator ? 1 : 0)});
}

QByteArray ProductionNumberWriteRequest(uint16_t number)
{
    // The high byte leads here, the reverse of GenerateEventRequest: 0x1234 goes out as 130, 1,
    // 0x12, 0x34.
    return ShortRequest(RadioCommand::ProductionNumber, 1, uint8_t(number >> 8), uint8_t(number & 0xFF));
}

QByteArray ProductionNumberReadRequest() { return ShortRequest(RadioCommand::ProductionNumber, 0); }

QByteArray GenerateEventRequest(uint16_t code, uint16_t zone)
{
    return bytes({CommandByte(RadioCommand::GenerateEvent), uint8_t(code & 0xFF), uint8_t(code >> 8),
                  uint8_t(zone & 0xFF), uint8_t(zone >> 8)});
}
