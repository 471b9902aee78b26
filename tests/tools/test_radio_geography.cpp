// The simulator's radio model: scenario files, levels, shadowing, routes,
// losses, and the link replies the mesh builds from them.

#include "core/cipher_keys.h"
#include "protocol/command_frame.h"
#include "tests/support/test_env.h"
#include "tools/radio_geography.h"
#include "tools/radio_mesh.h"
#include "tools/scenario_file.h"
#include "tools/sim_options.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTest>

#include <cmath>

namespace {

// A line of radios 120 m apart: with exponent 4.5 a neighbour is heard with
// 11.4 dB to spare and the radio beyond it is not (2.1 dB short), so every
// route is a chain of neighbours. Radio 4 stands 60 m behind the gateway.
//   level(d) = 20 − 40 − 45·log10(d);  margin = level + 125
Scenario Line()
{
    Scenario s;
    s.frequencyMhz = 868;
    s.lossAt1mDb = 40;
    s.pathLossExponent = 4.5;
    // With both spreads at zero a level depends on distance and power alone, so tests can compare
    // it with the formula.
    s.shadowingSigmaDb = 0;
    s.fadingSigmaDb = 0;
    s.noiseFloorDbm = -117;
    s.sensitivityDbm = -125;
    // Each entry is address, x and y in metres, and power in dBm. At 120 m the level is 20 − 40 −
    // 93.6 = −113.6 dBm, at 240 m it is −127.1 dBm, below the −125 dBm a radio needs.
    s.radios = {{0, 0, 0, 20}, {1, 120, 0, 20}, {2, 240, 0, 20}, {3, 360, 0, 20}, {4, -60, 0, 20}};
    return s;
}

// The request starts with its command code; without a relay the frame names the target alone.
QByteArray Frame(int target, const QByteArray &request, std::optional<int> relay = std::nullopt)
{
    return BuildCommandFrame(target, reinterpret_cast<const uint8_t *>(request.constData()),
                             size_t(request.size()), relay);
}

// Gives the address list type that route() and exchange() deal in, so the tests can write plain
// ints.
QList<uint16_t> Ids(std::initializer_list<int> ids)
{
    QList<uint16_t> out;
    for (int id : ids)
        out << uint16_t(id);
    return out;
}

// The demo file with one field replaced (or removed, for an undefined value).
QByteArray DemoWith(const QString &path, const QJsonValue &value)
{
    QFile file(QStringLiteral(VX204_SOURCE_DIR "/dev/scenario-demo.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QJsonObject top = QJsonDocument::fromJson(file.readAll()).object();
    // One key names a top-level field, network.KEY a field of the network object, and radios.N.KEY
    // a field of a list entry. N is the place in the list, not the radio's address.
    const QStringList keys = path.split(QLatin1Char('.'));
    if (keys.size() == 1) {
        if (value.isUndefined())
            top.remove(keys[0]);
        else
            top[keys[0]] = value;
    } else if (keys[0] == QLatin1String("network")) {
        // toObject() gives a copy, so the edited object has to be put back into the top one, or
        // the change would be lost.
        QJsonObject network = top[QStringLiteral("network")].toObject();
        if (value.isUndefined())
            network.remove(keys[1]);
        else
            network[keys[1]] = value;
        top[QStringLiteral("network")] = network;
    } else { // radios.N.key
        // Two copies are edited here: the radio goes back into the list first, then the list into
        // the top object.
        QJsonArray radios = top[QStringLiteral("radios")].toArray();
        QJsonObject radio = radios[keys[1].toInt()].toObject();
        if (value.isUndefined())
            radio.remove(keys[2]);
        else
            radio[keys[2]] = value;
        radios[keys[1].toInt()] = radio;
        top[QStringLiteral("radios")] = radios;
    }
    return QJsonDocument(top).toJson();
}

} // namespace

// Tests the scenario reader and the options first, then the geography by itself, and last the
// replies of a mesh that uses one. The class has no fields and each test builds its own objects,
// so the tests can run singly and in any order.
class TestRadioGeography : public QObject {
    Q_OBJECT
private slots:
    void demoFileIsTheBuiltInDemo();
    void scenarioFileRefused_data();
    void scenarioFileRefused();
    void oneMetreLossFollowsTheFrequencyWhenLeftOut();
    void scenarioOption_data();
    void scenarioOption();

    void levelsFallWithDistance();
    void shadowingIsSymmetricAndFixedPerPair();
    void routeTakesFewestHopsThenTheBestWorstLink();
    void oneWayLinksCarryNoRoute();
    void radioBeyondReachAnswersNothing();
    void lossGrowsAsTheMarginShrinks();
    void sameSeedSameNumbers();
    void noiseRaisesTheSensitivityInForce();
    void demoPutsRadioFiveAtTheEdge();

    void situationCommands_data();
    void situationCommands();
    void linkRepliesFollowTheGeography();
};

// Compares the file with the demo compiled into the program field by field, so that changing one
// and forgetting the other fails here.
void TestRadioGeography::demoFileIsTheBuiltInDemo()
{
    QString error;
    const auto file = Scenario::load(QStringLiteral(VX204_SOURCE_DIR "/dev/scenario-demo.json"), &error);
    QVERIFY2(file, qPrintable(error));
    const Scenario demo = Scenario::demo();
    QCOMPARE(file->frequencyMhz, demo.frequencyMhz);
    QCOMPARE(file->lossAt1mDb, demo.lossAt1mDb);
    QCOMPARE(file->pathLossExponent, demo.pathLossExponent);
    QCOMPARE(file->shadowingSigmaDb, demo.shadowingSigmaDb);
    QCOMPARE(file->fadingSigmaDb, demo.fadingSigmaDb);
    QCOMPARE(file->noiseFloorDbm, demo.noiseFloorDbm);
    QCOMPARE(file->sensitivityDbm, demo.sensitivityDbm);
    // A failed QCOMPARE leaves the function, so the loop below never indexes past the end of the
    // shorter list.
    QCOMPARE(file->radios.size(), demo.radios.size());
    for (size_t i = 0; i < demo.radios.size(); ++i) {
        QCOMPARE(file->radios[i].id, demo.radios[i].id);
        QCOMPARE(file->radios[i].x, demo.radios[i].x);
        QCOMPARE(file->radios[i].y, demo.radios[i].y);
        QCOMPARE(file->radios[i].powerDbm, demo.radios[i].powerDbm);
    }
}

// Each row is a text that must be refused and a part of the message it must give. After the first
// two, a row changes one field of the demo file, so that field is the reason for the refusal.
void TestRadioGeography::scenarioFileRefused_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("message");
    QTest::newRow("not JSON") << QByteArray("{\"format\": 1,") << "not JSON";
    QTest::newRow("a list") << QByteArray("[1]") << "the top level must be an object";
    QTest::newRow("format 2") << DemoWith("format", 2) << "format must be a number from 1 to 1";
    QTest::newRow("no format") << DemoWith("format", QJsonValue::Undefined) << "format is missing";
    QTest::newRow("unknown top-level key") << DemoWith("seed", 4) << "the top level: unknown key \"seed\"";
    // An unknown key is an error rather than being ignored; the key the file does know is
    // path_loss_exponent.
    QTest::newRow("unknown network key") << DemoWith("network.exponent", 3)
                                         << "network: unknown key \"exponent\"";
    QTest::newRow("unknown radio key") << DemoWith("radios.2.z", 3) << "radios[2]: unknown key \"z\"";
    QTest::newRow("exponent too high") << DemoWith("network.path_loss_exponent", 9)
                                       << "network.path_loss_exponent must be a number from 1.5 to 6";
    // The number itself is in range, but it stands in the file as text, and text is not converted.
    QTest::newRow("sensitivity as text") << DemoWith("network.sensitivity_dbm", "-120")
                                         << "network.sensitivity_dbm must be a number from -150 to -50";
    QTest::newRow("no noise floor") << DemoWith("network.noise_floor_dbm", QJsonValue::Undefined)
                                    << "network.noise_floor_dbm is missing";
    QTest::newRow("fading far from small") << DemoWith("network.fading_sigma_db", 10)
                                           << "network.fading_sigma_db must be a number from 0 to 6";
    QTest::newRow("fractional id") << DemoWith("radios.1.id", 1.5) << "radios[1].id must be a whole number";
    QTest::newRow("id 2048") << DemoWith("radios.1.id", 2048) << "radios[1].id must be a number from 0 to 2047";
    // The entry at place 3 takes the address of radio 1; the message names the later of the two
    // entries.
    QTest::newRow("id twice") << DemoWith("radios.3.id", 1) << "radios[3].id: radio 1 is listed twice";
    QTest::newRow("no gateway") << DemoWith("radios.0.id", 9) << "the gateway (id 0) is missing";
    QTest::newRow("power too high") << DemoWith("radios.4.power_dbm", 40)
                                    << "radios[4].power_dbm must be a number from -10 to 30";
    QTest::newRow("no y") << DemoWith("radios.5.y", QJsonValue::Undefined) << "radios[5].y is missing";
    QTest::newRow("no radios") << DemoWith("radios", QJsonArray()) << "radios must be a list";
}

void TestRadioGeography::scenarioFileRefused()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, message);
    QString error;
    // DemoWith() gives an empty array when it cannot open the demo file. Checked first, that shows
    // up as what it is and not as a wrong message.
    QVERIFY(!json.isEmpty());
    QVERIFY(!Scenario::fromJson(json, &error));
    // A part of the message is enough, so the rows can leave out what stands around it.
    QVERIFY2(error.contains(message), qPrintable(error));
}

