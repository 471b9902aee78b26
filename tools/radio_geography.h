#pragma once

#include "tools/scenario_file.h"

#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// What became of one request and its reply on their way through the mesh.
struct LinkExchange {
    QList<uint16_t> path;          // gateway first, the addressed radio last
    bool requestArrived = false;   // the addressed radio heard the request
    bool replyArrived = false;     // and the gateway heard its reply
    QString lostWhere;             // "request lost between 1 and 5", when lost
    // As read by the radios, fading included: the request as the addressed
    // radio heard it (from the last hop) and the reply as the gateway heard
    // it (from the first hop). Meaningless for the gateway itself (no hop).
    double levelThereDbm = 0;
    double levelBackDbm = 0;
    int retriesThere = 0;
    int retriesBack = 0;
    int roundTripMs = 0;
    int hops() const { return int(path.size()) - 1; }
};

struct HeardRadio {
    uint16_t id;
    double levelDbm; // as read, fading included
};

struct NoiseReading {
    double minDbm, medianDbm, maxDbm;
};

// Signal levels, who hears whom and the routes of a scenario's mesh,
// derived from the radios' positions and powers:
//
//   level(a→b) = power(a) − [L1m + 10·n·log10(max(d, 1 m))] − S(a,b)
//
// S(a,b) = S(b,a) is the pair's shadowing, a normal draw of the scenario's
// sigma fixed by the seed and the pair alone. A radio hears another when the
// level there is above the sensitivity (raised to noise − 20 dB when the
// noise floor climbs that high); the margin is by how much. Routes take the
// fewest hops over links heard both ways, the best worst-link margin among
// equal ones. Every hop is tried up to four times; an attempt fails with
//
//   q(m) = 1 below 0 dB of margin, ((10 − m) / 10)² from 0 to 10 dB, 0 above,
//
// and a hop that fails four times loses the frame. Levels, shadowing and
// routes are kept and recomputed on every change, so a request costs a
// path lookup and a few draws.
class RadioGeography {
public:
    static constexpr int AttemptsPerHop = 4;
    static constexpr double LossBandDb = 10;         // below this margin attempts fail
    static constexpr double DecodableBelowNoiseDb = 20;
    static constexpr int RadioTurnaroundMs = 40;     // in the radios, per exchange
    static constexpr int AttemptAirtimeMs = 90;      // one attempt over one hop
    static constexpr int NoiseSamples = 15;
    static constexpr double NoiseSpreadDb = 1.5;     // sigma of one noise sample

    RadioGeography(const Scenario &scenario, quint32 seed);

    const Scenario &scenario() const { return scenario_; }
    bool contains(int id) const { return index(id) >= 0; }
    int highestId() const { return highestId_; }

    // Mean level (no fading) at `to` of what `from` sends, in dBm.
    double level(int from, int to) const;
    // level(from, to) above the sensitivity in force, in dB.
    double margin(int from, int to) const;
    double sensitivityInForce() const;
    bool hears(int listener, int speaker) const { return margin(speaker, listener) > 0; }
    double shadowing(int a, int b) const;

    // Gateway first, `target` last; nullopt when it is beyond reach.
    std::optional<QList<uint16_t>> route(int target) const;
    // The way a frame takes: the route, or with a relay named in the frame
    // the route to the relay and from there straight to the target. Nullopt
    // when the relay or the target is beyond reach.
    std::optional<QList<uint16_t>> path(int target, std::optional<uint16_t> relay) const;

    // One request along `path` and its reply back, with fresh draws.
    LinkExchange exchange(const QList<uint16_t> &path, QRandomGenerator &random) const;
    // The ten radios `id` hears best, strongest first, as it reads them.
    QList<HeardRadio> neighbours(int id, QRandomGenerator &random) const;
    NoiseReading noise(QRandomGenerator &random) const;

    // Chance that one attempt over a hop of `marginDb` fails.
    static double attemptFailure(double marginDb);

    // move, power, noise; false with `error` for a radio not in the scenario.
    bool apply(const SituationChange &change, QString *error);
    // One line per radio: where it is, its power and its route.
    QString describe() const;

private:
    int index(int id) const { return id >= 0 && id < int(indexOf_.size()) ? indexOf_[size_t(id)] : -1; }
    double pathLoss(const Scenario::Radio &a, const Scenario::Radio &b) const;
    double fading(QRandomGenerator &random) const;
    void recomputeLevels(int changed); // -1: all
    void recomputeRoutes();

    Scenario scenario_;
    quint32 seed_;
    int highestId_ = 0;
    std::vector<int> indexOf_;     // by id: the radio's place in scenario_.radios, -1 if absent
    std::vector<float> shadowing_; // n × n, symmetric
    std::vector<float> levels_;    // n × n: [from * n + to]
    std::vector<int> parent_;      // by place: the previous hop on the route, -1 when none
    std::vector<int> hopsToGateway_;
};
