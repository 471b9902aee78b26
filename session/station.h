#pragma once

#include "session/production_log.h"
#include "session/station_counters.h"
#include "session/station_recipe.h"
#include "session/station_unit.h"

#include <QFileSystemWatcher>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <memory>

// A production station: watches a folder of device links (udev's
// /dev/serial/by-id/, where every USB serial adapter appears under a stable
// name) and takes every unit that appears through the recipe, several at
// once. A link that disappears and comes back is a new unit; a unit whose
// ID already passed (per the log) is skipped unless asked again. Each unit's
// record is appended to the production log as it ends. The command line and
// the window both run one.
class Station : public QObject {
    Q_OBJECT
public:
    struct Settings {
        QString watchFolder = QStringLiteral("/dev/serial/by-id");
        int baud = 9600;
        int maxParallel = 4;
        QString logPath;
        QString csvPath;
        QString statePath; // empty: beside the log
        QString keyFile;
        bool again = false; // run units that already passed
        bool once = false;  // stop after the first unit that was not skipped ended
    };

    struct Summary {
        int passed = 0;
        int failed = 0;
        int skipped = 0;
        int stopped = 0; // stopped between steps by stop()
    };

    Station(StationRecipe recipe, Settings settings, QObject *parent = nullptr);
    ~Station() override;

    // Locks the state file, opens the log and starts watching. False with
    // `error` set (a second station on the state file, a log that cannot be
    // written, a folder that is not there).
    bool start(QString *error);
    // No new unit starts; each running unit finishes the step in hand, then
    // `stopped` follows.
    void stop();
    bool stopping() const { return stopping_; }

    // The latest unit of every port seen so far, in order of appearance
    // (running or ended), and units still running on a port plugged again.
    const QList<StationUnit *> &units() const { return unitList_; }
    Summary summary() const { return summary_; }
    const StationRecipe &recipe() const { return recipe_; }

signals:
    void unitStarted(StationUnit *unit);
    void unitChanged(StationUnit *unit);
    // The unit ended; its record is in the log (skipped units are not logged).
    void unitFinished(StationUnit *unit);
    // A record could not be written: the station stops.
    void logFailed(const QString &message);
    void stopped();

private:
    void scan();
    void startWaiting();
    void unitEnded(StationUnit *unit);
    void stopIfIdle();

    StationRecipe recipe_;
    Settings settings_;
    StationCounters counters_;
    ProductionLog log_;
    QSet<QString> passed_;
    QFileSystemWatcher watcher_;
    QTimer rescan_;
    // Name in the folder -> the device it pointed at when last seen.
    QHash<QString, QString> present_;
    QList<QString> waiting_; // names waiting for a free slot
    QHash<QString, StationUnit *> running_;
    QList<StationUnit *> unitList_;
    Summary summary_;
    bool started_ = false;
    bool stopping_ = false;
    bool stoppedEmitted_ = false;
};
