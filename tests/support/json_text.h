#pragma once

#include <QByteArray>

// JSON written with ' for " (easier to read inside a C++ string).
inline QByteArray J(const char *text)
{
    return QByteArray(text).replace('\'', '"');
}
