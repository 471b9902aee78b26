// The simulated mesh's cost per request, in process: without a geography,
// on the built-in demo scenario and on a scenario of 2048 radios, so the
// radio model can be seen not to slow what the programming benchmarks
// drive through the simulator (goal: a request on the demo costs at most
// 2 us more than one without geography; a record's round trip over the
// simulator's TCP gateway is some hundred times that). Also what one `move` costs on 2048 radios
// (levels of the moved radio, then every route again).
//
//   bench_sim_mesh [requests]

#include "core/cipher_keys.h"
#include "protocol/command_frame.h"
#include "tests/support/test_env.h"
#include "tools/radio_mesh.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <cstdio>

namespace {

QByteArray Frame(int target, const char *hex)
{
    const QByteArray request = QByteArray::fromHex(hex);
    return BuildCommandFrame(target, reinterpret_cast<const uint8_t *>(request.constData()),
                             size_t(request.size()), std::nullopt);
}

// Microseconds per request over `count` requests of each frame in turn.
double PerRequestUs(RadioMesh &mesh, const QList<QByteArray> &frames, int count)
{
    QStringList log;
    QElapsedTimer clock;
    clock.start();
    qsizetype answered = 0;
    for (int i = 0; i < count; ++i) {
        answered += mesh.handleFrame(frames[i % frames.size()], log).size();
        if (log.size() > 1000)
            log.clear();
    }
    const double us = double(clock.nsecsElapsed()) / 1000.0 / count;
    return answered >= 0 ? us : -1;
}

Scenario Crowd()
{
    Scenario s = Scenario::demo();
    s.radios.clear();
    QRandomGenerator random(42);
    for (int id = 0; id <= Scenario::MaxId; ++id)
        s.radios.push_back({uint16_t(id), id == 0 ? 0.0 : random.bounded(20000.0) - 10000.0,
                            id == 0 ? 0.0 : random.bounded(20000.0) - 10000.0, 20});
    return s;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1000, atoi(argv[1])) : 200000;
    const CipherKeys keys = CipherKeys::load(DevelopmentKeyFile());
    // A configuration read and an RSSI of radio 1, one hop out on the demo.
    const QList<QByteArray> frames{Frame(1, "e2000000"), Frame(1, "d5000000")};

    RadioMesh flat(6, keys, FlashImage::Encoding::Auto, 1);
    RadioMesh demo(6, keys, FlashImage::Encoding::Auto, 1);
    demo.useGeography(std::make_unique<RadioGeography>(Scenario::demo(), 1));

    QElapsedTimer clock;
    clock.start();
    RadioMesh crowd(1, keys, FlashImage::Encoding::Auto, 1);
    crowd.useGeography(std::make_unique<RadioGeography>(Crowd(), 1));
    const double buildMs = double(clock.nsecsElapsed()) / 1e6;
    int far = 1, hops = 0;
    for (int id = 1; id <= Scenario::MaxId; ++id)
        if (const auto way = crowd.geography()->route(id); way && way->size() - 1 > hops)
            far = id, hops = int(way->size()) - 1;
    const QList<QByteArray> farFrames{Frame(far, "e2000000"), Frame(far, "d5000000")};

    // Warm up, then measure each in turn twice and keep the better.
    PerRequestUs(flat, frames, count / 10);
    double flatUs = 1e9, demoUs = 1e9, crowdUs = 1e9;
    for (int round = 0; round < 2; ++round) {
        flatUs = std::min(flatUs, PerRequestUs(flat, frames, count));
        demoUs = std::min(demoUs, PerRequestUs(demo, frames, count));
        crowdUs = std::min(crowdUs, PerRequestUs(crowd, farFrames, count));
    }
    clock.restart();
    constexpr int Moves = 20;
    QString error;
    for (int i = 0; i < Moves; ++i)
        crowd.geography()->apply(MoveRadio{uint16_t(1 + i), 100.0 * i, -50.0 * i}, &error);
    const double moveMs = double(clock.nsecsElapsed()) / 1e6 / Moves;

    std::printf("requests per case             %d\n", count);
    std::printf("no geography                  %.3f us per request\n", flatUs);
    std::printf("demo scenario (6 radios)      %.3f us per request  (+%.3f us; goal <= +2)\n", demoUs, demoUs - flatUs);
    std::printf("2048 radios, radio %d, %d hops %.3f us per request  (+%.3f us)\n", far, hops, crowdUs, crowdUs - flatUs);
    std::printf("2048 radios: scenario built   %.1f ms; one move %.1f ms\n", buildMs, moveMs);
    return demoUs - flatUs <= 2 ? 0 : 1;
}
