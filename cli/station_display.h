#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QTimer>

class Station;
class StationUnit;

// How `station` shows its units on stdout. On a terminal: a live block, one
// line per port (the port's latest unit: its ID, step, progress, result),
// redrawn in place at most ten times a second, results in green and red when
// the terminal has colour. Otherwise (a file, a pipe): one plain line per
// event worth keeping (a unit appeared, a step ended, the unit's result).
class StationDisplay : public QObject {
    Q_OBJECT
public:
    StationDisplay(Station &station, bool terminal, QObject *parent = nullptr);

    // Leaves the cursor below the live block.
    void close();

    // The line of one unit, without colour.
    static QString unitLine(const StationUnit &unit);

private:
    void unitChanged(StationUnit *unit);
    void unitFinished(StationUnit *unit);
    void redraw();

    Station &station_;
    bool terminal_;
    bool colour_;
    QStringList ports_;      // in order of first appearance
    QElapsedTimer sinceDraw_;
    QTimer pendingDraw_;
    int drawnLines_ = 0;
};
