// The link chart drawn from histories built here: every sample a point while
// few, thinned per pixel column (keeping each column's extremes) when many,
// the live range and leaving it, markers, and no histories at all.

#include "session/link_sample_history.h"
#include "widgets/link_chart.h"

#include <QAbstractAxis>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QScatterSeries>
#include <QTest>
#include <QToolButton>
#include <QValueAxis>
#include <QWheelEvent>

#include <algorithm>
#include <memory>

namespace {

// Feeds LinkChart with histories whose times and levels follow simple formulas, then compares the
// points in its series with values worked out by the same formulas. SignalSample and NoiseSample
// make the samples, Levels and InTimeOrder read a series back, and shownChart supplies a chart
// already laid out. The chart takes its histories by pointer, so a test can go on adding to one
// and tell the chart with samplesAdded. Times count in milliseconds from this fixed UTC instant,
// so the results do not depend on the clock.
const qint64 kStart = QDateTime::fromString(QStringLiteral("2026-12-16T08:00:00Z"), Qt::ISODate).toMSecsSinceEpoch();

// A lost sample keeps its sequence number and time, but its levels stay unset even if the caller
// passed some.
LinkSample SignalSample(qint64 sequence, qint64 ms, bool answered, int there, int back)
{
    LinkSample s;
    s.sequence = sequence;
    s.sentMs = ms;
    s.answered = answered;
    if (answered) {
        s.measurement.signalThereDbm = there;
        s.measurement.signalBackDbm = back;
    }
    return s;
}

// One median gives all three levels: -110 yields a minimum of -114 and a maximum of -107. The
// tests compare the drawn line with the median.
LinkSample NoiseSample(qint64 sequence, qint64 ms, bool answered, int median)
{
    LinkSample s;
    s.sequence = sequence;
    s.sentMs = ms;
    s.answered = answered;
    if (answered) {
        s.measurement.noiseMinimumDbm = median - 4;
        s.measurement.noiseMedianDbm = median;
        s.measurement.noiseMaximumDbm = median + 3;
    }
    return s;
}

// Keeps the order of the series, so comparing two lists checks the order of the points as well as
// their levels.
QList<double> Levels(const QXYSeries *series)
{
    QList<double> y;
    for (const QPointF &p : series->points())
        y.append(p.y());
    return y;
}

// Two points at the same time count as being in order; only a step back in time fails.
bool InTimeOrder(const QXYSeries *series)
{
    const QList<QPointF> points = series->points();
    return std::is_sorted(points.begin(), points.end(), [](const QPointF &a, const QPointF &b) { return a.x() < b.x(); });
}

} // namespace

