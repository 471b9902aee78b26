#include "widgets/mesh_map.h"

#include <QGraphicsItem>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

// The mesh map on made-up surveys: how each kind of link is drawn, radios
// that did not answer, the colour bands, places kept and links fading over
// later (and still running) surveys, routes, selection, and the DOT and
// picture the window saves.
class TestMeshMap : public QObject {
    Q_OBJECT
private slots:
    void linksAreDrawnByWhatEachWayHeard_data();
    void linksAreDrawnByWhatEachWayHeard();
    void radiosThatDidNotAnswerAreGrey();
    void coloursFollowTheThresholds_data();
    void coloursFollowTheThresholds();
    void laterSurveysKeepPlacesAndFadeWhatWasNotHeard();
    void aRunningSurveyCountsAMissOnlyOnceDecided();
    void routeMarksItsHopsAndTheLinksBetweenThem_data();
    void routeMarksItsHopsAndTheLinksBetweenThem();
    void clickSelectsARadio();
    void dotTextRedrawsWithNeato();
    void imageShowsTheMap();
};

namespace {

using Direction = HeardLink::Direction;
const QDateTime kFirst(QDate(2026, 12, 16), QTime(3, 5, 12));

// A radio's answer: (neighbour, level) pairs.
NeighbourListReply Hears(const QList<QPair<int, int>> &neighbours)
{
    NeighbourListReply reply;
    reply.version = 1;
    for (const auto &[address, level] : neighbours)
        reply.neighbourSlots.append({uint16_t(address), level});
    return reply;
}

// `asked` in order; those without an answer were silent. Radio i answered
// i seconds after `at`.
MeshSurveyResult Survey(const QList<int> &asked, const QMap<int, NeighbourListReply> &answers,
                        const QDateTime &at = kFirst)
{
    MeshSurveyResult r;
    r.asked = asked;
    for (int id : asked) {
        if (answers.contains(id)) {
            r.answers.insert(id, answers[id]);
            r.answeredAt.insert(id, at.addSecs(id));
        } else {
            r.silent.append(id);
        }
    }
    return r;
}

// A gateway 0 hearing 1 well and 2 so-so; 1 and 2 hear each other; 3 hears
// 0 but 0 does not hear 3; 4 is weak and heard by 1 only; 5 never answers
// but 2 hears it.
QMap<int, NeighbourListReply> SixRadios()
{
    return {
        {0, Hears({{1, -70}, {2, -97}})},
        {1, Hears({{0, -95}, {2, -90}, {4, -112}})},
        {2, Hears({{0, -99}, {1, -88}, {5, -104}})},
        {3, Hears({{0, -108}})},
        {4, Hears({{1, -111}})},
    };
}
const QList<int> kSix{0, 1, 2, 3, 4, 5};

std::optional<MeshMap::DrawnLink> LinkBetween(const MeshMap &map, int a, int b)
{
    for (const MeshMap::DrawnLink &l : map.drawnLinks())
        if ((l.from == a && l.to == b) || (l.from == b && l.to == a))
            return l;
    return std::nullopt;
}

QMap<int, MeshMap::DrawnRadio> Radios(const MeshMap &map)
{
    QMap<int, MeshMap::DrawnRadio> radios;
    for (const MeshMap::DrawnRadio &r : map.drawnRadios())
        radios.insert(r.id, r);
    return radios;
}

} // namespace

void TestMeshMap::linksAreDrawnByWhatEachWayHeard_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<Direction>("direction");
    QTest::addColumn<std::optional<int>>("levelAtTo");
    QTest::addColumn<std::optional<int>>("levelAtFrom");
    QTest::addColumn<Qt::PenStyle>("style");
    QTest::addColumn<bool>("arrow");
    QTest::addColumn<int>("colourOf"); // the level whose colour the edge takes

    // Two-way: one edge from the lower address, coloured by the weaker way.
    QTest::newRow("0 and 1 both ways") << 0 << 1 << Direction::TwoWay << std::optional(-95) << std::optional(-70)
                                       << Qt::SolidLine << false << -95;
    QTest::newRow("1 and 4 both ways") << 1 << 4 << Direction::TwoWay << std::optional(-111) << std::optional(-112)
                                       << Qt::SolidLine << false << -112;
    // 3 hears 0, 0 answered without 3: dashed, arrow into 3.
    QTest::newRow("0 heard by 3 only") << 0 << 3 << Direction::OneWay << std::optional(-108) << std::optional<int>()
                                       << Qt::DashLine << true << -108;
    // 2 hears 5, which never answered: the way back is not known.
    QTest::newRow("5 heard by 2, silent") << 5 << 2 << Direction::Unknown << std::optional(-104)
                                          << std::optional<int>() << Qt::DotLine << false << -104;
}

