#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

// The base the panes show raw bytes in. The header option picks one per
// reply; the echo of a sent frame follows the `Decimal` option.
enum class NumberBase { Hexadecimal, Decimal };

// One byte as every pane prints it: "007 " in decimal, "E2 " in
// hexadecimal (always followed by one blank). The texts are built once: a
// full TCP block is 2000 of them.
const QString &ByteText(uint8_t byte, NumberBase base);

// `count` bytes, each as ByteText prints it.
QString BytesText(const uint8_t *bytes, int count, NumberBase base);
QString BytesText(const QByteArray &bytes, NumberBase base);

inline NumberBase BaseOf(bool decimal) { return decimal ? NumberBase::Decimal : NumberBase::Hexadecimal; }