class TestLinkChart : public QObject {
    Q_OBJECT

private:
    // A chart of a fixed size, shown and laid out, so its plot has the
    // width the thinning counts columns in.
    std::unique_ptr<LinkChart> shownChart()
    {
        auto chart = std::make_unique<LinkChart>();
        chart->resize(1000, 500);
        chart->show();
        // QVERIFY returns without a value and cannot be used here, so failure is passed on as null
        // and each caller verifies the pointer.
        if (!QTest::qWaitForWindowExposed(chart.get()))
            return nullptr;
        // Handles the layout events still queued, so that the plot has its width before histories
        // are set.
        QCoreApplication::processEvents();
        return chart;
    }

private slots:
    void fewSamplesAreEveryPoint_data()
    {
        QTest::addColumn<int>("signalSamples");
        QTest::addColumn<int>("noiseSamples");
        QTest::addColumn<int>("lostEvery"); // 0: none lost
        QTest::newRow("signal only") << 40 << 0 << 0;
        QTest::newRow("signal, some lost") << 40 << 0 << 4;
        QTest::newRow("noise only, some lost") << 0 << 12 << 5;
        QTest::newRow("signal and noise, lost in both") << 40 << 5 << 3;
    }
    // The expected lists are built alongside the samples. The longest row lasts under two minutes,
    // which fits in the live range, so no sample may be missing or merged.
    void fewSamplesAreEveryPoint()
    {
        QFETCH(int, signalSamples);
        QFETCH(int, noiseSamples);
        QFETCH(int, lostEvery);
        LinkSampleHistory signal, noise;
        QList<double> there, back, median;
        int lost = 0;
        // The last of every lostEvery samples is lost: with 4, samples 3, 7, 11 and so on, 10 out
        // of 40. Testing for 0 first also avoids a remainder by zero.
        const auto isLost = [&](int i) { return lostEvery && i % lostEvery == lostEvery - 1; };
        for (int i = 0; i < signalSamples; ++i) {
            signal.add(SignalSample(i + 1, kStart + 1000 * i, !isLost(i), -60 - i % 7, -71 + i % 5));
            if (isLost(i)) {
                ++lost;
            } else {
                there << -60 - i % 7;
                back << -71 + i % 5;
            }
        }
        for (int i = 0; i < noiseSamples; ++i) {
            // Noise samples come ten seconds apart and half a second off the signal samples, so
            // the two kinds never share a time.
            noise.add(NoiseSample(i + 1, kStart + 10000 * i + 500, !isLost(i), -110 + i % 3));
            if (isLost(i))
                ++lost;
            else
                median << -110 + i % 3;
        }
        const auto chart = shownChart();
        QVERIFY(chart);
        // A kind without samples is passed as null, not as an empty history.
        chart->setHistories(signalSamples ? &signal : nullptr, noiseSamples ? &noise : nullptr);

        QCOMPARE(Levels(chart->lineSeries(LinkChart::Line::SignalThere)), there);
        QCOMPARE(Levels(chart->lineSeries(LinkChart::Line::SignalBack)), back);
        QCOMPARE(Levels(chart->lineSeries(LinkChart::Line::Noise)), median);
        // Lost samples of both kinds share one series: the last row has 13 from the signal and 1
        // from the noise, so 14.
        QCOMPARE(chart->lostSeries()->count(), lost);
        if (signalSamples) {
            // Sample 0 is answered in every row, so the line must begin exactly at the start time.
            QCOMPARE(qint64(chart->lineSeries(LinkChart::Line::SignalThere)->at(0).x()), kStart);
            // The level axis holds every level drawn.
            const auto *levels = static_cast<QValueAxis *>(chart->chart()->axes(Qt::Vertical).first());
            QVERIFY(levels->min() <= -66 && levels->max() >= -67);
        }
    }

