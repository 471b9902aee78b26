// The link sampler and `vx204-cli link-test`.
//
// 1. An eight-hour run at ten samples a second, 300,000 samples, through the
//    real sampler on a session with no link: each request goes out (echoed
//    into a string pane, as with no link), and the radio's RSSI reply is fed
//    straight into the session's decoder on the next turn of the event loop,
//    so the sampler matches, parses and keeps it as it would off a link.
//    Reported: time per sample of the last 10,000 over the first 10,000
//    (goal <= 1.2: the cost of a sample does not grow with the run) and how
//    far the peak memory rose after the first 100,000 (goal <= 20 MiB). The
//    samples are stamped with the real clock, so the history's bound that
//    holds here is its count (two hours at ten a second), not its time span.
// 2. `link-test --interval 0 --count N` over loopback TCP against the
//    simulator, against a bare request/reply loop written here (QTcpSocket,
//    the same frames, each reply read to its known length) on the same
//    simulator: samples per second, tool over bare loop (goal >= 0.8). The
//    tool's time is its whole process, start-up included.
//
//   bench_link_test [samples] [tcp samples] [runs]   (build vx204-cli and vx204-sim first)

#include "bench/bench_common.h"
#include "core/cipher_keys.h"
#include "core/pending_reply.h"
#include "core/text_sink.h"
#include "decode/reply_decoder.h"
#include "protocol/command_frame.h"
#include "protocol/link_replies.h"
#include "session/link_sampler.h"
#include "session/radio_session.h"
#include "tests/support/sim_process.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTcpSocket>

#include <cstdio>

namespace {

QByteArray Crc(QByteArray bytes)
{
    const uint16_t crc = FrameCrc16(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
    return bytes.append(char(crc & 0xFF)).append(char(crc >> 8));
}

struct SamplerFigures {
    double firstMs = 0, lastMs = 0, firstCpuMs = 0, lastCpuMs = 0;
    double peakAt100kMiB = 0, peakMiB = 0;
    qint64 answered = 0;
};

SamplerFigures RunSampler(int samples)
{
    StringSink terminal, echo;
    RadioSession session(terminal, echo, CipherKeys::load(QStringLiteral(VX204_SOURCE_DIR "/dev/keys.ini")));
    LinkSampler sampler(session);
    // RSSI replies of radio 1, their levels wandering.
    std::vector<QByteArray> replies;
    for (int i = 0; i < 64; ++i) {
        QByteArray r = QByteArray::fromHex("0100d5 0000");
        r.append(char(70 + (i * 7) % 23)).append(char(72 + (i * 5) % 19)).append(char(i % 9 - 4)).append(char(3));
        replies.push_back(Crc(r));
    }
    int fed = 0;
    QObject::connect(&session.pending(), &PendingReply::statusChanged, &sampler,
                     [&](const PendingReply::Status &status) {
                         if (status.state != PendingReply::State::Waiting)
                             return;
                         const QByteArray reply = replies[size_t(fed++ % 64)];
                         QMetaObject::invokeMethod(
                             &sampler, [&session, reply] { session.decoder().decodeReply(reply); },
                             Qt::QueuedConnection);
                     });
    SamplerFigures f;
    QElapsedTimer clock;
    double mark = 0, cpuMark = 0;
    QObject::connect(&sampler, &LinkSampler::sampleTaken, &sampler, [&](int, const LinkSample &sample) {
        // What a pane would show is let go, as link-test does.
        terminal.clearText();
        echo.clearText();
        const qint64 n = sample.sequence;
        if (n == 10000) {
            f.firstMs = double(clock.nsecsElapsed()) / 1e6 - mark;
            f.firstCpuMs = CpuMs() - cpuMark;
        }
        if (n == 100000)
            f.peakAt100kMiB = PeakRssMiB();
        if (n == samples - 10000) {
            mark = double(clock.nsecsElapsed()) / 1e6;
            cpuMark = CpuMs();
        }
        if (n == samples) {
            f.lastMs = double(clock.nsecsElapsed()) / 1e6 - mark;
            f.lastCpuMs = CpuMs() - cpuMark;
        }
        if (n % 50000 == 0)
            std::fprintf(stderr, "  %lld samples, peak %.1f MiB\n", static_cast<long long>(n), PeakRssMiB());
    });
    QObject::connect(&sampler, &LinkSampler::finished, qApp, &QCoreApplication::quit);
    clock.start();
    cpuMark = CpuMs();
    sampler.start({{LinkTest::Rssi, 1, std::nullopt, samples, 0}});
    QCoreApplication::exec();
    f.peakMiB = PeakRssMiB();
    f.answered = sampler.history(0).statistics().answered;
    return f;
}

// Bare loop: one connection, each request written as soon as the reply to
// the one before is whole. Driven by the event loop, as the tool is (the
// simulator's log pipe into this process is read meanwhile, too).
double BareLoopMs(quint16 port, int count)
{
    const QByteArray request = LinkTestRequest(LinkTest::Rssi);
    const QByteArray frame =
        BuildCommandFrame(1, reinterpret_cast<const uint8_t *>(request.constData()), size_t(request.size()), std::nullopt);
    const int replyBytes = LinkTestReply(LinkTest::Rssi, 1).bytes;
    QElapsedTimer clock;
    clock.start();
    QTcpSocket socket;
    QEventLoop loop;
    int done = 0;
    bool failed = false;
    QByteArray reply;
    QObject::connect(&socket, &QTcpSocket::connected, &loop, [&] { socket.write(frame); });
    QObject::connect(&socket, &QTcpSocket::readyRead, &loop, [&] {
        reply += socket.readAll();
        if (reply.size() < replyBytes)
            return;
        reply.clear();
        if (++done == count)
            loop.quit();
        else
            socket.write(frame);
    });
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop, [&] {
        std::fprintf(stderr, "bare loop: %s\n", qPrintable(socket.errorString()));
        failed = true;
        loop.quit();
    });
    QTimer::singleShot(600000, &loop, [&] {
        std::fprintf(stderr, "bare loop: %d of %d replies in 600 s\n", done, count);
        failed = true;
        loop.quit();
    });
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    loop.exec();
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    socket.abort();
    return failed ? -1 : ms;
}

} // namespace

