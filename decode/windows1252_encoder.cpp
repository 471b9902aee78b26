#include "decode/windows1252_encoder.h"

#include <QList>
#include <QStringView>

namespace {
// Windows-1252 bytes 0x80..0x9F; everything else is Latin-1.
constexpr char32_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

std::optional<char> Encode(char32_t c)
{
    for (int i = 0; i < 32; ++i)
        if (kHighControls[i] == c)
            return char(0x80 + i);
    // U+0080..U+009F other than the five pass-through codes are not carried:
    // their bytes mean other characters in Windows-1252.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    return std::nullopt;
}
} // namespace

std::optional<QByteArray> TryStringToWindows1252(const QString &text, QString *badChar)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const char32_t c : QStringView(text).toUcs4()) {
        const std::optional<char> b = Encode(c);
        if (!b) {
            if (badChar)
                *badChar = QString::fromUcs4(&c, 1);
            return std::nullopt;
        }
        bytes += *b;
    }
    return bytes;
}
