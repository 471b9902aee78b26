#pragma once

#include <QByteArray>
#include <cstdint>

// A programming acknowledgement as the radios send it: source id (2 bytes),
// the programming command in use, one byte, status, address high and low,
// then the FrameCrc16 of the seven bytes before it, low byte first.
constexpr int kAcknowledgementBytes = 9;

// Whether `bytes` is exactly such a frame for `command`, its CRC verifying.
bool IsAcknowledgementFrame(const QByteArray &bytes, uint8_t command);
