#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

// Byte-level pieces of the service pages (calibration, DTMF), kept free of
// widgets so that a test or a command-line front end can use them.

// The crystal-trim byte written by "FLASH OFFSET" for a track-bar position
// (-200..200): the inverse of the scale a configuration reply uses, so a
// read-modify-write round trip keeps the radio's value. Truncates toward
// zero; the result (-127..127) goes out as a two's-complement byte.
int8_t CarrierTrim(int position, bool scale460MHz);

// What the offset display shows for a position: Hz steps of 200 on the
// 460 MHz scale, otherwise the position in kHz.
QString CarrierOffsetText(int position, bool scale460MHz);

// Longest digit string a DTMF request can carry: its length travels in one byte.
constexpr int DtmfStringMaxLength = 255;

// 111, 6, length, then the characters as Windows-1252 bytes (a "1" is 0x31,
// not a key code). Characters outside that set go out as '?'; text beyond
// DtmfStringMaxLength bytes is cut so that the length byte stays true.
QByteArray DtmfStringRequest(const QString &digits);

// Removes the characters the platform counts as blanks (code 32 and the
// control characters below it) from both ends, as the DTMF field is tidied.
QString TrimBlanksLeft(const QString &text);
QString TrimBlanksRight(const QString &text);
