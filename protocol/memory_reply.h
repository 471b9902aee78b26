#pragma once

#include <QByteArray>
#include <array>
#include <cstdint>
#include <optional>

// The answer to a memory read ("le flash", command 250): the radio sends a
// 64-byte block from byte 3 on, enciphered in eight 8-byte Xtea64 blocks.
struct MemoryReply {
    static constexpr int kDataOffset = 3;
    static constexpr int kDataBytes = 64;
    static constexpr int kCipherBlock = 8;

    std::optional<uint16_t> source; // 0-1
    // The complete 8-byte blocks that arrived, deciphered when a key was
    // given, else as received.
    QByteArray data;
    bool deciphered = false;
    // The block was cut short: fewer than 64 data bytes arrived.
    bool truncated = true;
};

// `key`: the memory-read key, or none to keep the data as received.
MemoryReply ParseMemoryReply(const uint8_t *bytes, int count, const std::optional<std::array<uint32_t, 4>> &key);
