// link-test, mesh and trace against the simulator placed on a map: radios at
// known positions with no shadowing and no fading, so the levels, who hears
// whom and the routes follow from the path-loss formula alone, and every
// link that carries a route has margin enough never to lose a frame.

#include "tests/support/cli_process.h"
#include "tests/support/map_scenario.h"
#include "tests/support/sim_process.h"
#include "tests/support/test_env.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

using MapScenario::LevelDbm;
using MapScenario::kSensitivity;

QString Describe(const CliResult &r)
{
    return QStringLiteral("exit %1\nout: %2\nerr: %3")
        .arg(r.exitCode)
        .arg(QString::fromUtf8(r.out), QString::fromUtf8(r.err));
}

QList<QJsonObject> Samples(const QByteArray &out)
{
    QList<QJsonObject> samples;
    for (const QByteArray &line : out.split('\n')) {
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        if (o.value(QStringLiteral("event")).toString() == QLatin1String("sample"))
            samples << o;
    }
    return samples;
}

// Gateway 0 and radios 1 and 2 in a line, each link of the line strong both
// ways, 0 and 2 out of each other's reach. Radio 3, at 0 dBm beside radio 1,
// talks with 1 both ways but only hears 0 and 2: its own frames do not reach
// them.
const QList<MapRadio> kLine{{0, 0, 0, 20}, {1, 1500, 0, 20}, {2, 3100, 0, 20}, {3, 1500, 300, 0}};

} // namespace

class TestCliLinkScenario : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<SimProcess> sim;

    bool startOn(const QList<MapRadio> &radios)
    {
        const QString path = dir.filePath(QStringLiteral("map.json"));
        if (!MapScenario::Write(path, radios))
            return false;
        sim = std::make_unique<SimProcess>(QStringList{"--tcp-port", "0", "--scenario", path}, false);
        return sim->ok();
    }
    QStringList linkArguments() const
    {
        return {QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:%1").arg(sim->tcpPort()), QStringLiteral("--keys"),
                DevelopmentKeyFile()};
    }
    bool move(int id, double x, double y) { return sim->moveRadio(id, x, y); }
    QList<QJsonObject> rssiSamples(int id, int count, int *exitCode)
    {
        const CliResult r = RunCli(QStringList{"link-test", "--id", QString::number(id), "--test", "rssi", "--count",
                                               QString::number(count), "--interval", "0", "--timeout", "400", "--json"}
                                   + linkArguments());
        *exitCode = r.exitCode;
        return Samples(r.out);
    }

