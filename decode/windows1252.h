#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

// Radios and alarm panels send Windows-1252 text. Zero bytes are left out:
// a pane cannot show them.
QString Windows1252ToString(const uint8_t *bytes, int count);

// Text for a radio: one Windows-1252 byte per character; a character the set
// lacks goes out as '?', as Windows converts it.
QByteArray StringToWindows1252(const QString &text);
