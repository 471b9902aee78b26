#pragma once

#include <QString>
#include <cstdint>

// The firmware CRC as the user types it into the LOADER page's `CRC` edit:
// decimal, or hexadecimal after "0x", "0X", "$", "x" or "X"; a leading "-"
// makes it negative. Hexadecimal text up to 8 digits is taken as the 32-bit
// pattern (so the edit's own rewrite of a negative value, "0xFFFFFFF6",
// reads back as -10). Anything else throws HandlerError with the platform's
// "'<text>' is not a valid integer value".
int32_t ParseCrcText(const QString &text);

// "0x" + the value in upper-case hexadecimal, at least four digits; a negative
// value shows all eight digits of its 32-bit form (0x1A2 → "0x01A2").
QString FormatCrcText(int32_t value);
