// `vx204-cli program` of one image to vx204-sim on its pty at 115200 Bd,
// first with every acknowledgement delivered, then with a share of them
// lost (the simulator's seeded --drop-ack-percent): wall time of the whole
// process, as a production line sees it, and the lossy run over the clean
// one, pair by pair (goal: 30 % lost costs at most 2.5 x the clean time).
//
// A pty imposes no byte times, so the simulator holds every reply for about
// what a 115200 Bd line takes to carry a record command and its
// acknowledgement (--reply-delay-ms, 3 ms as in bench_batch): the round
// trips the programmer learns its wait from are then a line's.
//
//   bench_program_loss [records] [runs] [drop percent] [reply delay ms] [tool arguments...]
//
// VX204_CLI names another vx204-cli to measure (an older build, for a
// before/after table); tool arguments (e.g. --timeout 100) go to both runs.

#include "bench/bench_common.h"
#include "tests/support/sim_process.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTimer>

#include <cstdio>

namespace {

QString CliPath()
{
    const QByteArray other = qgetenv("VX204_CLI");
    return other.isEmpty() ? QStringLiteral(VX204_BINARY_DIR "/vx204-cli") : QString::fromLocal8Bit(other);
}

struct Timed {
    double ms = -1; // < 0: the run failed
    int retries = 0;
};

// Runs the tool to its end against `port`.
Timed TimedProgram(const QString &image, const QString &port, const QStringList &extra)
{
    const TimedRun run = RunTimed(CliPath(),
                                  QStringList{"program", image, "--port", port, "--id", "1", "--baud", "115200",
                                              "--keys", QStringLiteral(VX204_SOURCE_DIR "/dev/keys.ini"), "--json"}
                                      + extra,
                                  3600000, "program");
    Timed t;
    if (run.ms < 0)
        return t;
    const QList<QByteArray> lines = run.out.trimmed().split('\n');
    t.retries = QJsonDocument::fromJson(lines.constLast()).object().value(QStringLiteral("retries")).toInt();
    t.ms = run.ms;
    return t;
}

} // namespace

int main(int argc, char **argv)
{
    UseBenchConfigDir();
    QCoreApplication app(argc, argv);
    const int records = argc > 1 ? std::max(16, atoi(argv[1])) : 512;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    const int dropPercent = argc > 3 ? std::clamp(atoi(argv[3]), 0, 100) : 30;
    // (24-byte record command + 4 bytes of frame + 9-byte acknowledgement)
    // x 10 bits / 115200 Bd = 3.2 ms.
    const int replyDelayMs = argc > 4 ? std::max(0, atoi(argv[4])) : 3;
    QStringList extra;
    for (int i = 5; i < argc; ++i)
        extra << QString::fromLocal8Bit(argv[i]);
    QTemporaryDir dir;
    const QString image = dir.filePath(QStringLiteral("image.hex"));
    {
        QFile f(image);
        if (!f.open(QIODevice::WriteOnly) || f.write(ApplicationImage(records)) < 0)
            return 1;
    }
    std::vector<double> clean, lossy, ratio, retries;
    for (int run = 0; run < runs; ++run) {
        // Clean, then lossy, straight after each other: a burst of load
        // elsewhere lands on both sides of the ratio. Each run loses other
        // acknowledgements, the same ones every time the table is made.
        SimProcess quiet({"--reply-delay-ms", QString::number(replyDelayMs), "--no-stdin"});
        SimProcess losing({"--reply-delay-ms", QString::number(replyDelayMs), "--drop-ack-percent",
                           QString::number(dropPercent), "--seed", QString::number(run + 1), "--no-stdin"});
        if (!quiet.ok() || !losing.ok()) {
            std::fprintf(stderr, "the simulator did not start: %s\n", qPrintable(quiet.log() + losing.log()));
            return 1;
        }
        const Timed c = TimedProgram(image, quiet.serialLink(), extra);
        const Timed l = c.ms < 0 ? Timed{} : TimedProgram(image, losing.serialLink(), extra);
        if (l.ms < 0)
            return 1;
        clean.push_back(c.ms);
        lossy.push_back(l.ms);
        ratio.push_back(l.ms / c.ms);
        retries.push_back(l.retries);
        std::fprintf(stderr, "run %d: clean %.0f ms, %d %% lost %.0f ms (%d resends), ratio %.2f\n", run, c.ms,
                     dropPercent, l.ms, l.retries, l.ms / c.ms);
    }
    std::printf("loss_records %d\nloss_drop_percent %d\nloss_reply_delay_ms %d\n"
                "loss_clean_ms %.0f\nloss_lossy_ms %.0f\nloss_ratio %.2f\nloss_resends %.0f\n",
                records, dropPercent, replyDelayMs, Median(clean), Median(lossy), Median(ratio), Median(retries));
    return 0;
}
