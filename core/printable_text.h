#pragma once

#include <QString>

// Text that came from outside (a file, a radio, a datagram, the system)
// made safe to print on a terminal or in one line of a message: control
// characters, and the format characters that reorder or hide what follows
// (bidirectional overrides), are shown escaped ("\e", "\x07", "\u202e");
// past `maxChars` characters the rest is cut, and the cut says how much
// went: "…(1048576 more)". A terminal never receives an escape sequence
// from a value, and a 200 MB value is never echoed whole.
QString PrintableText(const QString &text, qsizetype maxChars = 200);

// `text` as a short quoted value for a message: "\"ab\\ecd\"", at most
// `maxChars` characters of it.
QString QuotedValue(const QString &text, qsizetype maxChars = 40);
