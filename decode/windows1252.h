#pragma once

#include <QString>
#include <cstdint>

// Radios and alarm panels send Windows-1252 text. Zero bytes are left out:
// a pane cannot show them.
QString Windows1252ToString(const uint8_t *bytes, int count);
