/*
 * Rebuilds a flash image from programming records, one request at a time. A request passes its
 * framing checks first, then the record checksum, with deciphering where the mode and the session
 * call for it, and only then changes the stored bytes or the upper address. That upper address and
 * the enciphered state carry over from one record to the next, so records must arrive in file
 * order, and erase() starts a new session. The checksum, the contiguous image and the written file
 * are all derived from the same address-sorted map.
 */
#include "tools/flash_image.h"

#include "firmware/hex_record_reader.h"

#include <QFile>
#include <QSaveFile>

FlashImage::FlashImage(std::optional<Tea16FixedWords> fixedWords, std::optional<uint32_t> keyWord,
                       Encoding encoding)
    : fixedWords_(fixedWords), keyWord_(keyWord), encoding_(encoding)
{
}

// Inverted XOR of the bytes: 01 02 gives 03, then FC. An XOR of 55 would give AA, so AB is sent
// instead.
uint8_t FlashImage::checkByte(const uint8_t *bytes, size_t count)
{
    uint8_t x = 0;
    for (size_t i = 0; i < count; ++i)
        x ^= bytes[i];
    x = uint8_t(~x);
    // 0xAA is reserved on the radio's side of the link.
    return x == 0xAA ? 0xAB : x;
}

bool FlashImage::decipher(QByteArray &data) const
{
    // Refuses before touching a byte: the cipher works in place on blocks of 8, so a partial block
    // can't be deciphered.
    if (!fixedWords_ || !keyWord_ || data.size() % 8 != 0)
        return false;
    for (qsizetype i = 0; i < data.size(); i += 8)
        Tea16Decipher(reinterpret_cast<uint8_t *>(data.data() + i), *fixedWords_, *keyWord_);
    return true;
}