// With the field left out the loader still accepts the file and works the loss out itself:
// 20·log10(915) is 59.23, and less 27.55 that gives 31.68 dB.
void TestRadioGeography::oneMetreLossFollowsTheFrequencyWhenLeftOut()
{
    QString error;
    const auto s = Scenario::fromJson(DemoWith("network.loss_at_1m_db", QJsonValue::Undefined), &error);
    QVERIFY2(s, qPrintable(error));
    // Free space at 915 MHz: 20·log10(915) − 27.55.
    QVERIFY(std::abs(s->lossAt1mDb - 31.68) < 0.01);
}

void TestRadioGeography::scenarioOption_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("outcome"); // "demo", "none", "file" or the error's start
    const QString demoFile = QStringLiteral(VX204_SOURCE_DIR "/dev/scenario-demo.json");
    QTest::newRow("neither: the demo") << QStringList{} << "demo";
    // A bare number of radios switches off the demo scenario that applies when neither option is
    // given.
    QTest::newRow("--radios: none") << QStringList{"--radios", "12"} << "none";
    QTest::newRow("--scenario none") << QStringList{"--scenario", "none"} << "none";
    QTest::newRow("--scenario demo") << QStringList{"--scenario", "demo"} << "demo";
    QTest::newRow("a file") << QStringList{"--scenario", demoFile} << "file";
    QTest::newRow("--radios with a file") << QStringList{"--radios", "3", "--scenario", demoFile}
                                          << "--radios and --scenario exclude each other";
    // The expected text ends after the colon, so the reason that follows may be worded in any way.
    QTest::newRow("no such file") << QStringList{"--scenario", "/nonexistent/s.json"} << "--scenario /nonexistent/s.json: ";
}

