#include "core/cipher_keys.h"

#include "core/bounded_file.h"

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
std::optional<std::vector<uint32_t>> ParseHexWords(const QString &value, int count, int digits)
{
    const QStringList parts = value.split(QLatin1Char(','));
    if (parts.size() != count)
        return std::nullopt;
    std::vector<uint32_t> words;
    for (const QString &part : parts) {
        const QString word = part.trimmed();
        if (!word.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) || word.size() != 2 + digits)
            return std::nullopt;
        uint32_t v = 0;
        for (const QChar c : word.mid(2)) {
            const int digit = QStringLiteral("0123456789abcdef").indexOf(c.toLower());
            if (digit < 0)
                return std::nullopt;
            v = v << 4 | uint32_t(digit);
        }
        words.push_back(v);
    }
    return words;
}

QString Expected(int count, int digits)
{
    const QString example = QStringLiteral("0x") + QString(digits, QLatin1Char('0'));
    if (count == 1)
        return QStringLiteral("one word of %1 hexadecimal digits (%2)").arg(digits).arg(example);
    return QStringLiteral("%1 comma-separated words of %2 hexadecimal digits (%3, ...)")
        .arg(count)
        .arg(digits)
        .arg(example);
}

template <size_t N>
std::optional<std::array<uint32_t, N>> ParseKey(const QString &value)
{
    const auto words = ParseHexWords(value, int(N), 8);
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
    const BoundedFile file = ReadBoundedFile(path, FileKind::Keys);
    if (!file.ok()) {
        CipherKeys keys;
        if (!file.missing)
            keys.problems << file.error;
        return keys;
    }
    return parse(file.bytes);
}

CipherKeys CipherKeys::parse(const QByteArray &text)
{
    CipherKeys keys;
    bool inKeys = false;
    const QStringList lines = QString::fromLatin1(text).split(QLatin1Char('\n'));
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
        // Named as the file names it; a later good line clears the word.
        const QString key = name;
        const auto check = [&keys, &key](bool good, int count, int digits) {
            const QString problem = QStringLiteral("%1: %2").arg(key, Expected(count, digits));
            keys.problems.removeAll(problem);
            if (!good)
                keys.problems << problem;
        };
        if (is("MemoryReadKey")) {
            keys.memoryReadKey = ParseKey<4>(value);
            check(bool(keys.memoryReadKey), 4, 8);
        } else if (is("RadioPasswordKey")) {
            keys.radioPasswordKey = ParseKey<4>(value);
            check(bool(keys.radioPasswordKey), 4, 8);
        } else if (is("Tea16KeyWords")) {
            keys.tea16KeyWords = ParseKey<3>(value);
            check(bool(keys.tea16KeyWords), 3, 8);
        } else if (is("FirmwareKeyWord")) {
            const auto w = ParseHexWords(value, 1, 8);
            keys.firmwareKeyWord = w ? std::optional<uint32_t>((*w)[0]) : std::nullopt;
            check(bool(w), 1, 8);
        } else if (is("TableReplyMask")) {
            const auto w = ParseHexWords(value, 1, 2);
            keys.tableReplyMask = w ? std::optional<uint8_t>(uint8_t((*w)[0])) : std::nullopt;
            check(bool(w), 1, 2);
        }
    }
    return keys;
}
