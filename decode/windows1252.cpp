/*
 * Converts both ways between Windows-1252 bytes and QString, one character at a time, with no
 * error result. One table serves both directions: reading indexes it by byte minus 0x80, writing
 * searches it for the code unit and turns the position back into a byte.
 */
#include "decode/windows1252.h"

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
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i; // one character outside the set, one '?'
        else if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            bytes.append(char(uint8_t(c)));
            continue;
        } else {
            // The position found is the byte's offset from 0x80: U+20AC is at 0, so it becomes
            // 0x80. U+0081 stands for itself at 1, but U+0080 has no entry and ends as '?', as
            // does a lone surrogate.
            int k = 0;
            while (k < 32 && kHighControls[k] != c)
                ++k;
            if (k < 32) {
                bytes.append(char(uint8_t(0x80 + k)));
                continue;
            }
        }
        bytes.append('?');
    }
    return bytes;
}
