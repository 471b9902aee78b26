#pragma once

// Small helpers shared by the benchmarks (header only: each bench_*.cpp is
// its own executable).

#include <QByteArray>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QStringList>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <sys/resource.h>
#include <vector>

// One Intel HEX record line, checksum and line end included.
inline QByteArray HexRecordText(uint8_t type, uint16_t address, const QByteArray &data)
{
    QByteArray b;
    b.append(char(data.size())).append(char(address >> 8)).append(char(address & 0xFF)).append(char(type));
    b.append(data);
    uint8_t sum = 0;
    for (char c : b)
        sum = uint8_t(sum + uint8_t(c));
    b.append(char(uint8_t(-sum)));
    return ':' + b.toHex().toUpper() + "\r\n";
}

// `records` records in all: an extended address record, then 16-byte data
// records from 0x08001000, as a build writes them.
inline QByteArray ApplicationImage(int records)
{
    QByteArray text = HexRecordText(4, 0, QByteArray::fromHex("0800"));
    for (int i = 0; i + 1 < records; ++i) {
        QByteArray data(16, '\0');
        for (int k = 0; k < 16; ++k)
            data[k] = char((i * 31 + k * 7) & 0xFF);
        text += HexRecordText(0, uint16_t(0x1000 + 16 * i), data);
    }
    return text + HexRecordText(1, 0, {});
}

// A command-line run timed from start to exit.
struct TimedRun {
    double ms = -1;  // < 0: it failed (did not start, timed out, or exited non-zero)
    QByteArray out;  // its standard output
};

// Runs `program` to its end on the event loop (so simulators in this
// process stay live), at most `limitMs`; a failure is told on stderr,
// `what` naming the run.
inline TimedRun RunTimed(const QString &program, const QStringList &arguments, int limitMs, const char *what)
{
    QProcess cli;
    cli.setProgram(program);
    cli.setArguments(arguments);
    QEventLoop loop;
    QObject::connect(&cli, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    cli.start();
    if (!cli.waitForStarted(10000))
        return {};
    loop.exec();
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    TimedRun run;
    run.out = cli.readAllStandardOutput();
    if (cli.state() != QProcess::NotRunning || cli.exitCode() != 0) {
        std::fprintf(stderr, "%s failed (exit %d): %s\n%s\n", what, cli.exitCode(), run.out.right(600).constData(),
                     cli.readAllStandardError().constData());
        cli.kill();
        cli.waitForFinished(3000);
        return run;
    }
    run.ms = ms;
    return run;
}

inline double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Peak resident set size of this process so far, in MiB.
inline double PeakRssMiB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

// User + system CPU time of this process so far, in ms.
inline double CpuMs()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// A config folder holding only the development key file, and an empty data
// folder, so a benchmark never reads or writes the user's own settings or
// session logs. Call before QApplication.
inline void UseBenchConfigDir()
{
    static QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("vx204")));
    QFile::copy(QStringLiteral(VX204_SOURCE_DIR "/dev/keys.ini"), dir.filePath(QStringLiteral("vx204/keys.ini")));
    qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toLocal8Bit());
}

// One device against many, run by run: the times of both and their ratio.
struct ScalingRuns {
    std::vector<double> one, many, ratio;

    // Keeps a pair (both measured) and says it on stderr; false when either failed.
    bool add(double oneMs, double manyMs, const char *what, int count, int run, int replyDelayMs)
    {
        if (oneMs < 0 || manyMs < 0)
            return false;
        one.push_back(oneMs);
        many.push_back(manyMs);
        ratio.push_back(manyMs / oneMs);
        std::fprintf(stderr, "run %d, reply delay %d ms: one %s %.0f ms, %d %ss %.0f ms, ratio %.3f\n", run,
                     replyDelayMs, what, oneMs, count, what, manyMs, manyMs / oneMs);
        return true;
    }
};
