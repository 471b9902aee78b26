/*
 * Keeps a durable record of tested units, with one JSON object per line and, when a second path is
 * given, a CSV row with matching data. UnitRecord turns itself into JSON and names its result.
 * ProductionLog appends that to the files through appendLine, which returns true only once the
 * bytes are synced to disk. open() belongs before the first append(), since it ends torn lines and
 * writes the CSV header. The static readers work from a path alone and tolerate damaged lines.
 */
#include "session/production_log.h"

#include "core/session_log.h"
#include "core/whole_write.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#if defined(Q_OS_WIN)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

// Pushes what was written to the disk itself: a flushed file may still sit
// in the system's cache when the power goes.
bool syncToDisk(QFile &file)
{
#if defined(Q_OS_WIN)
    return ::_commit(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

bool appendLine(const QString &path, const QByteArray &line, QString *error)
{
    QFile file(path);
    // Unbuffered hands the bytes to the system at the write, so the sync that follows covers them.
    // An empty line turns the call into a test that the file can be opened, or created, and
    // synced.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered) || !WriteWhole(file, line)
        || !syncToDisk(file)) {
        *error = QStringLiteral("%1: cannot be written: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

// A line a crash cut short is ended, so the next record is whole.
bool endTornLine(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.exists())
        return appendLine(path, QByteArray(), error);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: cannot be read: %2").arg(path, file.errorString());
        return false;
    }
    if (file.size() == 0)
        return appendLine(path, QByteArray(), error);
    // The last byte alone decides: a file ending in {"a":1} without a newline gets one, while a
    // file ending in a newline gets nothing. CSV rows end in CR LF, so the same test serves both
    // files.
    file.seek(file.size() - 1);
    const bool ended = file.read(1) == "\n";
    file.close();
    return ended ? appendLine(path, QByteArray(), error) : appendLine(path, "\n", error);
}

} // namespace

// Optional values are left out rather than written as null or empty, so a reader has to test for
// the key.
QJsonObject UnitRecord::toJson() const
{
    QJsonArray stepList;
    for (const StepResult &s : steps) {
        QJsonObject o{{QStringLiteral("step"), StationRecipe::stepName(s.step)},
                      {QStringLiteral("result"), s.passed ? QStringLiteral("pass") : QStringLiteral("fail")},
                      {QStringLiteral("ms"), s.ms}};
        if (!s.cause.isEmpty())
            o[QStringLiteral("cause")] = s.cause;
        stepList.append(o);
    }
    QJsonObject o{{QStringLiteral("time"), SessionLog::isoTime(time)},
                  {QStringLiteral("station"), station},
                  {QStringLiteral("port"), port},
                  {QStringLiteral("port_name"), portName},
                  {QStringLiteral("unit_id"), unitId},
                  {QStringLiteral("steps"), stepList},
                  {QStringLiteral("result"), resultName()}};
    if (!firmwareFile.isEmpty()) {
        // The directory is dropped: /home/x/fw.hex is logged as fw.hex.
        o[QStringLiteral("firmware")] = QFileInfo(firmwareFile).fileName();
        o[QStringLiteral("firmware_sha256")] = QString::fromLatin1(firmwareSha256);
    }
    if (!cause.isEmpty())
        o[QStringLiteral("cause")] = cause;
    if (address)
        o[QStringLiteral("address")] = *address;
    if (productionNumber)
        o[QStringLiteral("production_number")] = *productionNumber;
    return o;
}

QString UnitRecord::resultName() const
{
    // A pass outranks the stopped flag, and with neither set the result is a fail.
    return passed ? QStringLiteral("pass") : stopped ? QStringLiteral("stopped") : QStringLiteral("fail");
}

// The pointer leads into this record's own step list, so it holds only while the record lives and
// its steps are unchanged.
const UnitRecord::StepResult *UnitRecord::failedStep() const
{
    for (const StepResult &s : steps)
        if (!s.passed)
            return &s;
    return nullptr;
}

ProductionLog::ProductionLog(QString path, QString csvPath) : path_(std::move(path)), csvPath_(std::move(csvPath)) {}

QString ProductionLog::csvHeader()
{
    return QStringLiteral("time,station,port,port_name,unit_id,firmware,firmware_sha256,address,"
                          "production_number,result,failed_step,cause,steps\r\n");
}

bool ProductionLog::open(QString *error)
{
    if (!endTornLine(path_, error))
        return false;
    if (csvPath_.isEmpty())
        return true;
    // QFileInfo gives size 0 for a missing file as well as for an empty one, so both start with
    // the header. A file with content keeps its first line and is only checked for a torn end.
    if (QFileInfo(csvPath_).size() == 0)
        return appendLine(csvPath_, csvHeader().toUtf8(), error);
    return endTornLine(csvPath_, error);
}

bool ProductionLog::append(const UnitRecord &record, QString *error)
{
    const QJsonObject o = record.toJson();
    // The JSON line goes first and is the primary record. False may therefore also mean that the
    // JSON line is on disk and only the CSV row failed.
    if (!appendLine(path_, QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n', error))
        return false;
    if (csvPath_.isEmpty())
        return true;
    const UnitRecord::StepResult *failed = record.failedStep();
    // The steps share one CSV column as name:result:milliseconds separated by spaces, for example
    // A:pass:120 B:fail:45. The two-string arg fills the first two places in one pass and leaves
    // the third for the time.
    QStringList stepTexts;
    for (const UnitRecord::StepResult &s : record.steps)
        stepTexts << QStringLiteral("%1:%2:%3")
                         .arg(StationRecipe::stepName(s.step), s.passed ? QStringLiteral("pass") : QStringLiteral("fail"))
                         .arg(s.ms);
    // The order must match csvHeader() column for column. Absent values become empty fields so
    // that later columns do not shift. The cause comes from the failed step if there is one,
    // otherwise from the record, which covers failures before any step ran.
    const QStringList fields{
        o.value(QStringLiteral("time")).toString(),
        record.station,
        record.port,
        record.portName,
        record.unitId,
        o.value(QStringLiteral("firmware")).toString(),
        QString::fromLatin1(record.firmwareSha256),
        record.address ? QString::number(*record.address) : QString(),
        record.productionNumber ? QString::number(*record.productionNumber) : QString(),
        record.resultName(),
        failed ? StationRecipe::stepName(failed->step) : QString(),
        failed ? failed->cause : record.cause,
        stepTexts.join(QLatin1Char(' ')),
    };
    QStringList quoted;
    for (const QString &f : fields)
        quoted << SessionLog::csvField(f);
    return appendLine(csvPath_, (quoted.join(QLatin1Char(',')) + QStringLiteral("\r\n")).toUtf8(), error);
}

QList<QJsonObject> ProductionLog::readRecords(const QString &path, int *unreadable, QString *error)
{
    QList<QJsonObject> records;
    int bad = 0;
    QFile file(path);
    // A file that cannot be opened gives an empty list and a count of 0, so only the error text
    // tells it from an empty log. That text is left untouched on success.
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.exists() ? QStringLiteral("%1: cannot be read: %2").arg(path, file.errorString())
                                   : QStringLiteral("%1: no such file").arg(path);
    } else {
        while (!file.atEnd()) {
            const QByteArray line = file.readLine().trimmed();
            if (line.isEmpty())
                continue;
            // A line that does not parse gives a null document, and valid JSON that is not an
            // object, such as an array, is counted as unreadable too. Blank lines are not counted.
            const QJsonDocument d = QJsonDocument::fromJson(line);
            if (d.isObject())
                records << d.object();
            else
                ++bad;
        }
    }
    if (unreadable)
        *unreadable = bad;
    return records;
}

// One pass is enough: a unit logged as pass and later as fail stays in the set. A log that cannot
// be read gives an empty set.
QSet<QString> ProductionLog::passedUnits(const QString &path)
{
    QSet<QString> passed;
    for (const QJsonObject &o : readRecords(path))
        if (o.value(QStringLiteral("result")).toString() == QLatin1String("pass"))
            passed << o.value(QStringLiteral("unit_id")).toString();
    return passed;
}