void TestRadioGeography::scenarioOption()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, outcome);
    SimOptions options;
    QString error;
    // parse() gets the whole argument list, program name first, and each row adds its own
    // arguments behind the port.
    const bool ok = options.parse(QStringList{"vx204-sim", "--tcp-port", "0"} + arguments, &error);
    if (outcome == QLatin1String("none")) {
        QVERIFY2(ok, qPrintable(error));
        QVERIFY(!options.scenario);
    } else if (outcome == QLatin1String("demo") || outcome == QLatin1String("file")) {
        QVERIFY2(ok, qPrintable(error));
        QVERIFY(options.scenario);
        // Six entries with the gateway counted, which is why the highest address in the next check
        // is 5.
        QCOMPARE(options.scenario->radios.size(), size_t(6));
        QCOMPARE(options.radios, 5); // the mesh is sized to the scenario's highest address
    } else {
        QVERIFY(!ok);
        QVERIFY2(error.startsWith(outcome), qPrintable(error));
    }
}

// Moves one radio further and further out and compares its level with the formula at each stop.
// With 14 dBm this is 14 − 40 − 45 = −71 dBm at 10 m and −116 dBm at 100 m.
void TestRadioGeography::levelsFallWithDistance()
{
    Scenario s = Line();
    // Half a metre apart, where log10 is negative: the bare formula would give a level 13.5 dB
    // above the one at 1 m.
    s.radios = {{0, 0, 0, 14}, {1, 0.5, 0, 14}};
    RadioGeography g(s, 1);
    // Inside the reference metre the loss stays the 1 m loss.
    QCOMPARE(g.level(0, 1), 14.0 - 40.0);
    double before = g.level(0, 1);
    for (double d : {10.0, 100.0, 250.0, 1000.0, 20000.0}) {
        QString error;
        // The gateway stands at the origin, so moving radio 1 to (0, d) makes d the distance.
        QVERIFY(g.apply(MoveRadio{1, 0, d}, &error));
        const double now = g.level(0, 1);
        QVERIFY2(now < before, qPrintable(QStringLiteral("%1 m").arg(d)));
        QVERIFY(std::abs(now - (14.0 - 40.0 - 45.0 * std::log10(d))) < 1e-3);
        before = now;
    }
}

