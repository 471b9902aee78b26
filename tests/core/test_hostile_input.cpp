// Input that is not what it claims: a configuration file that says a key
// twice or escapes a letter JSON has no escape for, a value made to reach
// the user's terminal, a path that is a pipe, a device or a huge file.
// Each is refused by name, before it can mislead, hang or exhaust anything.

#include "core/bounded_file.h"
#include "core/config_document.h"
#include "core/printable_text.h"
#include "core/strict_json.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// The JSON tests hand bytes straight to the parser and touch no disk; only boundedFiles creates
// files, in a new temporary folder for each row.
class TestHostileInput : public QObject {
    Q_OBJECT
private slots:
    void strictJson_data();
    void strictJson();
    void messagesAreBoundedAndPrintable_data();
    void messagesAreBoundedAndPrintable();
    void printableText();
    void boundedFiles_data();
    void boundedFiles();
};

void TestHostileInput::strictJson_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("problem"); // empty: passes to Qt's reader
    QTest::newRow("plain file") << QByteArray(R"({"format":1,"vbat":true,"x":[1,{"a":"\u0041\n"}]})") << "";
    QTest::newRow("a key twice") << QByteArray(R"({"format":1,"cmd01":true,"cmd01":false})")
                                 << R"(key "cmd01" given twice)";
    QTest::newRow("a key twice, once escaped") << QByteArray(R"({"cmd01":true,"cmd\u00301":false})")
                                               << R"(key "cmd01" given twice)";
    // Names are unique per object, not per document: both uses of k lie in sibling objects.
    QTest::newRow("the same key in two objects is fine") << QByteArray(R"({"a":{"k":1},"b":{"k":2}})") << "";
    QTest::newRow("an escape JSON does not have") << QByteArray(R"({"format":1,"addr\ess":3})")
                                                   << R"(invalid escape \e)";
    QTest::newRow("a short \\u escape") << QByteArray(R"({"a":"\u12"})") << R"(invalid escape \u)";
    // An ordinary literal, so that \x01 is one real byte inside the JSON string and not an escape.
    QTest::newRow("a raw control character") << QByteArray("{\"a\":\"x\x01y\"}") << "a control character";
    // The brackets are never closed, so the depth limit has to stop the scan on the way in,
    // without waiting for the end of the text.
    QTest::newRow("nesting that would exhaust a reader")
        << QByteArray(100000, '[') << "nested deeper than 64 levels";
    // For this row and the next, strictJson() only checks that no problem is reported; it returns
    // before it would call the parser.
    QTest::newRow("not JSON: left to Qt") << QByteArray("{\"a\" 1}") << "";
    QTest::newRow("cut short: left to Qt") << QByteArray(R"({"a":"abc)") << "";
}

void TestHostileInput::strictJson()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, problem);
    const std::optional<QString> found = StrictJsonProblem(json);
    if (problem.isEmpty()) {
        QVERIFY2(!found, qPrintable(found.value_or(QString())));
        return;
    }
    QVERIFY(found);
    QVERIFY2(found->contains(problem), qPrintable(*found));
    // And the configuration file is refused for it.
    QString error;
    QVERIFY(!ConfigDocument::parse(json, &error));
    // The parser must pass the strict check's message on unchanged.
    QCOMPARE(error, *found);
}

void TestHostileInput::messagesAreBoundedAndPrintable_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("shown"); // part of the message
    // The doubled backslashes leave JSON escapes in the text, so the strict check lets them
    // through and the decoded key holds a real ESC and BEL. The message must turn them back into
    // visible escapes.
    QTest::newRow("a key that is a terminal title sequence")
        << QByteArray("{\"format\":1,\"\\u001b]0;pwned\\u0007\":1}") << R"("\u001b]0;pwned\u0007")";
    // The key must be shown past the NUL: cd still has to appear after it.
    QTest::newRow("a NUL in a key") << QByteArray("{\"format\":1,\"ab\\u0000cd\":1}") << R"("ab\u0000cd")";
    QTest::newRow("a value of a million characters")
        << QByteArray("{\"format\":1,\"vbat\":\"") + QByteArray(1 << 20, 'A') + "\"}" << "more)";
    // The keys are k0 to k999. Five are named and the rest counted, 1000 - 5 = 995; format is a
    // known key and is not among them.
    QTest::newRow("a thousand unknown keys") << [] {
        QByteArray json("{\"format\":1");
        for (int i = 0; i < 1000; ++i)
            json += ",\"k" + QByteArray::number(i) + "\":1";
        return json + '}';
    }() << "and 995 more";
}

void TestHostileInput::messagesAreBoundedAndPrintable()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, shown);
    QString error;
    QVERIFY(!ConfigDocument::parse(json, &error));
    QVERIFY2(error.contains(shown), qPrintable(error));
    // The bound holds for the whole message, however long a value is or however many keys are
    // refused.
    QVERIFY2(error.size() < 400, qPrintable(error.left(400)));
    for (const QChar c : error)
        QVERIFY2(c.unicode() >= 0x20 && c.unicode() != 0x7F, qPrintable(error));
}