private slots:
    void initTestCase() { UseFreshConfigDir(); }
    void cleanup() { sim.reset(); }

    // Each radio's neighbour list is what the map allows: the links mesh
    // prints are exactly the pairs within reach, at the level the formula
    // gives, and the two where radio 3's low power leaves the way back
    // unheard are one-way.
    void meshFindsTheLinksTheMapAllows()
    {
        QVERIFY2(startOn(kLine), qPrintable(sim ? sim->log() : QString()));
        QSet<QString> expected;
        QMap<QString, double> levels;
        for (const MapRadio &from : kLine)
            for (const MapRadio &to : kLine) {
                if (from.id == to.id || LevelDbm(from, to) <= kSensitivity)
                    continue;
                const bool back = LevelDbm(to, from) > kSensitivity;
                const QString key = QStringLiteral("%1>%2").arg(from.id).arg(to.id);
                expected << key + (back ? QStringLiteral(" two-way") : QStringLiteral(" one-way"));
                levels.insert(key, LevelDbm(from, to));
            }
        QVERIFY(expected.contains(QStringLiteral("0>3 one-way")));
        QVERIFY(expected.contains(QStringLiteral("2>3 one-way")));
        QVERIFY(!expected.contains(QStringLiteral("0>2 two-way")) && !expected.contains(QStringLiteral("0>2 one-way")));

        const CliResult r = RunCli(QStringList{"mesh", "--ids", "0-3", "--timeout", "1000", "--json"} + linkArguments());
        QVERIFY2(r.exitCode == 0, qPrintable(Describe(r)));
        const QJsonObject report = QJsonDocument::fromJson(r.out).object();
        QCOMPARE(report.value("answered").toArray(), (QJsonArray{0, 1, 2, 3}));
        QSet<QString> got;
        for (const QJsonValue &v : report.value("links").toArray()) {
            const QJsonObject link = v.toObject();
            const QString key = QStringLiteral("%1>%2").arg(link.value("from").toInt()).arg(link.value("to").toInt());
            got << key + QLatin1Char(' ') + link.value("direction").toString();
            QVERIFY2(std::abs(link.value("level_dbm").toDouble() - levels.value(key)) <= 1.0, qPrintable(key));
        }
        QCOMPARE(got, expected);
    }

    // The route runs over links heard both ways with the fewest hops: radio 2
    // is two hops out through radio 1, and so is radio 3, whose own frames
    // reach only radio 1.
    void traceFollowsTheMapsRoute_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QList<int>>("route");
        QTest::newRow("in reach of the gateway") << 1 << QList<int>{0, 1};
        QTest::newRow("out of reach of the gateway") << 2 << QList<int>{0, 1, 2};
        QTest::newRow("heard by the gateway, not hearing it back") << 3 << QList<int>{0, 1, 3};
    }
    void traceFollowsTheMapsRoute()
    {
        QFETCH(int, id);
        QFETCH(QList<int>, route);
        QVERIFY2(startOn(kLine), qPrintable(sim ? sim->log() : QString()));
        const CliResult r = RunCli(QStringList{"trace", "--id", QString::number(id), "--json"} + linkArguments());
        QVERIFY2(r.exitCode == 0, qPrintable(Describe(r)));
        QList<int> got;
        for (const QJsonValue &hop : QJsonDocument::fromJson(r.out).object().value("hops").toArray())
            got << hop.toInt();
        QCOMPARE(got, route);
    }

    // An installer walks a radio away from the gateway: the samples show the
    // level falling as the formula says; past the edge of reach every
    // sample is lost, none is dropped, and the test fails.
    void linkTestFollowsARadioMovedAway()
    {
        const QList<MapRadio> pair{{0, 0, 0, 20}, {1, 500, 0, 20}};
        QVERIFY2(startOn(pair), qPrintable(sim ? sim->log() : QString()));
        int exitCode = -1;
        const QList<QJsonObject> near = rssiSamples(1, 3, &exitCode);
        QCOMPARE(exitCode, 0);
        QCOMPARE(near.size(), 3);

        QVERIFY(move(1, 1200, 0));
        const QList<QJsonObject> far = rssiSamples(1, 3, &exitCode);
        QCOMPARE(exitCode, 0);
        QCOMPARE(far.size(), 3);
        const MapRadio moved{1, 1200, 0, 20};
        for (int i = 0; i < 3; ++i) {
            QVERIFY(near[i].value("answered").toBool() && far[i].value("answered").toBool());
            for (const char *field : {"signal_there_dbm", "signal_back_dbm"}) {
                QVERIFY2(std::abs(near[i].value(field).toDouble() - LevelDbm(pair[0], pair[1])) <= 1.0, field);
                QVERIFY2(std::abs(far[i].value(field).toDouble() - LevelDbm(pair[0], moved)) <= 1.0, field);
                QVERIFY(far[i].value(field).toDouble() < near[i].value(field).toDouble() - 10);
            }
        }

        QVERIFY(move(1, 5000, 0));
        const QList<QJsonObject> gone = rssiSamples(1, 3, &exitCode);
        QCOMPARE(exitCode, 1);
        QCOMPARE(gone.size(), 3);
        for (const QJsonObject &sample : gone)
            QVERIFY(!sample.value("answered").toBool());
    }
};

QTEST_GUILESS_MAIN(TestCliLinkScenario)
#include "test_cli_link_scenario.moc"