// Walks over all ordered pairs, so each pair is seen from both ends, and then checks what may
// change its shadowing and what may not.
void TestRadioGeography::shadowingIsSymmetricAndFixedPerPair()
{
    Scenario s = Line();
    s.shadowingSigmaDb = 6;
    // One radio gets another power so that the two directions of its links differ: by 20 − 11 = 9
    // dB between radios 0 and 2.
    s.radios[2].powerDbm = 11;
    RadioGeography g(s, 7);
    QSet<double> values;
    for (const auto &a : s.radios)
        for (const auto &b : s.radios) {
            if (a.id == b.id)
                continue;
            QCOMPARE(g.shadowing(a.id, b.id), g.shadowing(b.id, a.id));
            // Both ways differ by the powers alone.
            QVERIFY(std::abs((g.level(a.id, b.id) - g.level(b.id, a.id)) - (a.powerDbm - b.powerDbm)) < 1e-3);
            // Both directions insert the same value, so the set keeps one per pair: five radios
            // make 5 · 4 / 2 = 10.
            values.insert(g.shadowing(a.id, b.id));
        }
    QVERIFY2(values.size() == 10, "every pair draws its own shadowing");
    // Fixed per pair: moving radio 3 leaves it, another seed changes it.
    const double pair13 = g.shadowing(1, 3), pair12 = g.shadowing(1, 2);
    QString error;
    QVERIFY(g.apply(MoveRadio{3, 900, 900}, &error));
    QCOMPARE(g.shadowing(1, 3), pair13);
    QCOMPARE(g.shadowing(1, 2), pair12);
    // This new object is asked for pair 1 and 2 first, while g had been asked for other pairs
    // before it. The equal value shows that the order of asking does not matter.
    QCOMPARE(RadioGeography(s, 7).shadowing(1, 2), pair12);
    QVERIFY(RadioGeography(s, 8).shadowing(1, 2) != pair12);
}

void TestRadioGeography::routeTakesFewestHopsThenTheBestWorstLink()
{
    RadioGeography line(Line(), 1);
    // A route starts with the gateway and ends with the target, so the gateway's own route has a
    // single entry.
    QCOMPARE(line.route(0), Ids({0}));
    QCOMPARE(line.route(1), Ids({0, 1}));
    QCOMPARE(line.route(3), Ids({0, 1, 2, 3}));
    QCOMPARE(line.route(4), Ids({0, 4}));

    // Radio 5 is two hops away through 1 or through 6; 6 stands nearer to
    // both ends, so its worst link is better, although 1 has the lower address.
    Scenario s = Line();
    // Both links through radio 1 are 134 m long and have 9.3 dB to spare; both through radio 6 are
    // 120 m long and have 11.4 dB. The direct way of 240 m is out of reach.
    s.radios = {{0, 0, 0, 20}, {1, 120, 60, 20}, {6, 120, -5, 20}, {5, 240, 0, 20}};
    RadioGeography g(s, 1);
    QVERIFY(g.margin(0, 5) < 0);
    QCOMPARE(g.route(5), Ids({0, 6, 5}));
    // Even a strong two-hop route loses to a weak direct link: fewest hops first.
    QString error;
    // At 210 m the direct link has only 0.5 dB to spare, while the link from radio 6 has 17 dB.
    QVERIFY(g.apply(MoveRadio{5, 210, 0}, &error));
    QVERIFY(g.margin(0, 5) > 0 && g.margin(0, 5) < g.margin(6, 5));
    QCOMPARE(g.route(5), Ids({0, 5}));
}

void TestRadioGeography::oneWayLinksCarryNoRoute()
{
    // Radio 1 at -10 dBm hears the gateway, but the gateway does not hear it.
    Scenario s = Line();
    s.radios = {{0, 0, 0, 20}, {1, 120, 0, -10}};
    RadioGeography g(s, 1);
    // hears() takes the listener first, whereas level() takes the sender first. Radio 1 gets the
    // gateway at −113.6 dBm; the other way −10 − 40 − 93.6 = −143.6 dBm arrives, far below −125
    // dBm.
    QVERIFY(g.hears(1, 0));
    QVERIFY(!g.hears(0, 1));
    // A link counts for a route only when both ends hear each other.
    QVERIFY(!g.route(1));
    QString error;
    QVERIFY(g.apply(SetPower{1, 20}, &error));
    QCOMPARE(g.route(1), Ids({0, 1}));
}

