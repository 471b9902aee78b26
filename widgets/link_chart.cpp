#include "widgets/link_chart.h"

#include "session/link_sample_history.h"

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QEvent>
#include <QGraphicsLineItem>
#include <QGraphicsSimpleTextItem>
#include <QHBoxLayout>
#include <QImage>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPainter>
#include <QScatterSeries>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <cmath>
#include <deque>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace {

using Samples = std::deque<LinkSample>;

// A run shorter than this still gets this much time axis, so its first
// seconds are not stretched over the whole plot with every label the same.
constexpr qint64 kShortestShownMs = 10 * 1000;
// The wheel zooms no closer than this.
constexpr qint64 kClosestZoomMs = 1000;
// At most this many redraws a second while samples stream in.
constexpr int kRedrawIntervalMs = 100;

// The samples of one time-ordered deque sent within [fromMs, toMs]: two
// binary searches, so a redraw never walks the samples it does not show.
struct SampleSpan {
    Samples::const_iterator begin, end;
    qint64 size() const { return end - begin; }
};

SampleSpan InRange(const Samples &samples, qint64 fromMs, qint64 toMs)
{
    const auto first = std::lower_bound(samples.begin(), samples.end(), fromMs,
                                        [](const LinkSample &s, qint64 ms) { return s.sentMs < ms; });
    const auto last = std::upper_bound(first, samples.end(), toMs,
                                       [](qint64 ms, const LinkSample &s) { return ms < s.sentMs; });
    return {first, last};
}

// Older samples all precede the recent ones (the history retires them from
// the front), so the two spans in turn are the range in time order.
template <typename Visit>
qint64 VisitRange(const LinkSampleHistory &history, qint64 fromMs, qint64 toMs, bool visit, Visit &&each)
{
    const SampleSpan older = InRange(history.older(), fromMs, toMs);
    const SampleSpan recent = InRange(history.recent(), fromMs, toMs);
    if (visit) {
        for (auto it = older.begin; it != older.end; ++it)
            each(*it);
        for (auto it = recent.begin; it != recent.end; ++it)
            each(*it);
    }
    return older.size() + recent.size();
}

// Which pixel column of the plot a time falls in.
struct Columns {
    qint64 fromMs = 0;
    qint64 toMs = 1;
    int count = 1;
    int of(qint64 ms) const
    {
        const double at = double(ms - fromMs) * count / double(std::max<qint64>(1, toMs - fromMs));
        return std::clamp(int(at), 0, count - 1);
    }
};

// Lowest and highest value drawn, for the level axis.
struct Extent {
    double low = std::numeric_limits<double>::max();
    double high = std::numeric_limits<double>::lowest();
    bool empty() const { return low > high; }
    void take(double v)
    {
        low = std::min(low, v);
        high = std::max(high, v);
    }
};

// The points of one line over the time shown. While the time shown holds
// few samples every sample is a point; past two a pixel column, each column
// keeps its lowest and its highest value in time order, so the line covers
// the same pixels it would with every sample (a one-sample fade or spike
// still shows) and the series stays as small as the plot is wide.
class LinePoints {
public:
    // `lowestOnly`: a column keeps its lowest value alone (the edge of a
    // margin, which is as wide as the weakest moment leaves it).
    LinePoints(const Columns &columns, bool thin, Extent *extent, bool lowestOnly = false)
        : columns_(columns), thin_(thin), lowestOnly_(lowestOnly), extent_(extent)
    {
    }

    void add(qint64 ms, double value)
    {
        if (extent_)
            extent_->take(value);
        if (!thin_) {
            points_.append(QPointF(double(ms), value));
            return;
        }
        const int column = columns_.of(ms);
        if (column != column_) {
            flush();
            column_ = column;
            low_ = high_ = QPointF(double(ms), value);
            return;
        }
        if (value < low_.y())
            low_ = QPointF(double(ms), value);
        if (value > high_.y())
            high_ = QPointF(double(ms), value);
    }

    QList<QPointF> take()
    {
        flush();
        return std::move(points_);
    }

private:
    void flush()
    {
        if (column_ < 0)
            return;
        if (low_ == high_ || lowestOnly_) {
            points_.append(low_);
        } else if (low_.x() <= high_.x()) {
            points_.append(low_);
            points_.append(high_);
        } else {
            points_.append(high_);
            points_.append(low_);
        }
        column_ = -1;
    }

