#pragma once

#include <QString>

class QJsonObject;

// Everything vx204-cli prints goes out through these. Text is written and
// flushed at once: a progress line must be seen as it happens, also through
// a pipe, and a line on stderr must not overtake the stdout it follows.
//
// JSON has two shapes: a command about one radio prints one indented
// document; what comes as a stream (progress events, batch reports, a
// failure) is one compact object a line, so a script can read it line by
// line.
void printOut(const QString &text);
void printErr(const QString &text);
void printJsonLine(const QJsonObject &object);
void printJsonDocument(const QJsonObject &object);
