// Flash programming of 512 records by the real window against the simulator
// (tools/vx204-sim), which acknowledges each record at once: over its serial
// pty with the fast acknowledgement (a complete acknowledgement ends its
// block at once) and without it (every acknowledgement waits for the serial
// link's 40 ms of silence), and over loopback TCP with the fast
// acknowledgement (TCP replies are delimited by the same silence).
// Fast: time per record against the line's own floor, (frame + ack bytes)
// x 10 / baud (goal <= 1.5). Silence: against 40 ms + that floor (goal
// <= 1.05). TCP: records/s.
//
// Then the window against `vx204-cli program` on the same simulator, on its
// pty and over loopback TCP, straight after each other, both with the fast
// acknowledgement and without the first-contact ping (a fixed 50 ms that
// would hide the time per record): the window's time per record, from the
// click to its end signal (panes shown), over the tool's, by the
// programmer's own clock (its process start and link opening left out),
// pair by pair (goal <= 1.5). Also both on the programmer's clock: the time
// per record alone, without the window's fixed costs of a run (the file's
// check on the click, the last pane update).
//
//   bench_programmer [records] [runs]     (build tools/vx204-sim and vx204-cli first)

#include "app/main_window.h"
#include "bench/bench_common.h"
#include "core/app_settings.h"
#include "link/frame_sender.h"
#include "link/serial_link.h"
#include "link/tcp_link.h"
#include "panels/loader_page.h"
#include "session/programming_run.h"
#include "session/radio_session.h"
#include "tests/support/sim_process.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

#include <cstdio>

