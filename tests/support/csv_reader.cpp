/*
 * Reads CSV in one pass with a single index, building a field, then its record, then the list.
 * After each field only a comma or CRLF may follow, and anything else refuses the whole input.
 * Empty input gives an empty list, not a refusal.
 */
#include "tests/support/csv_reader.h"

#include <QString>

std::optional<QList<QStringList>> ReadCsv(const QByteArray &bytes)
{
    const QString text = QString::fromUtf8(bytes);
    QList<QStringList> records;
    QStringList record;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        QString field;
        if (text[i] == QLatin1Char('"')) {
            // Starts after the opening quote and leaves the index just past the closing one. The
            // input "a""b" in quotes gives a"b.
            for (++i;; ++i) {
                if (i >= n)
                    return std::nullopt; // unterminated quote
                if (text[i] != QLatin1Char('"')) {
                    field += text[i];
                } else if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                    field += QLatin1Char('"');
                    ++i;
                } else {
                    ++i;
                    break;
                }
            }
        } else {
            // An empty bare field takes no turn of this loop, so a,,b gives three fields with the
            // middle one empty.
            while (i < n && text[i] != QLatin1Char(',') && text[i] != QLatin1Char('\r')) {
                if (text[i] == QLatin1Char('"') || text[i] == QLatin1Char('\n'))
                    return std::nullopt;
                field += text[i++];
            }
        }
        record << field;
        if (i < n && text[i] == QLatin1Char(',')) {
            ++i;
            if (i == n)
                return std::nullopt; // a record cut after its comma
            continue;
        }
        if (i + 1 < n && text[i] == QLatin1Char('\r') && text[i + 1] == QLatin1Char('\n')) {
            i += 2;
            records << record;
            record.clear();
            continue;
        }
        return std::nullopt; // text after a closing quote, a lone CR, or no CRLF at the end
    }
    if (!record.isEmpty())
        return std::nullopt;
    return records;
}
