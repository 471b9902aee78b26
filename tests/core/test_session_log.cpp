// The session log file on its own: the CSV it writes read back by a strict
// RFC 4180 reader, the file names of runs that start in the same second, the
// size cap on a folder of older logs (and of logs other windows hold open),
// and a disk that refuses a line.

#include "core/session_log.h"
#include "core/session_log_paths.h"
#include "tests/support/csv_reader.h"
#include "tests/support/full_disk.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <memory>

namespace {

QDateTime At(int hour, int minute, int second, int ms, int offsetSeconds = 0)
{
    return QDateTime(QDate(2024, 5, 2), QTime(hour, minute, second, ms), Qt::OffsetFromUTC, offsetSeconds);
}

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A log of another run: `size` bytes, last written `daysAgo` days ago.
void MakeOldLog(const QString &path, qint64 size, int daysAgo)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(size, 'x'));
    QVERIFY(f.setFileTime(QDateTime::currentDateTime().addDays(-daysAgo), QFileDevice::FileModificationTime));
}

} // namespace

class TestSessionLog : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { UseFreshConfigDir(); }

    void lines_readBackFieldForField_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << "/dev/ttyUSB0" << "IDL IDM COM 001 000 226";
        QTest::newRow("empty") << "127.0.0.1:2000" << "";
        QTest::newRow("commas") << "127.0.0.1:2000" << "a, b,,c,";
        QTest::newRow("quotes") << "/dev/pts/3" << "say \"hi\" and \"\"";
        QTest::newRow("line feeds") << "/dev/pts/3" << "\nIDL IDM COM\n001 000\n";
        QTest::newRow("CR LF and lone CR") << "/dev/pts/3" << "one\r\ntwo\rthree";
        QTest::newRow("everything at once") << "/tmp/a,b\"c" << "\",\n\"\r,";
        QTest::newRow("spaces kept") << "/dev/pts/3" << "  padded  ";
        QTest::newRow("accents") << "/dev/pts/3" << QString::fromUtf8("Conexão: não há resposta ç");
    }
    void lines_readBackFieldForField()
    {
        QFETCH(QString, link);
        QFETCH(QString, text);
        QTemporaryDir dir;
        auto log = SessionLog::start(dir.path(), 200 * SessionLog::kBytesPerMB);
        QVERIFY(log);
        const QByteArray sentBytes = QByteArray::fromHex("0100e20000001469");
        const QByteArray receivedBytes = QByteArray::fromHex("0100e22c00ff");
        QVERIFY(log->write({At(14, 3, 7, 125, -3 * 3600), SessionLog::Direction::Sent, link, 1, sentBytes, {}}));
        QVERIFY(log->write(
            {At(14, 3, 7, 180, -3 * 3600), SessionLog::Direction::Received, link, std::nullopt, receivedBytes, text}));

        const auto records = ReadCsv(ReadAll(log->filePath()));
        QVERIFY2(records, ReadAll(log->filePath()).constData());
        QCOMPARE(records->size(), 3);
        QCOMPARE(records->at(0), (QStringList{"time", "direction", "link", "target", "bytes", "text"}));
        QCOMPARE(records->at(1),
                 (QStringList{"2024-05-02T14:03:07.125-03:00", "tx", link, "1", "01 00 E2 00 00 00 14 69", ""}));
        QCOMPARE(records->at(2), (QStringList{"2024-05-02T14:03:07.180-03:00", "rx", link, "", "01 00 E2 2C 00 FF", text}));
        QCOMPARE(QByteArray::fromHex(records->at(2).at(4).toLatin1()), receivedBytes);
    }

    void lines_quoteOnlyWhatNeedsIt()
    {
        QTemporaryDir dir;
        auto log = SessionLog::start(dir.path(), 200 * SessionLog::kBytesPerMB);
        QVERIFY(log);
        QVERIFY(log->write({At(9, 0, 0, 5), SessionLog::Direction::Received, "/dev/pts/3", 2047,
                            QByteArray::fromHex("ff07"), "a \"b\", c\nd"}));
        QCOMPARE(ReadAll(log->filePath()), QByteArray("time,direction,link,target,bytes,text\r\n"
                                                      "2024-05-02T09:00:00.005+00:00,rx,/dev/pts/3,2047,FF 07,"
                                                      "\"a \"\"b\"\", c\nd\"\r\n"));
    }

    void time_carriesItsUtcOffset_data()
    {
        QTest::addColumn<int>("offsetSeconds");
        QTest::addColumn<QString>("expected");
        QTest::newRow("UTC") << 0 << "2024-05-02T23:59:59.999+00:00";
        QTest::newRow("west") << -3 * 3600 << "2024-05-02T23:59:59.999-03:00";
        QTest::newRow("half hour east") << 5 * 3600 + 30 * 60 << "2024-05-02T23:59:59.999+05:30";
        QTest::newRow("quarter hour east") << 5 * 3600 + 45 * 60 << "2024-05-02T23:59:59.999+05:45";
    }
    void time_carriesItsUtcOffset()
    {
        QFETCH(int, offsetSeconds);
        QFETCH(QString, expected);
        QCOMPARE(SessionLog::isoTime(At(23, 59, 59, 999, offsetSeconds)), expected);
    }

    // The clock that stamps the lines keeps the zone's offset for a minute:
    // it must still read as the system's local time, in a zone east and west
    // of UTC and in one with daylight saving.
    void clock_readsAsLocalTime_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::newRow("Sao Paulo") << QByteArray("America/Sao_Paulo");
        QTest::newRow("Kolkata") << QByteArray("Asia/Kolkata");
        QTest::newRow("Berlin") << QByteArray("Europe/Berlin");
    }
    void clock_readsAsLocalTime()
    {
        QFETCH(QByteArray, zone);
        const QByteArray before = qgetenv("TZ");
        qputenv("TZ", zone);
        SessionLog::LocalClock clock;
        for (int i = 0; i < 2; ++i) { // the cached offset too
            const QDateTime local = QDateTime::currentDateTime();
            const QDateTime stamped = clock.now();
            QCOMPARE(stamped.offsetFromUtc(), local.offsetFromUtc());
            QVERIFY(std::abs(local.msecsTo(stamped)) < 5000);
            QCOMPARE(SessionLog::isoTime(stamped).left(23),
                     stamped.toLocalTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz")));
        }
        if (before.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", before);
    }

    void name_runsInTheSameSecondNeverOverwrite()
    {
        QTemporaryDir dir;
        const QDateTime started(QDate(2024, 5, 2), QTime(14, 3, 7));
        auto first = SessionLog::start(dir.path(), 200 * SessionLog::kBytesPerMB, nullptr, started);
        QVERIFY(first);
        QCOMPARE(QFileInfo(first->filePath()).fileName(), QStringLiteral("20240502-140307.csv"));
        QVERIFY(first->write({At(14, 3, 7, 1), SessionLog::Direction::Sent, "/dev/pts/3", 1, "\x01", {}}));
        const QByteArray firstContent = ReadAll(first->filePath());

        auto second = SessionLog::start(dir.path(), 200 * SessionLog::kBytesPerMB, nullptr, started);
        auto third = SessionLog::start(dir.path(), 200 * SessionLog::kBytesPerMB, nullptr, started);
        QVERIFY(second && third);
        QCOMPARE(QFileInfo(second->filePath()).fileName(), QStringLiteral("20240502-140307-2.csv"));
        QCOMPARE(QFileInfo(third->filePath()).fileName(), QStringLiteral("20240502-140307-3.csv"));
        QCOMPARE(ReadAll(first->filePath()), firstContent);
        QCOMPARE(ReadAll(second->filePath()), QByteArray("time,direction,link,target,bytes,text\r\n"));
    }

    void start_failsWithAReasonWhereNoFolderCanBe()
    {
        QTemporaryDir dir;
        const QString blocker = dir.filePath(QStringLiteral("vx204"));
        QFile f(blocker);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QString error;
        QVERIFY(!SessionLog::start(blocker + QStringLiteral("/logs"), SessionLog::kBytesPerMB, &error));
        QVERIFY(error.contains(QStringLiteral("logs")));
    }

    // Three older logs of 400, 300 and 200 kB (oldest first) and the new one.
    void cap_removesTheOldestLogsFirst_data()
    {
        QTest::addColumn<qint64>("capBytes");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("all fit") << qint64(2000000) << QStringList{"20240101-000000.csv", "20240201-000000.csv",
                                                                   "20240301-000000-2.csv"};
        QTest::newRow("exactly at the cap") << qint64(900000 + 39) << QStringList{"20240101-000000.csv",
                                                                                   "20240201-000000.csv",
                                                                                   "20240301-000000-2.csv"};
        QTest::newRow("one byte over") << qint64(900000 + 38)
                                       << QStringList{"20240101-000000.csv", "20240201-000000.csv"};
        QTest::newRow("room for the newest") << qint64(300000) << QStringList{"20240101-000000.csv"};
        QTest::newRow("the run alone is over") << qint64(1) << QStringList{};
    }
    void cap_removesTheOldestLogsFirst()
    {
        QFETCH(qint64, capBytes);
        QFETCH(QStringList, kept);
        QTemporaryDir dir;
        // The names say nothing of the age: the modification time does.
        MakeOldLog(dir.filePath("20240301-000000-2.csv"), 400000, 30);
        MakeOldLog(dir.filePath("20240201-000000.csv"), 300000, 20);
        MakeOldLog(dir.filePath("20240101-000000.csv"), 200000, 10);
        if (QTest::currentTestFailed())
            return;
        // Not ours: never counted, never removed, however old.
        MakeOldLog(dir.filePath("notes.csv"), 500000, 400);
        MakeOldLog(dir.filePath("20230101-000000.txt"), 500000, 400);

        auto log = SessionLog::start(dir.path(), capBytes);
        QVERIFY(log);
        QStringList expected = kept + QStringList{QFileInfo(log->filePath()).fileName(), "20230101-000000.txt",
                                                  "notes.csv"};
        expected.sort();
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files, QDir::Name), expected);
    }

    // A run that alone passes the cap goes on in the next file of its name
    // (each with its header, never a line cut in two), and its older parts
    // go like any older log: the folder keeps to the cap.
    void cap_runRollsOverInsteadOfGrowingPastIt()
    {
        QTemporaryDir dir;
        MakeOldLog(dir.filePath("20240101-000000.csv"), 500000, 10);
        if (QTest::currentTestFailed())
            return;
        constexpr qint64 cap = 1200000;
        const QDateTime started(QDate(2024, 5, 2), QTime(14, 3, 7));
        auto log = SessionLog::start(dir.path(), cap, nullptr, started);
        QVERIFY(log);
        const QByteArray bytes(400, '\x5a');
        const QString text(1000, QLatin1Char('t'));
        qint64 largestFolder = 0;
        qint64 written = 0;
        int rows = 0;
        while (written < 3 * cap) {
            const SessionLog::Record record{QDateTime::currentDateTime(), SessionLog::Direction::Received,
                                            "/dev/pts/3", 1, bytes, text + QString::number(rows)};
            QVERIFY(log->write(record));
            written += 2260;
            ++rows;
            qint64 folder = 0;
            for (const QFileInfo &f : QDir(dir.path()).entryInfoList(QDir::Files))
                folder += f.size();
            largestFolder = std::max(largestFolder, folder);
        }
        // Over the cap by at most what a run writes between two looks at the
        // folder (64 kB) and a line.
        QVERIFY2(largestFolder <= cap + 64 * 1024 + 3000, qPrintable(QString::number(largestFolder)));
        QVERIFY(!QFile::exists(dir.filePath("20240101-000000.csv")));
        const QStringList parts = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
        QVERIFY2(parts.size() >= 2, qPrintable(parts.join(' ')));
        // The newest rows are kept, in whole files of this run, the current
        // one last; the first part has gone.
        QVERIFY(!parts.contains(QStringLiteral("20240502-140307.csv")));
        const auto partNumber = [](const QString &name) { return name.section('-', 2).section('.', 0, 0).toInt(); };
        QStringList ordered = parts;
        std::sort(ordered.begin(), ordered.end(),
                  [&](const QString &a, const QString &b) { return partNumber(a) < partNumber(b); });
        QCOMPARE(ordered.last(), QFileInfo(log->filePath()).fileName());
        QStringList lastTexts;
        qint64 kept = 0;
        for (const QString &part : ordered) {
            kept += QFileInfo(dir.filePath(part)).size();
            QVERIFY2(QRegularExpression(QStringLiteral("^20240502-140307-\\d+\\.csv$")).match(part).hasMatch(),
                     qPrintable(part));
            QVERIFY(QFileInfo(dir.filePath(part)).size() <= cap / 2 + 3000);
            const auto records = ReadCsv(ReadAll(dir.filePath(part)));
            QVERIFY2(records, qPrintable(part));
            QCOMPARE(records->first(), (QStringList{"time", "direction", "link", "target", "bytes", "text"}));
            for (qsizetype i = 1; i < records->size(); ++i)
                lastTexts << records->at(i).at(5);
        }
        QCOMPARE(lastTexts.last(), text + QString::number(rows - 1));
        // At least half the cap's worth of the newest traffic survives.
        QVERIFY2(kept >= cap / 2 - 3000, qPrintable(QString::number(kept)));
    }

    // Another window's log is in use while it is open, however old and
    // whatever the cap of the window that starts now; once its window is
    // gone (even killed), its log is an old log like any other.
    void cap_neverRemovesALogInUse_data()
    {
        QTest::addColumn<bool>("otherProcess");
        QTest::newRow("window in this process") << false;
        QTest::newRow("window in another process, then killed") << true;
    }
    void cap_neverRemovesALogInUse()
    {
        QFETCH(bool, otherProcess);
        const QString folder = SessionLogPaths::folder();
        QVERIFY(QDir(folder).removeRecursively());
        QVERIFY(QDir().mkpath(folder));
        std::unique_ptr<SessionLog> first;
        QProcess window;
        const auto closeWindow = qScopeGuard([&] {
            window.kill();
            window.waitForFinished(10000);
        });
        QString firstPath;
        if (otherProcess) {
            // The window itself, logging as it starts.
            window.setProgram(QStringLiteral(VX204_BINARY_DIR "/vx204"));
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            window.setProcessEnvironment(env);
            window.start();
            QVERIFY(window.waitForStarted(10000));
            QTRY_VERIFY_WITH_TIMEOUT(!QDir(folder).entryList({QStringLiteral("*.csv")}, QDir::Files).isEmpty(), 20000);
            firstPath = QDir(folder).filePath(QDir(folder).entryList({QStringLiteral("*.csv")}, QDir::Files).first());
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(SessionLog::lockPathFor(firstPath)), 10000);
        } else {
            first = SessionLog::start(folder, 200 * SessionLog::kBytesPerMB, nullptr, QDateTime::currentDateTime().addDays(-1));
            QVERIFY(first);
            firstPath = first->filePath();
            QVERIFY(first->write({QDateTime::currentDateTime(), SessionLog::Direction::Sent, "/dev/pts/3", 1, "\x01", {}}));
        }
        // Old by its time, and far over the next window's cap.
        {
            QFile touch(firstPath);
            QVERIFY(touch.open(QIODevice::Append));
            QVERIFY(touch.setFileTime(QDateTime::currentDateTime().addDays(-30), QFileDevice::FileModificationTime));
        }

        auto second = SessionLog::start(folder, 1);
        QVERIFY(second);
        QVERIFY(QFile::exists(firstPath));
        QVERIFY(QFile::exists(second->filePath()));
        if (first) {
            // Still the file it writes into.
            QVERIFY(first->write({QDateTime::currentDateTime(), SessionLog::Direction::Sent, "/dev/pts/3", 2, "\x02", {}}));
            QCOMPARE(ReadCsv(ReadAll(firstPath))->size(), 3);
            first.reset();
        } else {
            window.kill();
            QVERIFY(window.waitForFinished(10000));
            // Killed: its lock is left behind, with nobody holding it.
            QVERIFY(QFile::exists(SessionLog::lockPathFor(firstPath)));
        }
        second.reset();
        auto third = SessionLog::start(folder, 1);
        QVERIFY(third);
        QVERIFY(!QFile::exists(firstPath));
        QVERIFY(!QFile::exists(SessionLog::lockPathFor(firstPath)));
    }

    // The disk refuses a line: the log stops and says why in the system's
    // words, and the file ends with its last whole line.
    void diskFull_stopsWithTheSystemsReasonAndNoHalfLine_data()
    {
        QTest::addColumn<bool>("partly");  // the disk takes part of the line first
        QTest::addColumn<int>("errorCode");
        QTest::newRow("full disk") << false << ENOSPC;
        QTest::newRow("full after part of the line") << true << EFBIG;
    }
    void diskFull_stopsWithTheSystemsReasonAndNoHalfLine()
    {
        QFETCH(bool, partly);
        QFETCH(int, errorCode);
        QTemporaryDir dir;
        auto log = SessionLog::start(dir.path(), 200 * SessionLog::kBytesPerMB);
        QVERIFY(log);
        const SessionLog::Record record{At(9, 0, 0, 5), SessionLog::Direction::Received, "/dev/pts/3", 1,
                                        QByteArray(600, '\x11'), QString(1000, QLatin1Char('t'))};
        QVERIFY(log->write(record));
        const QByteArray whole = ReadAll(log->filePath());
        bool refused = false;
        {
            std::unique_ptr<FullDiskUnder> full;
            std::unique_ptr<FileSizeLimit> limit;
            if (partly) {
                // Room for half a line more.
                limit = std::make_unique<FileSizeLimit>(whole.size() + 1000);
                QVERIFY(limit->ok());
            } else {
                full = std::make_unique<FullDiskUnder>(log->filePath());
                QVERIFY(full->ok());
            }
            refused = !log->write(record);
        }
        QVERIFY(refused);
        QVERIFY(log->stopped());
        QCOMPARE(log->errorString(), QString::fromLocal8Bit(std::strerror(errorCode)));
        QVERIFY(!log->write(record));
        QCOMPARE(ReadAll(log->filePath()), whole);
    }
};

QTEST_GUILESS_MAIN(TestSessionLog)
#include "test_session_log.moc"
