#include "widgets/mesh_map.h"

#include <QEvent>
#include <QGraphicsEllipseItem>
#include <QGraphicsPathItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QLoggingCategory>
#include <QMap>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPathStroker>
#include <QSet>
#include <QWheelEvent>
#include <QtMath>

#include <gvc.h>

#include <algorithm>
#include <cmath>

// Graphviz's own complaints (a layout it could not make) go here instead of
// the user's console; QT_LOGGING_RULES="vx204.meshmap.debug=true" shows them.
Q_LOGGING_CATEGORY(lcMeshMap, "vx204.meshmap", QtWarningMsg)

namespace {

// Scene units are Graphviz points (1/72 inch), y pointing down: the DOT
// written by dotText() carries the same numbers with y pointing up.
constexpr double kRadius = 18;        // a radio's circle
constexpr double kLinkLength = 130;   // what neato aims a link's length at
constexpr double kArrowLength = 11;
constexpr double kMaxFitScale = 1.5;  // a map of two radios is not blown up
constexpr int kLevelLabelLimit = 60;  // more links than this: levels in tooltips only

const QColor kRadioFill(0xe8, 0xf1, 0xfb);
const QColor kRadioLine(0x2b, 0x4f, 0x7a);
const QColor kSilentFill(0xe4, 0xe4, 0xe4);
const QColor kSilentLine(0x9a, 0x9a, 0x9a);
const QColor kSilentText(0x80, 0x80, 0x80);
const QColor kRouteColour(0x8e, 0x24, 0xaa);
const QColor kSelectedColour(0x15, 0x65, 0xc0);
const QColor kNoLevelColour(0x9e, 0x9e, 0x9e);

// Kinds of scene items a click may land on.
enum ItemData { kKindKey = 0, kIdKey = 1 };
enum ItemKind { kRadioItem = 1 };

QString TimeText(const QDateTime &at)
{
    return at.isValid() ? at.toString(MeshMap::tr("dd/MM/yyyy HH:mm:ss", "when a level was measured")) : QStringLiteral("?");
}

QString LevelText(const std::optional<int> &dbm)
{
    return dbm ? QStringLiteral("%1 dBm").arg(*dbm) : QStringLiteral("? dBm");
}

// The weaker of the levels a link carries: a two-way link is only as good
// as its worse way.
std::optional<int> WeakerLevel(const MeshMap::DrawnLink &link)
{
    if (link.levelAtTo && link.levelAtFrom)
        return std::min(*link.levelAtTo, *link.levelAtFrom);
    return link.levelAtTo ? link.levelAtTo : link.levelAtFrom;
}

QString DotQuoted(const QString &text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    quoted.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString DotColour(const QColor &colour, double opacity = 1.0)
{
    QColor c = colour;
    c.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
    return QStringLiteral("#%1%2%3%4")
        .arg(c.red(), 2, 16, QLatin1Char('0'))
        .arg(c.green(), 2, 16, QLatin1Char('0'))
        .arg(c.blue(), 2, 16, QLatin1Char('0'))
        .arg(c.alpha(), 2, 16, QLatin1Char('0'));
}

// A link's line as a path with a wide shape, so the pointer need not land
// on a two-pixel line for its tooltip.
class LinkItem : public QGraphicsPathItem {
public:
    using QGraphicsPathItem::QGraphicsPathItem;
    QPainterPath shape() const override
    {
        QPainterPathStroker stroker;
        stroker.setWidth(10);
        return stroker.createStroke(path());
    }
};

int GraphvizMessage(char *message)
{
    qCDebug(lcMeshMap, "graphviz: %s", message);
    return 0;
}

} // namespace

struct MeshMap::State {
    // A radio's place, in scene coordinates. A place is settled once a later
    // survey began: from then on neato keeps it pinned, so a radio never
    // moves under the user's eyes; within the survey that found it, it is
    // only a starting point, so the picture can improve as answers come in.
    struct Radio {
        QPointF position;
        bool placed = false;
        bool settled = false;
    };
    // A link as last heard, and who reported it: the radios whose answers
    // decide whether a later survey heard it again.
    struct Link {
        DrawnLink drawn;
        QList<int> reporters;
        int missedInSurvey = 0; // the survey (numbered) whose miss was counted
    };

