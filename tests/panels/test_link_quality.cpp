// The link-quality window against the simulator placed on a map: radios at
// known positions with no shadowing and no fading, so the levels and who
// hears whom follow from the path-loss formula alone.

#include "app/main_window.h"
#include "app/terminal_pane.h"
#include "panels/link_quality_window.h"
#include "panels/link_test_tab.h"
#include "panels/mesh_tab.h"
#include "session/link_sampler.h"
#include "session/link_sample_csv.h"
#include "session/mesh_survey.h"
#include "tests/support/cli_process.h"
#include "tests/support/map_scenario.h"
#include "tests/support/csv_reader.h"
#include "tests/support/page_driver.h"
#include "tests/support/sim_process.h"
#include "tests/support/test_env.h"
#include "tests/support/window_fixture.h"
#include "widgets/link_chart.h"
#include "widgets/mesh_map.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QLineSeries>
#include <QLocale>
#include <QRegularExpression>
#include <QImage>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScatterSeries>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

using MapScenario::LevelDbm;
using MapScenario::kSensitivity;

// Gateway 0 and radios 1 and 2 in a line, 0 and 2 out of each other's
// reach; radio 3, at 0 dBm beside radio 1, is heard by 1 only, but hears 0
// and 2: two one-way links.
const QList<MapRadio> kLine{{0, 0, 0, 20}, {1, 1500, 0, 20}, {2, 3100, 0, 20}, {3, 1500, 300, 0}};
const QList<MapRadio> kPair{{0, 0, 0, 20}, {1, 500, 0, 20}};

double Cell(QTableWidget *table, int row, int column)
{
    bool ok = false;
    const double value = QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(table->item(row, column)->text(), &ok);
    return ok ? value : std::nan("");
}

} // namespace

class TestLinkQuality : public QObject {
    Q_OBJECT

    WindowFixture fixture;
    QTemporaryDir dir;
    std::unique_ptr<SimProcess> sim;
    LinkQualityWindow *quality = nullptr;

    bool startOn(const QList<MapRadio> &radios)
    {
        const QString path = dir.filePath(QStringLiteral("map.json"));
        if (!MapScenario::Write(path, radios))
            return false;
        sim = std::make_unique<SimProcess>(QStringList{"--tcp-port", "0", "--scenario", path});
        if (!sim->ok())
            return false;
        MainWindow &window = fixture.openWindow();
        if (!OpenSerialPort(window, sim->serialLink()) || !ShowPage(window, "Comandos"))
            return false;
        Click(window, QStringLiteral("bEnlace"));
        quality = window.findChild<LinkQualityWindow *>(QStringLiteral("LinkQuality"));
        return quality && quality->isVisible();
    }
    LinkTestTab &tab() { return quality->linkTest(); }
    template <typename T> T *control(const char *name) { return Control<T>(*quality, name); }
    bool move(int id, double x, double y) { return sim->moveRadio(id, x, y); }
    // A run of `count` RSSI samples on `target`, every `intervalMs`, waited
    // for to its end.
    bool run(int target, int count, int intervalMs = 0, bool noise = false)
    {
        control<QComboBox>("LinkTarget")->setCurrentIndex(target);
        control<QComboBox>("LinkKind")->setCurrentIndex(0);
        control<QSpinBox>("LinkCount")->setValue(count);
        control<QSpinBox>("LinkInterval")->setValue(intervalMs);
        control<QCheckBox>("LinkNoise")->setChecked(noise);
        QSignalSpy finished(&tab().sampler(), &LinkSampler::finished);
        control<QPushButton>("LinkStart")->click();
        return finished.wait(60000) || finished.count() == 1;
    }
    // The plotted levels of one line, in time order.
    QList<double> plotted(LinkChart::Line line)
    {
        tab().chart().refresh();
        QList<double> levels;
        for (const QPointF &p : tab().chart().lineSeries(line)->points())
            levels << p.y();
        return levels;
    }

private slots:
    void initTestCase() { fixture.useFreshConfig(); }
    void cleanup()
    {
        quality = nullptr;
        fixture.closeWindow();
        sim.reset();
    }

