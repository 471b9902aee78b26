// `vx204-cli station` taking 8 units plugged at once through a recipe
// (program 512 records, configure, verify) against 1 unit: wall time from
// the plug to the unit's (or the last unit's) line in the production log
// (goal: 8 units take at most 1.3 x the time of one). One simulator serves
// the units, each on its own pty; as in bench_batch, once with replies at
// once and once held for the time the line takes at 115200 Bd.
//
//   bench_station [records] [runs] [units] [reply delay ms]   (build vx204-cli and vx204-sim first)

#include "bench/bench_common.h"
#include "tests/support/sim_process.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <cstdio>

namespace {

int LogLines(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? int(f.readAll().count('\n')) : 0;
}

// Plugs `units` units at once into a running station; ms until all are in
// the log (< 0: not within the limit, or one failed).
double TimedUnits(const QString &dir, const QString &recipe, int units, int replyDelayMs, int round)
{
    const QString plugDir = dir + QStringLiteral("/by-id-%1-%2-%3").arg(units).arg(replyDelayMs).arg(round);
    const QString log = plugDir + QStringLiteral(".log");
    QDir().mkpath(plugDir);
    SimProcess sim({"--plug-dir", plugDir, "--reply-delay-ms", QString::number(replyDelayMs)}, false);
    if (!sim.ok()) {
        std::fprintf(stderr, "the simulator did not start: %s\n", qPrintable(sim.log()));
        return -1;
    }
    QProcess station;
    station.start(QStringLiteral(VX204_BINARY_DIR "/vx204-cli"),
                  {"station", recipe, "--watch", plugDir, "--log", log, "--baud", "115200", "--max-parallel",
                   QString::number(units), "--keys", QStringLiteral(VX204_SOURCE_DIR "/dev/keys.ini")});
    if (!station.waitForStarted(10000))
        return -1;
    // Let it take its first look at the empty folder.
    QEventLoop settle;
    QTimer::singleShot(300, &settle, &QEventLoop::quit);
    settle.exec();
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < units; ++i)
        sim.command(QStringLiteral("plug unit-%1").arg(i).toLatin1());
    QEventLoop wait;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, &wait, [&] {
        if (LogLines(log) >= units || clock.elapsed() > 300000)
            wait.quit();
    });
    poll.start();
    wait.exec();
    const double ms = double(clock.elapsed());
    station.kill();
    station.waitForFinished(10000);
    QFile f(log);
    f.open(QIODevice::ReadOnly);
    const QByteArray text = f.readAll();
    if (LogLines(log) < units || text.contains("\"result\":\"fail\"")) {
        std::fprintf(stderr, "units did not all pass:\n%s\n", text.constData());
        return -1;
    }
    return ms;
}

bool Measure(const QString &dir, const QString &recipe, int units, int replyDelayMs, int run, ScalingRuns &pair)
{
    const double one = TimedUnits(dir, recipe, 1, replyDelayMs, run);
    const double many = one < 0 ? -1 : TimedUnits(dir, recipe, units, replyDelayMs, run);
    return pair.add(one, many, "unit", units, run, replyDelayMs);
}

} // namespace

int main(int argc, char **argv)
{
    UseBenchConfigDir();
    QCoreApplication app(argc, argv);
    const int records = argc > 1 ? std::max(16, atoi(argv[1])) : 512;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    const int units = argc > 3 ? std::max(2, atoi(argv[3])) : 8;
    const int replyDelayMs = argc > 4 ? std::max(0, atoi(argv[4])) : 3;
    QTemporaryDir dir;
    const auto write = [&dir](const char *name, const QByteArray &bytes) {
        QFile f(dir.filePath(QLatin1String(name)));
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    if (!write("image.hex", ApplicationImage(records))
        || !write("config.json", "{\"format\": 1, \"channel\": 7, \"vbat\": true}")
        || !write("recipe.json", "{\"format\": 1, \"steps\": [{\"step\": \"program\", \"file\": \"image.hex\"},"
                                 "{\"step\": \"configure\", \"file\": \"config.json\"}, {\"step\": \"verify\"}]}"))
        return 1;
    const QString recipe = dir.filePath(QStringLiteral("recipe.json"));
    ScalingRuns instant, paced;
    for (int run = 0; run < runs; ++run) {
        if (!Measure(dir.path(), recipe, units, 0, run, instant)
            || !Measure(dir.path(), recipe, units, replyDelayMs, run, paced))
            return 1;
    }
    std::printf("station_units %d\nstation_reply_delay_ms %d\n"
                "station_one_ms %.0f\nstation_many_ms %.0f\nstation_ratio %.3f\n"
                "station_paced_one_ms %.0f\nstation_paced_many_ms %.0f\nstation_paced_ratio %.3f\n",
                units, replyDelayMs, Median(instant.one), Median(instant.many), Median(instant.ratio),
                Median(paced.one), Median(paced.many), Median(paced.ratio));
    return 0;
}
