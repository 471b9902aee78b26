/*
 * Walks JSON text by recursive descent and returns the first problem found: nesting that is too
 * deep, a key repeated within one object, or a control character or bad escape in a string. Other
 * malformed text ends the walk with no problem set, so an empty result does not mean that the text
 * is valid JSON. The methods share one position, which each moves past what it has read.
 */
#include "core/strict_json.h"

#include "core/printable_text.h"

#include <QSet>

namespace {

// Bounds the recursion from value() through object() or array() and back, and with it the stack
// that the input can use.
constexpr int kMaxDepth = 64;

class StrictJsonScan {
public:
    explicit StrictJsonScan(const QByteArray &json) : s_(json) {}

    std::optional<QString> run()
    {
        skipSpace();
        // The result can be ignored: false may mean a problem or mere non-JSON, and only problem_
        // tells them apart. Text after the first value is not read.
        value(0);
        return problem_;
    }

private:
    // Each returns false to stop: at a problem (problem_ set) or at text
    // that is no JSON (left to Qt).
    bool value(int depth)
    {
        // The depth is the number of brackets around this value: one inside 64 is accepted, one
        // inside 65 is reported.
        if (depth > kMaxDepth)
            return fail(QStringLiteral("nested deeper than %1 levels at character %2").arg(kMaxDepth).arg(pos_));
        if (pos_ >= s_.size())
            return false;
        switch (s_[pos_]) {
        case '{':
            return object(depth + 1);
        case '[':
            return array(depth + 1);
        case '"': {
            QString ignored;
            return string(&ignored);
        }
        default:
            // Numbers and words such as true are skipped unchecked, up to the next delimiter.
            while (pos_ < s_.size() && !QByteArrayView(",]} \t\r\n").contains(s_[pos_]))
                ++pos_;
            return true;
        }
    }

    // The members of an object or the items of an array, from its opening
    // bracket to just past `close`; `item` reads one.
    template <typename Item>
    bool items(char close, Item item)
    {
        ++pos_; // { or [
        skipSpace();
        // An empty container has to be caught here, because the loop below expects an item first.
        if (peek(close))
            return ++pos_, true;
        for (;;) {
            skipSpace();
            if (!item())
                return false;
            skipSpace();
            if (peek(','))
                ++pos_;
            else if (peek(close))
                return ++pos_, true;
            else
                return false;
        }
    }

    bool object(int depth)
    {
        // One set for each object, so a nested object may reuse a key of the one around it.
        QSet<QString> keys;
        return items('}', [&] {
            if (!peek('"'))
                return false;
            // Kept because string() moves pos_ past the key, while the message points at its
            // opening quote.
            const qsizetype at = pos_;
            QString key;
            if (!string(&key))
                return false;
            if (keys.contains(key))
                return fail(QStringLiteral("key %1 given twice (character %2)").arg(QuotedValue(key)).arg(at));
            keys.insert(key);
            skipSpace();
            if (!peek(':'))
                return false;
            ++pos_;
            skipSpace();
            return value(depth);
        });
    }

    bool array(int depth)
    {
        return items(']', [&] { return value(depth); });
    }

    // A string from its opening quote; `text` gets its content with the
    // escapes resolved (enough to compare keys).
    bool string(QString *text)
    {
        const qsizetype start = pos_++;
        // Collected as bytes and decoded once at the closing quote, so multi-byte UTF-8 sequences
        // stay whole.
        QByteArray raw;
        while (pos_ < s_.size()) {
            const char c = s_[pos_];
            if (c == '"') {
                ++pos_;
                *text = QString::fromUtf8(raw);
                return true;
            }
            // Without the cast, bytes from 0x80 up would be negative where char is signed, and
            // would be taken for control characters.
            if (uchar(c) < 0x20)
                return fail(QStringLiteral("a control character inside the string at character %1").arg(start));
            if (c != '\\') {
                raw += c;
                ++pos_;
                continue;
            }
            if (pos_ + 1 >= s_.size())
                return false;
            const char e = s_[pos_ + 1];
            static const QByteArrayView simple("\"\\/bfnrt");
            if (simple.contains(e)) {
                // Both strings have the same order: 'n' is at index 5 of `simple`, and index 5
                // here is the line feed.
                raw += "\"\\/\b\f\n\r\t"[simple.indexOf(e)];
                pos_ += 2;
                continue;
            }
            if (e == 'u') {
                bool ok = false;
                const uint code = QByteArray(s_.mid(pos_ + 2, 4)).toUInt(&ok, 16);
                // The size is checked as well, since fewer than four digits at the end of the
                // input would still convert.
                if (!ok || s_.mid(pos_ + 2, 4).size() != 4)
                    return fail(QStringLiteral("invalid escape \\u%1 in a string at character %2")
                                    .arg(PrintableText(QString::fromLatin1(s_.mid(pos_ + 2, 4)), 4))
                                    .arg(start));
                raw += QString(QChar(char16_t(code))).toUtf8();
                pos_ += 6;
                continue;
            }
            return fail(QStringLiteral("invalid escape \\%1 in a string at character %2")
                            .arg(PrintableText(QString::fromLatin1(&e, 1), 4))
                            .arg(start));
        }
        // The text ended before the closing quote: not a problem of this scan's own, so problem_
        // stays empty.
        return false;
    }

    void skipSpace()
    {
        while (pos_ < s_.size() && QByteArrayView(" \t\r\n").contains(s_[pos_]))
            ++pos_;
    }
    bool peek(char c) const { return pos_ < s_.size() && s_[pos_] == c; }
    bool fail(const QString &problem)
    {
        problem_ = problem;
        return false;
    }

    // Only a reference: the caller's array must outlive the scan, as it does in StrictJsonProblem,
    // where the scan is a temporary.
    const QByteArray &s_;
    qsizetype pos_ = 0;
    std::optional<QString> problem_;
};

} // namespace

std::optional<QString> StrictJsonProblem(const QByteArray &json)
{
    return StrictJsonScan(json).run();
}
