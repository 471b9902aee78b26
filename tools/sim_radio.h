#pragma once

#include <QByteArray>
#include <array>
#include <cstdint>

// What one simulated radio remembers between requests. Defaults are the
// values a freshly produced radio of the family would plausibly report.
struct SimRadio {
    uint16_t id = 0;
    uint16_t network = 0x0010;     // low four bits double as the option bits
    std::array<uint8_t, 4> uniqueId{};
    uint8_t hardwareCode = 5;      // "-VX204 CP/CS"
    uint8_t protocol = 1;
    uint8_t revision = 3;
    uint8_t channel = 7;
    uint8_t clientCode = 1;
    bool ssOn = true;
    uint8_t speedCode = 3;         // 19k
    uint8_t serialRate = 0;        // index of 9600/38400/57600/115200
    uint16_t targetAddress = 0;    // where the radio sends its events
    uint8_t version = 12;
    uint8_t memorySlot = 0;
    uint8_t fwl = 1;
    uint16_t periodicTest = 300;
    uint8_t syncLevel = 1;
    uint16_t meshMask = 0x0102;
    int8_t crystalTrim = -12;
    bool busOption = false;
    uint32_t password = 1234;
    uint16_t productionNumber = 0;

    // LoRa modulation and device class.
    uint8_t loraPower = 14, loraBandwidth = 0, loraSpreading = 9, loraCodingRate = 1;
    uint8_t deviceClass = 0, classWindow = 0;
    uint8_t transparentCommand = 20;

    // GPIO: per pin pull code, mode code (0 in, 1 out, 3 analogue) and level.
    std::array<uint8_t, 8> pinPull{};
    std::array<uint8_t, 8> pinMode{0, 0, 1, 1, 0, 3, 3, 0};
    std::array<uint8_t, 8> pinLevel{};

    uint8_t optionBits() const { return uint8_t(network & 0x0F); }
    void setOptionBits(uint8_t bits) { network = uint16_t((network & ~0x0F) | (bits & 0x0F)); }
};