void TestRadioGeography::radioBeyondReachAnswersNothing()
{
    const CipherKeys keys = CipherKeys::load(DevelopmentKeyFile());
    RadioMesh mesh(1, keys, FlashImage::Encoding::Auto, 1);
    // From here on the mesh holds the radios of Line(), 0 to 4, which is why radio 5 is unknown to
    // it below.
    mesh.useGeography(std::make_unique<RadioGeography>(Line(), 1));
    QString error;
    // The nearest radio, number 2, is now 4760 m away, so no chain of neighbours leads to radio 3.
    QVERIFY(mesh.geography()->apply(MoveRadio{3, 5000, 0}, &error));
    QVERIFY(!mesh.geography()->route(3));
    // The last request writes a configuration with the unique ID 09 08 07 06, which is looked for
    // again further down.
    for (const char *request : {"e2000000", "d4000000", "d5000000", "a1010000", "ca050009080706020001000501"}) {
        // A new log for each request, so that the message found belongs to this request and not to
        // an earlier one.
        QStringList log;
        QVERIFY2(mesh.handleFrame(Frame(3, QByteArray::fromHex(request)), log).isEmpty(), request);
        QVERIFY2(log.contains(QStringLiteral("radio 3 is beyond reach")), qPrintable(log.join('\n')));
    }
    // Nor through a relay that is beyond reach; radio 2 through radio 1 is fine.
    QStringList log;
    // Radio 2 is within reach by itself; the relay named in the frame is what stops the request.
    QVERIFY(mesh.handleFrame(Frame(2, QByteArray::fromHex("e2000000"), 3), log).isEmpty());
    QVERIFY(log.contains(QStringLiteral("radio 3 is beyond reach")));
    QCOMPARE(mesh.handleFrame(Frame(2, QByteArray::fromHex("e2000000"), 1), log).size(), 1);
    // The configuration write never arrived: radio 3 kept its unique ID.
    QVERIFY(mesh.geography()->apply(MoveRadio{3, 360, 0}, &error));
    const QList<QByteArray> config = mesh.handleFrame(Frame(3, QByteArray::fromHex("d4000000")), log);
    QCOMPARE(config.size(), 1);
    // The unique ID stands at bytes 5 to 8 of the whole reply frame, counted from its first
    // address byte.
    QVERIFY(config[0].mid(5, 4) != QByteArray::fromHex("09080706"));
    // Radios the scenario does not place are not in the mesh.
    QVERIFY(mesh.handleFrame(Frame(1, QByteArray::fromHex("e2000000")), log).size() == 1);
    QVERIFY(mesh.handleFrame(Frame(5, QByteArray::fromHex("e2000000")), log).isEmpty());
    QVERIFY(log.contains(QStringLiteral("radio 5 is not in the mesh")));
}

// Checks the failure curve by itself first, then counts the outcome of many exchanges and compares
// it with what that curve predicts.
void TestRadioGeography::lossGrowsAsTheMarginShrinks()
{
    // Starts above any probability, so that the first comparison holds.
    double before = 2;
    // Quarters are exact in binary, so the steps add up without rounding and the loop does reach
    // 15.
    for (double m = -5; m <= 15; m += 0.25) {
        const double q = RadioGeography::attemptFailure(m);
        QVERIFY2(q <= before, qPrintable(QString::number(m)));
        QVERIFY(q >= 0 && q <= 1);
        before = q;
    }
    // Failure is certain up to and including a margin of 0 dB, and gone from 10 dB on.
    QCOMPARE(RadioGeography::attemptFailure(-0.5), 1.0);
    QCOMPARE(RadioGeography::attemptFailure(0), 1.0);
    QCOMPARE(RadioGeography::attemptFailure(5), 0.25);
    QCOMPARE(RadioGeography::attemptFailure(10), 0.0);

    // Measured over one hop at falling margins: more retries, more losses,
    // a longer round trip.
    Scenario s = Line();
    s.radios = {{0, 0, 0, 20}, {1, 100, 0, 20}};
    RadioGeography g(s, 1);
    // The fixed seed gives the same draws in every run, so the measured figures do not vary from
    // run to run.
    QRandomGenerator random(3);
    // At 12 dB there are no retries at all, and the strict comparison below needs a start value
    // under 0.
    double lastLoss = -1, lastRetries = -1, lastTrip = -1;
    // Solves the level formula for the distance. 105 is 20 − 40 + 125, so a margin of 6 dB gives
    // 10^(99/45) = 10^2.2, about 158 m.
    for (double margin : {12.0, 6.0, 3.0, 1.5}) {
        // level(d) + 125 = margin
        const double d = std::pow(10.0, (105.0 - margin) / 45.0);
        QString error;
        QVERIFY(g.apply(MoveRadio{1, d, 0}, &error));
        QVERIFY(std::abs(g.margin(0, 1) - margin) < 1e-3);
        int lost = 0, retries = 0, trip = 0;
        constexpr int Runs = 4000;
        for (int i = 0; i < Runs; ++i) {
            const LinkExchange x = g.exchange(Ids({0, 1}), random);
            lost += x.replyArrived ? 0 : 1;
            retries += x.retriesThere + x.retriesBack;
            trip += x.roundTripMs;
            // The shortest trip over one hop is 40 ms plus 90 ms each way, 220 ms in all; retries
            // can only add to it.
            if (x.replyArrived)
                QVERIFY(x.roundTripMs >= 40 + 2 * 90);
        }
        const double loss = double(lost) / Runs;
        // Retries and trip time must rise at each step, but the loss may stay level. At 6 dB an
        // attempt fails at most one time in four, so four failures in a row come up in at most 0.4
        // percent of the cases.
        QVERIFY2(loss >= lastLoss && retries > lastRetries && trip > lastTrip,
                 qPrintable(QStringLiteral("margin %1: loss %2 retries %3").arg(margin).arg(loss).arg(retries)));
        // Four attempts a hop, each way: 1 − (1 − q⁴)².
        const double q4 = std::pow(RadioGeography::attemptFailure(margin), 4);
        // Over 4000 runs the standard deviation of a measured share is at most √(0.25 / 4000),
        // about 0.008, so 0.03 leaves room for chance.
        QVERIFY2(std::abs(loss - (1 - (1 - q4) * (1 - q4))) < 0.03, qPrintable(QString::number(loss)));
        lastLoss = loss, lastRetries = retries, lastTrip = trip;
    }
    QCOMPARE(RadioGeography::attemptFailure(12), 0.0);
}