    Columns columns_;
    bool thin_;
    bool lowestOnly_;
    Extent *extent_;
    QList<QPointF> points_;
    int column_ = -1;
    QPointF low_, high_;
};

// The times of lost samples: each one while few; past that, one for every
// few pixel columns that lost any (crosses closer than half their width
// would only merge into a bar).
class LostTimes {
public:
    LostTimes(const Columns &columns, bool thin) : columns_(columns), thin_(thin) {}
    void add(qint64 ms)
    {
        if (thin_) {
            const int column = columns_.of(ms) / 8;
            if (column == lastColumn_)
                return;
            lastColumn_ = column;
        }
        times_.push_back(ms);
    }
    const std::vector<qint64> &times() const { return times_; }

private:
    Columns columns_;
    bool thin_;
    int lastColumn_ = -1;
    std::vector<qint64> times_;
};

std::optional<int> Weaker(const LinkMeasurement &m)
{
    if (m.signalThereDbm && m.signalBackDbm)
        return std::min(*m.signalThereDbm, *m.signalBackDbm);
    return m.signalThereDbm ? m.signalThereDbm : m.signalBackDbm;
}

// A red cross, drawn centred on every lost sample.
QImage LostCross()
{
    QImage image(11, 11, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0xd0, 0x20, 0x20), 2.0));
    painter.drawLine(QPointF(2, 2), QPointF(9, 9));
    painter.drawLine(QPointF(2, 9), QPointF(9, 2));
    return image;
}

// The chart's view, passing the wheel and the drag on to the chart, which
// turns them into a time range.
class LinkChartView : public QChartView {
public:
    using QChartView::QChartView;
    std::function<void(QWheelEvent *)> wheel;
    std::function<void(QMouseEvent *)> press, move, release;

protected:
    void wheelEvent(QWheelEvent *event) override
    {
        if (wheel)
            wheel(event);
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        if (press)
            press(event);
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (move)
            move(event);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (release)
            release(event);
    }
};

struct Marker {
    int number = 0;
    qint64 ms = 0;
    QGraphicsLineItem *line = nullptr;
    QGraphicsSimpleTextItem *label = nullptr;
};

} // namespace

struct LinkChart::Parts {
    const LinkSampleHistory *signal = nullptr;
    const LinkSampleHistory *noise = nullptr;

    QChart *chart = new QChart;
    LinkChartView *view = nullptr;
    QDateTimeAxis *timeAxis = new QDateTimeAxis;
    QValueAxis *levelAxis = new QValueAxis;
    QLineSeries *there = new QLineSeries;
    QLineSeries *back = new QLineSeries;
    QLineSeries *noiseLine = new QLineSeries;
    QScatterSeries *lost = new QScatterSeries;
    // The shaded areas: their edges are series of their own, never drawn.
    QAreaSeries *margin = nullptr;
    QLineSeries *marginTop = new QLineSeries;
    QLineSeries *marginBottom = new QLineSeries;
    QAreaSeries *noiseBand = nullptr;
    QLineSeries *noiseTop = new QLineSeries;
    QLineSeries *noiseBottom = new QLineSeries;

    QScrollBar *scroll = nullptr;
    QToolButton *live = nullptr;
    QTimer *redrawTimer = nullptr;

    std::vector<Marker> markers;
    qint64 span = 5 * 60 * 1000;
    bool following = true;
    qint64 fromMs = 0;
    qint64 toMs = 0;
    int drawnColumns = 0;
    // Whole run, over both histories; firstMs > lastMs while empty.
    qint64 firstMs = 1;
    qint64 lastMs = 0;
    qint64 scrollUnitMs = 1;
    // A drag: where it started and the range shown then.
    std::optional<QPointF> dragFrom;
    qint64 dragFromMs = 0;
    qint64 dragToMs = 0;
};