    GVC_t *graphviz = nullptr;
    QGraphicsScene scene;
    QMap<int, Radio> radios;
    // Each radio's latest answer; a radio silent in the latest survey that
    // asked it has none.
    QMap<int, NeighbourListReply> answers;
    QMap<int, QDateTime> answeredAt;
    QSet<int> asked; // every radio ever asked, to tell silent from only heard
    QMap<QPair<int, int>, Link> links; // by (lower, higher) address
    MeshSurveyResult last;
    int survey = 0; // surveys begun since the map was cleared
    std::optional<int> selected;
    QList<int> route; // the chain of radios, gateway first; empty: none shown
    bool untouched = true; // neither zoomed nor panned: the map keeps fitting itself

    bool sameSurvey(const MeshSurveyResult &result) const;
    void takeSurvey(const MeshSurveyResult &result);
    DrawnLink drawn(const QPair<int, int> &pair, const QList<HeardLink> &ways) const;
    bool onRoute(int a, int b) const;
    QString radioToolTip(int id) const;
};

// A survey still running is shown again with more radios: what was asked,
// who was silent and what was answered (and when) must all still be there.
// Anything else is a survey begun afresh.
bool MeshMap::State::sameSurvey(const MeshSurveyResult &result) const
{
    const auto grownFrom = [](const QList<int> &now, const QList<int> &before) {
        return now.size() >= before.size() && std::equal(before.begin(), before.end(), now.begin());
    };
    if (last.asked.isEmpty() || !grownFrom(result.asked, last.asked) || !grownFrom(result.silent, last.silent))
        return false;
    for (auto it = last.answers.begin(); it != last.answers.end(); ++it)
        if (!result.answers.contains(it.key()) || result.answeredAt.value(it.key()) != last.answeredAt.value(it.key()))
            return false;
    return true;
}

void MeshMap::State::takeSurvey(const MeshSurveyResult &result)
{
    if (!sameSurvey(result)) {
        ++survey;
        for (Radio &radio : radios)
            radio.settled = radio.placed;
    }
    last = result;

    // Answers of this survey replace the earlier ones; a radio silent now has
    // none; a radio not (yet) asked in this survey keeps what it said last.
    for (auto it = result.answers.begin(); it != result.answers.end(); ++it) {
        answers[it.key()] = it.value();
        answeredAt[it.key()] = result.answeredAt.value(it.key());
    }
    for (int id : result.silent) {
        answers.remove(id);
        answeredAt.remove(id);
    }
    for (int id : result.asked)
        asked.insert(id);

    for (int id : result.asked)
        radios[id];
    for (auto it = answers.begin(); it != answers.end(); ++it) {
        radios[it.key()];
        for (const NeighbourSlot &slot : it.value().neighbours())
            radios[slot.address];
    }

    QMap<QPair<int, int>, QList<HeardLink>> heard;
    for (const HeardLink &l : HeardLinks(answers))
        heard[{std::min(l.from, l.to), std::max(l.from, l.to)}].append(l);
    for (auto it = heard.begin(); it != heard.end(); ++it) {
        Link &link = links[it.key()];
        link.drawn = drawn(it.key(), it.value());
        link.reporters.clear();
        for (const HeardLink &l : it.value())
            link.reporters.append(l.to);
    }
    // A link counts as missed by a survey only once every radio that reported
    // it was asked in that survey and answered without it or did not answer:
    // a survey still running, or one that did not ask those radios, has not
    // missed it (their earlier answers still stand above). Counted once per
    // survey, however often a growing result is shown.
    const auto decided = [&result](int id) { return result.answers.contains(id) || result.silent.contains(id); };
    for (auto it = links.begin(); it != links.end(); ++it) {
        if (heard.contains(it.key()) || it->missedInSurvey == survey)
            continue;
        if (std::all_of(it->reporters.begin(), it->reporters.end(), decided)) {
            ++it->drawn.surveysMissed;
            it->missedInSurvey = survey;
        }
    }
}

// The edge of a pair from the ways heard: both ways is two-way, from the
// lower address; one way keeps the direction the survey gave it.
MeshMap::DrawnLink MeshMap::State::drawn(const QPair<int, int> &pair, const QList<HeardLink> &ways) const
{
    DrawnLink d;
    if (ways.size() >= 2) {
        d.from = pair.first;
        d.to = pair.second;
        d.direction = HeardLink::Direction::TwoWay;
        for (const HeardLink &l : ways)
            (l.to == d.to ? d.levelAtTo : d.levelAtFrom) = l.levelDbm;
        d.measuredAt = std::max(answeredAt.value(d.from), answeredAt.value(d.to));
    } else {
        const HeardLink &l = ways.first();
        d.from = l.from;
        d.to = l.to;
        d.direction = l.direction;
        d.levelAtTo = l.levelDbm;
        d.measuredAt = answeredAt.value(l.to);
    }
    return d;
}

bool MeshMap::State::onRoute(int a, int b) const
{
    for (int i = 0; i + 1 < route.size(); ++i)
        if ((route[i] == a && route[i + 1] == b) || (route[i] == b && route[i + 1] == a))
            return true;
    return false;
}

QString MeshMap::State::radioToolTip(int id) const
{
    if (answers.contains(id))
        return MeshMap::tr("Rádio %1\nrespondeu em %2").arg(id).arg(TimeText(answeredAt.value(id)));
    if (asked.contains(id))
        return MeshMap::tr("Rádio %1\nsem resposta").arg(id);
    return MeshMap::tr("Rádio %1\nnão consultado (ouvido por outros)").arg(id);
}

namespace {
// One Graphviz context for the whole process, never freed. Graphviz's text
// layout plugin keeps the last font name it measured in a static variable
// that points into a context's font table: once a context is freed, the
// next context's first label reads freed memory (AddressSanitizer showed it
// with a map made after another was closed). A context lives as long as the
// program, so its font table does too.
GVC_t *GraphvizContext()
{
    static GVC_t *const context = [] {
        agseterrf(GraphvizMessage);
        return gvContext();
    }();
    return context;
}
} // namespace

MeshMap::MeshMap(QWidget *parent) : QGraphicsView(parent), d_(std::make_unique<State>())
{
    d_->graphviz = GraphvizContext();
    setScene(&d_->scene);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    setDragMode(QGraphicsView::ScrollHandDrag);
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    setResizeAnchor(QGraphicsView::AnchorViewCenter);
    // The legend is painted in the viewport's corner: scrolling by copying
    // pixels would drag copies of it along.
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    setBackgroundBrush(Qt::white);
}

MeshMap::~MeshMap()
{
    setScene(nullptr);
    d_->scene.clear();
}

void MeshMap::showSurvey(const MeshSurveyResult &result)
{
    d_->takeSurvey(result);
    layOut();
    redraw();
    fitWhileUntouched();
}

void MeshMap::clearMap()
{
    d_->radios.clear();
    d_->answers.clear();
    d_->answeredAt.clear();
    d_->asked.clear();
    d_->links.clear();
    d_->last = {};
    d_->survey = 0;
    d_->selected.reset();
    d_->route.clear();
    d_->untouched = true;
    redraw();
    resetTransform();
}

void MeshMap::showRoute(int target, const QList<int> &hops)
{
    // A trace lists the hops from the gateway to the radio itself; one that
    // stops short of it still leads there.
    d_->route = hops;
    if (d_->route.isEmpty() || d_->route.last() != target)
        d_->route.append(target);
    redraw();
}

void MeshMap::clearRoute()
{
    d_->route.clear();
    redraw();
}

std::optional<int> MeshMap::selectedRadio() const { return d_->selected; }

// Not signalled: radioSelected() tells of the user's click, and the window
// choosing a radio itself needs no echo of it.
void MeshMap::selectRadio(int id)
{
    d_->selected = id;
    redraw();
}

QList<MeshMap::DrawnLink> MeshMap::drawnLinks() const
{
    QList<DrawnLink> list;
    for (const State::Link &link : std::as_const(d_->links)) {
        DrawnLink d = link.drawn;
        d.colour = levelColour(WeakerLevel(d));
        d.opacity = fadedOpacity(d.surveysMissed);
        d.arrow = d.direction == HeardLink::Direction::OneWay;
        d.style = d.direction == HeardLink::Direction::TwoWay  ? Qt::SolidLine
                  : d.direction == HeardLink::Direction::OneWay ? Qt::DashLine
                                                                 : Qt::DotLine;
        d.onRoute = d_->onRoute(d.from, d.to);

        // "ida" is the way the link is named in (from to to), "volta" back.
        QString tip = d.direction == HeardLink::Direction::TwoWay
                          ? QStringLiteral("%1 ⇄ %2").arg(d.from).arg(d.to)
                          : QStringLiteral("%1 → %2").arg(d.from).arg(d.to);
        tip += tr("\nida (%1 ouve %2): %3, medido em %4")
                   .arg(d.to)
                   .arg(d.from)
                   .arg(LevelText(d.levelAtTo))
                   .arg(TimeText(d_->answeredAt.value(d.to, d.measuredAt)));
        if (d.direction == HeardLink::Direction::TwoWay)
            tip += tr("\nvolta (%1 ouve %2): %3, medido em %4")
                       .arg(d.from)
                       .arg(d.to)
                       .arg(LevelText(d.levelAtFrom))
                       .arg(TimeText(d_->answeredAt.value(d.from, d.measuredAt)));
        else if (d.direction == HeardLink::Direction::OneWay)
            tip += tr("\nvolta: %1 não ouve %2").arg(d.from).arg(d.to);
        else
            tip += tr("\nvolta: desconhecida (%1 %2)")
                       .arg(d.from)
                       .arg(d_->asked.contains(d.from) ? tr("sem resposta") : tr("não consultado"));
        if (d.surveysMissed > 0)
            tip += tr("\nnão ouvido nas últimas %1 pesquisa(s)").arg(d.surveysMissed);
        d.toolTip = tip;
        list.append(d);
    }
    return list;
}

QList<MeshMap::DrawnRadio> MeshMap::drawnRadios() const
{
    QList<DrawnRadio> list;
    for (auto it = d_->radios.begin(); it != d_->radios.end(); ++it) {
        DrawnRadio r;
        r.id = it.key();
        r.answered = d_->answers.contains(it.key());
        r.position = it->position;
        r.onRoute = d_->route.contains(it.key());
        r.selected = d_->selected == it.key();
        list.append(r);
    }
    return list;
}

// Places every radio not yet settled with neato: settled radios go in
// pinned where they are, radios placed earlier in this survey as a start,
// new ones beside the radios they are linked to. Every known link takes part,
// faded ones too, so a link missing for a survey does not reshape the map.
void MeshMap::layOut()
{
    auto &radios = d_->radios;
    const bool allSettled = std::all_of(radios.begin(), radios.end(), [](const State::Radio &r) { return r.settled; });
    if (radios.isEmpty() || allSettled)
        return;

    QMap<int, QList<int>> neighbours;
    for (auto it = d_->links.begin(); it != d_->links.end(); ++it) {
        neighbours[it.key().first].append(it.key().second);
        neighbours[it.key().second].append(it.key().first);
    }

    Agraph_t *graph = agopen(const_cast<char *>("mesh"), Agundirected, nullptr);
    const auto set = [](void *object, const char *name, const QByteArray &value) {
        agsafeset(object, const_cast<char *>(name), const_cast<char *>(value.constData()), const_cast<char *>(""));
    };
    set(graph, "notranslate", "true"); // neato would move the picture to the origin
    set(graph, "inputscale", "72");    // pos in points, as read back
    agattr(graph, AGNODE, const_cast<char *>("shape"), const_cast<char *>("circle"));
    agattr(graph, AGNODE, const_cast<char *>("fixedsize"), const_cast<char *>("true"));
    agattr(graph, AGNODE, const_cast<char *>("width"),
           const_cast<char *>(QByteArray::number(2 * kRadius / 72, 'f', 3).constData()));
    agattr(graph, AGNODE, const_cast<char *>("pos"), const_cast<char *>(""));
    agattr(graph, AGEDGE, const_cast<char *>("len"), const_cast<char *>(QByteArray::number(kLinkLength / 72, 'f', 3).constData()));

    QMap<int, Agnode_t *> nodes;
    // neato keeps the pinned radios' shape but may still shift the picture
    // as a whole (below): the shift is read off the pinned radios when there
    // are any, else off those that had a place to start from.
    const bool anySettled = std::any_of(radios.begin(), radios.end(), [](const State::Radio &r) { return r.settled; });
    const auto anchors = [anySettled](const State::Radio &r) { return anySettled ? r.settled : r.placed; };
    QPointF hintSum;
    int hints = 0;
    for (auto it = radios.begin(); it != radios.end(); ++it) {
        QByteArray name = QByteArray::number(it.key());
        Agnode_t *node = agnode(graph, name.data(), 1);
        nodes.insert(it.key(), node);
        std::optional<QPointF> start;
        if (it->placed) {
            start = it->position;
            if (anchors(*it))
                hintSum += it->position, ++hints;
        } else {
            // Beside the placed radios it is linked to, spread by address
            // so two newcomers next to the same radio do not start as one.
            QPointF sum;
            int count = 0;
            for (int other : neighbours.value(it.key()))
                if (radios[other].placed)
                    sum += radios[other].position, ++count;
            if (count > 0) {
                const double angle = it.key() * 2.39996; // the golden angle
                start = sum / count + QPointF(std::cos(angle), std::sin(angle)) * kLinkLength * 0.6;
            }
        }
        if (start)
            set(node, "pos",
                QByteArray::number(start->x(), 'f', 2) + ',' + QByteArray::number(-start->y(), 'f', 2) +
                    (it->settled ? "!" : ""));
    }
    for (auto it = d_->links.begin(); it != d_->links.end(); ++it)
        agedge(graph, nodes[it.key().first], nodes[it.key().second], nullptr, 1);

    if (gvLayout(d_->graphviz, graph, "neato") == 0) {
        QMap<int, QPointF> placed;
        QPointF laidSum;
        for (auto it = nodes.begin(); it != nodes.end(); ++it) {
            const pointf p = ND_coord(it.value());
            placed.insert(it.key(), QPointF(p.x, -p.y));
            if (anchors(radios[it.key()]))
                laidSum += QPointF(p.x, -p.y);
        }
        // neato still shifts the picture as a whole when it packs pieces of
        // the mesh that hear nobody else; shifting it back keeps the radios
        // known before where the user saw them.
        const QPointF shift = hints > 0 ? (hintSum - laidSum) / hints : QPointF();
        for (auto it = placed.begin(); it != placed.end(); ++it) {
            State::Radio &radio = radios[it.key()];
            if (!radio.settled)
                radio.position = it.value() + shift;
            radio.placed = true;
        }
        gvFreeLayout(d_->graphviz, graph);
    } else {
        // No layout (Graphviz said why on the debug log): the newcomers go in
        // a row under the rest, so the map still shows every radio.
        double bottom = 0;
        for (const State::Radio &r : std::as_const(radios))
            if (r.placed)
                bottom = std::max(bottom, r.position.y());
        int column = 0;
        for (State::Radio &r : radios)
            if (!r.placed) {
                r.position = QPointF(column++ * 3 * kRadius, bottom + 4 * kRadius);
                r.placed = true;
            }
    }
    agclose(graph);
}

void MeshMap::redraw()
{
    QGraphicsScene &scene = d_->scene;
    scene.clear();
    const QList<DrawnLink> links = drawnLinks();
    const QList<DrawnRadio> radios = drawnRadios();
    const bool routeShown = !d_->route.isEmpty();
    const double dimmed = 0.45; // what is off the route, while one is shown
    QMap<int, QPointF> at;
    for (const DrawnRadio &r : radios)
        at.insert(r.id, r.position);

    QFont labelFont = font();
    labelFont.setPointSizeF(7.5);
    const bool labelLevels = links.size() <= kLevelLabelLimit;
    for (const DrawnLink &l : links) {
        const QPointF a = at.value(l.from), b = at.value(l.to);
        const QLineF line(a, b);
        if (line.length() <= 2 * kRadius)
            continue; // radios on top of each other: no room for a line
        // From circle edge to circle edge; an arrow's tip touches the circle
        // of the radio that hears.
        const QPointF unit = (b - a) / line.length();
        const QPointF start = a + unit * kRadius;
        const QPointF end = b - unit * kRadius;
        const QPointF lineEnd = l.arrow ? end - unit * (kArrowLength * 0.8) : end;
        const double opacity = l.opacity * (routeShown && !l.onRoute ? dimmed : 1.0);

        if (l.onRoute) {
            auto *halo = scene.addLine(QLineF(start, end), QPen(kRouteColour, 9, Qt::SolidLine, Qt::RoundCap));
            halo->setOpacity(0.45);
            halo->setZValue(-1);
        }
        QPainterPath path(start);
        path.lineTo(lineEnd);
        auto *item = new LinkItem(path);
        QPen pen(l.colour, l.onRoute ? 3.5 : 2.2, l.style, Qt::FlatCap);
        item->setPen(pen);
        item->setOpacity(opacity);
        item->setToolTip(l.toolTip);
        scene.addItem(item);
        if (l.arrow) {
            const QPointF normal(-unit.y(), unit.x());
            QPolygonF head;
            head << end << end - unit * kArrowLength + normal * (kArrowLength * 0.45)
                 << end - unit * kArrowLength - normal * (kArrowLength * 0.45);
            auto *arrow = scene.addPolygon(head, QPen(l.colour, 1), QBrush(l.colour));
            arrow->setOpacity(opacity);
            arrow->setToolTip(l.toolTip);
        }
        if (labelLevels) {
            // Each level by the radio that heard it, a little way along the
            // line, its box just clear of the stroke whatever the slope.
            const QPointF normal(-unit.y(), unit.x());
            const double along = std::min(34.0, QLineF(start, end).length() / 3);
            const auto addLevel = [&](const std::optional<int> &level, const QPointF &hearerEdge, const QPointF &towards) {
                if (!level)
                    return;
                auto *label = scene.addSimpleText(QString::number(*level), labelFont);
                label->setBrush(QColor(0x33, 0x33, 0x33));
                const QRectF box = label->boundingRect();
                const double clear =
                    std::abs(normal.x()) * box.width() / 2 + std::abs(normal.y()) * box.height() / 2 + 2;
                label->setPos(hearerEdge + towards * along + normal * clear - QPointF(box.width() / 2, box.height() / 2));
                label->setOpacity(opacity);
                label->setToolTip(l.toolTip);
                label->setZValue(0.5);
            };
            addLevel(l.levelAtTo, end, -unit);
            addLevel(l.levelAtFrom, start, unit);
        }
    }

    QFont idFont = font();
    idFont.setPointSizeF(9);
    idFont.setBold(true);
    for (const DrawnRadio &r : radios) {
        const QRectF circle(r.position - QPointF(kRadius, kRadius), QSizeF(2 * kRadius, 2 * kRadius));
        if (r.selected) {
            auto *ring = scene.addEllipse(circle.adjusted(-6, -6, 6, 6), QPen(kSelectedColour, 3), Qt::NoBrush);
            ring->setZValue(1);
        }
        QPen outline(r.answered ? kRadioLine : kSilentLine, 1.6);
        if (r.onRoute)
            outline = QPen(kRouteColour, 3.5);
        auto *node = scene.addEllipse(circle, outline, QBrush(r.answered ? kRadioFill : kSilentFill));
        node->setZValue(2);
        node->setData(kKindKey, kRadioItem);
        node->setData(kIdKey, r.id);
        node->setToolTip(d_->radioToolTip(r.id));
        if (routeShown && !r.onRoute)
            node->setOpacity(0.6);
        auto *label = new QGraphicsSimpleTextItem(QString::number(r.id), node);
        label->setFont(idFont);
        label->setBrush(r.answered ? QColor(0x1a, 0x2a, 0x3a) : kSilentText);
        const QRectF box = label->boundingRect();
        label->setPos(r.position - QPointF(box.width() / 2, box.height() / 2));
    }
    scene.setSceneRect(scene.itemsBoundingRect().adjusted(-kRadius, -kRadius, kRadius, kRadius));
}

void MeshMap::fitWhileUntouched()
{
    if (!d_->untouched || d_->radios.isEmpty())
        return;
    const QRectF rect = d_->scene.sceneRect();
    fitInView(rect, Qt::KeepAspectRatio);
    if (transform().m11() > kMaxFitScale) {
        setTransform(QTransform::fromScale(kMaxFitScale, kMaxFitScale));
        centerOn(rect.center());
    }
}

namespace {

// The legend's rows: a colour band per threshold, then the line styles and
// the grey radio.
struct LegendRow {
    QString text;
    QColor colour;
    Qt::PenStyle style = Qt::SolidLine;
    bool arrow = false;
    bool radio = false;
    bool band = false; // a colour band, drawn wide
};

QString LegendTitle()
{
    return MeshMap::tr("Nível (dBm)");
}

QList<LegendRow> LegendRows()
{
    QList<LegendRow> rows;
    const QList<int> &t = MeshMap::levelThresholds();
    for (int i = 0; i < t.size(); ++i)
        rows.append({i == 0 ? QStringLiteral("≥ %1").arg(t[i]) : MeshMap::tr("%1 a %2").arg(t[i]).arg(t[i - 1] - 1),
                     MeshMap::levelColour(t[i]), Qt::SolidLine, false, false, true});
    rows.append({QStringLiteral("< %1").arg(t.last()), MeshMap::levelColour(t.last() - 1), Qt::SolidLine, false, false, true});
    rows.append({MeshMap::tr("sem nível"), MeshMap::levelColour(std::nullopt), Qt::SolidLine, false, false, true});
    rows.append({MeshMap::tr("ida e volta"), Qt::darkGray});
    rows.append({MeshMap::tr("só ida"), Qt::darkGray, Qt::DashLine, true});
    rows.append({MeshMap::tr("volta desconhecida"), Qt::darkGray, Qt::DotLine});
    rows.append({MeshMap::tr("sem resposta"), kSilentLine, Qt::SolidLine, false, true});
    return rows;
}

QSizeF LegendSize(const QFont &font)
{
    const QFontMetricsF m(font);
    double width = m.horizontalAdvance(LegendTitle());
    for (const LegendRow &row : LegendRows())
        width = std::max(width, 34 + m.horizontalAdvance(row.text));
    return {width + 16, (LegendRows().size() + 1) * (m.height() + 2) + 12};
}

// Paints the legend with its top left corner at `corner`.
void PaintLegend(QPainter &p, const QPointF &corner, const QFont &font)
{
    const QFontMetricsF m(font);
    const QSizeF size = LegendSize(font);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(font);
    p.setPen(QPen(QColor(0xb0, 0xb0, 0xb0), 1));
    p.setBrush(QColor(255, 255, 255, 230));
    p.drawRoundedRect(QRectF(corner, size), 4, 4);
    const double step = m.height() + 2;
    QPointF at = corner + QPointF(8, 6);
    QFont bold = font;
    bold.setBold(true);
    p.setFont(bold);
    p.setPen(Qt::black);
    p.drawText(QRectF(at, QSizeF(size.width(), step)), Qt::AlignLeft | Qt::AlignVCenter, LegendTitle());
    p.setFont(font);
    for (const LegendRow &row : LegendRows()) {
        at.ry() += step;
        const double y = at.y() + step / 2;
        if (row.radio) {
            p.setPen(QPen(kSilentLine, 1.2));
            p.setBrush(kSilentFill);
            p.drawEllipse(QPointF(at.x() + 12, y), 6, 6);
        } else {
            p.setPen(QPen(row.colour, row.band ? 4 : 2, row.style, Qt::FlatCap));
            p.drawLine(QPointF(at.x(), y), QPointF(at.x() + (row.arrow ? 18 : 24), y));
            if (row.arrow) {
                p.setPen(Qt::NoPen);
                p.setBrush(row.colour);
                p.drawPolygon(QPolygonF{QPointF(at.x() + 26, y), QPointF(at.x() + 18, y - 4), QPointF(at.x() + 18, y + 4)});
            }
        }
        p.setPen(Qt::black);
        p.drawText(QRectF(at + QPointF(34, 0), QSizeF(size.width() - 34, step)), Qt::AlignLeft | Qt::AlignVCenter,
                   row.text);
    }
    p.restore();
}

} // namespace

void MeshMap::drawForeground(QPainter *painter, const QRectF &)
{
    painter->save();
    painter->resetTransform();
    PaintLegend(*painter, QPointF(8, 8), font());
    painter->restore();
}

void MeshMap::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        for (QGraphicsItem *item : items(event->position().toPoint())) {
            for (; item; item = item->parentItem())
                if (item->data(kKindKey).toInt() == kRadioItem) {
                    const int id = item->data(kIdKey).toInt();
                    selectRadio(id);
                    emit radioSelected(id);
                    event->accept();
                    return;
                }
        }
    d_->untouched = false; // a drag begins: the user places the map now
    QGraphicsView::mousePressEvent(event);
}

