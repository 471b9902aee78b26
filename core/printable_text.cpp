/*
 * Replaces characters that would act on the display instead of showing, and cuts long text.
 * QuotedValue adds its own backslashes first, then passes the result through PrintableText.
 */
#include "core/printable_text.h"

namespace {

bool Hides(char16_t c)
{
    // C0 and C1 controls, DEL; bidirectional embeddings, overrides and
    // isolates; line and paragraph separators.
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069)
        || c == 0x2028 || c == 0x2029 || c == 0x200E || c == 0x200F;
}

QString Escaped(char16_t c)
{
    switch (c) {
    case '\n':
        return QStringLiteral("\\n");
    case '\r':
        return QStringLiteral("\\r");
    case '\t':
        return QStringLiteral("\\t");
    case 0x1B:
        return QStringLiteral("\\e");
    default:
        break;
    }
    if (c <= 0xFF)
        return QStringLiteral("\\x%1").arg(unsigned(c), 2, 16, QLatin1Char('0'));
    return QStringLiteral("\\u%1").arg(unsigned(c), 4, 16, QLatin1Char('0'));
}

} // namespace

QString PrintableText(const QString &text, qsizetype maxChars)
{
    QString out;
    // The limit counts characters read, not written: an escaped BEL uses up one but adds four to
    // the output.
    const qsizetype kept = std::min(text.size(), maxChars);
    out.reserve(kept + 8);
    for (qsizetype i = 0; i < kept; ++i) {
        const char16_t c = text[i].unicode();
        if (Hides(c))
            out += Escaped(c);
        else
            out += QChar(c);
    }
    if (text.size() > kept)
        out += QStringLiteral("…(%1 more)").arg(text.size() - kept);
    return out;
}

QString QuotedValue(const QString &text, qsizetype maxChars)
{
    QString inner = text;
    // Backslashes are doubled before quotes are escaped, or the backslash added to a quote would
    // be doubled too.
    inner.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + PrintableText(inner, maxChars) + QLatin1Char('"');
}