LinkChart::LinkChart(QWidget *parent) : QWidget(parent), parts_(new Parts)
{
    Parts &p = *parts_;
    QChart &chart = *p.chart;
    chart.setAnimationOptions(QChart::NoAnimation);
    chart.setMargins(QMargins(4, 4, 4, 4));
    chart.legend()->setAlignment(Qt::AlignBottom);
    chart.legend()->setShowToolTips(false);

    p.timeAxis->setFormat(QStringLiteral("HH:mm:ss"));
    p.levelAxis->setTitleText(QStringLiteral("dBm"));
    p.levelAxis->setLabelFormat(QStringLiteral("%d"));
    // Ticks on round levels, whatever range the data asks for.
    p.levelAxis->setTickType(QValueAxis::TicksDynamic);
    p.levelAxis->setTickAnchor(0);
    p.levelAxis->setTickInterval(10);
    p.levelAxis->setRange(-140, 0);
    chart.addAxis(p.timeAxis, Qt::AlignBottom);
    chart.addAxis(p.levelAxis, Qt::AlignLeft);

    p.noiseBand = new QAreaSeries(p.noiseTop, p.noiseBottom);
    p.noiseTop->setParent(p.noiseBand);
    p.noiseBottom->setParent(p.noiseBand);
    p.noiseBand->setPen(Qt::NoPen);
    p.noiseBand->setBrush(QColor(0x80, 0x80, 0x80, 0x38));
    p.margin = new QAreaSeries(p.marginTop, p.marginBottom);
    p.marginTop->setParent(p.margin);
    p.marginBottom->setParent(p.margin);
    p.margin->setPen(Qt::NoPen);
    p.margin->setBrush(QColor(0x2e, 0xa0, 0x43, 0x30));

    p.there->setPen(QPen(QColor(0x1f, 0x63, 0xc8), 1.0));
    p.back->setPen(QPen(QColor(0xe0, 0x7b, 0x00), 1.0));
    p.noiseLine->setPen(QPen(QColor(0x60, 0x60, 0x60), 1.0));
    p.lost->setMarkerSize(11);
    p.lost->setLightMarker(LostCross());
    // The legend shows the series' colour, not its marker image.
    p.lost->setColor(QColor(0xd0, 0x20, 0x20));
    p.lost->setBorderColor(QColor(0xd0, 0x20, 0x20));

    // Areas first, so the lines and the crosses are drawn over them.
    for (QAbstractSeries *series : std::initializer_list<QAbstractSeries *>{p.noiseBand, p.margin, p.noiseLine, p.there,
                                                                          p.back, p.lost}) {
        chart.addSeries(series);
        series->attachAxis(p.timeAxis);
        series->attachAxis(p.levelAxis);
    }

    p.view = new LinkChartView(p.chart, this); // the view owns the chart
    // No antialiasing: lines a pixel wide take the painter's fast path, and
    // a redraw of hours of samples paints in a third of the time.
    p.view->setCursor(Qt::OpenHandCursor);
    p.view->wheel = [this](QWheelEvent *event) { zoomAround(event); };
    p.view->press = [this](QMouseEvent *event) { startDrag(event); };
    p.view->move = [this](QMouseEvent *event) { drag(event); };
    p.view->release = [this](QMouseEvent *) {
        parts_->dragFrom.reset();
        parts_->view->setCursor(Qt::OpenHandCursor);
    };

    p.scroll = new QScrollBar(Qt::Horizontal, this);
    // Programmatic moves are made with the bar's signals blocked: whatever
    // arrives here is the user's.
    connect(p.scroll, &QScrollBar::valueChanged, this, [this](int value) {
        const qint64 shown = parts_->toMs - parts_->fromMs;
        const qint64 from = parts_->firstMs + qint64(value) * parts_->scrollUnitMs;
        showRange(from, from + shown);
    });
    p.live = new QToolButton(this);
    p.live->setCheckable(true);
    p.live->setChecked(true);
    // Clicking it while following leaves it following (and checked).
    connect(p.live, &QToolButton::clicked, this, [this] { followLive(); });

    p.redrawTimer = new QTimer(this);
    p.redrawTimer->setSingleShot(true);
    p.redrawTimer->setInterval(kRedrawIntervalMs);
    connect(p.redrawTimer, &QTimer::timeout, this, &LinkChart::refresh);
    // A plot of another width has other pixel columns: thin again; the
    // markers move with the plot at once.
    connect(p.chart, &QChart::plotAreaChanged, this, [this](const QRectF &area) {
        placeMarkers();
        if (int(area.width()) != parts_->drawnColumns && !parts_->redrawTimer->isActive())
            parts_->redrawTimer->start();
    });

    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->addWidget(p.scroll, 1);
    bottom->addWidget(p.live);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(p.view, 1);
    layout->addLayout(bottom);
    showTexts();

    refresh();
}

