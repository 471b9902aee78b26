// `vx204-cli batch program` of one image to N simulated radios, each on its
// own pty at 115200 Bd, against the same image to one radio: wall time of
// the whole process, as a production line sees it (goal: N radios take at
// most 1.25 x the time of one).
//
// A pty carries bytes as fast as the processes move them: it imposes no byte
// times, and the simulator does not pace its replies at the baud rate
// either. Two figures are taken:
// - "instant": the simulator answers at once, so every record costs only
//   processing time and the N radios compete for the machine's cores;
// - "paced": the simulator holds each reply for the time the line would take
//   to carry a record frame and its acknowledgement at 115200 Bd
//   (--reply-delay-ms), as a real link does; the devices then wait on their
//   links side by side.
//
//   bench_batch [records] [runs] [devices] [reply delay ms]   (build vx204-cli and vx204-sim first)

#include "bench/bench_common.h"
#include "tests/support/sim_process.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

// Runs the tool to its end; the wall time in ms, or < 0 when it failed.
double TimedBatch(const QString &image, const QStringList &ports)
{
    return RunTimed(QStringLiteral(VX204_BINARY_DIR "/vx204-cli"),
                    {"batch", "program", image, "--ports", ports.join(QLatin1Char(',')), "--id", "1", "--baud",
                     "115200", "--keys", QStringLiteral(VX204_SOURCE_DIR "/dev/keys.ini"), "--json"},
                    600000, "batch")
        .ms;
}

bool Measure(const QString &image, int devices, int replyDelayMs, int run, ScalingRuns &pair)
{
    std::vector<std::unique_ptr<SimProcess>> sims;
    QStringList ports;
    for (int i = 0; i < devices; ++i) {
        sims.push_back(std::make_unique<SimProcess>(
            QStringList{"--reply-delay-ms", QString::number(replyDelayMs), "--no-stdin"}));
        if (!sims.back()->ok()) {
            std::fprintf(stderr, "the simulator did not start: %s\n", qPrintable(sims.back()->log()));
            return false;
        }
        ports << sims.back()->serialLink();
    }
    // One, then all, straight after each other: a burst of load elsewhere
    // lands on both sides of the ratio.
    const double one = TimedBatch(image, {ports.constFirst()});
    const double many = one < 0 ? -1 : TimedBatch(image, ports);
    return pair.add(one, many, "radio", devices, run, replyDelayMs);
}

} // namespace

int main(int argc, char **argv)
{
    UseBenchConfigDir();
    QCoreApplication app(argc, argv);
    const int records = argc > 1 ? std::max(16, atoi(argv[1])) : 512;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    const int devices = argc > 3 ? std::max(2, atoi(argv[3])) : 8;
    // (24-byte record command + 4 bytes of frame + 9-byte acknowledgement)
    // x 10 bits / 115200 Bd = 3.2 ms.
    const int replyDelayMs = argc > 4 ? std::max(0, atoi(argv[4])) : 3;
    QTemporaryDir dir;
    const QString image = dir.filePath(QStringLiteral("image.hex"));
    {
        QFile f(image);
        if (!f.open(QIODevice::WriteOnly) || f.write(ApplicationImage(records)) < 0)
            return 1;
    }
    ScalingRuns instant, paced;
    for (int run = 0; run < runs; ++run) {
        if (!Measure(image, devices, 0, run, instant) || !Measure(image, devices, replyDelayMs, run, paced))
            return 1;
    }
    std::printf("batch_devices %d\nbatch_reply_delay_ms %d\n"
                "batch_one_ms %.0f\nbatch_many_ms %.0f\nbatch_ratio %.3f\n"
                "batch_paced_one_ms %.0f\nbatch_paced_many_ms %.0f\nbatch_paced_ratio %.3f\n",
                devices, replyDelayMs, Median(instant.one), Median(instant.many), Median(instant.ratio),
                Median(paced.one), Median(paced.many), Median(paced.ratio));
    return 0;
}
