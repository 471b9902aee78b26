// A gateway that floods the window with garbage at full speed: how long a
// click on a tab waits for its answer while the flood is on, and how much the
// session log grows against the traffic.
//
//   bench_flood [megabytes] [runs]
//
// The window runs offscreen and shown, its session log on (the default),
// connected over loopback TCP to a thread that writes random bytes as fast
// as the socket takes them (10 MB unless told). Every 250 ms a click on the
// next visible tab is queued into the event loop from another thread, as
// the window system queues one whatever the window is busy with, and timed
// from then until the tab page is shown and until its first paint. The flood is over when the window has taken its last byte.
// Goals (bench/run.sh): every click painted within 200 ms; the session log
// at most 4 times the traffic.

#include "app/main_window.h"
#include "bench/bench_common.h"
#include "core/session_log_paths.h"
#include "link/tcp_link.h"

#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QRandomGenerator>
#include <QTabBar>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cstring>
#include <functional>
#include <cstdio>
#include <future>
#include <thread>

namespace {

// The flooding gateway, on a thread of its own so it writes at the
// socket's pace, not at the window's.
class FloodingGateway {
public:
    explicit FloodingGateway(qint64 bytes)
    {
        std::promise<quint16> port;
        std::future<quint16> listening = port.get_future();
        thread_.reset(QThread::create([this, bytes, &port] {
            QTcpServer server;
            server.listen(QHostAddress::LocalHost, 0);
            port.set_value(server.serverPort());
            if (!server.waitForNewConnection(30000))
                return;
            QTcpSocket *peer = server.nextPendingConnection();
            QRandomGenerator rng(24);
            QByteArray chunk(64 * 1024, Qt::Uninitialized);
            for (qint64 sent = 0; sent < bytes && !stop_;) {
                const qint64 n = std::min<qint64>(chunk.size(), bytes - sent);
                for (qint64 i = 0; i < n; i += 4) {
                    const quint32 word = rng.generate();
                    std::memcpy(chunk.data() + i, &word, size_t(std::min<qint64>(4, n - i)));
                }
                peer->write(chunk.constData(), n);
                while (peer->bytesToWrite() > 0 && !stop_)
                    peer->waitForBytesWritten(100);
                sent += n;
            }
            // Stays connected until told: the flood is the test, not a hang-up.
            while (!stop_)
                QThread::msleep(10);
            peer->close();
        }));
        thread_->start();
        port_ = listening.get();
    }
    ~FloodingGateway()
    {
        stop_ = true;
        thread_->wait();
    }
    quint16 port() const { return port_; }

private:
    std::unique_ptr<QThread> thread_;
    std::atomic<bool> stop_{false};
    quint16 port_ = 0;
};

qint64 FolderBytes(const QString &folder)
{
    qint64 total = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

// Watches a page for its first paint after a click.
class PaintWatch : public QObject {
public:
    std::function<void()> painted;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && painted)
            painted();
        return QObject::eventFilter(watched, event);
    }
};

struct RunResult {
    double seconds = 0;
    std::vector<double> shownMs;
    std::vector<double> paintedMs;
    double logOverTraffic = 0;
    qint64 logBytes = 0;
};