LinkChart::~LinkChart() { delete parts_; }

void LinkChart::showTexts()
{
    Parts &p = *parts_;
    p.noiseBand->setName(tr("Ruído mín–máx"));
    p.margin->setName(tr("Margem sobre o ruído"));
    p.there->setName(tr("Sinal ida"));
    p.back->setName(tr("Sinal volta"));
    p.noiseLine->setName(tr("Ruído"));
    p.lost->setName(tr("Perdidos"));
    p.scroll->setToolTip(tr("O teste inteiro"));
    p.live->setText(tr("Ao vivo"));
    p.live->setToolTip(tr("Segue os últimos minutos"));
}

void LinkChart::changeEvent(QEvent *event)
{
    // The legend and the time axis's format (a date is written the
    // language's way) follow at once, not at the next sample.
    if (event->type() == QEvent::LanguageChange) {
        showTexts();
        refresh();
    }
    QWidget::changeEvent(event);
}

void LinkChart::setHistories(const LinkSampleHistory *signal, const LinkSampleHistory *noise)
{
    parts_->signal = signal;
    parts_->noise = noise;
    followLive();
}

void LinkChart::samplesAdded()
{
    if (!parts_->redrawTimer->isActive())
        parts_->redrawTimer->start();
}

void LinkChart::clear()
{
    for (Marker &marker : parts_->markers) {
        delete marker.line;
        delete marker.label;
    }
    parts_->markers.clear();
    followLive();
}

void LinkChart::addMarker(int number, qint64 ms)
{
    Marker marker{number, ms, new QGraphicsLineItem(parts_->chart), new QGraphicsSimpleTextItem(parts_->chart)};
    QPen pen(QColor(0x30, 0x30, 0x30), 1.0, Qt::DashLine);
    marker.line->setPen(pen);
    marker.line->setZValue(1000);
    marker.label->setText(QString::number(number));
    QFont font = marker.label->font();
    font.setBold(true);
    marker.label->setFont(font);
    marker.label->setBrush(QColor(0x30, 0x30, 0x30));
    marker.label->setZValue(1000);
    parts_->markers.push_back(marker);
    placeMarkers();
}

int LinkChart::markerCount() const { return int(parts_->markers.size()); }

void LinkChart::setLiveSpanMs(qint64 ms)
{
    parts_->span = std::max<qint64>(kClosestZoomMs, ms);
    if (parts_->following)
        refresh();
}

qint64 LinkChart::liveSpanMs() const { return parts_->span; }
bool LinkChart::followingLive() const { return parts_->following; }

void LinkChart::followLive()
{
    parts_->following = true;
    refresh();
}

void LinkChart::showRange(qint64 fromMs, qint64 toMs)
{
    parts_->following = false;
    parts_->fromMs = std::min(fromMs, toMs);
    parts_->toMs = std::max(std::max(fromMs, toMs), parts_->fromMs + 1);
    refresh();
}

qint64 LinkChart::shownFromMs() const { return parts_->fromMs; }
qint64 LinkChart::shownToMs() const { return parts_->toMs; }
QChart *LinkChart::chart() const { return parts_->chart; }

QLineSeries *LinkChart::lineSeries(Line line) const
{
    switch (line) {
    case Line::SignalThere:
        return parts_->there;
    case Line::SignalBack:
        return parts_->back;
    case Line::Noise:
    case Line::Lost:
        break;
    }
    return parts_->noiseLine;
}

QScatterSeries *LinkChart::lostSeries() const { return parts_->lost; }