void TestRadioGeography::sameSeedSameNumbers()
{
    const CipherKeys keys = CipherKeys::load(DevelopmentKeyFile());
    // Runs the same 400 requests on a new mesh and geography: 20 rounds of four requests to five
    // radios. A request without a reply adds an empty array, because value(0) of an empty list is
    // one, so the lists can be compared place by place.
    const auto replies = [&](quint32 seed) {
        RadioMesh mesh(1, keys, FlashImage::Encoding::Auto, seed);
        mesh.useGeography(std::make_unique<RadioGeography>(Scenario::demo(), seed));
        QList<QByteArray> all;
        QStringList log;
        for (int round = 0; round < 20; ++round)
            for (int id = 1; id <= 5; ++id)
                for (const char *request : {"d5000000", "d701020000000000000000000000", "d8000000", "a1010000"})
                    all << mesh.handleFrame(Frame(id, QByteArray::fromHex(request)), log).value(0);
        return all;
    };
    const QList<QByteArray> first = replies(11);
    QCOMPARE(replies(11), first);
    // Mesh and geography both take the seed, so another one must change the replies somewhere.
    QVERIFY(replies(12) != first);
    // Radio 5 at the edge lost some of these, radio 1 none.
    QVERIFY(first.count(QByteArray()) > 0);
}

void TestRadioGeography::noiseRaisesTheSensitivityInForce()
{
    RadioGeography g(Line(), 1);
    // The noise counts from 20 dB below its floor. Here that is −137 dBm, lower than the radio's
    // own −125 dBm, so the radio's figure is the one in force.
    QCOMPARE(g.sensitivityInForce(), -125.0);
    QRandomGenerator random(5);
    for (int i = 0; i < 50; ++i) {
        const NoiseReading n = g.noise(random);
        QVERIFY(n.minDbm <= n.medianDbm && n.medianDbm <= n.maxDbm);
        // A reading may stray up to 4.5 dB from the floor, to either side.
        QVERIFY(n.minDbm >= -117 - 4.5 && n.maxDbm <= -117 + 4.5);
    }
    // Noise at -100 dBm: frames must arrive above -120 dBm; the chain's
    // 11.4 dB links keep 6.4 dB, radio 4's link to radio 1 (3.5 dB) goes.
    QString error;
    QVERIFY(g.hears(1, 4));
    QVERIFY(g.apply(SetNoise{-100}, &error));
    QCOMPARE(g.sensitivityInForce(), -120.0);
    QVERIFY(!g.hears(1, 4));
    QCOMPARE(g.route(3), Ids({0, 1, 2, 3}));
    // The limit is now −110 dBm, and neighbours that arrive at −113.6 dBm no longer meet it.
    QVERIFY(g.apply(SetNoise{-90}, &error));
    QVERIFY(!g.route(1));
    QVERIFY(std::abs(g.noise(random).medianDbm + 90) < 4.5);
}

