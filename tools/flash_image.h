#pragma once

#include "protocol/ciphers.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <map>
#include <optional>

// A radio's flash as rebuilt from the programming records it received (one
// Intel HEX record per command 235/135). Records of an encrypted firmware
// file are deciphered with the firmware key word before they are written, so
// the image compares byte for byte with the plain build.
class FlashImage {
public:
    enum class Encoding {
        Auto,       // plain unless the record only checks out deciphered
        Plain,
        Enciphered, // every data record is deciphered
    };

    // Acknowledgement statuses the radios use.
    static constexpr uint8_t StatusWritten = 0;
    static constexpr uint8_t StatusRejected = 1;      // bad check byte, checksum or length
    static constexpr uint8_t StatusOutOfFlash = 2;
    static constexpr uint8_t StatusWriteFailed = 4;
    static constexpr uint8_t StatusRomAddress = 0x10;

    // Flash of the family's STM32 parts; the boot loader sits below the
    // lowest address an application may use.
    static constexpr uint32_t FlashStart = 0x08000000;
    static constexpr uint32_t FlashEnd = 0x08100000;
    static constexpr uint32_t ApplicationStart = 0x08001000;

    struct Outcome {
        uint8_t status = StatusRejected;
        uint8_t type = 0;
        uint16_t address = 0; // the record's address field, echoed in the acknowledgement
        QString note;         // for the simulator's log
    };

    FlashImage(std::optional<Tea16FixedWords> fixedWords, std::optional<uint32_t> keyWord,
               Encoding encoding);

    // `request`: command, 0, type, length, address high, address low, data,
    // record checksum, check byte.
    Outcome apply(const QByteArray &request);

    void erase();
    bool isEmpty() const { return bytes_.empty(); }
    // Sum of the stored bytes that are not 0xFF, modulo 65536: what an end
    // record's checksum says the image should give.
    uint16_t flashChecksum() const;
    // The bytes from the lowest to the highest address written, gaps 0xFF.
    QByteArray contiguous(uint32_t *base = nullptr) const;
    bool writeTo(const QString &path) const;

    static uint8_t checkByte(const uint8_t *bytes, size_t count);

private:
    bool decipher(QByteArray &data) const;

    std::map<uint32_t, uint8_t> bytes_;
    uint32_t upper_ = 0;
    bool extended_ = false;
    std::optional<Tea16FixedWords> fixedWords_;
    std::optional<uint32_t> keyWord_;
    Encoding encoding_;
    bool sessionEnciphered_ = false;
};
