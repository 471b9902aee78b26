#include "protocol/windows1252.h"

#include <QList>
#include <QStringView>

namespace {
// 0x80..0x9F are where Windows-1252 differs from Latin-1; the five unassigned
// positions keep their own code, as Windows itself converts them.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};
} // namespace

std::optional<char> Windows1252Byte(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (int k = 0; k < 32; ++k)
        if (kHighControls[k] == c)
            return char(0x80 + k);
    return std::nullopt;
}

QString Windows1252ToString(const uint8_t *bytes, int count)
{
    QString text;
    text.reserve(count);
    for (int i = 0; i < count; ++i) {
        const uint8_t b = bytes[i];
        if (b == 0)
            continue;
        text += (b >= 0x80 && b <= 0x9F) ? QChar(kHighControls[b - 0x80]) : QChar(b);
    }
    return text;
}

QByteArray StringToWindows1252(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    // One '?' for each character outside the set, also outside the BMP.
    for (const char32_t c : QStringView(text).toUcs4())
        bytes.append(Windows1252Byte(c).value_or('?'));
    return bytes;
}