void TestRadioGeography::demoPutsRadioFiveAtTheEdge()
{
    // What --help and the README promise of the built-in demo.
    RadioGeography g(Scenario::demo(), 1);
    QCOMPARE(g.route(1), Ids({0, 1}));
    QCOMPARE(g.route(2), Ids({0, 2}));
    QCOMPARE(g.route(3), Ids({0, 1, 3}));
    QCOMPARE(g.route(4), Ids({0, 4}));
    QCOMPARE(g.route(5), Ids({0, 1, 3, 5}));
    // Radio 3 hears the gateway directly but is not heard there, which is why its route goes
    // through radio 1.
    QVERIFY(g.hears(3, 0) && !g.hears(0, 3));
    QVERIFY(g.hears(4, 2) && !g.hears(2, 4));
    // Radios 1 to 4 are reached without losses worth the name, radio 5 is not.
    for (int id = 1; id <= 5; ++id) {
        // The optional can be read without a check because the comparisons above have already
        // found a route for each of these radios.
        const QList<uint16_t> way = *g.route(id);
        double worst = 1e9;
        // Takes the worst link in either direction, since the request crosses each hop one way and
        // the reply the other.
        for (qsizetype i = 0; i + 1 < way.size(); ++i)
            worst = std::min({worst, g.margin(way[i], way[i + 1]), g.margin(way[i + 1], way[i])});
        // At 10 dB an attempt does not fail any more, and below 5 dB at least one in four does.
        // The two bounds keep the steady radios apart from the one at the edge.
        if (id < 5)
            QVERIFY2(worst > 9, qPrintable(QStringLiteral("radio %1: %2 dB").arg(id).arg(worst)));
        else
            QVERIFY2(worst > 1 && worst < 4, qPrintable(QString::number(worst)));
    }
}

void TestRadioGeography::situationCommands_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("error"); // empty: accepted
    QTest::newRow("move") << QByteArray("move 3 1200 -40.5") << "";
    // Any run of spaces and tabs separates the words, and blanks at either end do not count.
    QTest::newRow("move, spaces") << QByteArray("  move   3 1200\t-40 ") << "";
    QTest::newRow("power") << QByteArray("power 2 7") << "";
    QTest::newRow("noise") << QByteArray("noise -95") << "";
    QTest::newRow("move, too few") << QByteArray("move 3 1200") << "usage: move ID X Y";
    QTest::newRow("move, too many") << QByteArray("move 3 1 2 3") << "usage: move ID X Y";
    QTest::newRow("move, a word") << QByteArray("move 3 far 2") << "X must be a number";
    QTest::newRow("move, off the map") << QByteArray("move 3 2e6 0") << "X must be a number from -1000000 to 1000000";
    // Qt's conversion to double takes the word nan as a number, so a parser relying on that alone
    // would let it through.
    QTest::newRow("move, not finite") << QByteArray("move 3 0 nan") << "Y must be a number";
    QTest::newRow("id negative") << QByteArray("power -1 7") << "the radio must be an address from 0 to 2047";
    QTest::newRow("id too high") << QByteArray("move 2048 0 0") << "the radio must be an address";
    QTest::newRow("power too high") << QByteArray("power 2 31") << "the power must be a number from -10 to 30";
    QTest::newRow("noise, no level") << QByteArray("noise") << "usage: noise DBM";
    QTest::newRow("noise too low") << QByteArray("noise -200") << "the noise floor must be a number from -150 to -50";
    // The line itself is well formed. Only the geography knows that Line() has no radio 9, so the
    // refusal comes from apply().
    QTest::newRow("not in the scenario") << QByteArray("move 9 0 0") << "radio 9 is not in the scenario";
}

void TestRadioGeography::situationCommands()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, error);
    // This holds for the faulty rows too: the first word alone decides, so that a wrong command
    // gets its own error text.
    QVERIFY(IsSituationCommand(line));
    RadioGeography g(Line(), 1);
    QString why;
    const auto change = ParseSituationChange(line, &why);
    // Either step may refuse, and both write their reason to the same string. The && keeps an
    // empty change from being dereferenced.
    const bool applied = change && g.apply(*change, &why);
    if (error.isEmpty()) {
        QVERIFY2(applied, qPrintable(why));
    } else {
        QVERIFY(!applied);
        QVERIFY2(why.contains(error), qPrintable(why));
    }
    QVERIFY(!IsSituationCommand("unplug"));
    // The whole word has to match; beginning with "move" is not enough.
    QVERIFY(!IsSituationCommand("mover 1 2 3"));
}

