// The link sampler on a session: requests matched to the replies of the
// right radio and command or to their time-outs, schedules shared in turn,
// the relay of one request only, and histories that stay bounded however
// long the run. This executable links no widget library.

#include "core/cipher_keys.h"
#include "core/session_log.h"
#include "core/session_log_paths.h"
#include "core/shared_state.h"
#include "core/text_sink.h"
#include "decode/reply_decoder.h"
#include "link/loopback_link.h"
#include "link/tcp_link.h"
#include "session/link_controller.h"
#include "session/link_sampler.h"
#include "session/radio_session.h"
#include "tests/support/csv_reader.h"
#include "tests/support/loopback_radio.h"
#include "tests/support/sample_replies.h"
#include "tests/support/sim_process.h"
#include "tests/support/test_env.h"
#include "tools/radio_mesh.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <memory>

Q_DECLARE_METATYPE(LinkTest)
Q_DECLARE_METATYPE(LinkSample)

namespace {
LinkSample SampleAt(qint64 sequence, qint64 sentMs, std::optional<int> there = {}, bool answered = true)
{
    LinkSample s;
    s.sequence = sequence;
    s.sentMs = sentMs;
    s.answered = answered;
    if (answered)
        s.measurement.signalThereDbm = there;
    return s;
}
} // namespace

class TestLinkSampler : public QObject {
    Q_OBJECT

    StringSink terminal;
    StringSink echo;
    std::unique_ptr<RadioSession> session;
    std::unique_ptr<LoopbackLink> link;

    // The simulated radios on an in-process link, the session attached.
    std::unique_ptr<SimulatedNetwork> simulatedNetwork()
    {
        auto network = std::make_unique<SimulatedNetwork>(*link);
        session->links().attach(*link);
        link->open();
        return network;
    }

private slots:
    void initTestCase() { qRegisterMetaType<LinkSample>(); }
    void init()
    {
        UseFreshConfigDir();
        terminal.clearText();
        echo.clearText();
        session = std::make_unique<RadioSession>(terminal, echo, CipherKeys::load(DevelopmentKeyFile()));
        link = std::make_unique<LoopbackLink>(QStringLiteral("simulated network"));
    }
    void cleanup()
    {
        session.reset();
        link.reset();
    }

    // Each test's samples carry exactly what the radio's replies said, in
    // order, and only the fields of that test.
    void samplesHoldWhatTheRadioAnswered_data()
    {
        QTest::addColumn<LinkTest>("test");
        QTest::addColumn<bool>("levels");
        QTest::addColumn<bool>("noise");
        QTest::addColumn<bool>("roundTrip");
        QTest::newRow("213") << LinkTest::Rssi << true << false << false;
        QTest::newRow("215") << LinkTest::RetryRssi << true << false << true;
        QTest::newRow("225") << LinkTest::RemoteRssi << true << false << false;
        QTest::newRow("216") << LinkTest::Noise << false << true << false;
        QTest::newRow("224") << LinkTest::LocalNoise << false << true << false;
    }
    void samplesHoldWhatTheRadioAnswered()
    {
        QFETCH(LinkTest, test);
        QFETCH(bool, levels);
        QFETCH(bool, noise);
        QFETCH(bool, roundTrip);
        auto network = simulatedNetwork();
        QList<QByteArray> blocks;
        connect(link.get(), &RadioLink::blockReady, this, [&](const QByteArray &block) { blocks << block; });
        LinkSampler sampler(*session);
        QSignalSpy taken(&sampler, &LinkSampler::sampleTaken);
        QSignalSpy finished(&sampler, &LinkSampler::finished);
        sampler.start({{test, 3, std::nullopt, 4, 0}});
        QVERIFY(finished.wait(10000));
        QCOMPARE(taken.count(), 4);
        QCOMPARE(blocks.size(), 4);
        for (int i = 0; i < 4; ++i) {
            const auto sample = taken.at(i).at(1).value<LinkSample>();
            QCOMPARE(sample.sequence, qint64(i + 1));
            QVERIFY(sample.answered);
            const LinkMeasurement radio = ParseLinkMeasurement(test, blocks.at(i));
            QCOMPARE(sample.measurement.signalThereDbm, radio.signalThereDbm);
            QCOMPARE(sample.measurement.signalBackDbm, radio.signalBackDbm);
            QCOMPARE(sample.measurement.noiseMedianDbm, radio.noiseMedianDbm);
            QCOMPARE(sample.measurement.roundTripMs, radio.roundTripMs);
            QCOMPARE(bool(sample.measurement.signalThereDbm), levels);
            QCOMPARE(bool(sample.measurement.signalBackDbm), levels);
            QCOMPARE(bool(sample.measurement.noiseMinimumDbm), noise);
            QCOMPARE(bool(sample.measurement.noiseMaximumDbm), noise);
            QCOMPARE(bool(sample.measurement.roundTripMs), roundTrip);
            if (levels)
                QVERIFY(*sample.measurement.signalThereDbm <= 0 && *sample.measurement.signalThereDbm >= -255);
        }
        const LinkStatistics &stats = sampler.history(0).statistics();
        QCOMPARE(stats.sent, qint64(4));
        QCOMPARE(stats.answered, qint64(4));
        QCOMPARE(stats.lossPercent(), 0.0);
        QCOMPARE(stats.signalThere.count(), levels ? qint64(4) : qint64(0));
        QVERIFY(!sampler.running());
    }

