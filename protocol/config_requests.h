#pragma once

#include <QByteArray>
#include <array>
#include <cstdint>
#include <optional>

// The requests of the CONFIG page, built from plain values so a test can
// check them without a window.

// What the configuration write carries; list indices are -1 with no selection.
struct ConfigWriteFields {
    uint8_t optionBits = 0; // bit 0 VBAT, 1 SUSPIRO, 2 36v, 3 CMD01
    std::array<uint8_t, 4> uniqueId{};
    int protocolIndex = -1;
    int speedIndex = -1;
    int serialRateIndex = -1;
    bool bus = false;
};

// LOCAL READ (226) or, with `remote`, REMOTE READ (212): three zero parameters.
QByteArray ConfigReadRequest(bool remote);
// INFOS (203): the radio answers with an information block in text.
QByteArray InfosRequest();
// Command 202, 13 bytes.
QByteArray ConfigWriteRequest(const ConfigWriteFields &fields);
// Command 201: one zero byte, a second with 16-bit addresses, then the ID.
QByteArray UniqueIdWriteRequest(const std::array<uint8_t, 4> &uniqueId, bool sixteenBitAddresses);
// Command 205: the password in the clear, low byte first.
QByteArray PasswordRequest(uint32_t password);
// Command 206: the password block enciphered with Xtea64 under `key`, then 123.
QByteArray PasswordViaRfRequest(uint32_t password, const std::array<uint32_t, 4> &key);
