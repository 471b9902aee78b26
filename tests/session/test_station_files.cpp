// The station's files: the recipe it refuses by name, the counters that
// never hand out a number twice, the log that only ever grows.

#include "session/production_log.h"
#include "session/station_counters.h"
#include "session/station_recipe.h"
#include "tests/firmware/hex_test_support.h"
#include "tests/support/json_text.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

namespace {


// Builds a record with a single Configure step whose outcome follows `passed`. The cause text is
// filled in only for a failure, which lets the log test look for the same words in the JSON steps
// and in the CSV row. Apart from the unit, the outcome and the current time, the values are fixed.
UnitRecord Record(const QString &unit, bool passed)
{
    UnitRecord r;
    r.time = QDateTime::currentDateTime();
    r.station = QStringLiteral("line-1");
    r.port = QStringLiteral("/dev/serial/by-id/usb-FTDI_1");
    r.portName = QStringLiteral("usb-FTDI_1");
    r.unitId = unit;
    r.address = 7;
    r.steps << UnitRecord::StepResult{StationRecipe::Step::Configure, passed, 12, passed ? QString() : QStringLiteral("no configuration reply")};
    r.passed = passed;
    return r;
}

} // namespace

// The slots share one temporary directory that lasts as long as the test object. The firmware and
// configuration files are written once and then only read, while recipe.json is written again
// before each load, so no recipe test depends on the one before it.
class TestStationFiles : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