FlashImage::Outcome FlashImage::apply(const QByteArray &request)
{
    // Starts out as StatusRejected, so an early return needs to set only a note.
    Outcome out;
    const auto *r = reinterpret_cast<const uint8_t *>(request.constData());
    if (request.size() < 8) {
        out.note = QStringLiteral("programming record too short");
        return out;
    }
    out.type = r[2];
    const uint8_t length = r[3];
    out.address = uint16_t(r[4] << 8 | r[5]);
    // Six bytes precede the data and two follow: 16 data bytes make a request of 24. The indexing
    // below relies on this.
    if (request.size() != length + 8) {
        out.note = QStringLiteral("record length %1 does not match %2 bytes").arg(length).arg(request.size());
        return out;
    }
    if (checkByte(r, size_t(length) + 7) != r[7 + length]) {
        out.note = QStringLiteral("bad check byte");
        return out;
    }
    QByteArray data = request.mid(6, length);
    const uint8_t checksum = r[6 + length];

    // Header records of encrypted firmware files say how the data travel.
    if ((out.type & 0x0F) == 0x0F) {
        sessionEnciphered_ = true;
        out.status = StatusWritten;
        out.note = QStringLiteral("encrypted firmware header");
        return out;
    }

    // An encrypted file's end record has "FF" where a checksum would stand;
    // the radio takes it, bank A or B alike. The log sets the image's
    // checksum it announces beside the one of what was written.
    if ((out.type == 0x01 || out.type == kBankBEndRecordType) && length == 2 && checksum == 0xFF) {
        const unsigned announced = uint8_t(data[0]) << 8 | uint8_t(data[1]);
        out.status = StatusWritten;
        out.note = QStringLiteral("end record%1, flash checksum %2 (image %3)")
                       .arg(out.type == kBankBEndRecordType ? QStringLiteral(" of bank B") : QString())
                       .arg(announced, 4, 16, QLatin1Char('0'))
                       .arg(flashChecksum(), 4, 16, QLatin1Char('0'));
        return out;
    }

    // Only data records are ever deciphered; every other type that gets this far must pass on its
    // bytes as received.
    const bool plainOk = HexChecksum(length, out.address, out.type, data) == checksum;
    bool enciphered = false;
    if (out.type == 0x00 && encoding_ != Encoding::Plain) {
        QByteArray clear = data;
        const bool clearOk = decipher(clear)
            && HexChecksum(length, out.address, out.type, clear) == checksum;
        // A one-byte checksum can match by chance both ways. In Auto the plain reading then wins,
        // until a header or an earlier deciphered record has marked the session as enciphered.
        const bool preferEnciphered = encoding_ == Encoding::Enciphered || sessionEnciphered_;
        if (clearOk && (preferEnciphered || !plainOk)) {
            data = clear;
            enciphered = true;
            sessionEnciphered_ = true;
        } else if (encoding_ == Encoding::Enciphered) {
            out.note = QStringLiteral("record checksum wrong after deciphering");
            return out;
        }
    }
    if (!enciphered && !plainOk) {
        out.note = QStringLiteral("record checksum wrong");
        return out;
    }

    switch (out.type) {
    case 0x00: {
        const uint32_t full = upper_ + out.address;
        // The end is exclusive: 16 bytes at 080ffff0 just fit. This test comes first, so only
        // addresses from 08000000 to 08000fff get the boot loader status.
        if (extended_ && (full < FlashStart || full + length > FlashEnd)) {
            out.status = StatusOutOfFlash;
            out.note = QStringLiteral("address %1 outside the flash").arg(full, 8, 16, QLatin1Char('0'));
            return out;
        }
        if (extended_ && full < ApplicationStart) {
            out.status = StatusRomAddress;
            out.note = QStringLiteral("address %1 in the boot loader").arg(full, 8, 16, QLatin1Char('0'));
            return out;
        }
        for (int i = 0; i < length; ++i)
            bytes_[full + uint32_t(i)] = uint8_t(data[i]);
        out.note = QStringLiteral("%1 bytes at %2%3")
                       .arg(length)
                       .arg(full, 8, 16, QLatin1Char('0'))
                       .arg(enciphered ? QStringLiteral(" (deciphered)") : QString());
        break;
    }
    case 0x02:
        if (length == 2) {
            // Segment form, shifted by 4: data 10 00 gives 00010000.
            upper_ = uint32_t((uint8_t(data[0]) << 8 | uint8_t(data[1])) << 4);
            extended_ = false;
        }
        break;
    case 0x04:
        if (length == 2) {
            // Upper half of a 32-bit address: data 08 00 gives 08000000, and a record at 1000 then
            // lands on 08001000.
            upper_ = uint32_t(uint8_t(data[0]) << 8 | uint8_t(data[1])) << 16;
            extended_ = true;
        }
        break;
    default: // start addresses, end records, CRC lines: nothing to store
        break;
    }
    out.status = StatusWritten;
    return out;
}

void FlashImage::erase()
{
    bytes_.clear();
    upper_ = 0;
    extended_ = false;
    sessionEnciphered_ = false;
}

uint16_t FlashImage::flashChecksum() const
{
    uint32_t sum = 0;
    // Skipping FF makes a written FF count the same as a gap.
    for (const auto &[address, value] : bytes_)
        if (value != 0xFF)
            sum += value;
    return uint16_t(sum);
}

QByteArray FlashImage::contiguous(uint32_t *base) const
{
    // An empty map has no first or last entry to read; `base` is left unset then.
    if (bytes_.empty())
        return {};
    const uint32_t first = bytes_.begin()->first;
    const uint32_t last = bytes_.rbegin()->first;
    if (base)
        *base = first;
    // Both ends are included, hence the 1: 08001000 to 0800100f is 16 bytes.
    QByteArray out(qsizetype(last - first + 1), char(0xFF));
    for (const auto &[address, value] : bytes_)
        out[qsizetype(address - first)] = char(value);
    return out;
}

bool FlashImage::writeTo(const QString &path) const
{
    // Written aside and renamed into place: a test (or a person) watching for the
    // file must never read it half written.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = contiguous();
    // After a short write commit() isn't reached, and QSaveFile drops its temporary file, leaving
    // any earlier file at the path as it was.
    return file.write(bytes) == bytes.size() && file.commit();
}
