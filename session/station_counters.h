#pragma once

#include "session/station_recipe.h"

#include <QLockFile>
#include <QString>
#include <memory>
#include <optional>

// The numbers a station hands out, one set per unit, never twice: the next
// address and production number live in a small state file that is
// rewritten whole (written, flushed, renamed over the old one) before the
// numbers are used, so a crash at any point leaves either the old file or
// the new one, and a number taken by a unit that then fails stays spent.
// The file is locked while a station holds it: two stations on one state
// file would hand out the same numbers.
class StationCounters {
public:
    struct Numbers {
        std::optional<qint64> address;
        std::optional<qint64> productionNumber;
    };

    StationCounters(QString path, std::optional<CounterRange> address, std::optional<CounterRange> productionNumber);
    ~StationCounters();

    // Locks the state file and reads it (a missing file starts every counter
    // at its start). False with `error` set: locked by another station
    // (named), unreadable, or not a state file.
    bool open(QString *error);
    // The next numbers, already written to the state file. Nullopt with
    // `error` set when a counter is past its end or the file cannot be written.
    std::optional<Numbers> take(QString *error);
    // What the next take() would hand out.
    Numbers peek() const { return {next_(address_, nextAddress_), next_(productionNumber_, nextProductionNumber_)}; }

    QString path() const { return path_; }
    // The state file's name beside a log: "<log>.state".
    static QString besideLog(const QString &logPath);

private:
    static std::optional<qint64> next_(const std::optional<CounterRange> &range, qint64 next)
    {
        return range ? std::optional<qint64>(next) : std::nullopt;
    }
    bool save(qint64 nextAddress, qint64 nextProductionNumber, QString *error);

    QString path_;
    std::optional<CounterRange> address_;
    std::optional<CounterRange> productionNumber_;
    qint64 nextAddress_ = 0;
    qint64 nextProductionNumber_ = 0;
    bool keepAddress_ = false;
    bool keepProductionNumber_ = false;
    std::unique_ptr<QLockFile> lock_;
};
