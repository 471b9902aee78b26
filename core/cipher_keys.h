#pragma once

#include <QString>
#include <QStringList>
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
    // One line per entry the file gives but gets wrong, naming the key and
    // what it must be, never the value: "FirmwareKeyWord: one word of 8
    // hexadecimal digits (0x12345678)". Such a key stays empty. The file
    // itself refused (not a regular file, too large) is a line too.
    QStringList problems;

    // <GenericConfigLocation>/vx204/keys.ini
    static QString defaultPath();
    // A missing or unreadable file gives no keys; a malformed entry is left
    // empty and named in `problems`. Each word is "0x" and exactly 8
    // hexadecimal digits (the mask: 2), so a digit lost in copying cannot
    // become a different key.
    static CipherKeys load(const QString &path);
    // The same rules over the text of a key file.
    static CipherKeys parse(const QByteArray &text);
};
