// The wait for an answer learnt from round trips: what it starts from, how
// it converges and reacts to a change, the bounds it keeps, Karn's rule and
// the doubling of waits that proved too short.

#include "core/round_trip_estimator.h"

#include <QTest>

#include <cmath>

namespace {

// Plays `events` into `rtt`: "12.5" a round trip of a frame sent once,
// "resent 12.5" one of a frame sent again, "back off", "N x 12.5" the same
// round trip N times.
void Play(RoundTripEstimator &rtt, const QStringList &events)
{
    for (const QString &event : events) {
        if (event == QLatin1String("back off")) {
            rtt.backOff();
        } else if (event.startsWith(QLatin1String("resent "))) {
            rtt.answered(event.mid(7).toDouble(), true);
        } else if (event.contains(QLatin1String(" x "))) {
            const QStringList parts = event.split(QStringLiteral(" x "));
            for (int i = 0; i < parts[0].toInt(); ++i)
                rtt.answered(parts[1].toDouble(), false);
        } else {
            bool ok = false;
            const double ms = event.toDouble(&ok);
            QVERIFY2(ok, qPrintable(event));
            rtt.answered(ms, false);
        }
    }
}

} // namespace

class TestRoundTripEstimator : public QObject {
    Q_OBJECT

private slots:
    void wait_data()
    {
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<double>("floorMs");
        QTest::addColumn<double>("ceilingMs");
        QTest::addColumn<int>("resends");
        QTest::addColumn<double>("wait");
        QTest::addColumn<int>("samples");

        // Until a round trip is known the configured time-out is the wait.
        QTest::newRow("nothing known: the ceiling") << QStringList{} << 5.0 << 3000.0 << 0 << 3000.0 << 0;
        // First sample R: smoothed R, deviation R/2, wait R + 4 R/2.
        QTest::newRow("first sample: three round trips") << QStringList{"10"} << 1.0 << 3000.0 << 0 << 30.0 << 1;
        // Deviation 3/4 * 5 + 1/4 * |10 - 20| = 6.25, smoothed 7/8 * 10 + 20/8 = 11.25.
        QTest::newRow("second sample") << QStringList{"10", "20"} << 1.0 << 3000.0 << 0 << 36.25 << 2;
        // A steady link: the deviation dies away, the wait comes down to
        // the round trip itself.
        QTest::newRow("steady round trips converge") << QStringList{"60 x 10"} << 1.0 << 3000.0 << 0 << 10.0 << 60;
        // One slow answer after a steady run: deviation 1/4 * 40 = 10,
        // smoothed 10 + 40/8 = 15, wait 15 + 40.
        QTest::newRow("a slow answer widens the wait at once")
            << QStringList{"60 x 10", "50"} << 1.0 << 3000.0 << 0 << 55.0 << 61;
        // ... and steady answers narrow it again.
        QTest::newRow("the wait narrows again") << QStringList{"60 x 10", "50", "60 x 10"} << 1.0 << 3000.0 << 0
                                                << 10.0 << 121;
        // Never below what the line needs, never above the configured time-out.
        QTest::newRow("floor") << QStringList{"60 x 1"} << 8.0 << 3000.0 << 0 << 8.0 << 60;
        QTest::newRow("ceiling") << QStringList{"2000"} << 1.0 << 3000.0 << 0 << 3000.0 << 1;
        QTest::newRow("floor above the ceiling: the ceiling") << QStringList{"10"} << 500.0 << 300.0 << 0 << 300.0 << 1;
        // Karn's rule: the answer of a frame sent twice may be the first
        // copy's; it is no round trip, before or after samples.
        QTest::newRow("Karn: no sample from a resent frame") << QStringList{"resent 500"} << 1.0 << 3000.0 << 0
                                                            << 3000.0 << 0;
        QTest::newRow("Karn: a known wait is kept") << QStringList{"60 x 10", "resent 900", "resent 2"} << 1.0
                                                   << 3000.0 << 0 << 10.0 << 60;
        // The first resend waits as the first copy did; from the second on
        // each waits twice the one before, up to the ceiling.
        QTest::newRow("first resend: the same wait") << QStringList{"60 x 10"} << 1.0 << 3000.0 << 1 << 10.0 << 60;
        QTest::newRow("second resend doubles") << QStringList{"60 x 10"} << 1.0 << 3000.0 << 2 << 20.0 << 60;
        QTest::newRow("fourth resend: eight times") << QStringList{"60 x 10"} << 1.0 << 3000.0 << 4 << 80.0 << 60;
        QTest::newRow("resends stop at the ceiling") << QStringList{"60 x 10"} << 1.0 << 3000.0 << 40 << 3000.0 << 60;
        QTest::newRow("resends double the floor") << QStringList{"60 x 1"} << 8.0 << 3000.0 << 2 << 16.0 << 60;
        // A wait that proved too short doubles for every later frame until
        // a new round trip is known.
        QTest::newRow("backed off") << QStringList{"60 x 10", "back off"} << 1.0 << 3000.0 << 0 << 20.0 << 60;
        QTest::newRow("backed off twice, then resent twice")
            << QStringList{"60 x 10", "back off", "back off"} << 1.0 << 3000.0 << 2 << 80.0 << 60;
        QTest::newRow("a sample ends the back-off") << QStringList{"60 x 10", "back off", "back off", "10"} << 1.0
                                                    << 3000.0 << 0 << 10.0 << 61;
        QTest::newRow("a resent frame does not end it") << QStringList{"60 x 10", "back off", "resent 10"} << 1.0
                                                        << 3000.0 << 0 << 20.0 << 60;
        QTest::newRow("backing off without a sample: the ceiling") << QStringList{"back off"} << 1.0 << 3000.0 << 0
                                                                   << 3000.0 << 0;
        QTest::newRow("backing off for ever stays at the ceiling") << QStringList(100, QStringLiteral("back off"))
                                                                   << 1.0 << 3000.0 << 0 << 3000.0 << 0;
    }
    void wait()
    {
        QFETCH(QStringList, events);
        QFETCH(double, floorMs);
        QFETCH(double, ceilingMs);
        QFETCH(int, resends);
        QFETCH(double, wait);
        QFETCH(int, samples);
        RoundTripEstimator rtt(ceilingMs);
        Play(rtt, events);
        QCOMPARE(rtt.samples(), samples);
        // Convergence leaves a deviation of a few thousandths of a ms.
        QVERIFY2(std::abs(rtt.waitMs(floorMs, resends) - wait) < 0.05,
                 qPrintable(QStringLiteral("wait %1 ms, expected %2 (smoothed %3, deviation %4)")
                                .arg(rtt.waitMs(floorMs, resends))
                                .arg(wait)
                                .arg(rtt.smoothedMs())
                                .arg(rtt.deviationMs())));
    }

    // Measurements that cannot be round trips are no samples.
    void nonsenseIsNoSample_data()
    {
        QTest::addColumn<double>("ms");
        QTest::newRow("negative") << -1.0;
        QTest::newRow("not a number") << std::nan("");
        QTest::newRow("infinite") << HUGE_VAL;
    }
    void nonsenseIsNoSample()
    {
        QFETCH(double, ms);
        RoundTripEstimator rtt(3000);
        rtt.answered(10, false);
        rtt.answered(ms, false);
        QCOMPARE(rtt.samples(), 1);
        QCOMPARE(rtt.waitMs(1), 30.0);
    }

    void resetForgetsEverything()
    {
        RoundTripEstimator rtt(3000);
        Play(rtt, {"20 x 10", "back off"});
        rtt.reset(500);
        QVERIFY(!rtt.hasSample());
        QCOMPARE(rtt.waitMs(1), 500.0);
        rtt.answered(10, false);
        QCOMPARE(rtt.waitMs(1), 30.0);
    }
};

QTEST_GUILESS_MAIN(TestRoundTripEstimator)
#include "test_round_trip_estimator.moc"
