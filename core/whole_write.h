#pragma once

#include <QByteArray>

class QFileDevice;

// Writes all of `bytes` to `file` or says why not. A disk that fills up takes
// part of a write and gives its reason only on the next one, so a short write
// is followed by another for the rest. False when the file refused some of
// it; `file.errorString()` then holds the system's own reason ("No space
// left on device"). Open `file` Unbuffered, so the bytes reach the system
// here and not at some later flush.
bool WriteWhole(QFileDevice &file, const QByteArray &bytes);