private slots:
    // Qt Test runs this once before the other slots and skips them when it fails, so the recipes
    // can count on these files being there.
    void initTestCase()
    {
        QByteArray image;
        // The recipes name app.hex, which has to come from this build. Without it, rows meant to
        // fail for another reason could fail for a missing file.
        QVERIFY(!WriteObjcopyBuild(dir_.path(), 4, 1, &image).isEmpty());
        QVERIFY(WriteFile(dir_.filePath("config.json"), J("{'format': 1, 'channel': 7}")));
        QVERIFY(WriteFile(dir_.filePath("with-id.json"), J("{'format': 1, 'unique_id': '1.2.3.4'}")));
        // ZZ are not hex digits, so this file exists and opens but cannot be read as Intel HEX.
        // That keeps its row apart from the one for a missing file.
        QVERIFY(WriteFile(dir_.filePath("broken.hex"), ":10100000ZZ\n"));
    }

    // Feeds recipeRefusedByName() one faulty recipe per row, with the fragment its message must
    // contain. Where a recipe has more than one fault, the row also fixes which one is reported:
    // "format 2" has an empty step list too, yet the format must be named.
    void recipeRefusedByName_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("named"); // what the refusal must name

        QTest::newRow("not JSON") << QByteArray("{") << QStringLiteral("not JSON");
        QTest::newRow("an array") << QByteArray("[]") << QStringLiteral("one JSON object");
        // QJsonDocument alone keeps one value of a repeated key and reports nothing, so the repeat
        // has to be noticed some other way.
        QTest::newRow("key twice") << J("{'format': 1, 'format': 1, 'steps': []}") << QStringLiteral("format");
        QTest::newRow("no format") << J("{'steps': [{'step': 'verify'}]}") << QStringLiteral("\"format\" is missing");
        QTest::newRow("format 2") << J("{'format': 2, 'steps': []}") << QStringLiteral("\"format\" must be 1");
        // This recipe also lacks "steps", so the unknown key must be reported ahead of the missing
        // one. A misspelt key is then named as it was written.
        QTest::newRow("unknown key") << J("{'format': 1, 'stepz': []}") << QStringLiteral("unknown key \"stepz\"");
        QTest::newRow("no steps") << J("{'format': 1, 'steps': []}") << QStringLiteral("\"steps\" must be a non-empty list");
        QTest::newRow("unknown step") << J("{'format': 1, 'steps': [{'step': 'flash'}]}")
                                      << QStringLiteral("step 1: unknown step \"flash\"");
        // Steps are counted from 1 in the messages, so the repeated one is step 2.
        QTest::newRow("step twice") << J("{'format': 1, 'steps': [{'step': 'program', 'file': 'app.hex'}, {'step': 'program', 'file': 'app.hex'}]}")
                                    << QStringLiteral("step 2: \"program\" is given twice");
        QTest::newRow("unknown key in a step")
            << J("{'format': 1, 'steps': [{'step': 'program', 'file': 'app.hex', 'fast': true}]}")
            << QStringLiteral("step 1 (program): unknown key \"fast\"");
        QTest::newRow("no firmware") << J("{'format': 1, 'steps': [{'step': 'program'}]}")
                                     << QStringLiteral("step 1 (program): \"file\" is missing");
        // Loading a recipe also reads the firmware it names. An absent or malformed file is
        // therefore refused at load, before any unit is handled.
        QTest::newRow("firmware missing") << J("{'format': 1, 'steps': [{'step': 'program', 'file': 'none.hex'}]}")
                                          << QStringLiteral("none.hex");
        QTest::newRow("firmware broken") << J("{'format': 1, 'steps': [{'step': 'program', 'file': 'broken.hex'}]}")
                                         << QStringLiteral("broken.hex");
        // In JSON 1 is a number and not a boolean, and the loader must not convert it.
        QTest::newRow("fast_ack not a flag")
            << J("{'format': 1, 'steps': [{'step': 'program', 'file': 'app.hex', 'fast_ack': 1}]}")
            << QStringLiteral("\"fast_ack\" must be true or false");
        QTest::newRow("configuration sets the unique ID")
            << J("{'format': 1, 'steps': [{'step': 'configure', 'file': 'with-id.json'}]}")
            << QStringLiteral("\"unique_id\" is each unit's own");
        QTest::newRow("counter end below start")
            << J("{'format': 1, 'steps': [{'step': 'configure', 'address': {'start': 9, 'end': 3}}]}")
            << QStringLiteral("\"address\": \"end\" is below \"start\"");
        QTest::newRow("counter step 0")
            << J("{'format': 1, 'steps': [{'step': 'configure', 'address': {'start': 1, 'step': 0}}]}")
            << QStringLiteral("\"step\" must be a whole number from 1");
        QTest::newRow("counter past 65535")
            << J("{'format': 1, 'steps': [{'step': 'configure', 'address': {'start': 70000}}]}")
            << QStringLiteral("\"start\" must be a whole number from 0 to 65535");
        QTest::newRow("verify without configure") << J("{'format': 1, 'steps': [{'step': 'verify'}]}")
                                                  << QStringLiteral("\"verify\" needs a \"configure\" step");
        // Here the "configure" step exists but comes too late. The message is the same as with no
        // such step, because the order of the list counts.
        QTest::newRow("verify before configure")
            << J("{'format': 1, 'steps': [{'step': 'verify'}, {'step': 'configure', 'file': 'config.json'}]}")
            << QStringLiteral("\"verify\" needs a \"configure\" step");
        // This row and the next hold the two halves of one rule: the production-number step and
        // its counter must be given together, and either one alone is refused.
        QTest::newRow("production number without its counter")
            << J("{'format': 1, 'steps': [{'step': 'production_number'}]}")
            << QStringLiteral("needs the \"configure\" step's \"production_number\" counter");
        QTest::newRow("production-number counter without its step")
            << J("{'format': 1, 'steps': [{'step': 'configure', 'production_number': {'start': 1}}]}")
            << QStringLiteral("needs a \"production_number\" step");
        QTest::newRow("rf_check without its floor") << J("{'format': 1, 'steps': [{'step': 'rf_check', 'reference': 1}]}")
                                                    << QStringLiteral("\"min_there_dbm\" is missing");
        // With 2 samples and 2 allowed losses the check could pass without one measurement, so
        // "max_lost" has to stay below "samples".
        QTest::newRow("rf_check losing every sample")
            << J("{'format': 1, 'steps': [{'step': 'rf_check', 'reference': 1, 'min_there_dbm': -1, 'min_back_dbm': -1, 'samples': 2, 'max_lost': 2}]}")
            << QStringLiteral("\"max_lost\" must be below \"samples\"");
        QTest::newRow("rf_check of another command")
            << J("{'format': 1, 'steps': [{'step': 'rf_check', 'command': 'ping', 'reference': 1, 'min_there_dbm': -1, 'min_back_dbm': -1}]}")
            << QStringLiteral("\"command\" must be");
    }
    void recipeRefusedByName()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, named);
        const QString path = dir_.filePath("recipe.json");
        QVERIFY(WriteFile(path, json));
        QString error;
        // A refusal gives an empty result and fills in `error`. The message must begin with the
        // recipe's path, even when the fault lies in another file such as broken.hex.
        QVERIFY(!StationRecipe::load(path, &error));
        QVERIFY2(error.contains(named), qPrintable(error));
        QVERIFY2(error.startsWith(path), qPrintable(error));
    }

    // Loads one valid recipe with all five kinds of step, and checks values given in the file as
    // well as one that is left to its default.
    void recipeRead()
    {
        const QString path = dir_.filePath("recipe.json");
        QVERIFY(WriteFile(path, J("{'format': 1, 'reply_timeout_ms': 500, 'steps': ["
                          "{'step': 'program', 'file': 'app.hex', 'fast_ack': false},"
                          "{'step': 'configure', 'file': 'config.json', 'address': {'start': 10, 'step': 2, 'end': 20},"
                          " 'production_number': {'start': 1}},"
                          "{'step': 'verify'}, {'step': 'production_number'},"
                          "{'step': 'rf_check', 'command': 'rssi', 'reference': 3, 'min_there_dbm': -40, 'min_back_dbm': -45,"
                          " 'samples': 4, 'max_lost': 1}]}")));
        QString error;
        const auto recipe = StationRecipe::load(path, &error);
        QVERIFY2(recipe, qPrintable(error));
        QCOMPARE(recipe->steps.size(), 5);
        // The recipe says only "app.hex", so a relative name is resolved against the recipe's own
        // directory and not the working directory.
        QCOMPARE(recipe->firmwareFile, dir_.filePath("app.hex"));
        QVERIFY(!recipe->fastAck);
        // A SHA-256 digest is 32 bytes, which makes 64 characters in hex.
        QCOMPARE(recipe->firmwareSha256.size(), 64);
        QCOMPARE(recipe->configuration->number(ConfigDocument::Field::Channel), 7);
        QCOMPARE(recipe->address->step, 2);
        // The recipe gives this counter no "end", so it runs to the highest value allowed, 65535.
        QCOMPARE(recipe->productionNumber->end, 65535);
        QVERIFY(!recipe->rfCheck.remoteRssi);
        QCOMPARE(recipe->rfCheck.reference, 3);
        QCOMPARE(recipe->rfCheck.minBackDbm, -45);
        QCOMPARE(recipe->replyTimeoutMs, 500);
    }

    // Goes through three counter objects on one state file. Each is destroyed before the next is
    // made, so what carries over can come only from the file.
    void countersNeverHandOutANumberTwice()
    {
        const QString state = dir_.filePath("counters.state");
        // With no state file the counters begin at the start of their ranges, which the first
        // expected values rely on.
        QFile::remove(state);
        // The members are start, step and end. The address counter can give 100, 105 and 110, and
        // then 115 would exceed 112. The production number has room to spare, so the address is
        // what runs out.
        const CounterRange address{100, 5, 112};
        const CounterRange number{7, 1, 1000};
        QList<qint64> handed;
        {
            StationCounters counters(state, address, number);
            QString error;
            QVERIFY2(counters.open(&error), qPrintable(error));
            const auto first = counters.take(&error);
            QVERIFY(first);
            QCOMPARE(*first->address, 100);
            QCOMPARE(*first->productionNumber, 7);
            // On disk before it is used.
            const QJsonObject saved = QJsonDocument::fromJson(ReadFile(state)).object();
            // The file holds the next value and not the one just taken: 100 + 5 = 105, and below
            // it 7 + 1 = 8. A crash after take() can then skip a number but not repeat it.
            QCOMPARE(saved["next_address"].toInteger(), 105);
            QCOMPARE(saved["next_production_number"].toInteger(), 8);
            handed << *first->address;
        }
        {
            // Another station later, on the same file: it carries on.
            StationCounters counters(state, address, number);
            QString error;
            QVERIFY(counters.open(&error));
            // Operands of << are evaluated left to right since C++17, so the first take() gives
            // 105 and the second 110.
            handed << *counters.take(&error)->address << *counters.take(&error)->address;
            QCOMPARE(handed, (QList<qint64>{100, 105, 110}));
            // 115 is past the end.
            QVERIFY(!counters.take(&error));
            QVERIFY2(error.contains("address counter is spent"), qPrintable(error));
        }
        {
            // A recipe without the address counter keeps its place.
            StationCounters counters(state, std::nullopt, number);
            QString error;
            QVERIFY(counters.open(&error));
            QVERIFY(counters.take(&error));
            // The address stays at 115, the value after 110, although this take() moved the
            // production number on. A later recipe that uses addresses again will not go back over
            // old ones.
            QCOMPARE(QJsonDocument::fromJson(ReadFile(state)).object()["next_address"].toInteger(), 115);
        }
    }

    // The file is valid JSON and even has a key the counters use, but that is not enough to be
    // accepted. open() must refuse it and not start over from 0, which could repeat numbers.
    void countersRefuseAStateFileThatIsNotOne()
    {
        const QString state = dir_.filePath("bad.state");
        QVERIFY(WriteFile(state, "{\"next_address\": 3}"));
        StationCounters counters(state, CounterRange{0, 1, 10}, std::nullopt);
        QString error;
        QVERIFY(!counters.open(&error));
        QVERIFY2(error.contains("not a station state file"), qPrintable(error));
    }

    void logAppendsWholeLinesAfterATornOne()
    {
        const QString log = dir_.filePath("production.log");
        const QString csv = dir_.filePath("production.csv");
        // A power cut in the middle of a line.
        QVERIFY(WriteFile(log, QJsonDocument(Record("1.1.1.1", true).toJson()).toJson(QJsonDocument::Compact) + "\n{\"time\":\"20"));
        ProductionLog production(log, csv);
        QString error;
        // The file now ends in a fragment with no newline. An append straight after it would merge
        // the next record into the fragment and lose both.
        QVERIFY2(production.open(&error), qPrintable(error));
        QVERIFY(production.append(Record("2.2.2.2", false), &error));
        QVERIFY(production.append(Record("3.3.3.3", true), &error));
        int unreadable = -1;
        const QList<QJsonObject> records = ProductionLog::readRecords(log, &unreadable);
        // The whole record from before the cut and the two appended ones are read, and the
        // fragment is counted as unreadable. It takes no place in the list, so index 1 is 2.2.2.2.
        QCOMPARE(records.size(), 3);
        QCOMPARE(unreadable, 1);
        QCOMPARE(records[1]["unit_id"].toString(), QStringLiteral("2.2.2.2"));
        QCOMPARE(records[1]["steps"].toArray()[0].toObject()["cause"].toString(), QStringLiteral("no configuration reply"));
        QCOMPARE(ProductionLog::passedUnits(log), (QSet<QString>{"1.1.1.1", "3.3.3.3"}));
        const QList<QByteArray> rows = ReadFile(csv).split('\n');
        QCOMPARE(rows[0] + '\n', ProductionLog::csvHeader().toUtf8());
        QVERIFY(rows[1].contains(",2.2.2.2,"));
        QVERIFY(rows[1].contains(",fail,configure,no configuration reply,"));
    }
};

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestStationFiles)
#include "test_station_files.moc"
