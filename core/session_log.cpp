#include "core/session_log.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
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

} // namespace

SessionLog::SessionLog(const QString &folder, qint64 maxTotalBytes) : folder_(folder), maxTotalBytes_(maxTotalBytes)
{
}

std::unique_ptr<SessionLog> SessionLog::start(const QString &folder, qint64 maxTotalBytes, QString *error,
                                              const QDateTime &startedAt)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return nullptr;
    };
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("não foi possível criar a pasta %1").arg(QDir::toNativeSeparators(folder)));

    std::unique_ptr<SessionLog> log(new SessionLog(folder, maxTotalBytes));
    const QString stem = QDir(folder).filePath(startedAt.toString(QStringLiteral("yyyyMMdd-HHmmss")));
    for (int attempt = 1;; ++attempt) {
        if (attempt > kMaxNameAttempts)
            return fail(QStringLiteral("nenhum nome livre para %1.csv").arg(QDir::toNativeSeparators(stem)));
        const QString name = attempt == 1 ? stem + QStringLiteral(".csv")
                                          : stem + QStringLiteral("-%1.csv").arg(attempt);
        log->file_.setFileName(name);
        // NewOnly makes "is it free" and "take it" one step, so two runs
        // starting together cannot both take the same name.
        if (log->file_.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            break;
        if (!QFileInfo::exists(name))
            return fail(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(name), log->file_.errorString()));
    }
    if (!log->append(QStringLiteral("time,direction,link,target,bytes,text")))
        return fail(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(log->filePath()), log->errorString()));
    removeOldest(folder, maxTotalBytes, log->filePath());
    return log;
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
    line += csvField(record.text);
    if (!append(line))
        return false;
    if (writtenSinceTrim_ >= kBytesPerMB) {
        writtenSinceTrim_ = 0;
        removeOldest(folder_, maxTotalBytes_, filePath());
    }
    return true;
}

bool SessionLog::append(const QString &line)
{
    const QByteArray bytes = line.toUtf8() + "\r\n";
    if (file_.write(bytes) != bytes.size() || !file_.flush()) {
        stopped_ = true;
        return false;
    }
    writtenSinceTrim_ += bytes.size();
    return true;
}

void SessionLog::removeOldest(const QString &folder, qint64 maxTotalBytes, const QString &keep)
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
        return;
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
        if (QFile::remove(log.absoluteFilePath()))
            total -= log.size();
    }
}

QString SessionLog::csvField(const QString &value)
{
    static const QRegularExpression special(QStringLiteral("[,\"\r\n]"));
    if (!value.contains(special))
        return value;
    QString quoted = value;
    quoted.replace(QLatin1Char('"'), QLatin1StringView("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString SessionLog::isoTime(const QDateTime &time)
{
    const int offset = time.offsetFromUtc();
    const int minutes = std::abs(offset) / 60;
    return time.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz"))
        + QString::asprintf("%c%02d:%02d", offset < 0 ? '-' : '+', minutes / 60, minutes % 60);
}
