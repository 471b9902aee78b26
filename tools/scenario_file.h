#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

// Where the simulated radios stand and how radio waves behave between them:
// what `--scenario FILE` reads (JSON, "format": 1). Strict on purpose: a
// misspelt key or a number out of range would otherwise give a mesh that
// quietly differs from the one the file's author meant, and a test built on
// it would prove nothing.
struct Scenario {
    struct Radio {
        uint16_t id = 0;
        double x = 0;          // metres
        double y = 0;          // metres
        double powerDbm = 14;  // transmit power
    };
    double frequencyMhz = 915;
    double lossAt1mDb = 31.7;       // path loss at the 1 m reference distance
    double pathLossExponent = 3.0;  // log-distance: loss grows 10·n dB per decade
    double shadowingSigmaDb = 0;    // fixed per pair of radios, drawn from the seed
    double fadingSigmaDb = 0;       // drawn afresh for every reading
    double noiseFloorDbm = -117;
    double sensitivityDbm = -123;
    std::vector<Radio> radios;      // radio 0, the gateway, among them

    // The ranges a file's numbers must fall in; `move`, `power` and `noise`
    // on standard input are held to the same.
    static constexpr double MaxCoordinate = 1e6; // 1000 km each way
    static constexpr double MinPowerDbm = -10, MaxPowerDbm = 30;
    static constexpr double MinLevelDbm = -150, MaxLevelDbm = -50; // noise floor, sensitivity
    static constexpr int MaxId = 2047;

    // Free-space loss at 1 m for a carrier of `mhz`: the 1 m loss a file
    // may leave out.
    static double freeSpaceLossAt1m(double mhz);

    // Reads a file's text; nullopt with `error` naming the field at fault.
    static std::optional<Scenario> fromJson(const QByteArray &json, QString *error);
    static std::optional<Scenario> load(const QString &path, QString *error);
    // The built-in one (dev/scenario-demo.json holds the same): a gateway
    // and five radios, the fifth at the edge of reach.
    static Scenario demo();
};

// A change of the situation typed on the simulator's standard input:
//   move ID X Y     the radio stands at (X, Y) metres from now on
//   power ID DBM    the radio transmits at DBM from now on
//   noise DBM       the noise floor of the whole network
struct MoveRadio { uint16_t id; double x, y; };
struct SetPower { uint16_t id; double dbm; };
struct SetNoise { double dbm; };
using SituationChange = std::variant<MoveRadio, SetPower, SetNoise>;

// Nullopt with a one-line `error` when the line is none of these or a
// number is missing, not a number or out of range. A line that starts
// with none of the three words is not one of these: `isSituationCommand`.
std::optional<SituationChange> ParseSituationChange(const QByteArray &line, QString *error);
bool IsSituationCommand(const QByteArray &line);