void TestMeshMap::linksAreDrawnByWhatEachWayHeard()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(Direction, direction);
    QFETCH(std::optional<int>, levelAtTo);
    QFETCH(std::optional<int>, levelAtFrom);
    QFETCH(Qt::PenStyle, style);
    QFETCH(bool, arrow);
    QFETCH(int, colourOf);

    MeshMap map;
    map.showSurvey(Survey(kSix, SixRadios()));
    QCOMPARE(map.drawnLinks().size(), 6); // 0-1 0-2 1-2 1-4 0-3 2-5, each once
    const std::optional<MeshMap::DrawnLink> l = LinkBetween(map, from, to);
    QVERIFY(l);
    QCOMPARE(l->from, from);
    QCOMPARE(l->to, to);
    QCOMPARE(l->direction, direction);
    QCOMPARE(l->levelAtTo, levelAtTo);
    QCOMPARE(l->levelAtFrom, levelAtFrom);
    QCOMPARE(l->style, style);
    QCOMPARE(l->arrow, arrow);
    QCOMPARE(l->colour, MeshMap::levelColour(colourOf));
    QCOMPARE(l->opacity, 1.0);
    QCOMPARE(l->measuredAt, kFirst.addSecs(std::max(from, to) == 5 ? 2 : std::max(from, to)));
    // The tooltip tells each level heard and when the hearer answered.
    QVERIFY2(l->toolTip.contains(QStringLiteral("%1 dBm").arg(*levelAtTo)), qPrintable(l->toolTip));
    QVERIFY2(l->toolTip.contains(kFirst.addSecs(to).toString(QStringLiteral("HH:mm:ss"))), qPrintable(l->toolTip));
    if (levelAtFrom) {
        QVERIFY2(l->toolTip.contains(QStringLiteral("%1 dBm").arg(*levelAtFrom)), qPrintable(l->toolTip));
        QVERIFY2(l->toolTip.contains(kFirst.addSecs(from).toString(QStringLiteral("HH:mm:ss"))), qPrintable(l->toolTip));
    }
}

void TestMeshMap::radiosThatDidNotAnswerAreGrey()
{
    MeshMap map;
    // 6 is only heard (by 4), never asked: not an answering radio either.
    QMap<int, NeighbourListReply> answers = SixRadios();
    answers[4] = Hears({{1, -111}, {6, -100}});
    map.showSurvey(Survey(kSix, answers));
    const QMap<int, MeshMap::DrawnRadio> radios = Radios(map);
    QCOMPARE(radios.keys(), QList<int>({0, 1, 2, 3, 4, 5, 6}));
    for (const MeshMap::DrawnRadio &r : radios)
        QCOMPARE(r.answered, r.id <= 4);

    // A radio that answered before and is silent now is shown as silent now.
    answers.remove(1);
    map.showSurvey(Survey(kSix, answers, kFirst.addSecs(60)));
    QVERIFY(!Radios(map)[1].answered);
    QVERIFY(Radios(map)[0].answered);
}

void TestMeshMap::coloursFollowTheThresholds_data()
{
    QTest::addColumn<std::optional<int>>("level");
    QTest::addColumn<std::optional<int>>("other");
    QTest::addColumn<bool>("sameColour");
    QTest::newRow("-85 is the top band") << std::optional(-85) << std::optional(-40) << true;
    QTest::newRow("-86 is not") << std::optional(-86) << std::optional(-85) << false;
    QTest::newRow("-100 is the second band") << std::optional(-100) << std::optional(-86) << true;
    QTest::newRow("-101 is not") << std::optional(-101) << std::optional(-100) << false;
    QTest::newRow("-110 is the third band") << std::optional(-110) << std::optional(-101) << true;
    QTest::newRow("-111 is not") << std::optional(-111) << std::optional(-110) << false;
    QTest::newRow("below the last, one band") << std::optional(-140) << std::optional(-111) << true;
    QTest::newRow("no level is no band") << std::optional<int>() << std::optional(-140) << false;
    QTest::newRow("nor the top one") << std::optional<int>() << std::optional(-40) << false;
}

void TestMeshMap::coloursFollowTheThresholds()
{
    QFETCH(std::optional<int>, level);
    QFETCH(std::optional<int>, other);
    QFETCH(bool, sameColour);
    QCOMPARE(MeshMap::levelColour(level) == MeshMap::levelColour(other), sameColour);
    QCOMPARE(MeshMap::levelThresholds(), QList<int>({-85, -100, -110}));
}