void TestHostileInput::printableText()
{
    // ESC, CR, LF and tab have short escapes; DEL has none and is shown as \x and two hex digits.
    QCOMPARE(PrintableText(QStringLiteral("a\x1b[31mb\r\n\t\x7f")), QStringLiteral("a\\e[31mb\\r\\n\\t\\x7f"));
    // U+202E reverses the direction of the text after it on screen, so it is escaped although it
    // is no ASCII control character.
    QCOMPARE(PrintableText(QString::fromUtf8("left\u202Eright")), QStringLiteral("left\\u202eright"));
    QCOMPARE(PrintableText(QStringLiteral("ábc")), QStringLiteral("ábc"));
    // The limit counts characters kept, and the tail tells how many were dropped: 10 - 4 = 6.
    QCOMPARE(PrintableText(QString(10, QLatin1Char('x')), 4), QStringLiteral("xxxx…(6 more)"));
    // Quotes and backslashes inside the value are escaped, so the closing quote cannot be
    // mistaken.
    QCOMPARE(QuotedValue(QStringLiteral("a\"b\\c")), QStringLiteral("\"a\\\"b\\\\c\""));
}

// Only a regular file within its kind's limit is read; anything else is
// refused before a byte is read, naming the path and the reason.
void TestHostileInput::boundedFiles_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("reason"); // empty: read
    QTest::newRow("a small file") << "small" << int(FileKind::Configuration) << "";
    // The limit is inclusive: 1 << 20 = 1048576 bytes are read, and the next row's 1048577 are
    // refused.
    QTest::newRow("a configuration file of 1 MB exactly") << "1MB" << int(FileKind::Configuration) << "";
    QTest::newRow("one byte past 1 MB") << "1MB+1" << int(FileKind::Configuration) << "too large";
    QTest::newRow("a key file past 64 KB") << "64KB+1" << int(FileKind::Keys) << "too large";
    QTest::newRow("a firmware of 64 MB + 1 (sparse)") << "64MB+1" << int(FileKind::Firmware) << "too large";
    QTest::newRow("a device that never ends") << "/dev/zero" << int(FileKind::Configuration)
                                              << "not a regular file";
    // A plain open for reading waits until a pipe has a writer, so the kind of file must be known
    // before such an open, or this row would hang.
    QTest::newRow("a pipe nobody writes") << "fifo" << int(FileKind::Keys) << "not a regular file";
    QTest::newRow("a folder") << "folder" << int(FileKind::DeviceList) << "is a folder";
    QTest::newRow("nothing there") << "missing" << int(FileKind::Firmware) << "file not found";
    QTest::newRow("a link to a small file") << "link" << int(FileKind::Configuration) << "";
}

void TestHostileInput::boundedFiles()
{
    QFETCH(QString, what);
    QFETCH(int, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    // filePath() gives an empty string for an absolute name, so the device row sets the path
    // itself below. The name "missing" matches no branch, which leaves nothing at its path.
    QString path = dir.filePath(what);
    // Growing an empty file with resize() sets its size without writing the data, which keeps the
    // 64 MB row cheap. The lambda reads path when it is called.
    const auto sized = [&](qint64 size) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.resize(size);
    };
    if (what == QLatin1String("small") || what == QLatin1String("link"))
        QVERIFY(sized(10));
    else if (what == QLatin1String("1MB"))
        QVERIFY(sized(1 << 20));
    else if (what == QLatin1String("1MB+1"))
        QVERIFY(sized((1 << 20) + 1));
    else if (what == QLatin1String("64KB+1"))
        QVERIFY(sized((64 << 10) + 1));
    else if (what == QLatin1String("64MB+1"))
        QVERIFY(sized((qint64(64) << 20) + 1));
    else if (what == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (what == QLatin1String("folder"))
        QVERIFY(QDir().mkdir(path));
    else if (what.startsWith(QLatin1Char('/')))
        path = what;
    // The ten bytes were written under the name "link"; the symbolic link to them is to-small, and
    // that is the path read.
    if (what == QLatin1String("link")) {
        QVERIFY(QFile::link(path, dir.filePath(QStringLiteral("to-small"))));
        path = dir.filePath(QStringLiteral("to-small"));
    }

    const BoundedFile f = ReadBoundedFile(path, FileKind(kind));
    if (reason.isEmpty()) {
        QVERIFY2(f.ok(), qPrintable(f.error));
        // QFileInfo follows links, so the link row is compared with its target's ten bytes.
        QCOMPARE(f.bytes.size(), QFileInfo(path).size());
        return;
    }
    QVERIFY(!f.ok());
    QVERIFY(f.bytes.isEmpty());
    QVERIFY2(f.error.startsWith(path + QStringLiteral(": ")) && f.error.contains(reason), qPrintable(f.error));
    // The flag sets an absent file apart from the other refusals, which leave it false.
    QCOMPARE(f.missing, what == QLatin1String("missing"));
}

QTEST_GUILESS_MAIN(TestHostileInput)
#include "test_hostile_input.moc"
