#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QLockFile>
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
// received block (up to kMaxTextChars). Each line goes to the system as it is written, whole or not
// at all: a killed process loses at most the line being written, and a line
// the disk refuses (it is full) is taken back out, so the file never ends in
// half a line.
//
// The file is <folder>/<yyyyMMdd-HHmmss>.csv, named after the start of the
// run; a run started in the same second as another takes the next free
// -2, -3, … suffix, so no log is ever overwritten. While a log is open it is
// locked (a hidden lock file beside it, .<name>.lock), and the cap never
// removes a locked log: several windows may share the folder, and none
// removes a log another is still writing. A long run keeps the cap too: once
// its file would pass half the cap, the run goes on in a new file of the
// next free name (with its own header), and its older part becomes one more
// log the cap may remove. Half, so the newest half of the cap's worth of
// traffic survives every roll-over.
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
    // The most of a block's text a line keeps. Every reply's decoded fields
    // fit; what goes past it is a long block printed as numbers (a gateway
    // sending garbage), whose bytes are in the line already. It keeps a
    // flood's log under 4 times the traffic: a 2000-byte block makes a line
    // of about 6,000 + 60 + 1,500 bytes. A cut text ends in "…".
    static constexpr int kMaxTextChars = 1500;

    // Creates the folder if needed and the run's file with its header, then
    // removes the oldest logs not in use while all of them together exceed
    // `maxTotalBytes`. Nothing (and `error` says why) when the file cannot
    // be made.
    static std::unique_ptr<SessionLog> start(const QString &folder, qint64 maxTotalBytes, QString *error = nullptr,
                                             const QDateTime &startedAt = QDateTime::currentDateTime());

    QString filePath() const { return file_.fileName(); }

    // Appends one line, whole, to the file (after moving on to the next file
    // when this one is full). False when the file refused it; nothing of the
    // line stays in the file, the log stays stopped and `errorString` says
    // why, in the system's words.
    bool write(const Record &record);
    bool stopped() const { return stopped_; }
    QString errorString() const { return error_; }

    // Removes the oldest logs of `folder` (files named as this class names
    // them; any other file there is left alone) until their total size is
    // at most `maxTotalBytes`. `keep`, and every log another run holds
    // locked, is never removed.
    // Returns the size of the logs left.
    static qint64 removeOldest(const QString &folder, qint64 maxTotalBytes, const QString &keep);
    // The lock file of the log at `logPath`.
    static QString lockPathFor(const QString &logPath);

    // A field as RFC 4180 wants it: quoted (quotes doubled) when it holds a
    // comma, a quote or a line break.
    static QString csvField(const QString &value);
    // 2024-05-02T14:03:07.125-03:00
    static QString isoTime(const QDateTime &time);

    // The local time with its UTC offset, as the lines are stamped, at a
    // fraction of the cost of QDateTime::currentDateTime (which looks the
    // zone up again at every call).
    class LocalClock {
    public:
        QDateTime now();

    private:
        qint64 minute_ = 0;
        std::optional<int> offset_;
    };

private:
    SessionLog(const QString &folder, qint64 maxTotalBytes);
    // Takes the first free name of the run from `nextSuffix_` on: locks it,
    // creates it and writes the header. False with `error_` set.
    bool openNextFile();
    // The line and its line break, or nothing (see the class comment).
    bool append(const QByteArray &line);
    bool fail(const QString &why);
    // Brings the folder under the cap (see removeOldest).
    void trim();

    // Before the file, so the file is closed before its lock goes.
    std::unique_ptr<QLockFile> lock_;
    QFile file_;
    QString folder_;
    QString stem_; // <folder>/<yyyyMMdd-HHmmss>
    int nextSuffix_ = 1;
    qint64 maxTotalBytes_;
    qint64 fileBytes_ = 0;
    bool fileHasRows_ = false;
    QString error_;
    // Written since the folder was last brought under the cap, and what the
    // other logs held then: a long run brings the folder back under the cap
    // as the run itself grows.
    qint64 writtenSinceTrim_ = 0;
    qint64 otherLogsBytes_ = 0;
    bool stopped_ = false;
};
