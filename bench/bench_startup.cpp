// Start-up to an idle, shown window: vx204's main window against an empty
// QMainWindow, each in a fresh process, alternating, median of several runs.
// The clock runs from starting the process to the child's word that its
// event loop went idle.
//   bench_startup            run the comparison and print a table
//   bench_startup --child M  (internal) start with window M and exit when idle
#include "app/main_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>

namespace {
int runChild(int argc, char **argv, const QByteArray &mode)
{
    QApplication app(argc, argv);
    std::unique_ptr<QMainWindow> window;
    if (mode == "vx204")
        window = std::make_unique<MainWindow>();
    else
        window = std::make_unique<QMainWindow>();
    // The empty window never lays out text, so it never loads the font
    // database; a window with one label shows what that alone costs.
    if (mode == "label")
        window->setCentralWidget(new QLabel(QStringLiteral("VX204")));
    window->show();
    // Idle: the first pass of the event loop after showing has run dry. The
    // parent stops its clock on this line, so tearing the window down again
    // (not start-up) is left out on both sides.
    QTimer::singleShot(0, &app, [&app] {
        std::fputs("idle\n", stdout);
        std::fflush(stdout);
        app.quit();
    });
    return app.exec();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}
} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && QByteArray(argv[1]) == "--child")
        return runChild(argc, argv, argv[2]);

    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(3, atoi(argv[1])) : 15;
    QTemporaryDir config; // no settings file, no keys: the plain first start
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), config.filePath(QStringLiteral("data")));
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    std::vector<double> vx, empty, label;
    const QString modes[] = {QStringLiteral("vx204"), QStringLiteral("empty"), QStringLiteral("label")};
    for (int i = 0; i < runs * 3; ++i) {
        const QString &mode = modes[i % 3];
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer t;
        t.start();
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--child"), mode});
        while (!child.canReadLine() && child.waitForReadyRead(60000)) {
        }
        const double ms = t.nsecsElapsed() / 1e6;
        child.waitForFinished(60000);
        (i % 3 == 0 ? vx : i % 3 == 1 ? empty : label).push_back(ms);
    }
    const double mv = median(vx), me = median(empty), ml = median(label);
    // Each vx204 start against the empty window started right after it, so a
    // burst of load elsewhere on the machine lands on both sides of a ratio.
    std::vector<double> pairRatio, labelRatio;
    for (size_t i = 0; i < vx.size() && i < empty.size(); ++i)
        pairRatio.push_back(vx[i] / empty[i]);
    for (size_t i = 0; i < vx.size() && i < label.size(); ++i)
        labelRatio.push_back(vx[i] / label[i]);
    std::printf("| start-up to idle window (median of %d runs) | vx204 %.1f ms | empty QMainWindow %.1f ms | "
                "ratio %.2f | QMainWindow + one label %.1f ms | ratio %.2f |\n",
                runs, mv, me, median(pairRatio), ml, median(labelRatio));
    // For bench/run.sh's table.
    std::printf("startup_tool_ms %.1f\nstartup_empty_ms %.1f\nstartup_ratio %.2f\n", mv, me, median(pairRatio));
    std::printf("startup_label_ms %.1f\nstartup_label_ratio %.2f\n", ml, median(labelRatio));
    return 0;
}
