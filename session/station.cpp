#include "session/station.h"

#include <QDir>
#include <QFileInfo>

namespace {
// The watcher misses nothing on Linux, but a folder that is replaced (udev
// recreates by-id/ when the first adapter appears) and other systems'
// watchers need a look now and then.
constexpr int kRescanMs = 1000;
} // namespace

Station::Station(StationRecipe recipe, Settings settings, QObject *parent)
    : QObject(parent),
      recipe_(std::move(recipe)),
      settings_(std::move(settings)),
      counters_(settings_.statePath.isEmpty() ? StationCounters::besideLog(settings_.logPath) : settings_.statePath,
                recipe_.address, recipe_.productionNumber),
      log_(settings_.logPath, settings_.csvPath)
{
    settings_.watchFolder = QDir(settings_.watchFolder).absolutePath();
    rescan_.setInterval(kRescanMs);
    connect(&rescan_, &QTimer::timeout, this, &Station::scan);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &Station::scan);
}

Station::~Station()
{
    qDeleteAll(unitList_);
}

bool Station::start(QString *error)
{
    if (!QFileInfo(settings_.watchFolder).isDir()) {
        *error = QStringLiteral("%1: no such folder").arg(settings_.watchFolder);
        return false;
    }
    if (!counters_.open(error) || !log_.open(error))
        return false;
    passed_ = ProductionLog::passedUnits(settings_.logPath);
    watcher_.addPath(settings_.watchFolder);
    rescan_.start();
    started_ = true;
    scan();
    return true;
}

void Station::scan()
{
    if (!started_ || stopping_)
        return;
    QHash<QString, QString> now;
    const QFileInfoList entries =
        QDir(settings_.watchFolder).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        // A link whose device is gone is no unit.
        const QString device = entry.isSymLink() ? entry.symLinkTarget() : entry.absoluteFilePath();
        if (entry.isSymLink() && !QFileInfo::exists(device))
            continue;
        // Device links and devices only: a log or a note kept in the folder is no unit.
        if (entry.isDir() || (entry.isFile() && !entry.isSymLink()))
            continue;
        now.insert(entry.fileName(), device);
    }
    for (auto it = now.constBegin(); it != now.constEnd(); ++it) {
        // New, or the same name on another device: unplugged and plugged
        // again between two looks.
        if (present_.value(it.key()) == it.value())
            continue;
        if (!waiting_.contains(it.key()))
            waiting_ << it.key();
    }
    present_ = now;
    // A unit unplugged before its turn came is not waited for.
    waiting_.removeIf([this](const QString &name) { return !present_.contains(name); });
    startWaiting();
}

void Station::startWaiting()
{
    while (!stopping_ && !waiting_.isEmpty() && running_.size() < settings_.maxParallel) {
        // A port whose last unit still runs (it was pulled and plugged back
        // in a flash) waits for it to end.
        qsizetype i = 0;
        while (i < waiting_.size() && running_.contains(waiting_[i]))
            ++i;
        if (i == waiting_.size())
            return;
        const QString name = waiting_.takeAt(i);
        const QString link = QDir(settings_.watchFolder).filePath(name);
        StationUnit::Hooks hooks;
        hooks.takeNumbers = [this](QString *error) { return counters_.take(error); };
        hooks.alreadyPassed = [this](const QString &unitId) {
            return !settings_.again && !unitId.isEmpty() && passed_.contains(unitId);
        };
        auto *unit = new StationUnit(recipe_, link, name, settings_.baud, settings_.keyFile, hooks);
        running_.insert(name, unit);
        unitList_ << unit;
        connect(unit, &StationUnit::changed, this, [this, unit] { emit unitChanged(unit); });
        connect(unit, &StationUnit::finished, this, [this, unit] { unitEnded(unit); });
        emit unitStarted(unit);
        unit->start();
    }
}

void Station::unitEnded(StationUnit *unit)
{
    running_.remove(unit->portName());
    // A port's earlier units are done with: only its latest is shown.
    for (qsizetype i = unitList_.size() - 1; i >= 0; --i) {
        StationUnit *earlier = unitList_[i];
        if (earlier != unit && earlier->over() && earlier->portName() == unit->portName()) {
            unitList_.removeAt(i);
            earlier->deleteLater();
        }
    }
    switch (unit->phase()) {
    case StationUnit::Phase::Skipped:
        ++summary_.skipped;
        break;
    case StationUnit::Phase::Passed:
        ++summary_.passed;
        passed_ << unit->unitId();
        break;
    default:
        if (unit->record().stopped)
            ++summary_.stopped;
        else
            ++summary_.failed;
        break;
    }
    if (unit->phase() != StationUnit::Phase::Skipped) {
        QString error;
        if (!log_.append(unit->record(), &error)) {
            emit unitFinished(unit);
            emit logFailed(error);
            stop();
            return;
        }
    }
    emit unitFinished(unit);
    if (settings_.once && unit->phase() != StationUnit::Phase::Skipped)
        stop();
    // Started outside the unit's own signal.
    QMetaObject::invokeMethod(this, [this] {
        startWaiting();
        stopIfIdle();
    }, Qt::QueuedConnection);
}

void Station::stop()
{
    if (stopping_)
        return;
    stopping_ = true;
    rescan_.stop();
    waiting_.clear();
    // A unit between steps ends at once, out of the running list.
    const QList<StationUnit *> running = running_.values();
    for (StationUnit *unit : running)
        unit->stopAfterStep();
    QMetaObject::invokeMethod(this, &Station::stopIfIdle, Qt::QueuedConnection);
}

void Station::stopIfIdle()
{
    if (!stopping_ || !running_.isEmpty() || stoppedEmitted_)
        return;
    stoppedEmitted_ = true;
    emit stopped();
}
