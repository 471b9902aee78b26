#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

// Cipher keys and the table mask, read once at start from
// <config>/vx204/keys.ini (section [Keys]). They must equal the radios'
// firmware, so they never live in the source; and they are never printed.
// A key the file does not give stays empty: the operation that needs it says
// so in the terminal pane and does nothing else.
struct CipherKeys {
    std::optional<std::array<uint32_t, 4>> memoryReadKey;    // Xtea64, memory block replies
    std::optional<std::array<uint32_t, 4>> radioPasswordKey; // Xtea64, radio password block
    std::optional<std::array<uint32_t, 3>> tea16KeyWords;    // Tea16 k0, k1, k3
    std::optional<uint32_t> firmwareKeyWord;                 // Tea16 k2 of firmware files
    std::optional<uint8_t> tableReplyMask;                   // XOR mask of table replies

    // <GenericConfigLocation>/vx204/keys.ini
    static QString defaultPath();
    // A missing or unreadable file gives no keys; a malformed entry is left empty.
    static CipherKeys load(const QString &path);
};