void TestRadioGeography::linkRepliesFollowTheGeography()
{
    const CipherKeys keys = CipherKeys::load(DevelopmentKeyFile());
    RadioMesh mesh(1, keys, FlashImage::Encoding::Auto, 1);
    mesh.useGeography(std::make_unique<RadioGeography>(Line(), 1));
    QStringList log;
    // Sends one request and cuts the reply down to its payload: two address bytes and the command
    // go in front, two CRC bytes behind, five in all. No reply gives an empty array.
    const auto ask = [&](int id, const char *request, std::optional<int> relay = std::nullopt) {
        const QList<QByteArray> r = mesh.handleFrame(Frame(id, QByteArray::fromHex(request), relay), log);
        return r.isEmpty() ? QByteArray() : r[0].mid(3, r[0].size() - 5); // payload
    };
    // A level travels as one byte without its minus sign, rounded: −113.6 dBm becomes 114.
    const auto byte = [](double dbm) { return char(std::lround(-dbm)); };
    const double neighbour = 20 - 40 - 45 * std::log10(120.0); // -113.6 dBm

    // RSSI of radio 3, three hops out: the last hop there, the first hop back.
    QCOMPARE(ask(3, "d5000000").mid(0, 4), QByteArray::fromHex("0000") + byte(neighbour) + byte(neighbour));
    // At 60 m the level is 20 − 40 − 80 = −100 dBm, so both bytes are 100.
    QCOMPARE(ask(4, "d5000000").mid(2, 2), QByteArray(2, byte(20 - 40 - 45 * std::log10(60.0))));
    // RETRY+RSSI: no retries over 11 dB links, hops 3, route bytes 2 and 1,
    // round trip 40 + 6 × 90 ms and up to 9 more.
    const QByteArray retry = ask(3, "d701020000000000000000000000");
    QCOMPARE(retry.size(), 14);
    // The radios in between are given from the target's side, 02 before 01, the reverse of the
    // order in route().
    QCOMPARE(retry.mid(2, 8), QByteArray() + byte(neighbour) + byte(neighbour) + QByteArray::fromHex("000002010303"));
    // The time is sent high byte first, unlike the addresses in a frame.
    const int trip = uint8_t(retry[10]) << 8 | uint8_t(retry[11]);
    QVERIFY2(trip >= 580 && trip < 590, qPrintable(QString::number(trip)));
    // Remote RSSI and the route.
    QCOMPARE(ask(2, "e1000000"), QByteArray() + byte(neighbour) + byte(neighbour));
    // Addresses of two bytes each, low byte first, with the gateway and the target included.
    QCOMPARE(ask(3, "d2000000"), QByteArray::fromHex("0000010002000300"));
    QCOMPARE(ask(0, "d2000000"), QByteArray::fromHex("0000"));
    // Neighbours of radio 1: 0 and 2 at 120 m, 4 at 180 m; 3 (240 m) is not heard.
    QCOMPARE(ask(1, "a1010000"), QByteArray::fromHex("01") + QByteArray::fromHex("0000") + byte(neighbour)
                                     + QByteArray::fromHex("0200") + byte(neighbour) + QByteArray::fromHex("0400")
                                     + byte(20 - 40 - 45 * std::log10(180.0))
                                     + QByteArray::fromHex("ffff00").repeated(7));
    // Noise: min, median, max as levels below 0 dBm, around the floor.
    const QByteArray noise = ask(2, "d8000000");
    QCOMPARE(noise.size(), 3);
    // Without the minus sign the lowest level is the largest byte, so the bytes fall from minimum
    // to maximum.
    QVERIFY(uint8_t(noise[0]) >= uint8_t(noise[1]) && uint8_t(noise[1]) >= uint8_t(noise[2]));
    QVERIFY(uint8_t(noise[1]) >= 113 && uint8_t(noise[1]) <= 121);
    // The gateway answers about itself: no hop, so no levels.
    QCOMPARE(ask(0, "d5000000").mid(0, 4), QByteArray(4, '\0'));
    // Through a relay: the route to the relay, then straight on.
    QString error;
    // Radio 4 now stands 67 m from the gateway and 67 m from radio 1, well within reach of both.
    QVERIFY(mesh.geography()->apply(MoveRadio{4, 60, 30}, &error));
    QCOMPARE(ask(1, "d2000000", 4), QByteArray::fromHex("000004000100"));
    // With no relay in the frame the direct link is taken again, as it has fewer hops.
    QCOMPARE(ask(1, "d2000000"), QByteArray::fromHex("00000100"));
}

QTEST_GUILESS_MAIN(TestRadioGeography)
#include "test_radio_geography.moc"
