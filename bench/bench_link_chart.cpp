// The link chart over an eight-hour run: 300,000 samples at ten a second of
// made-up time (about 5 % lost, levels drifting), a noise test beside it at
// a tenth of that rate, added to the histories a shown chart (offscreen,
// 1000 x 500, following live) draws; every 10 samples the chart redraws and
// is painted at once (ten redraws a second, the most the window asks for).
// Reported: the time of the last 10,000 samples over the first 10,000 (goal
// <= 1.2: a redraw costs the same at hour eight as in minute twenty) and how
// far the resident memory rose after the first 100,000 (goal <= 30 MiB: the
// histories and the series stay bounded).
//
//   bench_link_chart [samples]

#include "bench/bench_common.h"
#include "session/link_sample_history.h"
#include "widgets/link_chart.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cmath>
#include <cstdio>
#include <unistd.h>

namespace {

// Resident memory now (not the peak: the question is whether it keeps
// growing), in MiB.
double RssMiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : -1;
}

// Levels that wander over minutes and jitter from sample to sample; a
// fixed generator so every run draws the same run.
struct FakeLink {
    uint32_t state = 12345;
    double unit()
    {
        state = state * 1664525u + 1013904223u;
        return double(state >> 8) / double(1u << 24);
    }
};

} // namespace

int main(int argc, char **argv)
{
    UseBenchConfigDir();
    QApplication app(argc, argv);
    const int samples = argc > 1 ? std::atoi(argv[1]) : 300000;
    const qint64 start = QDateTime::fromString(QStringLiteral("2026-12-16T20:00:00Z"), Qt::ISODate).toMSecsSinceEpoch();

    LinkSampleHistory signal, noise;
    LinkChart chart;
    chart.resize(1000, 500);
    chart.show();
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    chart.setHistories(&signal, &noise);
    // A marker an hour, as someone walking the antenna around might set.
    for (int hour = 0; hour < 8; ++hour)
        chart.addMarker(hour + 1, start + hour * 3600000LL + 600000);

    FakeLink link;
    QElapsedTimer clock;
    double firstMs = 0, secondMs = 0, lastMs = 0, firstCpu = 0, lastCpu = 0, mark = 0, cpuMark = 0;
    double rssAt100k = 0, rssMost = 0;
    qint64 repaints = 0;
    qint64 redrawNs = 0, eventsNs = 0, paintNs = 0; // where a repaint's time goes
    clock.start();
    cpuMark = CpuMs();
    for (int i = 0; i < samples; ++i) {
        const qint64 ms = start + 100LL * i;
        const double drift = 8 * std::sin(double(i) / 4000.0) + 4 * std::sin(double(i) / 370.0);
        LinkSample s;
        s.sequence = i + 1;
        s.sentMs = ms;
        s.answered = link.unit() >= 0.05;
        if (s.answered) {
            s.waitedMs = 80;
            s.measurement.signalThereDbm = int(std::lround(-78 + drift + 3 * link.unit()));
            s.measurement.signalBackDbm = int(std::lround(-82 + drift + 3 * link.unit()));
        }
        signal.add(s);
        if (i % 10 == 0) {
            LinkSample n;
            n.sequence = i / 10 + 1;
            n.sentMs = ms + 50;
            n.answered = link.unit() >= 0.05;
            if (n.answered) {
                const int median = int(std::lround(-112 + 2 * link.unit()));
                n.measurement.noiseMinimumDbm = median - 3;
                n.measurement.noiseMedianDbm = median;
                n.measurement.noiseMaximumDbm = median + 4;
            }
            noise.add(n);
        }
        if ((i + 1) % 10 == 0) {
            const qint64 t0 = clock.nsecsElapsed();
            chart.refresh();
            const qint64 t1 = clock.nsecsElapsed();
            // Painted at once into the window's backing store, as the
            // window system would have it painted; then what the turn of the
            // event loop after it does (the chart's layout, when the axes'
            // labels changed width).
            chart.repaint();
            const qint64 t2 = clock.nsecsElapsed();
            QCoreApplication::processEvents();
            const qint64 t3 = clock.nsecsElapsed();
            redrawNs += t1 - t0;
            paintNs += t2 - t1;
            eventsNs += t3 - t2;
            ++repaints;
        }
        const int done = i + 1;
        if (done == 10000) {
            firstMs = double(clock.nsecsElapsed()) / 1e6 - mark;
            firstCpu = CpuMs() - cpuMark;
        }
        if (done == 20000)
            secondMs = double(clock.nsecsElapsed()) / 1e6 - firstMs;
        if (done == samples - 10000) {
            mark = double(clock.nsecsElapsed()) / 1e6;
            cpuMark = CpuMs();
        }
        if (done == samples) {
            lastMs = double(clock.nsecsElapsed()) / 1e6 - mark;
            lastCpu = CpuMs() - cpuMark;
        }
        if (done == 100000)
            rssAt100k = RssMiB();
        if (done > 100000 && done % 5000 == 0)
            rssMost = std::max(rssMost, RssMiB());
        if (done % 50000 == 0)
            std::fprintf(stderr, "  %d samples, %.1f s, RSS %.1f MiB\n", done, double(clock.elapsed()) / 1000.0,
                         RssMiB());
    }
    const double wholeMs = double(clock.nsecsElapsed()) / 1e6;
    std::printf("chart_samples %d\nchart_repaints %lld\n", samples, static_cast<long long>(repaints));
    std::printf("chart_first_10k_ms %.1f\nchart_last_10k_ms %.1f\nchart_last_over_first %.3f\n", firstMs, lastMs,
                lastMs / firstMs);
    std::printf("chart_last_over_first_cpu %.3f\n", lastCpu / firstCpu);
    // The first 10,000 hold the live view's first five minutes, while the
    // time shown still fills up: the second 10,000 are the first at full
    // width, against which the last show any growth alone.
    std::printf("chart_second_10k_ms %.1f\nchart_last_over_second %.3f\n", secondMs, lastMs / secondMs);
    std::printf("chart_ms_per_repaint %.2f\n", wholeMs / double(std::max<qint64>(1, repaints)));
    const double perRepaint = 1e6 * double(std::max<qint64>(1, repaints));
    std::printf("chart_redraw_ms_per_repaint %.2f\nchart_events_ms_per_repaint %.2f\nchart_paint_ms_per_repaint %.2f\n",
                double(redrawNs) / perRepaint, double(eventsNs) / perRepaint, double(paintNs) / perRepaint);
    std::printf("chart_rss_at_100k_mib %.1f\nchart_rss_most_after_100k_mib %.1f\nchart_rss_rise_after_100k_mib %.1f\n",
                rssAt100k, rssMost, std::max(0.0, rssMost - rssAt100k));
    std::fprintf(stderr,
                 "last 10,000 / first 10,000 samples: %.0f ms / %.0f ms = %.3f (goal <= 1.2); "
                 "last / second 10,000: %.3f\n"
                 "resident memory at 100,000: %.1f MiB, most after: %.1f MiB, rise %.1f MiB (goal <= 30)\n",
                 lastMs, firstMs, lastMs / firstMs, lastMs / secondMs, rssAt100k, rssMost, std::max(0.0, rssMost - rssAt100k));
    return 0;
}
