#include "core/session_log.h"

#include "core/whole_write.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// The names this class gives its files; the cap only ever removes these.
bool IsLogName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^\\d{8}-\\d{6}(-\\d+)?\\.csv$"));
    return pattern.match(name).hasMatch();
}

// Past this many runs in one second something else is wrong (a folder full
// of files we may not see); give up instead of looping.
constexpr int kMaxNameAttempts = 1000;

// How much a run writes at least between two looks at the folder.
constexpr qint64 kTrimIntervalBytes = 64 * 1024;

} // namespace

SessionLog::SessionLog(const QString &folder, qint64 maxTotalBytes) : folder_(folder), maxTotalBytes_(maxTotalBytes)
{
}

QString SessionLog::lockPathFor(const QString &logPath)
{
    const QFileInfo log(logPath);
    return log.dir().filePath(QLatin1Char('.') + log.fileName() + QStringLiteral(".lock"));
}

namespace {

// A lock on a log that is held as long as the log is open: only a lock
// whose holder is gone (a run that crashed or was killed) is stale. The
// default 30 s would let a second run take the lock of a log in use.
std::unique_ptr<QLockFile> LogLock(const QString &logPath)
{
    auto lock = std::make_unique<QLockFile>(SessionLog::lockPathFor(logPath));
    lock->setStaleLockTime(0);
    return lock;
}

} // namespace

// The file's column names and direction words are English in every language
// of the interface (programs read them); the text column holds the pane's
// text as it was written. The errors reported here end up in the pane and are
// worded in the interface's language.
std::unique_ptr<SessionLog> SessionLog::start(const QString &folder, qint64 maxTotalBytes, QString *error,
                                              const QDateTime &startedAt)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return nullptr;
    };
    if (!QDir().mkpath(folder))
        return fail(QCoreApplication::translate("SessionLog", "não foi possível criar a pasta %1")
                        .arg(QDir::toNativeSeparators(folder)));

    std::unique_ptr<SessionLog> log(new SessionLog(folder, maxTotalBytes));
    log->stem_ = QDir(folder).filePath(startedAt.toString(QStringLiteral("yyyyMMdd-HHmmss")));
    if (!log->openNextFile())
        return fail(log->error_);
    log->trim();
    return log;
}

bool SessionLog::openNextFile()
{
    for (;; ++nextSuffix_) {
        if (nextSuffix_ > kMaxNameAttempts)
            return fail(QCoreApplication::translate("SessionLog", "nenhum nome livre para %1.csv")
                            .arg(QDir::toNativeSeparators(stem_)));
        const QString name = nextSuffix_ == 1 ? stem_ + QStringLiteral(".csv")
                                              : stem_ + QStringLiteral("-%1.csv").arg(nextSuffix_);
        // The lock first: a log is never there unlocked for another run's
        // cap to remove.
        std::unique_ptr<QLockFile> lock = LogLock(name);
        if (!lock->tryLock(0)) {
            if (lock->error() == QLockFile::LockFailedError)
                continue; // another run holds this name
            return fail(QCoreApplication::translate("SessionLog", "%1: não foi possível travar o log")
                            .arg(QDir::toNativeSeparators(lock->fileName())));
        }
        file_.setFileName(name);
        // NewOnly makes "is it free" and "take it" one step, so two runs
        // starting together cannot both take the same name. Unbuffered: each
        // line reaches the system as it is written.
        if (file_.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
            lock_ = std::move(lock);
            break;
        }
        if (!QFileInfo::exists(name))
            return fail(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(name), file_.errorString()));
    }
    ++nextSuffix_;
    fileBytes_ = 0;
    fileHasRows_ = false;
    if (!append("time,direction,link,target,bytes,text"))
        return fail(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(filePath()), error_));
    return true;
}

bool SessionLog::fail(const QString &why)
{
    error_ = why;
    return false;
}

