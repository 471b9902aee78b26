#pragma once

#include "session/station_recipe.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

// One unit's way through a station, as the production log keeps it.
struct UnitRecord {
    struct StepResult {
        StationRecipe::Step step;
        bool passed = false;
        qint64 ms = 0;
        QString cause; // empty when it passed
    };

    QDateTime time;        // when the unit's run ended
    QString station;       // the station's host name
    QString port;          // the device link the unit appeared as
    QString portName;      // its name in the watched folder (by-id: the adapter's USB serial number)
    QString unitId;        // "90.16.33.55"; empty when the unit never answered
    QString firmwareFile;  // empty when the recipe programs nothing
    QByteArray firmwareSha256;
    std::optional<qint64> address;
    std::optional<qint64> productionNumber;
    QList<StepResult> steps;
    bool passed = false;
    // Stopped (Ctrl+C) between steps, every step so far passed.
    bool stopped = false;
    // Why a unit failed before any step ran (the port would not open, the
    // unit never said who it is).
    QString cause;

    QJsonObject toJson() const;
    // "pass", "fail" or "stopped", as the log says it.
    QString resultName() const;
    // The first step that failed, if any.
    const StepResult *failedStep() const;
};

// The production log: one JSON line per unit, appended and pushed to the
// disk (fsync) as each unit ends, never rewritten, so a power cut loses at
// most the unit in progress. A CSV twin, when asked for, gets the same line
// in CSV, also flushed per unit.
class ProductionLog {
public:
    ProductionLog(QString path, QString csvPath = {});

    // Checks that both files can be appended to, and ends a line a crash
    // left torn, so the next record starts on a line of its own. False
    // with `error` set.
    bool open(QString *error);
    bool append(const UnitRecord &record, QString *error);

    // Every line of the log at `path` that parses as a JSON object; lines
    // that do not (a torn last line) are counted in `unreadable`.
    static QList<QJsonObject> readRecords(const QString &path, int *unreadable = nullptr, QString *error = nullptr);
    // The unit IDs the log at `path` shows as passed.
    static QSet<QString> passedUnits(const QString &path);
    static QString csvHeader();

private:
    QString path_;
    QString csvPath_;
};
