#include "session/station_counters.h"

#include "core/bounded_file.h"
#include "core/strict_json.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {
const QString kNextAddress = QStringLiteral("next_address");
const QString kNextProductionNumber = QStringLiteral("next_production_number");

// A counter's next value as read back: a value the recipe's range moved past
// (a later start) begins at the range; one already beyond a lowered end stays,
// and take() then says the range is spent.
qint64 resume(const std::optional<CounterRange> &range, std::optional<qint64> stored)
{
    if (!range)
        return stored.value_or(0);
    if (!stored || *stored < range->start)
        return range->start;
    // Keep to the range's own steps from its start.
    const qint64 offset = (*stored - range->start + range->step - 1) / range->step * range->step;
    return range->start + offset;
}
} // namespace

StationCounters::StationCounters(QString path, std::optional<CounterRange> address,
                                 std::optional<CounterRange> productionNumber)
    : path_(std::move(path)), address_(address), productionNumber_(productionNumber)
{
}

StationCounters::~StationCounters() = default;

QString StationCounters::besideLog(const QString &logPath)
{
    return logPath + QStringLiteral(".state");
}

bool StationCounters::open(QString *error)
{
    lock_ = std::make_unique<QLockFile>(path_ + QStringLiteral(".lock"));
    // A station killed outright leaves its lock behind; QLockFile takes over
    // a lock whose process is gone.
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock(0)) {
        qint64 pid = 0;
        QString host;
        QString application;
        lock_->getLockInfo(&pid, &host, &application);
        *error = lock_->error() == QLockFile::LockFailedError
            ? QStringLiteral("%1 is in use by another station (process %2 on %3); "
                             "two stations must not hand out numbers from one state file")
                  .arg(path_)
                  .arg(pid)
                  .arg(host.isEmpty() ? QStringLiteral("?") : host)
            : QStringLiteral("%1: cannot lock (%2.lock cannot be created)").arg(path_, path_);
        lock_.reset();
        return false;
    }
    std::optional<qint64> storedAddress;
    std::optional<qint64> storedNumber;
    if (QFileInfo::exists(path_)) {
        const BoundedFile file = ReadBoundedFile(path_, FileKind::Configuration);
        if (!file.ok()) {
            *error = file.error;
            return false;
        }
        QJsonParseError parseError{};
        const QJsonDocument document = QJsonDocument::fromJson(file.bytes, &parseError);
        const QJsonObject o = document.object();
        if (StrictJsonProblem(file.bytes) || !document.isObject() || o.value(QStringLiteral("format")).toInt() != 1) {
            *error = QStringLiteral("%1: not a station state file (a JSON object with \"format\": 1)").arg(path_);
            return false;
        }
        for (const auto &[key, stored] : {std::pair{kNextAddress, &storedAddress},
                                          std::pair{kNextProductionNumber, &storedNumber}}) {
            const QJsonValue v = o.value(key);
            if (v.isUndefined())
                continue;
            if (!v.isDouble() || v.toDouble() < 0 || v.toDouble() != double(qint64(v.toDouble()))) {
                *error = QStringLiteral("%1: \"%2\" is not a whole number").arg(path_, key);
                return false;
            }
            *stored = qint64(v.toDouble());
        }
    }
    // A counter this recipe does not use keeps its place for the next recipe that does.
    keepAddress_ = storedAddress.has_value();
    keepProductionNumber_ = storedNumber.has_value();
    nextAddress_ = resume(address_, storedAddress);
    nextProductionNumber_ = resume(productionNumber_, storedNumber);
    return true;
}

std::optional<StationCounters::Numbers> StationCounters::take(QString *error)
{
    Numbers numbers = peek();
    for (const auto &[name, range, value] :
         {std::tuple{QStringLiteral("address"), address_, numbers.address},
          std::tuple{QStringLiteral("production_number"), productionNumber_, numbers.productionNumber}})
        if (range && *value > range->end) {
            *error = QStringLiteral("the %1 counter is spent (its end, %2, was handed out)").arg(name).arg(range->end);
            return std::nullopt;
        }
    const qint64 nextAddress = address_ ? nextAddress_ + address_->step : nextAddress_;
    const qint64 nextNumber = productionNumber_ ? nextProductionNumber_ + productionNumber_->step : nextProductionNumber_;
    // On disk first: a unit never gets a number the file does not count as spent.
    if (!save(nextAddress, nextNumber, error))
        return std::nullopt;
    nextAddress_ = nextAddress;
    nextProductionNumber_ = nextNumber;
    return numbers;
}

bool StationCounters::save(qint64 nextAddress, qint64 nextProductionNumber, QString *error)
{
    QJsonObject o{{QStringLiteral("format"), 1}};
    if (address_ || keepAddress_)
        o[kNextAddress] = nextAddress;
    if (productionNumber_ || keepProductionNumber_)
        o[kNextProductionNumber] = nextProductionNumber;
    // QSaveFile writes beside the file, flushes it to the disk and renames
    // it over the old one on commit.
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n') < 0
        || !file.commit()) {
        *error = QStringLiteral("%1: cannot be written: %2").arg(path_, file.errorString());
        return false;
    }
    return true;
}