void TestMeshMap::laterSurveysKeepPlacesAndFadeWhatWasNotHeard()
{
    MeshMap map;
    map.showSurvey(Survey(kSix, SixRadios()));
    const QMap<int, MeshMap::DrawnRadio> before = Radios(map);

    // 0 and 2 no longer hear each other; a new radio 7 answers, heard by 4.
    QMap<int, NeighbourListReply> second = SixRadios();
    second[0] = Hears({{1, -70}});
    second[2] = Hears({{1, -88}, {5, -104}});
    second[4] = Hears({{1, -111}, {7, -93}});
    second[7] = Hears({{4, -95}});
    map.showSurvey(Survey({0, 1, 2, 3, 4, 5, 7}, second, kFirst.addSecs(300)));
    const QMap<int, MeshMap::DrawnRadio> after = Radios(map);
    for (const MeshMap::DrawnRadio &r : before) {
        const QPointF moved = after[r.id].position - r.position;
        QVERIFY2(std::hypot(moved.x(), moved.y()) < 1.0, qPrintable(QStringLiteral("radio %1 moved").arg(r.id)));
    }
    QVERIFY(after.contains(7));
    for (const MeshMap::DrawnRadio &r : before) {
        const QPointF gap = after[7].position - r.position;
        QVERIFY2(std::hypot(gap.x(), gap.y()) > 36, qPrintable(QStringLiteral("7 lies on %1").arg(r.id)));
    }
    std::optional<MeshMap::DrawnLink> faded = LinkBetween(map, 0, 2);
    QVERIFY(faded);
    QCOMPARE(faded->surveysMissed, 1);
    QCOMPARE(faded->opacity, MeshMap::fadedOpacity(1));
    QVERIFY(faded->opacity < 1.0);
    QCOMPARE(faded->levelAtTo, std::optional(-99)); // as last heard
    QCOMPARE(LinkBetween(map, 0, 1)->opacity, 1.0);

    map.showSurvey(Survey({0, 1, 2, 3, 4, 5, 7}, second, kFirst.addSecs(600)));
    QCOMPARE(LinkBetween(map, 0, 2)->surveysMissed, 2);
    QVERIFY(LinkBetween(map, 0, 2)->opacity < MeshMap::fadedOpacity(1));

    // Heard again: full strength, and the new levels.
    QMap<int, NeighbourListReply> third = second;
    third[0] = Hears({{1, -70}, {2, -80}});
    third[2] = Hears({{0, -82}, {1, -88}});
    map.showSurvey(Survey({0, 1, 2, 3, 4, 5, 7}, third, kFirst.addSecs(900)));
    const std::optional<MeshMap::DrawnLink> again = LinkBetween(map, 0, 2);
    QCOMPARE(again->surveysMissed, 0);
    QCOMPARE(again->opacity, 1.0);
    QCOMPARE(again->levelAtTo, std::optional(-82));

    map.clearMap();
    QVERIFY(map.drawnLinks().isEmpty());
    QVERIFY(map.drawnRadios().isEmpty());
}

// The window shows the result after every radio: a link is missed only
// once every radio that reported it has been asked again, and only once
// however often the same survey is shown.
void TestMeshMap::aRunningSurveyCountsAMissOnlyOnceDecided()
{
    MeshMap map;
    map.showSurvey(Survey(kSix, SixRadios()));
    QMap<int, NeighbourListReply> second = SixRadios();
    second[0] = Hears({{1, -70}});
    second[2] = Hears({{1, -88}, {5, -104}});
    const QDateTime later = kFirst.addSecs(300);

    map.showSurvey(Survey({0}, second, later)); // 0 answered without 2; 2 not asked yet
    QCOMPARE(LinkBetween(map, 0, 2)->surveysMissed, 0);
    QCOMPARE(LinkBetween(map, 0, 2)->direction, Direction::OneWay); // 2 still heard 0 when last asked
    map.showSurvey(Survey({0, 1}, second, later));
    QCOMPARE(LinkBetween(map, 0, 2)->surveysMissed, 0);
    map.showSurvey(Survey({0, 1, 2}, second, later));
    QCOMPARE(LinkBetween(map, 0, 2)->surveysMissed, 1);
    map.showSurvey(Survey({0, 1, 2, 3}, second, later));
    map.showSurvey(Survey(kSix, second, later));
    map.showSurvey(Survey(kSix, second, later));
    QCOMPARE(LinkBetween(map, 0, 2)->surveysMissed, 1);
    // A survey that does not ask 0 and 2 leaves their link as it was.
    map.showSurvey(Survey({3, 4}, second, kFirst.addSecs(600)));
    QCOMPARE(LinkBetween(map, 0, 2)->surveysMissed, 1);
    QCOMPARE(LinkBetween(map, 1, 2)->surveysMissed, 0);
}

void TestMeshMap::routeMarksItsHopsAndTheLinksBetweenThem_data()
{
    QTest::addColumn<QList<int>>("hops");
    QTest::newRow("gateway to the radio") << QList<int>{0, 1, 4};
    QTest::newRow("the radio left out") << QList<int>{0, 1};
}

