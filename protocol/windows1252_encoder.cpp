/*
 * Encodes text strictly: the first character without a code ends the conversion, and the bytes
 * gathered until then are discarded.
 */
#include "protocol/windows1252_encoder.h"

#include "protocol/windows1252.h"

#include <QList>
#include <QStringView>

std::optional<QByteArray> TryStringToWindows1252(const QString &text, QString *badChar)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    // Surrogate pairs are joined first, so each lookup sees a whole character.
    for (const char32_t c : QStringView(text).toUcs4()) {
        const std::optional<char> b = Windows1252Byte(c);
        if (!b) {
            if (badChar)
                *badChar = QString::fromUcs4(&c, 1);
            return std::nullopt;
        }
        bytes += *b;
    }
    return bytes;
}
