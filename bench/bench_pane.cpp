// Mixed replies (100,000 unless told) decoded into the real terminal pane
// `Tx` of the main window (offscreen, shown), handed over as the links hand
// them, with the event loop turning between blocks. Reports replies/s, the
// time of the last 10,000 over the first 10,000 (goal <= 1.2: the cost of a
// reply must not grow with the pane) and the peak memory.
//
// Runs longer than 100,000 replies stand for a night of printing with the
// scroll-back limit in force; against their own first 100,000 replies they
// also report (goals in bench/run.sh):
//   - how far the peak memory rose after those (goal <= 20 MiB),
//   - replies/s of the whole run over replies/s of those (goal >= 0.9).
// Both the wall-clock and the CPU-time forms are printed: the machine is
// shared, and CPU time is the steadier of the two when others load it.
// The peak memory is the process's own high-water mark, so the rise is taken
// from the first run only: a later run's first 100,000 start above it.
// Per 10,000 replies the CPU time goes to stderr, to see a trend at a glance.
//
//   bench_pane [replies] [runs] [scroll-back lines]
//
// The scroll-back limit goes through the settings file as a user would set
// it; without it the panes keep their default.

#include "app/main_window.h"
#include "app/terminal_pane.h"
#include "bench/bench_common.h"
#include "core/app_settings.h"
#include "decode/reply_decoder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSettings>

#include <cstdio>

namespace {

// Replies as the radios send them: short status replies, configuration,
// spectrum and memory layouts, long memory blocks; commands with and without
// a layout. Not the statistics listings (195, 196): each clears the pane, and
// the point is a pane that keeps growing.
std::vector<QByteArray> MixedReplies(int count)
{
    static const uint8_t codes[] = {2, 3, 136, 140, 161, 193, 194, 200, 210, 212, 213,
                                    214, 215, 216, 226, 228, 231, 235, 250, 253};
    QRandomGenerator rng(204);
    std::vector<QByteArray> replies;
    replies.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const int length = rng.bounded(10) == 0 ? 60 + rng.bounded(70) : 6 + rng.bounded(24);
        QByteArray r(length, '\0');
        for (char &c : r)
            c = char(rng.bounded(256));
        r[2] = char(codes[rng.bounded(int(std::size(codes)))]);
        r[3] = 0;
        replies.push_back(r);
    }
    return replies;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    UseBenchConfigDir();
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(20000, atoi(argv[1])) : 100000;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    if (argc > 3) {
        QSettings ini(SettingsFile::path(), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Terminal/ScrollbackLines"), atoi(argv[3]));
    }
    const int yardstick = 100000; // replies
    const std::vector<QByteArray> replies = MixedReplies(count);
    const int slice = 10000;

    std::vector<double> rates, growth, cpuGrowth, peaks, yardstickRates, yardstickCpuRates, wholeOverYardstick,
        wholeOverYardstickCpu;
    double firstRunPeakAtYardstick = 0, firstRunPeakRise = 0;
    for (int run = 0; run < runs; ++run) {
        const double rssBefore = PeakRssMiB();
        MainWindow window;
        window.show();
        QApplication::processEvents();
        QElapsedTimer total, part;
        total.start();
        part.start();
        const double cpuStart = CpuMs();
        double first = 0, last = 0, firstCpu = 0, lastCpu = 0;
        double yardstickSeconds = 0, yardstickCpuMs = 0, yardstickPeak = 0;
        int yardstickLines = 0;
        double cpuMark = cpuStart, sliceMark = cpuStart;
        std::vector<double> sliceCpu;
        for (int i = 0; i < count; ++i) {
            window.decoder().decodeReply(replies[size_t(i)]);
            if (i % 50 == 49)
                QApplication::processEvents(); // lets the pane lay out and paint as it would
            if (i % slice == slice - 1) {
                const double now = CpuMs();
                sliceCpu.push_back(now - sliceMark);
                sliceMark = now;
            }
            if (i == slice - 1) {
                first = part.nsecsElapsed() / 1e6;
                firstCpu = CpuMs() - cpuMark;
            }
            if (i == count - slice - 1) {
                part.restart();
                cpuMark = CpuMs();
            }
            if (i == yardstick - 1 && count > yardstick) {
                yardstickSeconds = total.nsecsElapsed() / 1e9;
                yardstickCpuMs = CpuMs() - cpuStart;
                yardstickPeak = PeakRssMiB();
                yardstickLines = window.tx().blockCount();
            }
        }
        QApplication::processEvents();
        last = part.nsecsElapsed() / 1e6;
        lastCpu = CpuMs() - cpuMark;
        const double seconds = total.nsecsElapsed() / 1e9;
        const double cpuMs = CpuMs() - cpuStart;
        rates.push_back(count / seconds);
        growth.push_back(last / first);
        cpuGrowth.push_back(lastCpu / firstCpu);
        peaks.push_back(PeakRssMiB());
        std::fprintf(stderr, "run %d: %.0f replies/s, first 10k %.0f ms (CPU %.0f ms), last 10k %.0f ms (CPU %.0f ms), "
                             "pane %d lines, peak RSS %.0f MiB (%.0f before)\n",
                     run, count / seconds, first, firstCpu, last, lastCpu, window.tx().blockCount(), PeakRssMiB(),
                     rssBefore);
        std::fprintf(stderr, "       CPU ms per 10k replies:");
        for (const double ms : sliceCpu)
            std::fprintf(stderr, " %.0f", ms);
        std::fprintf(stderr, "\n");
        if (count > yardstick) {
            yardstickRates.push_back(yardstick / yardstickSeconds);
            yardstickCpuRates.push_back(yardstick / (yardstickCpuMs / 1e3));
            // Replies/s over replies/s is the inverse of the time per reply.
            wholeOverYardstick.push_back((yardstickSeconds / yardstick) / (seconds / count));
            wholeOverYardstickCpu.push_back((yardstickCpuMs / yardstick) / (cpuMs / count));
            if (run == 0) {
                firstRunPeakAtYardstick = yardstickPeak;
                firstRunPeakRise = PeakRssMiB() - yardstickPeak;
            }
            std::fprintf(stderr, "       first 100k: %.0f replies/s, pane %d lines, peak RSS %.0f MiB\n",
                         yardstickRates.back(), yardstickLines, yardstickPeak);
        }
    }
    std::printf("pane_replies_per_s %.0f\npane_last_over_first %.2f\npane_peak_rss_mib %.0f\n", Median(rates),
                Median(growth), Median(peaks));
    // The same ratio in CPU time: on a shared machine, steadier than the clock.
    std::printf("pane_last_over_first_cpu %.2f\n", Median(cpuGrowth));
    std::printf("pane_scrollback_lines %d\n", SettingsFile::loadScrollbackLines());
    if (count > yardstick) {
        std::printf("pane_replies %d\n", count);
        std::printf("pane_first_100k_replies_per_s %.0f\npane_first_100k_replies_per_cpu_s %.0f\n",
                    Median(yardstickRates), Median(yardstickCpuRates));
        std::printf("pane_whole_over_first_100k %.2f\npane_whole_over_first_100k_cpu %.2f\n",
                    Median(wholeOverYardstick), Median(wholeOverYardstickCpu));
        std::printf("pane_peak_rss_at_100k_mib %.0f\npane_peak_rss_rise_after_100k_mib %.0f\n",
                    firstRunPeakAtYardstick, firstRunPeakRise);
    }
    return 0;
}
