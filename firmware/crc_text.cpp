/*
 * Turns CRC text into a 32-bit value and back. Parsing strips outer blanks, one sign and one
 * prefix in that order, checks the remaining digits, and applies the sign only after the range
 * check for the base.
 */
#include "firmware/crc_text.h"

#include "core/handler_error.h"

int32_t ParseCrcText(const QString &text)
{
    auto invalid = [&text] {
        return HandlerError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    };
    QString t = text.trimmed();
    bool negative = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negative = t.startsWith(QLatin1Char('-'));
        t = t.mid(1);
    }
    int base = 10;
    for (const char *prefix : {"0x", "$", "x"}) {
        if (t.startsWith(QLatin1String(prefix), Qt::CaseInsensitive)) {
            t = t.mid(int(qstrlen(prefix)));
            base = 16;
            break;
        }
    }
    // Digits only: QString's own conversion would also take a sign or blanks.
    if (t.isEmpty())
        throw invalid();
    for (QChar c : std::as_const(t)) {
        const bool ok = base == 16 ? isxdigit(c.toLatin1()) : c.isDigit() && c.unicode() < 128;
        if (!ok)
            throw invalid();
    }
    bool ok = false;
    const qulonglong magnitude = t.toULongLong(&ok, base);
    if (!ok)
        throw invalid();
    int64_t value = 0;
    if (base == 16) {
        if (magnitude > 0xFFFFFFFFull)
            throw invalid();
        // The pattern may already be negative: 0xFFFFFFF6 becomes -10 here, and a leading minus
        // then makes it 10.
        value = int32_t(uint32_t(magnitude));
    } else {
        // 2147483648 fits only with a minus sign.
        if (magnitude > 0x80000000ull || (!negative && magnitude == 0x80000000ull))
            throw invalid();
        value = int64_t(magnitude);
    }
    // Negated in 64 bits, because negating -2147483648 would overflow int32_t.
    return int32_t(negative ? -value : value);
}

QString FormatCrcText(int32_t value)
{
    // Only the digits are upper-cased, so the prefix keeps its small x.
    return QStringLiteral("0x")
        + QStringLiteral("%1").arg(uint32_t(value), 4, 16, QLatin1Char('0')).toUpper();
}
