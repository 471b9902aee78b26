#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

// A radio's configuration as it answers LOCAL READ (226) and REMOTE READ
// (212). Every field is absent when the reply is too short to carry it: a
// short reply fills only what it holds. Positions count from the first byte
// of the block; several fields overlap on the wire (byte 3 is both the low
// byte of the network and the option bits, bytes 15-16 both the speed byte,
// the serial-rate flag and the target address).
struct ConfigReply {
    // The option bits of byte 3 (and of the write).
    enum OptionBit : uint8_t { Vbat = 1, Suspiro = 2, Supply36V = 4, Cmd01 = 8 };

    std::optional<uint16_t> address;   // 0-1
    std::optional<uint16_t> network;   // 3-4
    std::optional<uint8_t> optionBits; // 3, bits 0..3
    std::array<std::optional<uint8_t>, 4> uniqueId; // 5-8
    std::optional<uint8_t> hardware;   // 9
    std::optional<uint8_t> protocol;   // 10
    std::optional<uint8_t> revision;   // 11
    std::optional<uint8_t> channel;    // 12
    std::optional<uint8_t> client;     // 14
    std::optional<uint8_t> speedByte;  // 15: bit 7 the SS flag, bits 0..6 the radio-speed code
    std::optional<uint16_t> targetAddress; // 15-16
    std::optional<uint8_t> serialRateFlag; // 16: 0 means 9600 (a reply from address 0)
    std::optional<uint8_t> version;    // 17
    std::optional<uint8_t> memorySlot; // 18
    std::optional<uint8_t> fwl;        // 19
    std::optional<uint16_t> periodicTestTime; // 20-21
    std::optional<uint8_t> syncLevel;  // 22
    std::optional<uint16_t> meshMask;  // 23-24; also the gateway-sync time of a non-zero address
    std::optional<int8_t> xtalTrim;    // 25, signed

    bool ssFlag() const { return speedByte && (*speedByte & 0x80); }
    std::optional<int> speedCode() const
    {
        return speedByte ? std::optional<int>(*speedByte & 0x7F) : std::nullopt;
    }
};

// Parses the block as received (`count` bytes, CRC included, not checked).
ConfigReply ParseConfigReply(const uint8_t *bytes, int count);

// "-VX204 CP/CS" and the like for a known hardware code, else empty.
QString HardwareSuffix(int code);
// "72k", "50k", "38k", "19k" for radio-speed codes 0..3, else empty.
QString RadioSpeedText(int code);
// The crystal trim as the CONFIG page shows it and as the CAL page's
// track bar takes it (-200..200).
int XtalTrimDisplay(int8_t trim);
int XtalTrimPosition(int8_t trim);