    // Kept out of the panes, a run still goes whole into the session log,
    // each reply with the text the decoder made of it; afterwards a page's
    // own request to that radio prints again.
    void runKeptOutOfThePanesIsStillLogged()
    {
        session->setSessionLog(SessionLog::start(SessionLogPaths::folder(), 200 * SessionLog::kBytesPerMB));
        QVERIFY(session->sessionLog());
        auto network = simulatedNetwork();
        const QString printed = terminal.text, echoed = echo.text;
        LinkSampler sampler(*session);
        sampler.setShownInPanes(false);
        QSignalSpy finished(&sampler, &LinkSampler::finished);
        sampler.start({{LinkTest::Rssi, 3, std::nullopt, 3, 0}});
        QVERIFY(finished.wait(10000));
        QCOMPARE(sampler.history(0).statistics().answered, qint64(3));
        QCOMPARE(terminal.text, printed);
        QCOMPARE(echo.text, echoed);

        const QString path = session->sessionLog()->filePath();
        session->setSessionLog(nullptr); // written out and closed
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const auto rows = ReadCsv(file.readAll());
        QVERIFY(rows);
        QStringList directions;
        for (qsizetype i = 1; i < rows->size(); ++i) {
            directions << rows->at(i).at(1);
            if (rows->at(i).at(1) == QLatin1String("rx"))
                QVERIFY2(!rows->at(i).at(5).isEmpty(), qPrintable(rows->at(i).join('|')));
        }
        QCOMPARE(directions, (QStringList{"tx", "rx", "tx", "rx", "tx", "rx"}));

        QSignalSpy replied(&session->decoder(), &ReplyDecoder::replyDecoded);
        session->ask(3, LinkTestRequest(LinkTest::Rssi));
        QVERIFY(replied.wait(10000));
        QVERIFY(echo.text != echoed);
        QVERIFY(terminal.text != printed);
    }

    // A radio that never answers gives a sample per request, each unanswered
    // and none of its fields present; the run still ends.
    void silentRadioGivesUnansweredSamples()
    {
        auto network = simulatedNetwork();
        LinkSampler sampler(*session);
        sampler.setTimeoutMs(150);
        QSignalSpy taken(&sampler, &LinkSampler::sampleTaken);
        QSignalSpy finished(&sampler, &LinkSampler::finished);
        sampler.start({{LinkTest::Rssi, 40, std::nullopt, 3, 0}});
        QVERIFY(finished.wait(10000));
        QCOMPARE(taken.count(), 3);
        for (const QList<QVariant> &args : taken) {
            const auto sample = args.at(1).value<LinkSample>();
            QVERIFY(!sample.answered);
            QVERIFY(!sample.measurement.signalThereDbm);
            QVERIFY(sample.waitedMs >= 140);
        }
        const LinkStatistics &stats = sampler.history(0).statistics();
        QCOMPARE(stats.sent, qint64(3));
        QCOMPARE(stats.answered, qint64(0));
        QCOMPARE(stats.lossPercent(), 100.0);
        QVERIFY(!stats.signalThere.mean());
        QVERIFY(network->log().contains(QStringLiteral("radio 40 is not in the mesh")));
    }

