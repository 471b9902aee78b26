#pragma once

#include "protocol/byte_text.h"

#include <cstdint>
#include <optional>

class BufferedPane;
struct CipherKeys;

// What the decoder knows about each reply command: the column titles over the
// raw numbers, the decoded statistics and measurement listings, and the
// deciphering / unmasking of the protected replies.
//
// Every layout reads fixed byte positions without comparing them with the
// count: the caller's working copy must be zero past the block and at least
// kReach bytes long, so a short reply shows zeros, never an earlier reply.
class ReplyLayout {
public:
    // Highest byte position any layout reads or deciphers, plus one.
    static constexpr int kReach = 123;

    enum class StatFormat { Integer1, Integer2, Integer4, Duration, TenthsPercent, ClockDeviation };

    ReplyLayout(BufferedPane &pane, const CipherKeys &keys);

    struct Printed {
        // The decoder prints nothing more of this block.
        bool stop = false;
        // The layout shows the block's numbers in another base than the
        // header chose (the trailer and the raw numbers follow it).
        std::optional<NumberBase> base;
    };
    // Prints the part between the first header line and the trailer for the
    // block's command code. May clear the pane, decipher the block in place
    // or zero byte 0.
    Printed printReplyLayout(uint8_t *block, int count);

    // Table replies carry their bytes from index 5 on XORed with the mask.
    static uint8_t unmaskTableByte(int index, uint8_t byte, uint8_t mask)
    {
        return index >= 5 ? uint8_t(byte ^ mask) : byte;
    }

    void printStatField(const char *label, const uint8_t *bytes, StatFormat format);
    // Two bytes, low byte first.
    void printIdField(const char *label, const uint8_t *bytes);

private:
    void printStatisticsListing(uint8_t *block);
    void printTurnaroundListing(uint8_t *block);
    void printSpectrumReport(const uint8_t *block);
    // Both show their bytes in hexadecimal.
    void printMemoryMapHeader(uint8_t *block);
    void printMemoryBlock(uint8_t *block);

    BufferedPane &pane_;
    const CipherKeys &keys_;
};
