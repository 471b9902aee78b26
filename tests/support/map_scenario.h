#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// A simulator scenario for tests: radios at known places, no shadowing and
// no fading, so every level follows from the path-loss formula alone and a
// test can compute what the radios will report.
struct MapRadio {
    int id;
    double x;
    double y;
    double powerDbm;
};

namespace MapScenario {
constexpr double kLossAt1m = 31.7;
constexpr double kExponent = 3.2;
constexpr double kSensitivity = -123;

// The level `to` hears `from` at (log-distance path loss).
double LevelDbm(const MapRadio &from, const MapRadio &to);
// Whether `to` hears `from` at all.
inline bool Hears(const MapRadio &from, const MapRadio &to) { return LevelDbm(from, to) > kSensitivity; }
// The scenario file of `radios`.
QByteArray Json(const QList<MapRadio> &radios);
// Writes it to `path`; false when it could not.
bool Write(const QString &path, const QList<MapRadio> &radios);
} // namespace MapScenario