    // Only the target's reply to the test's command answers a request: an
    // event from another radio, or another command from the target, does
    // not, and does not end the wait early.
    void onlyTheTargetsReplyToTheCommandAnswers()
    {
        session->links().attach(*link);
        link->open();
        LoopbackFarEnd radio(*link);
        LinkSampler sampler(*session);
        sampler.setTimeoutMs(20000);
        QSignalSpy taken(&sampler, &LinkSampler::sampleTaken);
        sampler.start({{LinkTest::Rssi, 5, std::nullopt, 1, 0}});
        QVERIFY(!radio.receive(1).isEmpty());
        radio.send(WithCrc(QByteArray::fromHex("0600d5 0000 10 11 00 00"))); // radio 6
        radio.send(WithCrc(QByteArray::fromHex("0500e1 20 21")));           // radio 5, command 225
        radio.send(WithCrc(QByteArray::fromHex("0500d5 0000 3c 42 01 ff"))); // the answer
        QVERIFY(taken.wait(10000));
        QCOMPARE(taken.count(), 1);
        const auto sample = taken.first().at(1).value<LinkSample>();
        QVERIFY(sample.answered);
        QCOMPARE(sample.measurement.signalThereDbm, std::optional<int>(-60));
        QCOMPARE(sample.measurement.signalBackDbm, std::optional<int>(-66));
        QCOMPARE(sample.measurement.deviationBack, std::optional<int>(-1));
        // Every block was printed as ever.
        QVERIFY(terminal.text.contains(QStringLiteral("GWL GWM IDA VOL dFi dFv")));
    }

    // A request's relay goes into its frame only; the session's own relay
    // (a page's choice) is the same afterwards.
    void relayIsTheRequestsOnly()
    {
        session->links().attach(*link);
        link->open();
        session->state().targets().setRelay(7);
        QList<QByteArray> frames;
        connect(link.get(), &LoopbackLink::sent, this, [&](const QByteArray &bytes) { frames << bytes; });
        LinkSampler sampler(*session);
        sampler.setTimeoutMs(50);
        QSignalSpy finished(&sampler, &LinkSampler::finished);
        sampler.start({{LinkTest::Noise, 3, 2, 1, 0}, {LinkTest::Noise, 4, std::nullopt, 1, 0}});
        QVERIFY(finished.wait(10000));
        QCOMPARE(frames.size(), 2);
        QCOMPARE(frames.at(0).left(6), QByteArray::fromHex("0200ef 0300d8"));
        QCOMPARE(frames.at(1).left(3), QByteArray::fromHex("0400d8"));
        QCOMPARE(session->state().targets().relay(), std::optional<int>(7));
    }

    // Entries share the link in turn; a count of 0 runs until stopped, and
    // nothing is sent or sampled after stop().
    void entriesTakeTurnsAndStopEnds()
    {
        auto network = simulatedNetwork();
        LinkSampler sampler(*session);
        QList<int> order;
        int frames = 0;
        connect(link.get(), &LoopbackLink::sent, this, [&] { ++frames; });
        connect(&sampler, &LinkSampler::sampleTaken, this, [&](int entry, const LinkSample &) {
            order << entry;
            if (order.size() == 8)
                sampler.stop();
        });
        QSignalSpy finished(&sampler, &LinkSampler::finished);
        sampler.start({{LinkTest::Rssi, 1, std::nullopt, 0, 0}, {LinkTest::Rssi, 2, std::nullopt, 0, 0}});
        QTRY_COMPARE_WITH_TIMEOUT(order.size(), 8, 10000);
        QCOMPARE(order, (QList<int>{0, 1, 0, 1, 0, 1, 0, 1}));
        QVERIFY(!sampler.running());
        // A turn of the event loop or two later, still nothing more.
        QTest::qWait(50);
        QCOMPARE(order.size(), 8);
        QCOMPARE(frames, 8);
        QCOMPARE(finished.count(), 0);
        QCOMPARE(sampler.history(0).statistics().sent, qint64(4));
        QCOMPARE(sampler.history(1).statistics().sent, qint64(4));
    }

    // Over the simulator's TCP gateway, as the command line runs it; no
    // sample waits for the silence after its reply.
    void samplesOverTheSimulatorsGateway()
    {
        SimProcess sim({QStringLiteral("--tcp-port"), QStringLiteral("0")}, false);
        QVERIFY2(sim.ok(), qPrintable(sim.log()));
        session->tcp().setHost(QStringLiteral("127.0.0.1"));
        session->tcp().setPort(sim.tcpPort());
        session->tcp().open();
        QTRY_VERIFY_WITH_TIMEOUT(session->tcp().isUp(), 10000);
        LinkSampler sampler(*session);
        QSignalSpy taken(&sampler, &LinkSampler::sampleTaken);
        QSignalSpy finished(&sampler, &LinkSampler::finished);
        sampler.start({{LinkTest::RetryRssi, 2, std::nullopt, 3, 10}});
        QVERIFY(finished.wait(30000));
        QCOMPARE(taken.count(), 3);
        const LinkStatistics &stats = sampler.history(0).statistics();
        QCOMPARE(stats.answered, qint64(3));
        QCOMPARE(stats.signalBack.count(), qint64(3));
        QVERIFY(*stats.signalBack.minimum() <= *stats.signalBack.mean());
        QVERIFY(*stats.signalBack.mean() <= *stats.signalBack.maximum());
        QCOMPARE(stats.roundTrip.count(), qint64(3));
        // Each reply ended its block as soon as it was whole.
        QCOMPARE(session->tcp().repliesCutShort(), 3);
    }