    // N samples put N points on each line, at the levels the radio
    // reported, and the statistics beside the chart are the samples'; the
    // markers set during the run reach the CSV, whose columns are the
    // command line's and a marker column.
    void runFillsChartStatisticsAndCsv()
    {
        QVERIFY2(startOn(kPair), qPrintable(sim ? sim->log() : QString()));
        QCOMPARE(control<QComboBox>("LinkTarget")->currentIndex(), 1); // the TEST page's target
        constexpr int kSamples = 12;
        QSignalSpy taken(&tab().sampler(), &LinkSampler::sampleTaken);
        control<QComboBox>("LinkTarget")->setCurrentIndex(1);
        control<QSpinBox>("LinkCount")->setValue(kSamples);
        control<QSpinBox>("LinkInterval")->setValue(250);
        control<QCheckBox>("LinkNoise")->setChecked(false);
        control<QPushButton>("LinkStart")->click();
        QTRY_VERIFY_WITH_TIMEOUT(taken.count() >= 3, 30000);
        control<QPushButton>("LinkMark")->click();
        QTRY_VERIFY_WITH_TIMEOUT(taken.count() >= 7, 30000);
        control<QPushButton>("LinkMark")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!tab().running(), 60000);
        QCOMPARE(taken.count(), kSamples);

        const std::deque<LinkSample> &samples = tab().sampler().history(0).recent();
        QCOMPARE(int(samples.size()), kSamples);
        const QList<double> there = plotted(LinkChart::Line::SignalThere);
        const QList<double> back = plotted(LinkChart::Line::SignalBack);
        QCOMPARE(there.size(), kSamples);
        QCOMPARE(back.size(), kSamples);
        QCOMPARE(tab().chart().lostSeries()->count(), 0);
        QCOMPARE(tab().chart().markerCount(), 2);
        double lowest = 0, highest = -200, sum = 0;
        for (int i = 0; i < kSamples; ++i) {
            QVERIFY(samples[size_t(i)].answered);
            QCOMPARE(there[i], double(*samples[size_t(i)].measurement.signalThereDbm));
            QCOMPARE(back[i], double(*samples[size_t(i)].measurement.signalBackDbm));
            QVERIFY2(std::abs(there[i] - LevelDbm(kPair[0], kPair[1])) <= 1.0, qPrintable(QString::number(there[i])));
            lowest = std::min(lowest, there[i]);
            highest = std::max(highest, there[i]);
            sum += there[i];
        }
        auto *stats = control<QTableWidget>("LinkStats");
        QCOMPARE(Cell(stats, 0, 0), double(kSamples)); // sent
        QCOMPARE(Cell(stats, 1, 0), double(kSamples)); // answered
        QCOMPARE(Cell(stats, 2, 0), 0.0);              // loss %
        QCOMPARE(Cell(stats, 4, 0), lowest);
        QCOMPARE(Cell(stats, 4, 2), highest);
        QVERIFY(std::abs(Cell(stats, 4, 1) - sum / kSamples) <= 0.05);