void LinkChart::refresh()
{
    Parts &p = *parts_;
    p.redrawTimer->stop();
    findRunBounds();
    if (p.following)
        followRange();

    const QRectF plot = p.chart->plotArea();
    // Before the first layout the plot has no width yet: thin as for a
    // plot of ordinary size, and again once it is laid out.
    const Columns columns{p.fromMs, p.toMs, plot.width() >= 10 ? int(plot.width()) : 600};
    p.drawnColumns = int(plot.width());
    Extent extent;

    // Noise first: the margin is shaded only where noise was measured.
    QList<QPointF> noisePoints, noiseTops, noiseBottoms;
    std::vector<qint64> lostTimes;
    if (p.noise) {
        const qint64 n = VisitRange(*p.noise, p.fromMs, p.toMs, false, [](const LinkSample &) {});
        const bool thin = n > 2 * qint64(columns.count);
        LinePoints median(columns, thin, &extent), top(columns, thin, &extent), bottom(columns, thin, &extent);
        LostTimes lost(columns, thin);
        VisitRange(*p.noise, p.fromMs, p.toMs, true, [&](const LinkSample &s) {
            if (!s.answered) {
                lost.add(s.sentMs);
                return;
            }
            const LinkMeasurement &m = s.measurement;
            if (m.noiseMedianDbm)
                median.add(s.sentMs, *m.noiseMedianDbm);
            if (m.noiseMaximumDbm && m.noiseMinimumDbm) {
                top.add(s.sentMs, *m.noiseMaximumDbm);
                bottom.add(s.sentMs, *m.noiseMinimumDbm);
            }
        });
        noisePoints = median.take();
        noiseTops = top.take();
        noiseBottoms = bottom.take();
        lostTimes = lost.times();
    }

    QList<QPointF> therePoints, backPoints, weakerPoints;
    if (p.signal) {
        const qint64 n = VisitRange(*p.signal, p.fromMs, p.toMs, false, [](const LinkSample &) {});
        const bool thin = n > 2 * qint64(columns.count);
        LinePoints there(columns, thin, &extent), back(columns, thin, &extent), weaker(columns, thin, nullptr, true);
        LostTimes lost(columns, thin);
        const qint64 noiseFrom = noisePoints.isEmpty() ? 0 : qint64(noisePoints.first().x());
        const qint64 noiseTo = noisePoints.isEmpty() ? -1 : qint64(noisePoints.last().x());
        VisitRange(*p.signal, p.fromMs, p.toMs, true, [&](const LinkSample &s) {
            if (!s.answered) {
                lost.add(s.sentMs);
                return;
            }
            const LinkMeasurement &m = s.measurement;
            if (m.signalThereDbm)
                there.add(s.sentMs, *m.signalThereDbm);
            if (m.signalBackDbm)
                back.add(s.sentMs, *m.signalBackDbm);
            if (s.sentMs >= noiseFrom && s.sentMs <= noiseTo)
                if (const std::optional<int> w = Weaker(m))
                    weaker.add(s.sentMs, *w);
        });
        therePoints = there.take();
        backPoints = back.take();
        weakerPoints = weaker.take();
        lostTimes.insert(lostTimes.end(), lost.times().begin(), lost.times().end());
    }

    // Level axis: what is drawn with some headroom, on whole tens, kept
    // within the receivers' range unless a level lies outside it.
    double low = -140, high = 0;
    if (!extent.empty()) {
        low = std::floor((extent.low - 5) / 10) * 10;
        high = std::ceil((extent.high + 5) / 10) * 10;
        if (extent.low >= -140)
            low = std::max(low, -140.0);
        if (extent.high <= 0)
            high = std::min(high, 0.0);
        if (high - low < 20)
            low = high - 20;
    }
    // Every series lays itself out again on each change of its points and of
    // either axis' range, and a line's layout strokes its whole path (for
    // hovering): emptied first, the lines are laid out once, with their new
    // points in the new ranges. Not the crosses: each is an item of its own,
    // moved where it is kept, made anew where it is emptied.
    const QList<QPointF> none;
    for (QLineSeries *series : {p.there, p.back, p.noiseLine, p.noiseTop, p.noiseBottom, p.marginTop, p.marginBottom})
        if (series->count())
            series->replace(none);
    p.levelAxis->setRange(low, high);
    // Ten dB a line over a receiver's range; wider (a level far outside it)
    // the lines space out so their labels stay apart.
    const double range = high - low;
    p.levelAxis->setTickInterval(range <= 160 ? 10 : range <= 320 ? 20 : std::pow(10, std::ceil(std::log10(range / 10))));
    p.timeAxis->setRange(QDateTime::fromMSecsSinceEpoch(p.fromMs), QDateTime::fromMSecsSinceEpoch(p.toMs));
    const qint64 shown = p.toMs - p.fromMs;
    p.timeAxis->setFormat(shown <= 2 * 60 * 60 * 1000LL  ? QStringLiteral("HH:mm:ss")
                          : shown <= 24 * 60 * 60 * 1000LL ? QStringLiteral("HH:mm")
                                                          : tr("dd/MM HH:mm", "time axis over days"));
    const double width = plot.width() >= 10 ? plot.width() : 600;
    p.timeAxis->setTickCount(std::clamp(int(width / 110) + 1, 2, 12));

    // Lost samples sit on the bottom edge, a cross's half above it.
    const double lostLevel = low + (high - low) * 7.0 / std::max(60.0, plot.height());
    QList<QPointF> lostPoints;
    lostPoints.reserve(qsizetype(lostTimes.size()));
    for (const qint64 ms : lostTimes)
        lostPoints.append(QPointF(double(ms), lostLevel));

    p.there->replace(therePoints);
    p.back->replace(backPoints);
    p.noiseLine->replace(noisePoints);
    p.noiseTop->replace(noiseTops);
    p.noiseBottom->replace(noiseBottoms);
    // The margin only where both a signal and the noise are drawn.
    const bool shaded = !weakerPoints.isEmpty() && !noisePoints.isEmpty();
    p.marginTop->replace(shaded ? weakerPoints : QList<QPointF>());
    p.marginBottom->replace(shaded ? noisePoints : QList<QPointF>());
    p.lost->replace(lostPoints);

    // Only the lines this run has appear in the legend.
    const bool hasSignal = p.signal && p.signal->statistics().sent;
    const bool hasNoise = p.noise && p.noise->statistics().sent;
    bool legendChanged = false;
    const auto showInLegend = [&](QAbstractSeries *series, bool show) {
        for (QLegendMarker *marker : p.chart->legend()->markers(series))
            if (marker->isVisible() != show) {
                marker->setVisible(show);
                legendChanged = true;
            }
    };
    showInLegend(p.there, hasSignal);
    showInLegend(p.back, hasSignal);
    showInLegend(p.noiseLine, hasNoise);
    showInLegend(p.noiseBand, hasNoise);
    showInLegend(p.margin, hasSignal && hasNoise);
    showInLegend(p.lost, (p.signal && p.signal->statistics().lost()) || (p.noise && p.noise->statistics().lost()));
    // A marker shown or hidden does not lay the legend out again by itself:
    // it would keep the size it had with the markers it had then.
    if (legendChanged) {
        p.chart->legend()->hide();
        p.chart->legend()->show();
    }

    updateScrollBar();
    p.live->setChecked(p.following);
    placeMarkers();
}

