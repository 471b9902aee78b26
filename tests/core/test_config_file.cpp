/*
 * Feeds paths to ReadConfigFile and checks the value it returns: document, refusal and reason
 * together. Each row names a path in one temporary folder, may write text there first, and states
 * the refusal it expects. A document must be there exactly when the refusal is None. The reason is
 * then judged by the refusal: empty, naming the bad field without the path, or equal to the row's
 * text.
 */
#include "core/config_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// A configuration file read and checked once for the window and the
// command line: the document, or the refusal and its reason, as values.
class TestConfigFile : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }
    void refusals_data();
    void refusals();

private:
    // One folder serves every row, so a file written by one row is still there for the next. A new
    // row that writes needs its own name, and none may write absent.json.
    QTemporaryDir dir_;
};

using Refusal = ConfigFile::Refusal;
Q_DECLARE_METATYPE(ConfigFile::Refusal)

void TestConfigFile::refusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("text"); // null: nothing written at `name`
    QTest::addColumn<Refusal>("refusal");
    QTest::addColumn<QString>("reason");  // "<path>" stands for the file's path

    QTest::newRow("a document") << "good.json" << QByteArray(R"({"format": 1, "channel": 7})") << Refusal::None
                                << "";
    QTest::newRow("no such file") << "absent.json" << QByteArray() << Refusal::Missing << "<path>: file not found";
    QTest::newRow("a folder") << "." << QByteArray() << Refusal::Unreadable << "<path>: is a folder, not a file";
    QTest::newRow("refused text: the reason names the field, not the file")
        << "bad.json" << QByteArray(R"({"format": 1, "colour": 3})") << Refusal::Invalid << "";
}

void TestConfigFile::refusals()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, text);
    QFETCH(Refusal, refusal);
    QFETCH(QString, reason);

    const QString path = name == QLatin1String(".") ? dir_.path() : dir_.filePath(name);
    if (!text.isNull()) {
        // The file closes at the end of this block, which flushes the text before ReadConfigFile
        // opens the path.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    const ConfigFile read = ReadConfigFile(path);
    QCOMPARE(read.refusal, refusal);
    QCOMPARE(bool(read.document), refusal == Refusal::None);
    if (refusal == Refusal::None) {
        QCOMPARE(read.document->number(ConfigDocument::Field::Channel), std::optional<int>(7));
        QVERIFY(read.reason.isEmpty());
    } else if (refusal == Refusal::Invalid) {
        // The row's reason column is not looked at for this refusal.
        QVERIFY(read.reason.contains(QLatin1String("colour")));
        QVERIFY(!read.reason.contains(path));
    } else {
        QCOMPARE(read.reason, QString(reason).replace(QLatin1String("<path>"), path));
    }
}

QTEST_GUILESS_MAIN(TestConfigFile)
#include "test_config_file.moc"