namespace {

constexpr int kBaud = 115200;
constexpr int kAckBytes = 9;

// `records` data records of 16 bytes from 0x08001000, as a build writes them.
QByteArray Image(int records)
{
    QByteArray text = HexRecordText(4, 0, QByteArray::fromHex("0800"));
    for (int i = 0; i < records; ++i) {
        QByteArray data(16, '\0');
        for (int k = 0; k < 16; ++k)
            data[k] = char((i * 31 + k * 7) & 0xFF);
        text += HexRecordText(0, uint16_t(0x1000 + 16 * i), data);
    }
    return text + HexRecordText(1, 0, {});
}

struct RunResult {
    bool ok = false;
    double ms = 0;    // click to end signal, panes shown
    double runMs = 0; // the programmer's own clock, as the tool reports it
    int records = 0;
    double linkBytes = 0;
};

RunResult Program(MainWindow &window, const QString &file)
{
    auto *page = window.findChild<LoaderPage *>(QStringLiteral("TabSheet2"));
    // The user turns to the LOADER page, which makes its controls.
    window.findChild<QTabWidget *>(QStringLiteral("PG"))->setCurrentWidget(page);
    page->chooseFile = [file] { return file; };
    window.findChild<QPushButton *>(QStringLiteral("OpenFile"))->click();
    window.findChild<QComboBox *>(QStringLiteral("IDFLASH"))->setCurrentIndex(1);
    QSignalSpy finished(page, &LoaderPage::programmingFinished);
    QElapsedTimer t;
    t.start();
    window.findChild<QPushButton *>(QStringLiteral("programa"))->click();
    RunResult r;
    if (!finished.wait(600000))
        return r;
    r.ms = t.nsecsElapsed() / 1e6;
    r.ok = !finished.at(0).at(0).toBool();
    if (const auto rates = window.session().programmingRun().outcome().rates)
        r.runMs = rates->seconds * 1000;
    return r;
}

// `vx204-cli program` of `file` into radio 1 over `link` (its --port or --tcp
// arguments): the programmer's own time for the run in ms, < 0 when it failed.
double CliProgramMs(const QString &file, const QStringList &link)
{
    const TimedRun run = RunTimed(QStringLiteral(VX204_BINARY_DIR "/vx204-cli"),
                                  QStringList{"program", file, "--id", "1", "--no-check", "--keys",
                                              QStringLiteral(VX204_SOURCE_DIR "/dev/keys.ini"), "--json"}
                                      + link,
                                  600000, "vx204-cli program");
    if (run.ms < 0)
        return -1;
    const QJsonObject result = QJsonDocument::fromJson(run.out.trimmed().split('\n').constLast()).object();
    const double seconds = result.value(QStringLiteral("rates")).toObject().value(QStringLiteral("seconds")).toDouble();
    return seconds > 0 ? seconds * 1000 : -1;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    UseBenchConfigDir();
    QApplication app(argc, argv);
    const int records = argc > 1 ? std::max(16, atoi(argv[1])) : 512;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("image.hex"));
    {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly) || f.write(Image(records)) < 0)
            return 1;
    }
    // Frame bytes of one record as the link carries it (the sender's framing).
    std::vector<double> perRecord, floorRatio, tcpRate, fastPerRecord, fastRatio;
    std::vector<double> ptyWindow, ptyCli, ptyRatio, tcpWindow, tcpCli, tcpRatio, ptyRunRatio, tcpRunRatio;
    double floorMs = 0, lineFloorMs = 0;
    for (int run = 0; run < runs; ++run) {
        SimProcess sim({QStringLiteral("--tcp-port"), QStringLiteral("0")});
        if (!sim.ok()) {
            std::fprintf(stderr, "the simulator did not start: %s\n", qPrintable(sim.log()));
            return 1;
        }
        MainWindow window;
        window.show();
        QApplication::processEvents();

        SerialSettings serial;
        serial.port = sim.serialLink();
        serial.baudRate = QString::number(kBaud);
        window.serial().open(serial);
        window.session().programmingRun().setFastAck(true);
        const RunResult f = Program(window, file);
        window.session().programmingRun().setFastAck(false);
        const RunResult s = f.ok ? Program(window, file) : RunResult{};
        // The window and the tool side by side, without the ping.
        window.session().programmingRun().setFastAck(true);
        window.session().programmingRun().setContactCheck(false);
        const RunResult wp = s.ok ? Program(window, file) : RunResult{};
        window.session().programmingRun().setContactCheck(true);
        const QString tx = window.findChild<QWidget *>(QStringLiteral("Tx"))->property("plainText").toString();
        window.serial().close();
        if (!s.ok || !wp.ok) {
            std::fprintf(stderr, "serial programming failed:\n%s\n%s\n", qPrintable(tx.right(600)),
                         qPrintable(sim.log().right(600)));
            return 1;
        }
        // One frame: the sender's frame around the record's n + 8 bytes.
        const int frameBytes = window.sender().lastFrameLength();
        lineFloorMs = (frameBytes + kAckBytes) * 10.0 * 1000.0 / kBaud;
        floorMs = SerialLink::SilenceMs + lineFloorMs;
        const double msPerRecord = s.ms / records;
        perRecord.push_back(msPerRecord);
        floorRatio.push_back(msPerRecord / floorMs);
        fastPerRecord.push_back(f.ms / records);
        fastRatio.push_back(f.ms / records / lineFloorMs);
        const double cp = CliProgramMs(file, {"--port", sim.serialLink(), "--baud", QString::number(kBaud)});
        if (cp < 0)
            return 1;
        ptyWindow.push_back(wp.ms / records);
        ptyCli.push_back(cp / records);
        ptyRatio.push_back(wp.ms / cp);
        ptyRunRatio.push_back(wp.runMs / cp);

        // Over TCP as a user programs: with the fast acknowledgement (the
        // default). Replies there are delimited by the same silence as on
        // the serial line, so without it each record would wait 40 ms too.
        window.session().programmingRun().setFastAck(true);
        window.tcp().setHost(QStringLiteral("127.0.0.1"));
        window.tcp().setPort(sim.tcpPort());
        window.tcp().open();
        if (!QTest::qWaitFor([&] { return window.tcp().isUp(); }, 10000)) {
            std::fprintf(stderr, "no TCP connection to the simulator\n");
            return 1;
        }
        const RunResult t = Program(window, file);
        window.session().programmingRun().setContactCheck(false);
        const RunResult wt = t.ok ? Program(window, file) : RunResult{};
        window.session().programmingRun().setContactCheck(true);
        window.tcp().close();
        if (!t.ok || !wt.ok) {
            std::fprintf(stderr, "TCP programming failed\n");
            return 1;
        }
        tcpRate.push_back(records / (t.ms / 1000.0));
        const double ct = CliProgramMs(file, {"--tcp", QStringLiteral("127.0.0.1:%1").arg(sim.tcpPort())});
        if (ct < 0)
            return 1;
        tcpWindow.push_back(records / (wt.ms / 1000.0));
        tcpCli.push_back(records / (ct / 1000.0));
        tcpRatio.push_back(wt.ms / ct);
        tcpRunRatio.push_back(wt.runMs / ct);
        std::fprintf(stderr,
                     "run %d: window vs vx204-cli, no ping: pty %.3f vs %.3f ms/record (%.2f), "
                     "TCP %.0f vs %.0f records/s (%.2f); on the same clock: pty %.2f, TCP %.2f\n",
                     run, wp.ms / records, cp / records, wp.ms / cp, records / (wt.ms / 1000.0),
                     records / (ct / 1000.0), wt.ms / ct, wp.runMs / cp, wt.runMs / ct);
        std::fprintf(stderr,
                     "run %d: serial fast %.2f ms/record (line floor %.2f), silence %.1f ms/record (floor %.1f), "
                     "TCP %.0f records/s\n",
                     run, f.ms / records, lineFloorMs, msPerRecord, floorMs, records / (t.ms / 1000.0));
    }
    std::printf("prog_serial_ms_per_record %.1f\nprog_serial_floor_ms %.1f\nprog_serial_over_floor %.3f\n"
                "prog_fast_ms_per_record %.2f\nprog_line_floor_ms %.2f\nprog_fast_over_line_floor %.3f\n"
                "prog_tcp_records_per_s %.0f\n",
                Median(perRecord), floorMs, Median(floorRatio), Median(fastPerRecord), lineFloorMs,
                Median(fastRatio), Median(tcpRate));
    std::printf("prog_cmp_pty_window_ms_per_record %.3f\nprog_cmp_pty_cli_ms_per_record %.3f\nprog_cmp_pty_ratio %.2f\n"
                "prog_cmp_tcp_window_records_per_s %.0f\nprog_cmp_tcp_cli_records_per_s %.0f\n"
                "prog_cmp_tcp_ratio %.2f\nprog_cmp_pty_run_ratio %.2f\nprog_cmp_tcp_run_ratio %.2f\n",
                Median(ptyWindow), Median(ptyCli), Median(ptyRatio), Median(tcpWindow), Median(tcpCli),
                Median(tcpRatio), Median(ptyRunRatio), Median(tcpRunRatio));
    return 0;
}
