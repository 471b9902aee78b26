#pragma once

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <optional>

// Request frame, byte by byte (every multi-byte value goes low byte first):
//   [relay id lo, relay id hi, 0xEF]  only with a relay
//   target id lo, target id hi, command, parameters..., crc lo, crc hi
// No start byte, length or escape: replies are delimited by silence.

constexpr uint8_t RelayMarker = 0xEF;
constexpr int FrameBufferSize = 2000;

// CRC-16, reflected polynomial 0xA001, initial value 0xC181, no final XOR,
// over every byte before it (relay prefix included).
uint16_t FrameCrc16(const uint8_t *bytes, size_t count);

// Builds the frame for `request` (command byte first) to the radio whose
// address is the low 16 bits of `target` (a list's item index; -1 → FFFF).
// Empty when the request is empty or would not fit the 2000-byte buffer.
QByteArray BuildCommandFrame(int target, const uint8_t *request, size_t count,
                             std::optional<int> relay);