    // The running figures equal the ones computed from all the values at
    // once, lost samples counting as sent only.
    void statisticsMatchAWholeComputation_data()
    {
        QTest::addColumn<QList<int>>("levels"); // 1: a lost sample
        QTest::newRow("one value") << QList<int>{-70};
        QTest::newRow("steady") << QList<int>{-80, -80, -80};
        QTest::newRow("spread with losses") << QList<int>{-60, 1, -90, -75, 1, 1, -81};
        QTest::newRow("large offset, small spread") << QList<int>{-200, -201, -199, -200, -202};
        QTest::newRow("all lost") << QList<int>{1, 1};
    }
    void statisticsMatchAWholeComputation()
    {
        QFETCH(QList<int>, levels);
        LinkSampleHistory history;
        QList<double> answered;
        for (int i = 0; i < levels.size(); ++i) {
            const bool lost = levels[i] == 1;
            history.add(SampleAt(i + 1, 1000 * i, levels[i], !lost));
            if (!lost)
                answered << levels[i];
        }
        const LinkStatistics &s = history.statistics();
        QCOMPARE(s.sent, qint64(levels.size()));
        QCOMPARE(s.answered, qint64(answered.size()));
        QCOMPARE(s.lossPercent(), 100.0 * double(levels.size() - answered.size()) / double(levels.size()));
        if (answered.isEmpty()) {
            QVERIFY(!s.signalThere.mean());
            QVERIFY(!s.signalThere.standardDeviation());
            return;
        }
        double sum = 0;
        for (double v : answered)
            sum += v;
        const double mean = sum / double(answered.size());
        double squares = 0;
        for (double v : answered)
            squares += (v - mean) * (v - mean);
        QCOMPARE(*s.signalThere.minimum(), *std::min_element(answered.begin(), answered.end()));
        QCOMPARE(*s.signalThere.maximum(), *std::max_element(answered.begin(), answered.end()));
        QVERIFY(std::abs(*s.signalThere.mean() - mean) < 1e-9);
        QVERIFY(std::abs(*s.signalThere.standardDeviation() - std::sqrt(squares / double(answered.size()))) < 1e-9);
        QVERIFY(!s.signalBack.mean());
    }

    // Nine hours at ten samples a second: the last two hours are kept whole,
    // the time before thinned evenly to a bounded count, and the statistics
    // still count every sample.
    void historyStaysBounded()
    {
        LinkSampleHistory history;
        const qint64 total = 9 * 36000;
        for (qint64 i = 0; i < total; ++i)
            history.add(SampleAt(i + 1, 100 * i, -int(i % 50), i % 17 != 0));
        QCOMPARE(history.statistics().sent, total);
        QCOMPARE(history.statistics().answered, total - (total + 16) / 17);
        const auto &recent = history.recent();
        QCOMPARE(recent.back().sequence, total);
        QVERIFY(recent.size() <= size_t(LinkSampleHistory::kRecentMost));
        QVERIFY(recent.back().sentMs - recent.front().sentMs <= LinkSampleHistory::kRecentMs);
        QVERIFY(recent.back().sentMs - recent.front().sentMs >= LinkSampleHistory::kRecentMs - 100);
        const auto &older = history.older();
        QVERIFY(!older.empty());
        QVERIFY(older.size() <= size_t(LinkSampleHistory::kOlderMost));
        QVERIFY(older.size() > size_t(LinkSampleHistory::kOlderMost / 4));
        QCOMPARE(older.front().sequence, qint64(1));
        for (size_t i = 1; i < older.size(); ++i)
            QCOMPARE(older[i].sequence - older[i - 1].sequence, history.olderStride());
        QVERIFY(older.back().sequence < recent.front().sequence);
        QVERIFY(recent.front().sequence - older.back().sequence <= history.olderStride());
    }
};

QTEST_GUILESS_MAIN(TestLinkSampler)
#include "test_link_sampler.moc"
