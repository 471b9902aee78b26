#pragma once

#include "session/link_sample_history.h"

#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

class LinkChart;
class LinkSampler;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;
class RadioSession;

// "Teste de enlace": repeats one link test on a radio (through a relay or
// not) and shows it live: the levels on a chart, the run's statistics beside
// it. A noise test may run beside a signal test, at a fifth of its rate, so
// the chart can shade the margin between signal and noise. The session's
// link sampler does the work; the terminal still prints every reply unless
// `LinkEcho` is cleared, and the session log records every frame either way.
class LinkTestTab : public QWidget {
    Q_OBJECT
public:
    // The tests of `LinkKind`, by item index.
    static const QList<LinkTest> &kinds();

    LinkTestTab(RadioSession &session, QWidget *parent = nullptr);
    ~LinkTestTab() override;

    // The TEST page's target and relay, as the tab's start.
    void setTarget(int target, std::optional<int> relay);

    LinkSampler &sampler() { return *sampler_; }
    LinkChart &chart() { return *chart_; }
    bool running() const;

    // The export's file chooser; tests replace the modal dialog here.
    std::function<QString()> chooseCsvFile;
    // Writes the run so far as CSV (the link-test CSV's columns and a marker
    // column). False with `error` set when the file cannot be written.
    bool writeCsv(const QString &path, QString *error) const;

public slots:
    void startTest();
    void stopTest();
    void addMarker();
    void exportCsv();
    // A mesh survey runs: a test would share the link with it.
    void setSurveyBusy(bool busy);

signals:
    void runningChanged(bool running);

protected:
    void changeEvent(QEvent *event) override;

private:
    struct Marker {
        int number = 0;
        qint64 ms = 0;
    };
    void sampleTaken(int entry, const LinkSample &sample);
    void showStatistics();
    void setRunning(bool running);
    void kindChosen();
    // The state line: a source text, shown in the current language.
    void showState(const char *source);
    // Texts that no recorded control holds (a spin box's special text, the
    // statistics' headers, a tool tip with a figure in it): shown again in
    // the current language.
    void showComposedTexts();
    QString chooseWithDialog();

    RadioSession &session_;
    std::unique_ptr<LinkSampler> sampler_;
    QComboBox *target_;
    QComboBox *via_;
    QComboBox *kind_;
    QSpinBox *interval_;
    QSpinBox *count_;
    QCheckBox *noise_;
    QCheckBox *echo_;
    QPushButton *start_;
    QPushButton *stop_;
    QPushButton *mark_;
    QPushButton *csv_;
    LinkChart *chart_;
    QTableWidget *stats_;
    QLabel *state_;
    QWidget *side_;
    const char *stateSource_ = nullptr;
    QList<Marker> markers_;
    RunningLevel response_; // from each send to its reply, answered samples only
    int signalEntry_ = -1;  // the schedule's entries, -1 when not in it
    int noiseEntry_ = -1;
    bool surveyBusy_ = false;
};
