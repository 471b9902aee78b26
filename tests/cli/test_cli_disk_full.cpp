// vx204-cli writing its output where the disk refuses it (it fills up in the
// middle of the file): the user reads why, in the system's words, and no
// part of the output is left behind.

#include "tests/firmware/hex_test_support.h"
#include "tests/support/cli_process.h"
#include "tests/support/full_disk.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>

class TestCliDiskFull : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { UseFreshConfigDir(); }

    void encrypt_outputRefusedByTheDisk_saysWhy_data()
    {
        QTest::addColumn<bool>("json");
        QTest::newRow("text") << false;
        QTest::newRow("JSON") << true;
    }
    void encrypt_outputRefusedByTheDisk_saysWhy()
    {
        QFETCH(bool, json);
        QTemporaryDir dir;
        QByteArray image;
        const QString hex = WriteObjcopyBuild(dir.path(), 200, 7, &image);
        QVERIFY(!hex.isEmpty());
        const QString out = dir.filePath(QStringLiteral("app.zvx"));
        QStringList args{QStringLiteral("encrypt"), hex, QStringLiteral("-o"), out};
        if (json)
            args << QStringLiteral("--json");
        CliResult r;
        {
            // The output is some 9 kB: the disk takes its first kilobyte.
            FileSizeLimit limit(1000);
            QVERIFY(limit.ok());
            r = RunCli(args);
        }
        // The pane's words after the file's name, as the tool says them.
        const QString said = PaneText(QStringLiteral("[@] não foi gravado: %1").arg(QString::fromLocal8Bit(std::strerror(EFBIG))));
        const QString why = said.mid(said.indexOf(QLatin1String("] ")) + 2);
        QVERIFY2(r.finished && r.exitCode == 1, r.err.constData());
        if (json) {
            const QJsonObject report = QJsonDocument::fromJson(r.out).object();
            QCOMPARE(report.value(QStringLiteral("error")).toString(), QStringLiteral("output_unwritable"));
            QVERIFY2(report.value(QStringLiteral("message")).toString().contains(why), r.out.constData());
        } else {
            QVERIFY2(QString::fromUtf8(r.err).contains(why), r.err.constData());
            QVERIFY2(!r.err.contains("file not found"), r.err.constData());
        }
        // Neither the output nor its temporary file stays.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral("app.bin"), QStringLiteral("app.hex")}));
    }
};

QTEST_GUILESS_MAIN(TestCliDiskFull)
#include "test_cli_disk_full.moc"