        const QString path = dir.filePath(QStringLiteral("run.csv"));
        tab().chooseCsvFile = [&path] { return path; };
        control<QPushButton>("LinkCsv")->click();
        QVERIFY2(fixture.errors.isEmpty(), qPrintable(fixture.errors.join('\n')));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const std::optional<QList<QStringList>> rows = ReadCsv(file.readAll());
        QVERIFY(rows);
        QCOMPARE(rows->size(), kSamples + 1);
        QCOMPARE(rows->first(), LinkCsv::columns() << QStringLiteral("marker"));
        QStringList markers;
        for (qsizetype i = 1; i < rows->size(); ++i) {
            QCOMPARE(rows->at(i).at(3), QStringLiteral("rssi"));
            QCOMPARE(rows->at(i).at(4).toInt(), int(there[i - 1]));
            if (!rows->at(i).last().isEmpty())
                markers << rows->at(i).last();
        }
        QCOMPARE(markers, (QStringList{"1", "2"}));
    }

    // An installer walks the radio away: the plotted levels fall as the
    // formula says; past the edge of reach every sample is lost and shows
    // as lost on the chart and in the loss figure.
    void movedRadioLowersLevelsThenIsLost()
    {
        QVERIFY2(startOn(kPair), qPrintable(sim ? sim->log() : QString()));
        QVERIFY(run(1, 3));
        const QList<double> near = plotted(LinkChart::Line::SignalThere);
        QCOMPARE(near.size(), 3);

        QVERIFY(move(1, 1200, 0));
        QVERIFY(run(1, 3));
        const QList<double> far = plotted(LinkChart::Line::SignalThere);
        QCOMPARE(far.size(), 3);
        const MapRadio moved{1, 1200, 0, 20};
        for (int i = 0; i < 3; ++i) {
            QVERIFY(far[i] < near[i] - 10);
            QVERIFY2(std::abs(far[i] - LevelDbm(kPair[0], moved)) <= 1.0, qPrintable(QString::number(far[i])));
        }

        QVERIFY(move(1, 5000, 0));
        tab().sampler().setTimeoutMs(300);
        QVERIFY(run(1, 3));
        tab().chart().refresh();
        QCOMPARE(tab().chart().lostSeries()->count(), 3);
        QCOMPARE(tab().chart().lineSeries(LinkChart::Line::SignalThere)->count(), 0);
        auto *stats = control<QTableWidget>("LinkStats");
        QCOMPARE(Cell(stats, 2, 0), 100.0);
    }

    // With "Mostrar no terminal" cleared the test's frames and replies stay
    // out of both panes; a request of the TEST page afterwards prints again.
    void echoOffKeepsPanesQuietForTheRunOnly()
    {
        QVERIFY2(startOn(kPair), qPrintable(sim ? sim->log() : QString()));
        MainWindow &window = *fixture.window;
        control<QCheckBox>("LinkEcho")->setChecked(false);
        const QString tx = window.tx().toPlainText();
        const QString rx = window.rx().toPlainText();
        QVERIFY(run(1, 3));
        QCOMPARE(tab().sampler().history(0).statistics().answered, 3);
        QCOMPARE(window.tx().toPlainText(), tx);
        QCOMPARE(window.rx().toPlainText(), rx);

        Choose(window, "Comando", 1); // RSSI
        Choose(window, "IDDest", 1);
        Click(window, QStringLiteral("EnviaComando"));
        QTRY_VERIFY_WITH_TIMEOUT(window.tx().toPlainText() != tx, 10000);
        QVERIFY(window.rx().toPlainText() != rx);
    }

    // The survey's edges are the map's links: one edge per pair heard both
    // ways, the two links radio 3's low power leaves one-way dashed with an
    // arrow towards the radio that hears; nothing between 0 and 2.
    void surveyDrawsTheScenariosLinks()
    {
        QVERIFY2(startOn(kLine), qPrintable(sim ? sim->log() : QString()));
        quality->tabs().setCurrentWidget(&quality->mesh());
        control<QLineEdit>("MeshIds")->setText(QStringLiteral("0-3"));
        QSignalSpy finished(&quality->mesh().survey(), &MeshSurvey::finished);
        control<QPushButton>("MeshScan")->click();
        QVERIFY(finished.wait(60000));

        QMap<QString, HeardLink::Direction> expected;
        for (const MapRadio &a : kLine)
            for (const MapRadio &b : kLine) {
                const bool ab = LevelDbm(a, b) > kSensitivity, ba = LevelDbm(b, a) > kSensitivity;
                if (a.id < b.id && ab && ba)
                    expected.insert(QStringLiteral("%1-%2").arg(a.id).arg(b.id), HeardLink::Direction::TwoWay);
                else if (ab && !ba)
                    expected.insert(QStringLiteral("%1>%2").arg(a.id).arg(b.id), HeardLink::Direction::OneWay);
            }
        QVERIFY(expected.contains(QStringLiteral("0>3")) && expected.contains(QStringLiteral("2>3")));

        QMap<QString, HeardLink::Direction> drawn;
        for (const MeshMap::DrawnLink &l : quality->mesh().map().drawnLinks()) {
            const bool oneWay = l.direction == HeardLink::Direction::OneWay;
            drawn.insert(QStringLiteral("%1%2%3").arg(l.from).arg(oneWay ? ">" : "-").arg(l.to), l.direction);
            QCOMPARE(l.style == Qt::DashLine, oneWay);
            QCOMPARE(l.arrow, oneWay);
            QVERIFY(l.levelAtTo.has_value());
            QCOMPARE(l.levelAtFrom.has_value(), !oneWay);
        }
        QCOMPARE(drawn, expected);
        for (const MeshMap::DrawnRadio &r : quality->mesh().map().drawnRadios())
            QVERIFY2(r.answered, qPrintable(QString::number(r.id)));

        // "Exportar…" writes the map twice: DOT beside PNG, whichever
        // suffix was chosen.
        const QString chosen = dir.filePath(QStringLiteral("mesh.png"));
        quality->mesh().chooseMapFile = [&chosen] { return chosen; };
        control<QPushButton>("MeshExport")->click();
        QVERIFY2(fixture.errors.isEmpty(), qPrintable(fixture.errors.join('\n')));
        QFile dot(dir.filePath(QStringLiteral("mesh.dot")));
        QVERIFY(dot.open(QIODevice::ReadOnly));
        const QByteArray dotText = dot.readAll();
        for (const QString &edge : drawn.keys())
            QVERIFY2(dotText.contains(edge.section(QRegularExpression("[->]"), 0, 0).toLatin1()), qPrintable(edge));
        QVERIFY(!QImage(chosen).isNull());
    }

    // "Rota" on a radio highlights the route the command line's trace
    // prints for it.
    void routeHighlightIsTheTrace()
    {
        QVERIFY2(startOn(kLine), qPrintable(sim ? sim->log() : QString()));
        const CliResult cli = RunCli({"trace", "--id", "3", "--json", "--tcp",
                                      QStringLiteral("127.0.0.1:%1").arg(sim->tcpPort()), "--keys",
                                      DevelopmentKeyFile()});
        QCOMPARE(cli.exitCode, 0);
        QList<int> hops;
        for (const QJsonValue &hop : QJsonDocument::fromJson(cli.out).object().value("hops").toArray())
            hops << hop.toInt();
        QCOMPARE(hops, (QList<int>{0, 1, 3}));

        MeshTab &mesh = quality->mesh();
        control<QLineEdit>("MeshIds")->setText(QStringLiteral("0-3"));
        QSignalSpy finished(&mesh.survey(), &MeshSurvey::finished);
        control<QPushButton>("MeshScan")->click();
        QVERIFY(finished.wait(60000));
        mesh.map().selectRadio(3);
        QSignalSpy traced(&mesh.survey(), &MeshSurvey::traced);
        control<QPushButton>("MeshTrace")->click();
        QVERIFY(traced.wait(30000));

        QList<int> onRoute;
        for (const MeshMap::DrawnRadio &r : mesh.map().drawnRadios())
            if (r.onRoute)
                onRoute << r.id;
        std::sort(onRoute.begin(), onRoute.end());
        QCOMPARE(onRoute, hops);
        QSet<QString> routeEdges;
        for (const MeshMap::DrawnLink &l : mesh.map().drawnLinks())
            if (l.onRoute)
                routeEdges << QStringLiteral("%1-%2").arg(std::min(l.from, l.to)).arg(std::max(l.from, l.to));
        QCOMPARE(routeEdges, (QSet<QString>{"0-1", "1-3"}));
    }

    // The demo's own map: the survey finds its one-way link (radio 3 hears
    // the gateway, which does not hear it), and a run on radio 5, the weak
    // one, fills the chart beside a measured noise floor. With
    // VX204_SCREENSHOT_DIR set, both tabs are saved there as the README
    // shows them.
    void demoScenarioShowsItsWeakRadio()
    {
        sim = std::make_unique<SimProcess>(QStringList{"--scenario", "demo"});
        QVERIFY2(sim->ok(), qPrintable(sim->log()));
        MainWindow &window = fixture.openWindow();
        QVERIFY(OpenSerialPort(window, sim->serialLink()));
        quality = &window.openLinkQuality();
        quality->resize(1100, 640);
        MeshTab &mesh = quality->mesh();
        mesh.setIds(QStringLiteral("0-5"));
        QSignalSpy surveyed(&mesh.survey(), &MeshSurvey::finished);
        mesh.startSurvey();
        QVERIFY(surveyed.wait(60000));
        bool oneWay = false;
        for (const MeshMap::DrawnLink &l : mesh.map().drawnLinks())
            oneWay = oneWay || (l.direction == HeardLink::Direction::OneWay && l.from == 0 && l.to == 3);
        QVERIFY(oneWay);
        QCOMPARE(mesh.map().drawnRadios().size(), 6);
        mesh.map().selectRadio(3);
        QSignalSpy traced(&mesh.survey(), &MeshSurvey::traced);
        mesh.traceSelected();
        QVERIFY(traced.wait(30000));

        quality->linkTest().setTarget(5, std::nullopt);
        QSignalSpy taken(&tab().sampler(), &LinkSampler::sampleTaken);
        control<QSpinBox>("LinkCount")->setValue(60);
        control<QSpinBox>("LinkInterval")->setValue(100);
        control<QCheckBox>("LinkNoise")->setChecked(true);
        tab().sampler().setTimeoutMs(400);
        control<QPushButton>("LinkStart")->click();
        QTRY_VERIFY_WITH_TIMEOUT(taken.count() >= 25, 60000);
        control<QPushButton>("LinkMark")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!tab().running(), 120000);
        tab().chart().refresh();
        QVERIFY(tab().chart().lineSeries(LinkChart::Line::SignalThere)->count() > 0);
        QVERIFY(tab().chart().lineSeries(LinkChart::Line::Noise)->count() > 0);

        const QString folder = qEnvironmentVariable("VX204_SCREENSHOT_DIR");
        for (int page = 0; page < 2; ++page) {
            quality->tabs().setCurrentIndex(page);
            QApplication::processEvents();
            const QImage shot = quality->grab().toImage();
            QVERIFY(!shot.isNull());
            if (!folder.isEmpty())
                QVERIFY(shot.save(QStringLiteral("%1/link-quality-%2.png").arg(folder, page ? "mesh" : "chart")));
        }
    }

    // With no link open a run would only time out and read as a dead
    // radio: both tabs say what is missing instead, and nothing starts.
    void withoutALinkNothingStarts()
    {
        MainWindow &window = fixture.openWindow();
        quality = &window.openLinkQuality();
        const qsizetype before = fixture.errors.size();
        control<QPushButton>("LinkStart")->click();
        QVERIFY(!tab().running());
        control<QPushButton>("MeshScan")->click();
        QVERIFY(!quality->mesh().running());
        QCOMPARE(fixture.errors.size(), before + 2);
        for (qsizetype i = before; i < fixture.errors.size(); ++i)
            QVERIFY2(fixture.errors[i].startsWith(QStringLiteral("Nenhuma conexão aberta")), qPrintable(fixture.errors[i]));
    }

    // Closing the window stops the run it holds; a survey cannot start
    // while a test runs (both would share the link).
    void closingStopsTheRun()
    {
        QVERIFY2(startOn(kPair), qPrintable(sim ? sim->log() : QString()));
        control<QSpinBox>("LinkCount")->setValue(0);
        control<QSpinBox>("LinkInterval")->setValue(200);
        control<QPushButton>("LinkStart")->click();
        QVERIFY(tab().running());
        QVERIFY(!control<QPushButton>("MeshScan")->isEnabled());
        QSignalSpy taken(&tab().sampler(), &LinkSampler::sampleTaken);
        QVERIFY(taken.wait(30000));
        quality->close();
        QVERIFY(!tab().running());
        QVERIFY(control<QPushButton>("MeshScan")->isEnabled());
    }
};

QTEST_MAIN(TestLinkQuality)
#include "test_link_quality.moc"
