// The mesh map's cost as the mesh grows: a survey of 200 radios (10
// neighbours each: 2,000 heard links) against one of 20 radios (200 heard
// links), each shown on a fresh map (neato places every radio) and painted
// at a fixed size, ratio of times pair by pair (goal < 10). Also what a
// later survey of the 200 costs once the radios are placed (pinned: no
// layout), and the picture the window saves.
//
//   bench_mesh_map [runs]

#include "bench/bench_common.h"
#include "widgets/mesh_map.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <cmath>

namespace {

// Radios on a plane at the density of a town's meters; each lists its ten
// nearest neighbours at a level falling with distance, so most links are
// heard both ways and those at the edge of a neighbourhood one way.
MeshSurveyResult Mesh(int radios, quint32 seed)
{
    QRandomGenerator random(seed);
    const double side = 1000.0 * std::sqrt(radios / 20.0);
    QList<QPointF> at;
    for (int i = 0; i < radios; ++i)
        at.append(QPointF(random.bounded(side), random.bounded(side)));
    MeshSurveyResult result;
    const QDateTime start(QDate(2026, 12, 16), QTime(3, 0));
    for (int i = 0; i < radios; ++i) {
        result.asked.append(i);
        QList<QPair<double, int>> byDistance;
        for (int j = 0; j < radios; ++j)
            if (j != i)
                byDistance.append({QLineF(at[i], at[j]).length(), j});
        std::sort(byDistance.begin(), byDistance.end());
        NeighbourListReply reply;
        reply.version = 1;
        for (int k = 0; k < NeighbourListReply::kSlots && k < byDistance.size(); ++k) {
            const double metres = std::max(10.0, byDistance[k].first);
            const int level = int(std::lround(-40 - 25 * std::log10(metres) - random.bounded(8.0)));
            reply.neighbourSlots.append({uint16_t(byDistance[k].second), level});
        }
        result.answers.insert(i, reply);
        result.answeredAt.insert(i, start.addMSecs(i * 400));
    }
    return result;
}

// The same mesh surveyed again later, the same radios heard.
MeshSurveyResult Later(MeshSurveyResult result)
{
    for (QDateTime &at : result.answeredAt)
        at = at.addSecs(600);
    return result;
}

struct Times {
    double shownMs = -1;  // showSurvey on a fresh map, layout included
    double paintedMs = -1; // and the view painted at 800 x 600
    double laterMs = -1;   // a later survey shown and painted
    double imageMs = -1;   // the whole map as a picture
};

Times Measure(const MeshSurveyResult &first, const MeshSurveyResult &later)
{
    MeshMap map;
    map.resize(800, 600);
    Times t;
    QElapsedTimer clock;
    clock.start();
    map.showSurvey(first);
    t.shownMs = double(clock.nsecsElapsed()) / 1e6;
    const QPixmap painted = map.grab();
    t.paintedMs = double(clock.nsecsElapsed()) / 1e6;
    clock.restart();
    map.showSurvey(later);
    const QPixmap again = map.grab();
    t.laterMs = double(clock.nsecsElapsed()) / 1e6;
    clock.restart();
    const QImage picture = map.image();
    t.imageMs = double(clock.nsecsElapsed()) / 1e6;
    if (painted.isNull() || again.isNull() || picture.isNull())
        return {};
    return t;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const MeshSurveyResult small = Mesh(20, 7), big = Mesh(200, 7);
    const MeshSurveyResult smallLater = Later(small), bigLater = Later(big);
    int bigLinks = 0, bigEdges = 0, bigOneWay = 0;
    for (const NeighbourListReply &r : big.answers)
        bigLinks += int(r.neighbours().size());
    {
        MeshMap map;
        map.showSurvey(big);
        for (const MeshMap::DrawnLink &l : map.drawnLinks())
            ++bigEdges, bigOneWay += l.direction == HeardLink::Direction::OneWay;
    }
    Measure(small, smallLater); // fonts and Graphviz's plugins load once

    std::vector<double> smallMs, bigMs, ratio, shownRatio, laterRatio, bigShown, bigLater_, bigImage;
    for (int run = 0; run < runs; ++run) {
        const Times s = Measure(small, smallLater);
        const Times b = Measure(big, bigLater);
        if (s.paintedMs < 0 || b.paintedMs < 0) {
            std::fprintf(stderr, "run %d: a map came out empty\n", run + 1);
            return 1;
        }
        smallMs.push_back(s.paintedMs);
        bigMs.push_back(b.paintedMs);
        ratio.push_back(b.paintedMs / s.paintedMs);
        shownRatio.push_back(b.shownMs / s.shownMs);
        laterRatio.push_back(b.laterMs / s.laterMs);
        bigShown.push_back(b.shownMs);
        bigLater_.push_back(b.laterMs);
        bigImage.push_back(b.imageMs);
        std::fprintf(stderr, "run %d: 20 radios %.1f ms (shown %.1f), 200 radios %.1f ms (shown %.1f), ratio %.2f; "
                             "later survey %.1f vs %.1f ms; picture %.1f ms\n",
                     run + 1, s.paintedMs, s.shownMs, b.paintedMs, b.shownMs, b.paintedMs / s.paintedMs, b.laterMs,
                     s.laterMs, b.imageMs);
    }
    std::fprintf(stderr, "200 radios: %d heard links, %d edges drawn, %d of them one-way\n", bigLinks, bigEdges,
                 bigOneWay);
    std::printf("meshmap_small_ms %.1f\nmeshmap_big_ms %.1f\nmeshmap_ratio %.2f\nmeshmap_layout_ratio %.2f\n"
                "meshmap_big_shown_ms %.1f\nmeshmap_big_later_ms %.1f\nmeshmap_later_ratio %.2f\nmeshmap_big_image_ms %.1f\n",
                Median(smallMs), Median(bigMs), Median(ratio), Median(shownRatio), Median(bigShown), Median(bigLater_),
                Median(laterRatio), Median(bigImage));
    return 0;
}