void LinkChart::findRunBounds()
{
    Parts &p = *parts_;
    p.firstMs = 1;
    p.lastMs = 0;
    for (const LinkSampleHistory *history : {p.signal, p.noise}) {
        if (!history || history->recent().empty())
            continue;
        const qint64 first = history->older().empty() ? history->recent().front().sentMs
                                                      : history->older().front().sentMs;
        const qint64 last = history->recent().back().sentMs;
        if (p.firstMs > p.lastMs) {
            p.firstMs = first;
            p.lastMs = last;
        } else {
            p.firstMs = std::min(p.firstMs, first);
            p.lastMs = std::max(p.lastMs, last);
        }
    }
}

void LinkChart::followRange()
{
    Parts &p = *parts_;
    const qint64 shortest = std::min(kShortestShownMs, p.span);
    if (p.firstMs > p.lastMs) {
        // Nothing yet: the last minutes of the clock, where the run will start.
        p.toMs = QDateTime::currentMSecsSinceEpoch();
        p.fromMs = p.toMs - p.span;
        return;
    }
    p.toMs = p.lastMs;
    p.fromMs = std::max(p.firstMs, p.toMs - p.span);
    if (p.toMs - p.fromMs < shortest)
        p.toMs = p.fromMs + shortest;
}

void LinkChart::updateScrollBar()
{
    Parts &p = *parts_;
    const QSignalBlocker quiet(p.scroll);
    const qint64 shown = p.toMs - p.fromMs;
    const qint64 run = p.firstMs > p.lastMs ? 0 : p.lastMs - p.firstMs;
    // A scroll bar counts in int: past about three weeks of run, count seconds.
    p.scrollUnitMs = run > (qint64(1) << 30) ? 1000 : 1;
    const auto units = [&](qint64 ms) { return int(std::clamp<qint64>(ms / p.scrollUnitMs, 0, INT_MAX)); };
    p.scroll->setRange(0, units(std::max<qint64>(0, run - shown)));
    p.scroll->setPageStep(std::max(1, units(shown)));
    p.scroll->setSingleStep(std::max(1, units(shown / 10)));
    p.scroll->setValue(units(p.fromMs - p.firstMs));
    p.scroll->setEnabled(run > shown);
}