int main(int argc, char **argv)
{
    UseBenchConfigDir();
    QCoreApplication app(argc, argv);
    const int samples = argc > 1 ? std::atoi(argv[1]) : 300000;
    const int tcpSamples = argc > 2 ? std::atoi(argv[2]) : 20000;
    const int runs = argc > 3 ? std::atoi(argv[3]) : 3;

    const SamplerFigures f = RunSampler(samples);
    std::printf("sampler_samples %d\nsampler_answered %lld\n", samples, static_cast<long long>(f.answered));
    std::printf("sampler_first_10k_ms %.1f\nsampler_last_10k_ms %.1f\nsampler_last_over_first %.3f\n", f.firstMs,
                f.lastMs, f.lastMs / f.firstMs);
    std::printf("sampler_last_over_first_cpu %.3f\n", f.lastCpuMs / f.firstCpuMs);
    std::printf("sampler_peak_rss_at_100k_mib %.1f\nsampler_peak_rss_mib %.1f\nsampler_peak_rss_rise_after_100k_mib %.1f\n",
                f.peakAt100kMiB, f.peakMiB, f.peakMiB - f.peakAt100kMiB);
    std::printf("sampler_us_per_sample %.1f\n", 1000.0 * (f.firstMs + f.lastMs) / 20000.0);
    std::fflush(stdout);

    // The simulator without its frame log: both sides face the same quiet
    // peer, and no third process competes for the two cores.
    QProcess sim;
    sim.setStandardErrorFile(QProcess::nullDevice());
    sim.start(SimProcess::Program(), {QStringLiteral("--keys"), QStringLiteral(VX204_SOURCE_DIR "/dev/keys.ini"),
                                      QStringLiteral("--tcp-port"), QStringLiteral("0"), QStringLiteral("--no-stdin"),
                                      // No geography: radio 1 answers every request at once.
                                      QStringLiteral("--radios"), QStringLiteral("6")});
    QByteArray ready;
    while (!ready.contains('\n') && sim.waitForReadyRead(10000))
        ready += sim.readAllStandardOutput();
    const QRegularExpressionMatch port = QRegularExpression(QStringLiteral("^ready .*tcp=(\\d+)")).match(QString::fromLatin1(ready));
    if (!port.hasMatch()) {
        std::fprintf(stderr, "the simulator did not start: %s\n", ready.constData());
        return 1;
    }
    const quint16 tcpPort = quint16(port.captured(1).toUInt());
    std::vector<double> tool, bare, ratio;
    for (int run = 0; run < runs; ++run) {
        // Back to back, so a burst of load elsewhere lands on both sides.
        const double bareMs = BareLoopMs(tcpPort, tcpSamples);
        const TimedRun cli = RunTimed(QStringLiteral(VX204_BINARY_DIR "/vx204-cli"),
                                      {"link-test", "--tcp", QStringLiteral("127.0.0.1:%1").arg(tcpPort), "--id",
                                       "1", "--test", "rssi", "--interval", "0", "--count", QString::number(tcpSamples),
                                       "--keys", QStringLiteral(VX204_SOURCE_DIR "/dev/keys.ini"), "--json"},
                                      600000, "link-test");
        if (bareMs < 0 || cli.ms < 0) {
            std::fprintf(stderr, "run %d failed (bare loop %.0f ms, link-test %.0f ms)\n", run, bareMs, cli.ms);
            return 1;
        }
        const double toolRate = 1000.0 * tcpSamples / cli.ms, bareRate = 1000.0 * tcpSamples / bareMs;
        tool.push_back(toolRate);
        bare.push_back(bareRate);
        ratio.push_back(toolRate / bareRate);
        std::fprintf(stderr, "run %d: link-test %.0f samples/s, bare loop %.0f samples/s, ratio %.3f\n", run, toolRate,
                     bareRate, toolRate / bareRate);
    }
    sim.terminate();
    sim.waitForFinished(10000);
    std::printf("linktest_tcp_samples %d\nlinktest_samples_per_s %.0f\nbare_loop_samples_per_s %.0f\n"
                "linktest_over_bare %.3f\n",
                tcpSamples, Median(tool), Median(bare), Median(ratio));
    return 0;
}
