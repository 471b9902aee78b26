#pragma once

#include <cstdint>
#include <optional>

// The replies of the LORA, TRANSP and GPIO pages, parsed from the block as
// received. A field the block is too short to carry is absent.

// Command 214: the LoRa modulation.
struct LoraReply {
    std::optional<uint16_t> address;        // 0-1
    std::optional<uint8_t> power;           // 4: list index
    std::optional<uint8_t> bandwidth;       // 5: list index
    std::optional<uint8_t> spreadingFactor; // 6: 7..12, or 0 for FSK
    std::optional<uint8_t> codingRate;      // 7: 1..4

    bool fsk() const { return spreadingFactor && *spreadingFactor == 0; }
};
LoraReply ParseLoraReply(const uint8_t *bytes, int count);

// Command 193: the device class (item 0) or the transparent-mode command
// (item 1). Only a reply whose byte 4 is 1 carries values.
struct ClassReply {
    enum Item : uint8_t { DeviceClass = 0, TransparentCommand = 1 };

    std::optional<uint8_t> item;   // 3
    bool carriesValues = false;    // byte 4 is 1
    std::optional<uint8_t> first;  // 5: the class, or the transparent command (15..50)
    std::optional<uint8_t> second; // 6: the class's window

    bool isDeviceClass() const { return carriesValues && item == DeviceClass; }
    bool isTransparentCommand() const { return carriesValues && item == TransparentCommand; }
    // The transparent command as an index of the "15".."50" list (modulo 256).
    std::optional<uint8_t> transparentCommandIndex() const
    {
        return first ? std::optional<uint8_t>(uint8_t(*first - 15)) : std::nullopt;
    }
};
ClassReply ParseClassReply(const uint8_t *bytes, int count);

// Command 194: a pin read or a pin's configuration.
struct GpioReply {
    std::optional<uint8_t> subCommand; // 3: 0 pin read, 3 configuration read
    std::optional<uint8_t> status;     // 4: non-zero is an error
    std::optional<uint8_t> pin;        // 5
    // Pin read: a digital level when bit 7 of byte 6 is set, else an
    // analogue value, high byte first.
    std::optional<uint8_t> level;
    std::optional<uint16_t> analogValue;
    // Configuration read.
    std::optional<uint8_t> pull; // 6
    std::optional<uint8_t> mode; // 7

    bool failed() const { return status && *status != 0; }
};
GpioReply ParseGpioReply(const uint8_t *bytes, int count);