    // One sample a second for twenty minutes: live shows the last five,
    // showRange holds still while samples come, "Ao vivo" follows again.
    void liveRangeFollowsUntilLeft()
    {
        LinkSampleHistory signal;
        qint64 n = 0;
        // n lives outside the lambda, so a later call carries on the sequence and the time where
        // the earlier one stopped.
        const auto addMinutes = [&](int minutes) {
            for (int i = 0; i < minutes * 60; ++i, ++n)
                signal.add(SignalSample(n + 1, kStart + 1000 * n, true, -70, -72));
        };
        addMinutes(20);
        const auto chart = shownChart();
        QVERIFY(chart);
        chart->setHistories(&signal, nullptr);
        // After twenty minutes n is 1200, so the last sample lies 1199 seconds after the start.
        const qint64 last = kStart + 1000 * (n - 1);
        QVERIFY(chart->followingLive());
        QCOMPARE(chart->shownToMs(), last);
        QCOMPARE(chart->shownFromMs(), last - chart->liveSpanMs());
        auto *live = chart->findChild<QToolButton *>();
        QVERIFY(live && live->isChecked());

        // A range well before the live one, so that following by mistake would show at once.
        chart->showRange(kStart + 60000, kStart + 120000);
        QVERIFY(!chart->followingLive());
        QVERIFY(!live->isChecked());
        addMinutes(1);
        chart->samplesAdded();
        QTest::qWait(250); // past the coalesced redraw
        QCOMPARE(chart->shownFromMs(), kStart + 60000);
        QCOMPARE(chart->shownToMs(), kStart + 120000);
        // Seconds 60 to 120 with both ends included make 61 points.
        QCOMPARE(chart->lineSeries(LinkChart::Line::SignalThere)->count(), 61);

        live->click();
        QVERIFY(chart->followingLive());
        QVERIFY(live->isChecked());
        // The minute added while the view stood still counts now: n is 1260 and the range ends at
        // second 1259.
        QCOMPARE(chart->shownToMs(), kStart + 1000 * (n - 1));

        // The wheel zooms in around the cursor and leaves the live view.
        QWidget *viewport = chart->findChild<QChartView *>()->viewport();
        // A scroll area gets its wheel events through its viewport, so the event is sent there and
        // placed in its coordinates.
        const QPointF middle = viewport->rect().center();
        // An angle of 120 is one notch of an ordinary wheel, turned away from the user.
        QWheelEvent wheel(middle, viewport->mapToGlobal(middle), {}, QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(viewport, &wheel);
        QVERIFY(!chart->followingLive());
        QVERIFY(chart->shownToMs() - chart->shownFromMs() < chart->liveSpanMs());

        // A run shorter than the live span is shown whole.
        LinkSampleHistory shortRun;
        for (int i = 0; i < 90; ++i)
            shortRun.add(SignalSample(i + 1, kStart + 1000 * i, true, -70, -72));
        // The wheel has left the live view, so this also shows that setting new histories goes
        // back to following.
        chart->setHistories(&shortRun, nullptr);
        QVERIFY(chart->followingLive());
        QCOMPARE(chart->shownFromMs(), kStart);
        // Ninety samples a second apart span 89 seconds.
        QCOMPARE(chart->shownToMs(), kStart + 89000);
    }

    // Hours at ten samples a second (older samples thinned by the history
    // too): the series stay within two points per pixel column, and one
    // sample's spike or fade is still drawn.
    void manySamplesAreThinnedKeepingExtremes_data()
    {
        QTest::addColumn<bool>("wholeRun");
        QTest::newRow("live") << false;
        QTest::newRow("whole run") << true;
    }
    // The live row thins the last minutes and the other row the whole run, and both must obey the
    // same limits.
    void manySamplesAreThinnedKeepingExtremes()
    {
        QFETCH(bool, wholeRun);
        LinkSampleHistory signal, noise;
        // At one sample every 100 ms this is 10000 seconds, a little under three hours.
        const int samples = 100000;
        // The spike and the fade fall in the last minute, shown in both rows.
        const int spikeAt = samples - 400, fadeAt = samples - 250;
        for (int i = 0; i < samples; ++i) {
            // The usual levels run from -80 to -90 one way and from -85 to -77 the other, so -31
            // and -137 cannot be mistaken for them.
            const int there = i == spikeAt ? -31 : -80 - i % 11;
            const int back = i == fadeAt ? -137 : -85 + i % 9;
            // One signal sample in twenty is lost, where the remainder is 7. The spike at 99600
            // and the fade at 99750 leave 0 and 10, so both are answered and have a level to draw.
            signal.add(SignalSample(i + 1, kStart + 100 * qint64(i), i % 20 != 7, there, back));
            if (i % 10 == 0)
                noise.add(NoiseSample(i / 10 + 1, kStart + 100 * qint64(i) + 50, true, -112 + i % 5));
        }
        // Makes sure that the run is long enough for the history to have thinned its older part as
        // well.
        QVERIFY(!signal.older().empty());
        const auto chart = shownChart();
        QVERIFY(chart);
        chart->setHistories(&signal, &noise);
        if (wholeRun)
            chart->showRange(kStart, kStart + 100 * qint64(samples - 1));
        const double width = chart->chart()->plotArea().width();
        // A plot that was not laid out would make the limit below meaningless.
        QVERIFY(width > 500);
        // A few pixels of slack: the plot's width may move by a label's
        // width once the axes take the new range.
        const qsizetype most = qsizetype(2 * (width + 8));
        for (auto line : {LinkChart::Line::SignalThere, LinkChart::Line::SignalBack, LinkChart::Line::Noise}) {
            QXYSeries *series = chart->lineSeries(line);
            QVERIFY2(series->count() <= most, qPrintable(QString::number(series->count())));
            // Two extremes kept from one column must still be drawn in the order in which they
            // were measured.
            QVERIFY(InTimeOrder(series));
        }
        // The lower limit: more points than columns, so the thinning has not thrown away too much.
        QVERIFY(chart->lineSeries(LinkChart::Line::SignalThere)->count() > width);
        QVERIFY(chart->lostSeries()->count() <= most);
        QVERIFY(chart->lostSeries()->count() > 0);
        const QList<double> there = Levels(chart->lineSeries(LinkChart::Line::SignalThere));
        const QList<double> back = Levels(chart->lineSeries(LinkChart::Line::SignalBack));
        // A mean or every nth sample would miss a single spike; the column's highest point has to
        // survive.
        QCOMPARE(*std::max_element(there.begin(), there.end()), -31.0);
        QCOMPARE(*std::min_element(back.begin(), back.end()), -137.0);
        QVERIFY(there.contains(-90.0)); // each column's lowest, too
        // The cast is unchecked and relies on the first vertical axis being a value axis.
        const auto *levels = static_cast<QValueAxis *>(chart->chart()->axes(Qt::Vertical).first());
        QVERIFY(levels->max() >= -31 && levels->min() <= -137);
    }

    // The count covers the markers given to the chart, and clear must drop them together with any
    // range chosen by hand.
    void markersAreCountedAndCleared()
    {
        LinkSampleHistory signal;
        for (int i = 0; i < 30; ++i)
            signal.add(SignalSample(i + 1, kStart + 1000 * i, true, -70, -72));
        const auto chart = shownChart();
        QVERIFY(chart);
        chart->setHistories(&signal, nullptr);
        chart->addMarker(1, kStart + 5000);
        chart->addMarker(2, kStart + 20000);
        QCOMPARE(chart->markerCount(), 2);
        // Leaves the live view first, so that the check after clear shows a real return to it.
        chart->showRange(kStart, kStart + 10000);
        chart->clear();
        QCOMPARE(chart->markerCount(), 0);
        QVERIFY(chart->followingLive());
    }

    // Draws something first, then takes the histories away: the zeros below must come from
    // removal, not from a chart that never drew.
    void noHistoriesDrawNothing()
    {
        LinkSampleHistory signal;
        // The remainder serves as the answered flag: 0 means lost, so samples 0, 3, 6 and so on up
        // to 27 are lost and 20 of 30 are answered.
        for (int i = 0; i < 30; ++i)
            signal.add(SignalSample(i + 1, kStart + 1000 * i, i % 3, -70, -72));
        const auto chart = shownChart();
        QVERIFY(chart);
        chart->setHistories(&signal, nullptr);
        QCOMPARE(chart->lineSeries(LinkChart::Line::SignalThere)->count(), 20);
        chart->setHistories(nullptr, nullptr);
        // These calls have no history to work on; they must leave the series empty and not follow
        // a null pointer.
        chart->addMarker(1, kStart);
        chart->samplesAdded();
        chart->refresh();
        for (auto line : {LinkChart::Line::SignalThere, LinkChart::Line::SignalBack, LinkChart::Line::Noise})
            QCOMPARE(chart->lineSeries(line)->count(), 0);
        QCOMPARE(chart->lostSeries()->count(), 0);
        // Choosing a range by hand must not bring back the points of the history that was removed.
        chart->showRange(kStart, kStart + 1000);
        QCOMPARE(chart->lineSeries(LinkChart::Line::SignalThere)->count(), 0);
        // Empty histories are no different.
        const LinkSampleHistory empty;
        chart->setHistories(&empty, &empty);
        QCOMPARE(chart->lostSeries()->count(), 0);
    }
};

// The chart is a widget, so the tests run under the QApplication that this macro creates.
QTEST_MAIN(TestLinkChart)
#include "test_link_chart.moc"