void MeshMap::wheelEvent(QWheelEvent *event)
{
    const double factor = std::pow(1.0015, event->angleDelta().y());
    const double scale = transform().m11() * factor;
    if (scale < 0.05 || scale > 8)
        return;
    d_->untouched = false;
    QGraphicsView::scale(factor, factor);
    event->accept();
}

void MeshMap::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    fitWhileUntouched();
}

void MeshMap::changeEvent(QEvent *event)
{
    // The tool tips are composed as the map is drawn, the legend as it is
    // painted: both again, in the new language.
    if (event->type() == QEvent::LanguageChange) {
        redraw();
        viewport()->update();
    }
    QGraphicsView::changeEvent(event);
}

QString MeshMap::dotText() const
{
    const QList<DrawnRadio> radios = drawnRadios();
    QString dot = QStringLiteral("graph mesh {\n"
                                 "  node [shape=circle, fixedsize=true, width=%1, fontsize=10, style=filled, "
                                 "fillcolor=\"%2\", color=\"%3\"];\n"
                                 "  edge [labelfontsize=8, labeldistance=2.5, penwidth=2];\n")
                      .arg(2 * kRadius / 72, 0, 'f', 3)
                      .arg(kRadioFill.name(), kRadioLine.name());
    for (const DrawnRadio &r : radios) {
        QString attributes = QStringLiteral("pos=\"%1,%2!\"").arg(r.position.x(), 0, 'f', 2).arg(-r.position.y(), 0, 'f', 2);
        if (!r.answered)
            attributes += QStringLiteral(", fillcolor=\"%1\", color=\"%2\", fontcolor=\"%3\"")
                              .arg(kSilentFill.name(), kSilentLine.name(), kSilentText.name());
        if (r.onRoute)
            attributes += QStringLiteral(", color=\"%1\", penwidth=3").arg(kRouteColour.name());
        if (r.selected)
            attributes += QStringLiteral(", peripheries=2");
        attributes += QStringLiteral(", tooltip=%1").arg(DotQuoted(d_->radioToolTip(r.id)));
        dot += QStringLiteral("  \"%1\" [%2];\n").arg(r.id).arg(attributes);
    }
    for (const DrawnLink &l : drawnLinks()) {
        // Each level at the end of the radio that heard it, as on the map.
        QString attributes = QStringLiteral("color=\"%1\", headlabel=%2, tooltip=%3")
                                 .arg(DotColour(l.colour, l.opacity), DotQuoted(LevelText(l.levelAtTo)), DotQuoted(l.toolTip));
        if (l.direction == HeardLink::Direction::TwoWay)
            attributes += QStringLiteral(", taillabel=%1").arg(DotQuoted(LevelText(l.levelAtFrom)));
        if (l.style == Qt::DashLine)
            attributes += QStringLiteral(", style=dashed");
        else if (l.style == Qt::DotLine)
            attributes += QStringLiteral(", style=dotted");
        if (l.arrow)
            attributes += QStringLiteral(", dir=forward");
        if (l.onRoute)
            attributes += QStringLiteral(", penwidth=4");
        dot += QStringLiteral("  \"%1\" -- \"%2\" [%3];\n").arg(l.from).arg(l.to).arg(attributes);
    }
    return dot + QStringLiteral("}\n");
}

