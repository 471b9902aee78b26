/*
 * Converts text to a 32-bit integer: the sign comes off first, the prefix that is left picks the
 * base, and HandlerError is thrown for whatever does not convert or fit.
 */
#include "core/handler_error.h"

int ParseInteger(const QString &text)
{
    QString t = text.trimmed();
    bool ok = false;
    int value = 0;
    bool negative = false;
    QString digits = t;
    if (digits.startsWith(QLatin1Char('-')) || digits.startsWith(QLatin1Char('+'))) {
        negative = digits.startsWith(QLatin1Char('-'));
        digits = digits.mid(1);
    }
    // `ok` stays false when no branch below matches, so empty text or a lone sign ends in the
    // throw.
    qint64 v = 0;
    if (digits.startsWith(QLatin1Char('$')))
        v = digits.mid(1).toLongLong(&ok, 16);
    else if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = digits.mid(2).toLongLong(&ok, 16);
    else if (digits.startsWith(QLatin1Char('x'), Qt::CaseInsensitive))
        v = digits.mid(1).toLongLong(&ok, 16);
    else if (!digits.isEmpty() && digits[0].isDigit())
        v = digits.toLongLong(&ok, 10);
    if (ok) {
        // Worked out in 64 bits so that "-2147483648" passes: 2147483648 is read, negated, and
        // only then checked against the range.
        if (negative)
            v = -v;
        ok = v >= INT32_MIN && v <= INT32_MAX;
        value = int(v);
    }
    if (!ok)
        throw HandlerError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}
