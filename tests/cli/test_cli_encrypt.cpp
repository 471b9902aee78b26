// vx204-cli encrypt refusing what the window's encryptor refuses: a build
// that fails its checks, an output that is the input, a key file without the
// firmware key, a hardware code the window cannot give. Exit 2 and the
// window's own message; an existing output stays as it was.

#include "tests/firmware/hex_test_support.h"
#include "tests/support/cli_process.h"
#include "tests/support/test_env.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// Runs encrypt as a child process on small Intel HEX files built in memory, with a fresh temporary
// folder per case. The refusal table varies either the input text or the arguments, then checks
// the exit code, the message and that the files in the folder are untouched. The two remaining
// tests let encryption succeed and check what the tool reports about left-out data, checksum and
// hardware code. Expected window messages go through PaneText.
class TestCliEncrypt : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { UseFreshConfigDir(); }

    void refusedInputLeavesTheOutputAlone_data()
    {
        QTest::addColumn<QString>("damage");   // of line 2 (see Damaged), or a case below
        QTest::addColumn<QStringList>("extra"); // %out, %in replaced
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("checksum") << "checksum digit" << QStringList{} << 2 << PaneText(QStringLiteral("Checksum inválido na linha 2"));
        // Same message as the row above: whether the data or the checksum digit changed, the tool
        // only sees that the two disagree.
        QTest::newRow("data changed") << "data digit" << QStringList{} << 2 << PaneText(QStringLiteral("Checksum inválido na linha 2"));
        QTest::newRow("record cut short") << "cut" << QStringList{} << 2 << PaneText(QStringLiteral("Linha 2: registro incompleto"));
        QTest::newRow("no end record") << "no end" << QStringList{} << 2 << PaneText(QStringLiteral("Arquivo sem registro de fim"));
        QTest::newRow("output is the input") << "" << QStringList{"-o", "%in"} << 2
                                             << PaneText(QStringLiteral("O arquivo de saída é o próprio arquivo de entrada: nada foi gravado"));
        QTest::newRow("no firmware key") << "" << QStringList{"--keys", "%nokeys"} << 2
                                         << PaneText(QStringLiteral("Chave de criptografia ausente no arquivo de chaves: nada foi gravado"));
        QTest::newRow("hardware code off the list") << "" << QStringList{"--hw", "10"} << 2 << "--hw 10";
        QTest::newRow("no such input") << "missing" << QStringList{} << 2 << "file not found";
        // The missing folder is named in the expected message too; its %dir is filled in at run
        // time, when the temporary path is known.
        QTest::newRow("output folder missing") << "" << QStringList{"-o", "%dir/nothere/app.zvx"} << 2
                                               << "output folder does not exist: %dir/nothere";
        // Renamed over, a device node would be gone for everybody.
        QTest::newRow("output a pipe") << "" << QStringList{"-o", "%dir/pipe"} << 2
                                       << "output is not a regular file: %dir/pipe";
        QTest::newRow("key file missing") << "" << QStringList{"--keys", "%dir/none.ini"} << 2
                                          << "key file not found: %dir/none.ini";
        QTest::newRow("a digit too many") << "trailing" << QStringList{} << 2
                                          << PaneText(QStringLiteral("Linha 2: caracteres após o checksum"));
        QTest::newRow("no data at all") << "no data" << QStringList{} << 2 << PaneText(QStringLiteral("Arquivo sem dados para gravar"));
        // The record covers 0x08000F00 to 0x08000F0F, so leaving out what lies below 0x08001000
        // leaves nothing to write.
        QTest::newRow("every data byte below 0x08001000")
            << "low" << QStringList{} << 2 << "(16 bytes below it left out; --keep-low keeps them): nothing written";
    }
    void refusedInputLeavesTheOutputAlone()
    {
        QFETCH(QString, damage);
        QFETCH(QStringList, extra);
        QFETCH(int, status);
        QFETCH(QString, message);
        QTemporaryDir dir;
        message.replace(QLatin1String("%dir"), dir.path());
        // Looks for the placeholder, so it has to run before the loop below replaces %dir in
        // extra.
        if (extra.contains(QStringLiteral("%dir/pipe")))
            QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe"))).constData(), 0600), 0);
        const QString input = dir.filePath(QStringLiteral("app.hex"));
        const QString output = dir.filePath(QStringLiteral("app.zvx"));
        const QString noKeys = dir.filePath(QStringLiteral("keys.ini"));
        // The first record sets the upper address half to 0x0800, so the data lies at 0x08001000
        // to 0x08001014: 16 bytes, then a short record of 5.
        QByteArray text = HexText({QStringLiteral(":020000040800F2"), HexLine(0, 0x1000, QByteArray(16, '\x5A')),
                                   HexLine(0, 0x1010, QByteArray(5, '\x33')), QStringLiteral(":00000001FF")});
        if (damage == QLatin1String("no end"))
            text.truncate(text.lastIndexOf(":00000001FF"));
        else if (damage == QLatin1String("trailing"))
            text.insert(text.indexOf('\n', text.indexOf('\n') + 1), '0');
        else if (damage == QLatin1String("no data"))
            text = HexText({QStringLiteral(":020000040800F2"), QStringLiteral(":00000001FF")});
        else if (damage == QLatin1String("low"))
            text = HexText({QStringLiteral(":020000040800F2"), HexLine(0, 0x0F00, QByteArray(16, '\x5A')),
                            QStringLiteral(":00000001FF")});
        else if (damage != QLatin1String("missing"))
            text = Damaged(text, 2, damage);
        // For "missing" the path is still passed to the tool, but no file stands behind it.
        if (damage != QLatin1String("missing"))
            QVERIFY(WriteFile(input, text));
        // The output exists before the run in every row, so a tool that opened or emptied it
        // before finishing its checks would be caught.
        const QByteArray before = "an older firmware file";
        QVERIFY(WriteFile(output, before));
        // A key file that exists and has a [Keys] section but no firmware key, unlike the row
        // whose key file is absent.
        QVERIFY(WriteFile(noKeys, "[Keys]\nTableReplyMask=0x00\n"));

        QStringList args{"encrypt", input};
        for (QString &a : extra)
            a.replace(QLatin1String("%in"), input).replace(QLatin1String("%nokeys"), noKeys).replace(QLatin1String("%dir"), dir.path());
        // Defaults are added only where the row brings no value of its own, so neither option is
        // given twice and the refusal comes from the row's own argument.
        if (!extra.contains(QStringLiteral("-o")))
            args << "-o" << output;
        if (!extra.contains(QStringLiteral("--keys")))
            args << "--keys" << DevelopmentKeyFile();
        const CliResult r = RunCli(args + extra);
        QVERIFY(r.finished);
        QVERIFY2(r.exitCode == status, r.err.constData());
        QVERIFY2(r.err.startsWith("vx204-cli: "), r.err.constData());
        // Decoded as UTF-8 because the window's messages hold accented letters.
        QVERIFY2(QString::fromUtf8(r.err).contains(message), r.err.constData());
        QCOMPARE(ReadFile(output), before);
        // This matters most when the output is the input: there the file at risk is app.hex, and
        // the check on app.zvx would not notice.
        if (damage.isEmpty() || damage == QLatin1String("no end") || damage == QLatin1String("low"))
            QCOMPARE(ReadFile(input), text);
        // No temporary file left beside the output either.
        QDir folder(dir.path());
        // Expected are app.hex, app.zvx and keys.ini, or 2 files when the input was never written.
        // The pipe does not count, as QDir lists FIFOs only with QDir::System. Hidden is included
        // so that a temporary file starting with a dot is seen.
        QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden).size(), damage == QLatin1String("missing") ? 2 : 3);
    }

    // Data below the boot area is left out unless --keep-low; the command
    // says how much, on stderr and in its JSON report.
    void countsTheDataLeftOut()
    {
        QTemporaryDir dir;
        const QString input = dir.filePath(QStringLiteral("app.hex"));
        // 16 bytes lie below 0x08001000 and 16 start exactly on it, so both runs have data to
        // write and succeed.
        QVERIFY(WriteFile(input, HexText({QStringLiteral(":020000040800F2"), HexLine(0, 0x0F00, QByteArray(16, 1)),
                                          HexLine(0, 0x1000, QByteArray(16, 2)), QStringLiteral(":00000001FF")})));
        // Both runs write the same out.zvx, so the second also has to replace an existing output.
        for (const bool keepLow : {false, true}) {
            QStringList args{"encrypt", input, "-o", dir.filePath(QStringLiteral("out.zvx")), "--keys",
                             DevelopmentKeyFile(), "--json"};
            if (keepLow)
                args << "--keep-low";
            const CliResult r = RunCli(args);
            QVERIFY2(r.exitCode == 0, r.err.constData());
            // The warning must be there without --keep-low and absent with it; the JSON count goes
            // from 16 to 0 in step.
            QCOMPARE(r.err.contains("warning: 16 bytes below 0x08001000 left out (--keep-low keeps them)"), !keepLow);
            QVERIFY2(r.out.contains(keepLow ? "\"low_bytes_left_out\": 0" : "\"low_bytes_left_out\": 16"),
                     r.out.constData());
        }
    }

    void reportsTheChecksum()
    {
        QTemporaryDir dir;
        const QString input = dir.filePath(QStringLiteral("app.hex"));
        // Sixteen different byte values, fixed so that the reported checksum can be compared with
        // a constant.
        QVERIFY(WriteFile(input, HexText({QStringLiteral(":020000040800F2"),
                                          HexLine(0, 0x1000, QByteArray::fromHex("00112233445566778899AABBCCDDEEFF")),
                                          QStringLiteral(":00000001FF")})));
        const CliResult r = RunCli({"encrypt", input, "-o", dir.filePath(QStringLiteral("out.zvx")), "--hw", "24",
                                    "--keys", DevelopmentKeyFile(), "--json"});
        QVERIFY2(r.exitCode == 0, r.err.constData());
        QVERIFY2(r.out.contains("\"flash_checksum\": \"06F9\""), r.out.constData());
        QVERIFY2(r.out.contains("\"hardware_code\": 24"), r.out.constData());
        // The code given as decimal 24 appears in the file's first record as hex 18, while the
        // JSON report keeps it decimal. The file opens with an empty line before that record.
        QVERIFY(ReadFile(dir.filePath(QStringLiteral("out.zvx"))).startsWith("\r\n:0200000F18FFFF\r\n"));
    }
};

QTEST_GUILESS_MAIN(TestCliEncrypt)
#include "test_cli_encrypt.moc"
