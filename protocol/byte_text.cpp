/*
 * Turns raw bytes into printable text by joining entries of a table that is filled on the first
 * call and never changed afterwards.
 */
#include "protocol/byte_text.h"

#include <array>

const QString &ByteText(uint8_t byte, NumberBase base)
{
    static const auto table = [] {
        std::array<std::array<QString, 256>, 2> t;
        for (int i = 0; i < 256; ++i) {
            t[size_t(NumberBase::Hexadecimal)][size_t(i)] = QString::asprintf("%2.2X ", i);
            t[size_t(NumberBase::Decimal)][size_t(i)] = QString::asprintf("%3.3d ", i);
        }
        return t;
    }();
    // The reference stays valid until program exit, since the table is static.
    return table[size_t(base)][byte];
}

QString BytesText(const uint8_t *bytes, int count, NumberBase base)
{
    QString text;
    // Four characters per byte fit decimal exactly and exceed hexadecimal's three.
    text.reserve(count * 4);
    for (int i = 0; i < count; ++i)
        text += ByteText(bytes[i], base);
    return text;
}

QString BytesText(const QByteArray &bytes, NumberBase base)
{
    return BytesText(reinterpret_cast<const uint8_t *>(bytes.constData()), int(bytes.size()), base);
}
