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

// CAL's carrier commands (209) whose sub-command is all they carry.
enum class CarrierStep : uint8_t {
    On = 1,             // "PTT ON - FREQ.CENTRAL", "PTT ON-0"
    Preamble = 2,       // "PTT-ON-1 PREAMBULO"
    Pn9Deviation = 3,   // "PTT Desvio - PN9"
    Off = 5,            // "PTT OFF"
    SweepFrequency = 8, // "Varre Frequencia"
    SweepChannels = 9,  // "Varre Canais"
};
QByteArray CarrierRequest(CarrierStep step);
// 209, 6 or 7, then the item index of the channel or power list (no
// selection goes out as 0xFF), 0.
QByteArray CarrierChannelRequest(int channelIndex);
QByteArray CarrierPowerRequest(int powerIndex);
// 209, 4, the crystal trim for a track-bar position (see CarrierTrim), 0.
QByteArray FlashOffsetRequest(int position, bool scale460MHz);

// CAL's tone commands (140) with fixed parameters.
enum class ToneStep { Read, Tone697, Tone1209, Tone1633, Off };
QByteArray ToneRequest(ToneStep step);
// 140, 5, then the frequency in Hz high byte first; only its two low bytes
// travel, so a frequency above 65535 wraps.
QByteArray ToneFrequencyRequest(int frequency);

// DTMF line commands (111) other than a key or a string.
enum class DtmfLineAction { OffHook, OnHook, Silence, ContinuousTone, PulsedTone };
QByteArray DtmfLineRequest(DtmfLineAction action);
// 111, 3, the key's code: its position on the keypad, row by row from "1"
// (0) to "D" (15).
QByteArray DtmfKeyRequest(int keyCode);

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