void TestMeshMap::routeMarksItsHopsAndTheLinksBetweenThem()
{
    QFETCH(QList<int>, hops);
    MeshMap map;
    map.showSurvey(Survey(kSix, SixRadios()));
    map.showRoute(4, hops);
    for (const MeshMap::DrawnRadio &r : map.drawnRadios())
        QVERIFY2(r.onRoute == QList<int>({0, 1, 4}).contains(r.id), qPrintable(QString::number(r.id)));
    for (const MeshMap::DrawnLink &l : map.drawnLinks()) {
        const bool expected = (l.from == 0 && l.to == 1) || (l.from == 1 && l.to == 4);
        QVERIFY2(l.onRoute == expected, qPrintable(QStringLiteral("%1-%2").arg(l.from).arg(l.to)));
    }
    map.clearRoute();
    for (const MeshMap::DrawnLink &l : map.drawnLinks())
        QVERIFY(!l.onRoute);
    for (const MeshMap::DrawnRadio &r : map.drawnRadios())
        QVERIFY(!r.onRoute);
}

void TestMeshMap::clickSelectsARadio()
{
    MeshMap map;
    map.resize(500, 400);
    map.show();
    QVERIFY(QTest::qWaitForWindowExposed(&map));
    map.showSurvey(Survey(kSix, SixRadios()));
    QSignalSpy selected(&map, &MeshMap::radioSelected);
    const QPoint at = map.mapFromScene(Radios(map)[2].position);
    QTest::mouseClick(map.viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first().first().toInt(), 2);
    QCOMPARE(map.selectedRadio(), std::optional(2));
    QVERIFY(Radios(map)[2].selected);

    // Hovering the middle of a line shows that link's tooltip.
    const MeshMap::DrawnLink weak = *LinkBetween(map, 1, 4);
    const QPointF middle = (Radios(map)[1].position + Radios(map)[4].position) / 2;
    QGraphicsItem *under = map.scene()->itemAt(middle, map.transform());
    QVERIFY(under);
    QCOMPARE(under->toolTip(), weak.toolTip);

    // Chosen by the window: shown, not signalled back.
    map.selectRadio(3);
    QCOMPARE(selected.size(), 1);
    QVERIFY(Radios(map)[3].selected);
    QVERIFY(!Radios(map)[2].selected);
}

void TestMeshMap::dotTextRedrawsWithNeato()
{
    const QString neato = QStandardPaths::findExecutable(QStringLiteral("neato"));
    if (neato.isEmpty())
        QSKIP("neato is not installed (scripts/install-deps.sh installs graphviz)");
    MeshMap map;
    map.showSurvey(Survey(kSix, SixRadios()));
    map.showRoute(4, {0, 1, 4});
    const QString dot = map.dotText();

    // Every radio pinned where it is drawn (DOT's y points up).
    for (const MeshMap::DrawnRadio &r : map.drawnRadios()) {
        const QRegularExpression pos(QStringLiteral("\"%1\" \\[pos=\"([-0-9.]+),([-0-9.]+)!\"").arg(r.id));
        const QRegularExpressionMatch m = pos.match(dot);
        QVERIFY2(m.hasMatch(), qPrintable(dot));
        QVERIFY(std::abs(m.captured(1).toDouble() - r.position.x()) < 0.01);
        QVERIFY(std::abs(m.captured(2).toDouble() + r.position.y()) < 0.01);
    }
    QVERIFY(dot.contains(QStringLiteral("\"0\" -- \"3\"")));
    QVERIFY(dot.contains(QStringLiteral("style=dashed, dir=forward")));
    QVERIFY(dot.contains(QStringLiteral("style=dotted")));

    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("mesh.dot")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(dot.toUtf8());
    file.close();
    QProcess run;
    run.start(neato, {QStringLiteral("-n2"), QStringLiteral("-Tsvg"), file.fileName()});
    QVERIFY(run.waitForFinished(30000));
    QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0, run.readAllStandardError().constData());
    QVERIFY2(run.readAllStandardError().isEmpty(), "neato warned about the DOT");
    QVERIFY(run.readAllStandardOutput().contains("<svg"));
}

void TestMeshMap::imageShowsTheMap()
{
    MeshMap map;
    map.showSurvey(Survey(kSix, SixRadios()));
    const QImage image = map.image();
    QVERIFY(!image.isNull());
    // The map lies left of the legend: its part of the picture is not blank.
    int marked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width() / 3; ++x)
            marked += (image.pixel(x, y) & 0xffffff) != 0xffffff;
    QVERIFY2(marked > 500, qPrintable(QString::number(marked)));
}

QTEST_MAIN(TestMeshMap)
#include "test_mesh_map.moc"
