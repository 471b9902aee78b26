// 1 MiB pushed at full speed through a pty pair (socat) into the serial link,
// written by a separate process: counts the bytes lost, duplicated or out of
// order in what the link handed over (goal 0 each) and the CPU time the
// link's process spent on it.
//
//   bench_serial [MiB] [runs]

#include "bench/bench_common.h"
#include "core/app_settings.h"
#include "link/serial_link.h"
#include "tests/support/pty_pair.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include <cstdio>

namespace {

struct Tally {
    qint64 lost = 0, duplicated = 0, reordered = 0;
};

// The stream is a run of 32-bit big-endian counters, so each received word
// says where it belongs. Any word the link split or shifted reads as garbage
// and is counted under both lost and reordered.
Tally Check(const QByteArray &got, int words)
{
    Tally t;
    std::vector<int> seen(size_t(words), 0);
    int64_t previous = -1;
    for (qsizetype i = 0; i + 4 <= got.size(); i += 4) {
        const auto *p = reinterpret_cast<const uint8_t *>(got.constData() + i);
        const uint32_t w = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
        if (w >= uint32_t(words)) {
            ++t.reordered;
            continue;
        }
        if (seen[w]++)
            ++t.duplicated;
        if (int64_t(w) < previous)
            ++t.reordered;
        previous = w;
    }
    for (int s : seen)
        t.lost += s == 0 ? 4 : 0;
    t.duplicated *= 4;
    t.reordered *= 4;
    t.lost += got.size() % 4;
    return t;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int mib = argc > 1 ? std::max(1, atoi(argv[1])) : 1;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    const int words = mib * (1 << 20) / 4;
    QByteArray stream(qsizetype(words) * 4, '\0');
    for (int i = 0; i < words; ++i) {
        stream[4 * i] = char(i >> 24);
        stream[4 * i + 1] = char(i >> 16);
        stream[4 * i + 2] = char(i >> 8);
        stream[4 * i + 3] = char(i);
    }
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("stream.bin"));
    {
        QFile f(source);
        if (!f.open(QIODevice::WriteOnly) || f.write(stream) != stream.size())
            return 1;
    }

    std::vector<double> cpu, wall, mibps;
    Tally worst;
    for (int run = 0; run < runs; ++run) {
        PtyPair pty;
        if (!pty.ok()) {
            std::fprintf(stderr, "socat is needed\n");
            return 1;
        }
        pty.farEnd().close(); // the writer below is the radio's side
        SerialLink link;
        SerialSettings settings;
        settings.port = pty.toolSide();
        settings.baudRate = QStringLiteral("115200");
        link.open(settings);
        QByteArray got;
        got.reserve(stream.size());
        QObject::connect(&link, &SerialLink::blockReady, [&](const QByteArray &b) { got += b; });

        const double cpuBefore = CpuMs();
        QElapsedTimer t;
        t.start();
        QProcess writer;
        writer.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("cat \"$0\" > \"$1\""), source,
                                            pty.radioSide()});
        // Everything handed over, or 5 s without progress.
        qint64 lastSize = -1;
        QElapsedTimer still;
        still.start();
        while (got.size() < stream.size() && still.elapsed() < 5000) {
            QTest::qWait(20);
            if (got.size() != lastSize) {
                lastSize = got.size();
                still.restart();
            }
        }
        const double ms = t.nsecsElapsed() / 1e6 - (got.size() < stream.size() ? 5000 : 0);
        cpu.push_back(CpuMs() - cpuBefore);
        wall.push_back(ms);
        mibps.push_back(mib / (ms / 1000.0));
        writer.waitForFinished(10000);
        const Tally tally = Check(got, words);
        worst.lost = std::max(worst.lost, tally.lost);
        worst.duplicated = std::max(worst.duplicated, tally.duplicated);
        worst.reordered = std::max(worst.reordered, tally.reordered);
        std::fprintf(stderr, "run %d: %lld of %lld bytes in %.0f ms, lost %lld dup %lld reordered %lld, CPU %.0f ms\n",
                     run, static_cast<long long>(got.size()), static_cast<long long>(stream.size()), ms,
                     static_cast<long long>(tally.lost), static_cast<long long>(tally.duplicated),
                     static_cast<long long>(tally.reordered), cpu.back());
        link.close();
    }
    std::printf("serial_bytes_lost %lld\nserial_bytes_duplicated %lld\nserial_bytes_reordered %lld\n"
                "serial_cpu_ms %.0f\nserial_wall_ms %.0f\n",
                static_cast<long long>(worst.lost), static_cast<long long>(worst.duplicated),
                static_cast<long long>(worst.reordered), Median(cpu), Median(wall));
    return 0;
}
