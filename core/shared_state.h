#pragma once

#include "core/display_options.h"
#include "core/target_selection.h"

#include <QObject>
#include <QString>

// What the pages, the decoder and the echo share, widget-free: how replies
// are shown (DisplayOptions), which radio is talked to (TargetSelection),
// and two notices from one page to another: the CONFIG page's status text
// (worded by the session from the pending reply's state) and the trim
// position a configuration reply gives the CAL page's slider.
class SharedState : public QObject {
    Q_OBJECT
public:
    explicit SharedState(QObject *parent = nullptr) : QObject(parent) {}

    DisplayOptions &options() { return options_; }
    const DisplayOptions &options() const { return options_; }
    TargetSelection &targets() { return targets_; }
    const TargetSelection &targets() const { return targets_; }

    // The CONFIG page's status bar text ("Aguardando Resposta" while waiting).
    QString statusText() const { return statusText_; }
    void setStatusText(const QString &text)
    {
        statusText_ = text;
        emit statusTextChanged(text);
    }

    // A configuration reply moves the CAL page's crystal-trim track bar.
    void setXtalTunePosition(int position) { emit xtalTunePositionChanged(position); }

signals:
    void statusTextChanged(const QString &text);
    void xtalTunePositionChanged(int position);

private:
    DisplayOptions options_;
    TargetSelection targets_;
    QString statusText_;
};