RunResult Run(qint64 bytes)
{
    RunResult result;
    QDir(SessionLogPaths::folder()).removeRecursively();
    MainWindow window;
    window.show();
    auto *pages = window.findChild<QTabWidget *>(QStringLiteral("PG"));
    QTabBar *bar = pages->tabBar();
    QList<int> visible;
    for (int i = 0; i < pages->count(); ++i)
        if (pages->isTabVisible(i))
            visible << i;
    // Each page is made when first shown: make them all before the flood, so
    // a click measures the window's answer, not a page being built.
    for (int i : visible) {
        pages->setCurrentIndex(i);
        QApplication::processEvents();
    }
    pages->setCurrentIndex(visible.first());
    QApplication::processEvents();

    FloodingGateway gateway(bytes);
    qint64 taken = 0;
    QObject::connect(&window.tcp(), &TcpLink::blockReady, [&](const QByteArray &b) { taken += b.size(); });
    window.tcp().setHost(QStringLiteral("127.0.0.1"));
    window.tcp().setPort(gateway.port());
    window.tcp().open();

    QElapsedTimer clock;
    QEventLoop loop;
    PaintWatch watch;
    for (int i : visible)
        pages->widget(i)->installEventFilter(&watch);
    QList<QPoint> centres;
    for (int i : visible)
        centres << bar->tabRect(i).center();
    // Made here, on the window's thread, before the user's thread makes events
    // for it.
    const QPointingDevice *mouse = QPointingDevice::primaryPointingDevice();
    // The click in flight: when it was queued (ms on `clock`, < 0: none),
    // which tab it is for, and whether the page is shown yet.
    std::atomic<double> clickedAt{-1};
    std::atomic<int> target{-1};
    bool shown = false;
    QObject::connect(pages, &QTabWidget::currentChanged, [&](int index) {
        if (clickedAt >= 0 && index == target && !shown) {
            shown = true;
            result.shownMs.push_back(clock.nsecsElapsed() / 1e6 - clickedAt);
        }
    });
    watch.painted = [&] {
        if (clickedAt >= 0 && shown) {
            result.paintedMs.push_back(clock.nsecsElapsed() / 1e6 - clickedAt);
            shown = false;
            clickedAt = -1;
        }
    };
    // The user, on a thread of their own: a click every 250 ms (once the
    // last one is answered), queued as the window system queues input,
    // whatever the window is busy with.
    std::atomic<bool> userDone{false};
    std::thread user([&] {
        int next = 1;
        while (!userDone) {
            QThread::msleep(250);
            if (userDone || clickedAt >= 0)
                continue;
            const int k = next++ % int(visible.size());
            const QPoint at = centres[k];
            target = visible[k];
            clickedAt = clock.nsecsElapsed() / 1e6;
            QCoreApplication::postEvent(bar, new QMouseEvent(QEvent::MouseButtonPress, at, at, Qt::LeftButton,
                                                             Qt::LeftButton, Qt::NoModifier, mouse));
            QCoreApplication::postEvent(bar, new QMouseEvent(QEvent::MouseButtonRelease, at, at, Qt::LeftButton,
                                                             Qt::NoButton, Qt::NoModifier, mouse));
        }
    });
    QTimer done;
    done.setInterval(20);
    QObject::connect(&done, &QTimer::timeout, [&] {
        // Every byte taken (the last block after its silence), and the last
        // click answered.
        if (taken >= bytes && clickedAt < 0)
            loop.quit();
    });
    QTimer::singleShot(600000, &loop, &QEventLoop::quit);
    clock.start();
    done.start();
    loop.exec();
    userDone = true;
    user.join();
    result.seconds = clock.nsecsElapsed() / 1e9;
    window.tcp().close();
    QApplication::processEvents();
    result.logBytes = FolderBytes(SessionLogPaths::folder());
    result.logOverTraffic = double(result.logBytes) / double(bytes);
    std::fprintf(stderr, "flood of %.1f MB taken in %.1f s (%.2f MB/s); %zu clicks, shown p50 %.1f ms max %.1f ms, "
                         "painted p50 %.1f ms max %.1f ms; log %.1f MB (%.2f x)\n",
                 bytes / 1e6, result.seconds, bytes / 1e6 / result.seconds, result.paintedMs.size(),
                 Median(result.shownMs),
                 result.shownMs.empty() ? 0 : *std::max_element(result.shownMs.begin(), result.shownMs.end()),
                 Median(result.paintedMs),
                 result.paintedMs.empty() ? 0 : *std::max_element(result.paintedMs.begin(), result.paintedMs.end()),
                 result.logBytes / 1e6, result.logOverTraffic);
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    UseBenchConfigDir();
    QApplication app(argc, argv);
    const double megabytes = argc > 1 ? std::max(0.1, atof(argv[1])) : 10;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 1;
    std::vector<double> seconds, p50, worst, logRatio;
    for (int run = 0; run < runs; ++run) {
        const RunResult r = Run(qint64(megabytes * 1e6));
        seconds.push_back(r.seconds);
        p50.push_back(Median(r.paintedMs));
        worst.push_back(r.paintedMs.empty() ? 1e9 : *std::max_element(r.paintedMs.begin(), r.paintedMs.end()));
        logRatio.push_back(r.logOverTraffic);
    }
    std::printf("flood_megabytes %.1f\nflood_seconds %.1f\nflood_click_p50_ms %.1f\nflood_click_max_ms %.1f\n"
                "flood_log_over_traffic %.2f\n",
                megabytes, Median(seconds), Median(p50), Median(worst), Median(logRatio));
    return 0;
}
