#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

// Radios and alarm panels send Windows-1252 text. Zero bytes are left out:
// a pane cannot show them.
QString Windows1252ToString(const uint8_t *bytes, int count);

// The Windows-1252 byte of one character, or nothing when the set lacks it.
// The five unassigned codes (81, 8D, 8F, 90, 9D) map to themselves, as
// Windows does and as Windows1252ToString reads them; the other C1 controls
// are not carried (their bytes mean other characters here).
std::optional<char> Windows1252Byte(char32_t c);

// Text for a radio: one Windows-1252 byte per character; a character the set
// lacks goes out as '?', as Windows converts it.
QByteArray StringToWindows1252(const QString &text);