QImage MeshMap::image() const
{
    const QRectF area = d_->scene.itemsBoundingRect().adjusted(-12, -12, 12, 12);
    const QSizeF legend = LegendSize(font());
    const QSize size(int(std::ceil(area.width() + legend.width() + 24)),
                     int(std::ceil(std::max(area.height(), legend.height() + 16))));
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    if (!d_->radios.isEmpty())
        d_->scene.render(&painter, QRectF(QPointF(0, 0), area.size()), area);
    PaintLegend(painter, QPointF(area.width() + 12, 8), font());
    return picture;
}

const QList<int> &MeshMap::levelThresholds()
{
    static const QList<int> thresholds{-85, -100, -110};
    return thresholds;
}

QColor MeshMap::levelColour(const std::optional<int> &levelDbm)
{
    // Strongest first: green, amber, orange, then red below the last.
    static const QList<QColor> colours{QColor(0x2e, 0x9b, 0x3a), QColor(0xd4, 0xa0, 0x00), QColor(0xec, 0x6c, 0x12),
                                       QColor(0xd3, 0x2f, 0x2f)};
    if (!levelDbm)
        return kNoLevelColour;
    const QList<int> &t = levelThresholds();
    for (int i = 0; i < t.size(); ++i)
        if (*levelDbm >= t[i])
            return colours[i];
    return colours.last();
}

double MeshMap::fadedOpacity(int surveysMissed)
{
    static const double steps[] = {1.0, 0.55, 0.35};
    return surveysMissed < 3 ? steps[std::max(0, surveysMissed)] : 0.2;
}
