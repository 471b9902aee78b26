#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Text that goes to a radio travels as Windows-1252, one byte per character;
// unlike StringToWindows1252 nothing is replaced by "?".
// Returns nothing when a character has no Windows-1252 code; `badChar` then
// receives it (a whole code point, also outside the BMP), so the caller can
// name it. The five unassigned codes (81, 8D, 8F, 90, 9D) map to themselves,
// as Windows does and as the reverse conversion reads them.
std::optional<QByteArray> TryStringToWindows1252(const QString &text, QString *badChar = nullptr);
