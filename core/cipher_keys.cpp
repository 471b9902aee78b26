#include "core/cipher_keys.h"

#include <QFile>
#include <QStandardPaths>
#include <QStringList>

#include <vector>

QString CipherKeys::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/vx204/keys.ini");
}

namespace {

// A value is a comma-separated list of "0x" hexadecimal words. Anything else
// (decimal, a missing prefix, a stray character, a word too wide for
// `maxValue`, the wrong number of words) rejects the whole entry: a key that
// is almost right would silently garble every block it touches.
std::optional<std::vector<uint32_t>> ParseHexWords(const QString &value, int count,
                                                   uint32_t maxValue)
{
    const QStringList parts = value.split(QLatin1Char(','));
    if (parts.size() != count)
        return std::nullopt;
    std::vector<uint32_t> words;
    for (const QString &part : parts) {
        const QString word = part.trimmed();
        if (!word.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) || word.size() < 3
            || word.size() > 10)
            return std::nullopt;
        bool ok = false;
        const qulonglong v = word.mid(2).toULongLong(&ok, 16);
        if (!ok || v > maxValue)
            return std::nullopt;
        // toULongLong accepts a sign; a key word never has one.
        if (word.mid(2).contains(QLatin1Char('+')) || word.mid(2).contains(QLatin1Char('-')))
            return std::nullopt;
        words.push_back(uint32_t(v));
    }
    return words;
}

template <size_t N>
std::optional<std::array<uint32_t, N>> ParseKey(const QString &value)
{
    const auto words = ParseHexWords(value, int(N), 0xFFFFFFFFu);
    if (!words)
        return std::nullopt;
    std::array<uint32_t, N> key{};
    for (size_t i = 0; i < N; ++i)
        key[i] = (*words)[i];
    return key;
}

} // namespace

CipherKeys CipherKeys::load(const QString &path)
{
    CipherKeys keys;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;

    bool inKeys = false;
    const QStringList lines = QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'));
    for (QString line : lines) {
        const int comment = line.indexOf(QLatin1Char(';'));
        if (comment >= 0)
            line.truncate(comment);
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            inKeys = line.compare(QLatin1String("[Keys]"), Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inKeys)
            continue;
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString name = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();

        // A repeated entry replaces the earlier one, bad or good, as an INI
        // reader would; so a broken later line never leaves a stale key in use.
        auto is = [&name](const char *n) {
            return name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0;
        };
        if (is("MemoryReadKey")) {
            keys.memoryReadKey = ParseKey<4>(value);
        } else if (is("RadioPasswordKey")) {
            keys.radioPasswordKey = ParseKey<4>(value);
        } else if (is("Tea16KeyWords")) {
            keys.tea16KeyWords = ParseKey<3>(value);
        } else if (is("FirmwareKeyWord")) {
            const auto w = ParseHexWords(value, 1, 0xFFFFFFFFu);
            keys.firmwareKeyWord = w ? std::optional<uint32_t>((*w)[0]) : std::nullopt;
        } else if (is("TableReplyMask")) {
            const auto w = ParseHexWords(value, 1, 0xFFu);
            keys.tableReplyMask = w ? std::optional<uint8_t>(uint8_t((*w)[0])) : std::nullopt;
        }
    }
    return keys;
}
