// The session log file on its own: the CSV it writes read back by a strict
// RFC 4180 reader, the file names of runs that start in the same second, and
// the size cap on a folder of older logs.

#include "core/session_log.h"
#include "tests/support/csv_reader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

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

    void cap_holdsWhileARunGrows()
    {
        QTemporaryDir dir;
        MakeOldLog(dir.filePath("20240101-000000.csv"), 500000, 10);
        if (QTest::currentTestFailed())
            return;
        auto log = SessionLog::start(dir.path(), 1200000);
        QVERIFY(log);
        QVERIFY(QFile::exists(dir.filePath("20240101-000000.csv")));
        const QString bigText(100000, QLatin1Char('t'));
        for (int i = 0; i < 12; ++i)
            QVERIFY(log->write({QDateTime::currentDateTime(), SessionLog::Direction::Received, "/dev/pts/3", 1,
                                "\x01", bigText}));
        QVERIFY(!QFile::exists(dir.filePath("20240101-000000.csv")));
        QVERIFY(QFileInfo(log->filePath()).size() > 1200000);
    }
};

QTEST_GUILESS_MAIN(TestSessionLog)
#include "test_session_log.moc"
