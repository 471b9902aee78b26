#pragma once

#include <QWidget>

class LinkSampleHistory;
class QChart;
class QChartView;
class QLineSeries;
class QMouseEvent;
class QScatterSeries;
class QWheelEvent;

// The levels of a link test over time: signal there and back in dBm, noise
// when a noise test runs beside it, the margin between signal and noise
// shaded, lost samples marked along the time axis, numbered markers as
// vertical lines. It follows the last minutes live; the scroll bar and the
// mouse (wheel to zoom the time axis, drag to pan) go back over the whole run,
// and "Ao vivo" follows again.
//
// The chart draws from the sampler's histories, which keep any run in
// bounded memory, and never holds more points than a few per pixel column of
// the time shown: a run of hours redraws as fast as a run of minutes.
class LinkChart : public QWidget {
    Q_OBJECT
public:
    enum class Line { SignalThere, SignalBack, Noise, Lost };

    explicit LinkChart(QWidget *parent = nullptr);
    ~LinkChart() override;

    // The samples to draw: those of the signal test and those of the noise
    // test beside it (either may be nullptr). They are the caller's, and
    // must outlive the chart or be replaced first. Follows live again.
    void setHistories(const LinkSampleHistory *signal, const LinkSampleHistory *noise);
    // Samples were added to the histories: the chart redraws at its next
    // refresh (a few times a second at most, however fast samples come).
    void samplesAdded();
    // Redraws now.
    void refresh();
    // Forgets the markers and follows live again (the histories stay).
    void clear();

    // A numbered vertical line at `ms` (ms since the epoch).
    void addMarker(int number, qint64 ms);
    int markerCount() const;

    // How much of the run the live view shows.
    void setLiveSpanMs(qint64 ms);
    qint64 liveSpanMs() const;
    bool followingLive() const;
    void followLive();
    // Shows [fromMs, toMs] and stops following.
    void showRange(qint64 fromMs, qint64 toMs);
    // The time shown at the last redraw, ms since the epoch.
    qint64 shownFromMs() const;
    qint64 shownToMs() const;

    QChart *chart() const;
    // The series drawn for `line` (what the view shows now, decimated when
    // the time shown holds more samples than the chart has pixels).
    QLineSeries *lineSeries(Line line) const; // SignalThere, SignalBack, Noise
    QScatterSeries *lostSeries() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    // The series' names (the legend), the buttons' words: in the current
    // language.
    void showTexts();
    void findRunBounds();
    void followRange();
    void updateScrollBar();
    void placeMarkers();
    void zoomAround(QWheelEvent *event);
    void startDrag(QMouseEvent *event);
    void drag(QMouseEvent *event);
    void showClamped(qint64 fromMs, qint64 toMs);

    struct Parts;
    Parts *parts_;
};
