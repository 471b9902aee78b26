#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

// The log file of one run: every frame sent and every block received, one
// CSV line each (RFC 4180, CRLF between records, UTF-8), with a header row:
//
//   time,direction,link,target,bytes,text
//   2024-05-02T14:03:07.125-03:00,tx,/dev/ttyUSB0,1,01 00 E2 00 00 00 14 69,
//
// `time` is local time with milliseconds and its UTC offset, `direction` tx
// or rx, `link` the serial device or host:port, `target` the radio's address
// in decimal (empty where none is known), `bytes` the bytes as they went over
// the wire in hexadecimal, `text` what the terminal pane printed for a
// received block. Each line is flushed as it is written, so a killed process
// loses at most the line being written.
//
// The file is <folder>/<yyyyMMdd-HHmmss>.csv, named after the start of the
// run; a run started in the same second as another takes the next free
// -2, -3, … suffix, so no log is ever overwritten.
class SessionLog {
public:
    enum class Direction { Sent, Received };
    struct Record {
        QDateTime time;
        Direction direction = Direction::Sent;
        QString link;
        std::optional<uint16_t> target;
        QByteArray bytes;
        QString text;
    };

    // Megabytes of the size cap are decimal: 1 MB = 1,000,000 bytes.
    static constexpr qint64 kBytesPerMB = 1000000;

    // Creates the folder if needed and the run's file with its header, then
    // removes the oldest logs while all of them together exceed
    // `maxTotalBytes`. Nothing (and `error` says why) when the file cannot
    // be made.
    static std::unique_ptr<SessionLog> start(const QString &folder, qint64 maxTotalBytes, QString *error = nullptr,
                                             const QDateTime &startedAt = QDateTime::currentDateTime());

    QString filePath() const { return file_.fileName(); }

    // Appends one line and flushes it. False when the file refused it; the
    // log then stays stopped and `errorString` says why.
    bool write(const Record &record);
    bool stopped() const { return stopped_; }
    QString errorString() const { return file_.errorString(); }

    // Removes the oldest logs of `folder` (files named as this class names
    // them; any other file there is left alone) until their total size is
    // at most `maxTotalBytes` or only `keep` is left. `keep` is never removed.
    static void removeOldest(const QString &folder, qint64 maxTotalBytes, const QString &keep);

    // A field as RFC 4180 wants it: quoted (quotes doubled) when it holds a
    // comma, a quote or a line break.
    static QString csvField(const QString &value);
    // 2024-05-02T14:03:07.125-03:00
    static QString isoTime(const QDateTime &time);

private:
    SessionLog(const QString &folder, qint64 maxTotalBytes);
    bool append(const QString &line);

    QFile file_;
    QString folder_;
    qint64 maxTotalBytes_;
    // Written since the folder was last brought under the cap: a long run
    // brings it back under as the run itself grows.
    qint64 writtenSinceTrim_ = 0;
    bool stopped_ = false;
};