void LinkChart::placeMarkers()
{
    Parts &p = *parts_;
    const QRectF plot = p.chart->plotArea();
    const qint64 shown = std::max<qint64>(1, p.toMs - p.fromMs);
    for (Marker &marker : p.markers) {
        const bool inside = marker.ms >= p.fromMs && marker.ms <= p.toMs && plot.width() > 0;
        marker.line->setVisible(inside);
        marker.label->setVisible(inside);
        if (!inside)
            continue;
        const double x = plot.left() + plot.width() * double(marker.ms - p.fromMs) / double(shown);
        marker.line->setLine(x, plot.top(), x, plot.bottom());
        marker.label->setPos(x + 3, plot.top() + 1);
    }
}

// The wheel zooms the time axis around the time under the cursor: that
// time stays where it is on the screen.
void LinkChart::zoomAround(QWheelEvent *event)
{
    Parts &p = *parts_;
    const QRectF plot = p.chart->plotArea();
    const double steps = event->angleDelta().y() / 120.0;
    if (steps == 0 || plot.width() <= 0 || p.firstMs > p.lastMs)
        return;
    event->accept();
    const QPointF at = p.view->mapToScene(event->position().toPoint());
    const double share = std::clamp((p.chart->mapFromScene(at).x() - plot.left()) / plot.width(), 0.0, 1.0);
    const qint64 shown = p.toMs - p.fromMs;
    const qint64 run = std::max(p.lastMs - p.firstMs, kShortestShownMs);
    const qint64 zoomed = std::clamp<qint64>(qint64(double(shown) * std::pow(0.8, steps)), kClosestZoomMs, run);
    const qint64 pivot = p.fromMs + qint64(share * double(shown));
    const qint64 from = pivot - qint64(share * double(zoomed));
    showClamped(from, from + zoomed);
}

void LinkChart::startDrag(QMouseEvent *event)
{
    Parts &p = *parts_;
    if (event->button() != Qt::LeftButton)
        return;
    p.dragFrom = event->position();
    p.dragFromMs = p.fromMs;
    p.dragToMs = p.toMs;
    p.view->setCursor(Qt::ClosedHandCursor);
}

void LinkChart::drag(QMouseEvent *event)
{
    Parts &p = *parts_;
    const double width = p.chart->plotArea().width();
    if (!p.dragFrom || width <= 0)
        return;
    const qint64 shown = p.dragToMs - p.dragFromMs;
    const qint64 moved = qint64((p.dragFrom->x() - event->position().x()) * double(shown) / width);
    if (moved == 0 && p.following)
        return; // a click without a move leaves it following
    showClamped(p.dragFromMs + moved, p.dragToMs + moved);
}

// What the user's scrolling and zooming shows: never past either end of the
// run (a range wider than the run starts at its beginning).
void LinkChart::showClamped(qint64 fromMs, qint64 toMs)
{
    const Parts &p = *parts_;
    const qint64 shown = toMs - fromMs;
    if (fromMs + shown > p.lastMs)
        fromMs = p.lastMs - shown;
    fromMs = std::max(fromMs, p.firstMs);
    showRange(fromMs, fromMs + shown);
}
