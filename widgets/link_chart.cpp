#include "widgets/link_chart.h"

#include "session/link_sample_history.h"

#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QScatterSeries>
#include <QVBoxLayout>

// Placeholder until the chart is drawn: the window builds against it.
struct LinkChart::Parts {
    QChart *chart = new QChart;
    QLineSeries *there = new QLineSeries;
    QLineSeries *back = new QLineSeries;
    QLineSeries *noise = new QLineSeries;
    QScatterSeries *lost = new QScatterSeries;
    int markers = 0;
    qint64 span = 5 * 60 * 1000;
};

LinkChart::LinkChart(QWidget *parent) : QWidget(parent), parts_(new Parts)
{
    parts_->chart->addSeries(parts_->there);
    parts_->chart->addSeries(parts_->back);
    parts_->chart->addSeries(parts_->noise);
    parts_->chart->addSeries(parts_->lost);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QChartView(parts_->chart, this));
}

LinkChart::~LinkChart() { delete parts_; }
void LinkChart::setHistories(const LinkSampleHistory *, const LinkSampleHistory *) {}
void LinkChart::samplesAdded() {}
void LinkChart::refresh() {}
void LinkChart::clear() { parts_->markers = 0; }
void LinkChart::addMarker(int, qint64) { ++parts_->markers; }
int LinkChart::markerCount() const { return parts_->markers; }
void LinkChart::setLiveSpanMs(qint64 ms) { parts_->span = ms; }
qint64 LinkChart::liveSpanMs() const { return parts_->span; }
bool LinkChart::followingLive() const { return true; }
void LinkChart::followLive() {}
void LinkChart::showRange(qint64, qint64) {}
QChart *LinkChart::chart() const { return parts_->chart; }
QLineSeries *LinkChart::lineSeries(Line line) const
{
    return line == Line::SignalThere ? parts_->there : line == Line::SignalBack ? parts_->back : parts_->noise;
}
QScatterSeries *LinkChart::lostSeries() const { return parts_->lost; }
