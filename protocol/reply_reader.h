#pragma once

#include <cstdint>
#include <optional>

// Reads fields of a received block by position; a field past the end of a
// short block is absent, never zero or stale.
class ReplyReader {
public:
    ReplyReader(const uint8_t *bytes, int count) : bytes_(bytes), count_(count) {}

    std::optional<uint8_t> byte(int k) const
    {
        return has(k) ? std::optional<uint8_t>(bytes_[k]) : std::nullopt;
    }
    // Low byte first.
    std::optional<uint16_t> word(int k) const
    {
        return has(k + 1) ? std::optional<uint16_t>(uint16_t(bytes_[k] | bytes_[k + 1] << 8)) : std::nullopt;
    }
    bool has(int k) const { return bytes_ && k >= 0 && k < count_; }

private:
    const uint8_t *bytes_;
    int count_;
};
