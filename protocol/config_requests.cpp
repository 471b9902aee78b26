/*
 * Lays out the configuration page's requests as raw bytes, command first, without address or CRC,
 * which the framing step adds. Reads are short fixed requests, while writes place each value at a
 * fixed position. The functions share no state and send nothing themselves.
 */
#include "protocol/config_requests.h"

#include "protocol/ciphers.h"
#include "protocol/radio_command.h"

QByteArray ConfigReadRequest(bool remote)
{
    return ShortRequest(remote ? RadioCommand::RemoteConfigRead : RadioCommand::LocalConfigRead);
}

QByteArray InfosRequest() { return ShortRequest(RadioCommand::Infos); }

QByteArray ConfigWriteRequest(const ConfigWriteFields &f)
{
    // The masked options go out twice, at bytes 1 and 11 of the write, so both copies come from
    // this one value.
    const uint8_t bits = f.optionBits & 0x0F;
    // With no speed selected the code comes out as 3 - (-1 & 3) = 0.
    const uint8_t speedCode = uint8_t(3 - (f.speedIndex & 3));
    // Position is meaning here, so the order must stay. The speed list runs opposite to the codes:
    // index 0 goes out as 3 and index 3 as 0. An unselected protocol or serial rate, -1, goes out
    // as 0xFF.
    const uint8_t r[13] = {CommandByte(RadioCommand::ConfigWrite),
                           bits,
                           0x00,
                           f.uniqueId[0],
                           f.uniqueId[1],
                           f.uniqueId[2],
                           f.uniqueId[3],
                           uint8_t(f.protocolIndex),
                           0x00,
                           speedCode,
                           uint8_t(f.serialRateIndex),
                           bits,
                           uint8_t(f.bus ? 1 : 0)};
    return QByteArray(reinterpret_cast<const char *>(r), sizeof r);
}

QByteArray UniqueIdWriteRequest(const std::array<uint8_t, 4> &uniqueId, bool sixteenBitAddresses)
{
    QByteArray r;
    r.append(char(CommandByte(RadioCommand::UniqueIdWrite)));
    r.append('\0');
    if (sixteenBitAddresses)
        r.append('\0');
    for (uint8_t b : uniqueId)
        r.append(char(b));
    return r;
}

namespace {
// Shifting makes the order independent of the host: 0x11223344 is appended as 44 33 22 11.
void appendLittleEndian32(QByteArray &r, uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        r.append(char(uint8_t(v >> (8 * k))));
}
} // namespace

QByteArray PasswordRequest(uint32_t password)
{
    QByteArray r;
    r.append(char(CommandByte(RadioCommand::PasswordWrite)));
    r.append(char(0x04));
    appendLittleEndian32(r, password);
    return r;
}

QByteArray PasswordViaRfRequest(uint32_t password, const std::array<uint32_t, 4> &key)
{
    // The password fills bytes 0 to 3 and the rest stay zero, since the cipher needs a full 8-byte
    // block. The cipher reads words big-endian, so password 0x01020304 enters it as the words
    // 0x04030201 and 0.
    uint8_t block[8] = {};
    for (int k = 0; k < 4; ++k)
        block[k] = uint8_t(password >> (8 * k));
    Xtea64Encipher(block, key);
    QByteArray r;
    r.append(char(CommandByte(RadioCommand::PasswordViaRf)));
    r.append(char(0x04));
    r.append(reinterpret_cast<const char *>(block), 8);
    r.append(char(0x7B));
    r.append('\0');
    return r;
}