bool SessionLog::write(const Record &record)
{
    if (stopped_)
        return false;
    QString line;
    line.reserve(64 + int(record.bytes.size()) * 3 + int(record.text.size()));
    line += isoTime(record.time);
    line += record.direction == Direction::Sent ? QLatin1StringView(",tx,") : QLatin1StringView(",rx,");
    line += csvField(record.link);
    line += QLatin1Char(',');
    if (record.target)
        line += QString::number(*record.target);
    line += QLatin1Char(',');
    line += QString::fromLatin1(record.bytes.toHex(' ').toUpper());
    line += QLatin1Char(',');
    line += csvField(record.text.size() > kMaxTextChars ? record.text.left(kMaxTextChars - 1) + QStringLiteral("…")
                                                        : record.text);
    const QByteArray bytes = line.toUtf8();
    if (fileHasRows_ && fileBytes_ + bytes.size() + 2 > maxTotalBytes_ / 2) {
        // This file has had its share: the run goes on in the next one, and
        // this one may go with the older logs.
        file_.close();
        lock_.reset();
        if (!openNextFile()) {
            stopped_ = true;
            return false;
        }
        trim();
    }
    if (!append(bytes))
        return false;
    fileHasRows_ = true;
    // Our own growth past the cap is seen at once (give or take the
    // interval, so a folder held over the cap by other windows' logs is not
    // read at every line); theirs at least every megabyte.
    const bool over = otherLogsBytes_ + fileBytes_ > maxTotalBytes_ && writtenSinceTrim_ >= kTrimIntervalBytes;
    if (over || writtenSinceTrim_ >= kBytesPerMB)
        trim();
    return true;
}

void SessionLog::trim()
{
    writtenSinceTrim_ = 0;
    otherLogsBytes_ = removeOldest(folder_, maxTotalBytes_, filePath()) - fileBytes_;
}

bool SessionLog::append(const QByteArray &line)
{
    const QByteArray bytes = line + "\r\n";
    if (!WriteWhole(file_, bytes)) {
        error_ = file_.errorString();
        // Take back whatever part of the line the disk took: the file ends
        // with its last whole line (a device that cannot be cut is left as
        // it is).
        file_.resize(fileBytes_);
        stopped_ = true;
        return false;
    }
    fileBytes_ += bytes.size();
    writtenSinceTrim_ += bytes.size();
    return true;
}

qint64 SessionLog::removeOldest(const QString &folder, qint64 maxTotalBytes, const QString &keep)
{
    QFileInfoList logs;
    qint64 total = 0;
    const QFileInfoList entries = QDir(folder).entryInfoList({QStringLiteral("*.csv")}, QDir::Files);
    for (const QFileInfo &entry : entries) {
        if (!IsLogName(entry.fileName()))
            continue;
        logs << entry;
        total += entry.size();
    }
    if (total <= maxTotalBytes)
        return total;
    std::sort(logs.begin(), logs.end(), [](const QFileInfo &a, const QFileInfo &b) {
        const QDateTime ta = a.lastModified(), tb = b.lastModified();
        return ta != tb ? ta < tb : a.fileName() < b.fileName();
    });
    const QString kept = QFileInfo(keep).absoluteFilePath();
    for (const QFileInfo &log : logs) {
        if (total <= maxTotalBytes)
            break;
        if (log.absoluteFilePath() == kept)
            continue;
        // A log another run holds is in use, whatever its age; the lock of
        // a run that is gone is taken over (and removed with its log).
        const std::unique_ptr<QLockFile> lock = LogLock(log.absoluteFilePath());
        if (!lock->tryLock(0))
            continue;
        if (QFile::remove(log.absoluteFilePath()))
            total -= log.size();
    }
    return total;
}

QString SessionLog::csvField(const QString &value)
{
    // A plain scan: it runs for two fields of every line of the log.
    const bool special = std::any_of(value.cbegin(), value.cend(), [](QChar c) {
        return c == QLatin1Char(',') || c == QLatin1Char('"') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
    });
    if (!special)
        return value;
    QString quoted = value;
    quoted.replace(QLatin1Char('"'), QLatin1StringView("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString SessionLog::isoTime(const QDateTime &time)
{
    // By hand: QDateTime::toString parses its format at every call, and
    // this runs for every line of the log.
    const QDate d = time.date();
    const QTime t = time.time();
    const int offset = time.offsetFromUtc();
    const int minutes = std::abs(offset) / 60;
    char text[40];
    const int n = std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d%c%02d:%02d", d.year(), d.month(),
                                d.day(), t.hour(), t.minute(), t.second(), t.msec(), offset < 0 ? '-' : '+',
                                minutes / 60, minutes % 60);
    return QString::fromLatin1(text, std::clamp(n, 0, int(sizeof text) - 1));
}

QDateTime SessionLog::LocalClock::now()
{
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();
    // Offsets change only on a whole minute (daylight saving, a new zone
    // rule), so the one looked up for this minute holds for all of it; the
    // look-up reads the system's zone files and costs more than the rest
    // of a log line.
    const qint64 minute = ms / 60000;
    if (!offset_ || minute != minute_) {
        offset_ = QDateTime::fromMSecsSinceEpoch(ms).offsetFromUtc();
        minute_ = minute;
    }
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::OffsetFromUTC, *offset_);
}
