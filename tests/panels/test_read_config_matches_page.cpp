// The configuration file that `vx204-cli read-config --json` prints holds
// what the CONFIG page shows after LOCAL READ of the same simulated radio:
// the tool over TCP, the window over the virtual serial port, one simulator.

#include "app/main_window.h"
#include "core/pending_reply.h"
#include "session/radio_session.h"
#include "tests/support/cli_process.h"
#include "tests/support/page_driver.h"
#include "tests/support/sim_process.h"
#include "tests/support/test_env.h"
#include "tests/support/window_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Failure text for QVERIFY2. Both outputs go into one arg() call, so a "%3" printed by the tool is
// not taken for a place to fill.
QString describe(const CliResult &r)
{
    return QStringLiteral("exit %1\nout: %2\nerr: %3").arg(r.exitCode).arg(QString::fromUtf8(r.out),
                                                                          QString::fromUtf8(r.err));
}

// Keeps the low byte and pads to two upper-case digits: 0x1A5 gives "A5", and 5 gives "05".
QString twoHexDigits(int byte)
{
    return QString::asprintf("%2.2X", byte & 0xFF);
}
} // namespace

// Each row starts its own simulator, writes settings with the tool if the row has some, reads them
// back as JSON and then has the window read the same radio. The comparison goes from file to page,
// key by key through checkOnPage, so a new key in the file fails the test until it is given a
// place there.
class TestReadConfigMatchesPage : public QObject {
    Q_OBJECT

    WindowFixture fixture_;
    QTemporaryDir files_;

    // These four readers go through fixture_.window, so they may be called only after
    // openWindow().
    QString edit(const char *name) { return Control<QLineEdit>(*fixture_.window, name)->text(); }
    QString combo(const char *name) { return Control<QComboBox>(*fixture_.window, name)->currentText(); }
    QString label(const char *name) { return Control<QLabel>(*fixture_.window, name)->text(); }
    bool ticked(const char *name) { return Control<QCheckBox>(*fixture_.window, name)->isChecked(); }

    // Checks one member of the file against the page; false for a key the
    // page has no place for.
    bool checkOnPage(const QString &key, const QJsonValue &value, const QJsonObject &file)
    {
        // toInt() gives 0 for a value that is not a number, so the keys holding text or booleans
        // compare with something else.
        const QString number = QString::number(value.toInt());
        // Warns with both texts, because the caller's QVERIFY2 names only the key.
        const auto same = [&](const QString &shown, const QString &expected) {
            if (shown != expected)
                qWarning("%s: page shows \"%s\", file holds \"%s\"", qPrintable(key), qPrintable(shown),
                         qPrintable(expected));
            return shown == expected;
        };
        // Describes the file and not the radio, so it is held against a constant and not a
        // control.
        if (key == QStringLiteral("format"))
            return same(number, QStringLiteral("1"));
        if (key == QStringLiteral("address"))
            return same(combo("ID"), number);
        if (key == QStringLiteral("network"))
            return same(combo("NET"), number);
        if (key == QStringLiteral("unique_id"))
            return same(QStringList{edit("ID0"), edit("ID1"), edit("ID2"), edit("ID3")}.join(QLatin1Char('.')),
                        value.toString());
        // The page may add text after a dash; only the part before the first one is compared.
        if (key == QStringLiteral("hardware"))
            return same(edit("xHW").section(QLatin1Char('-'), 0, 0), number);
        if (key == QStringLiteral("protocol"))
            return same(edit("xSquelch"), number);
        if (key == QStringLiteral("firmware_version"))
            return same(edit("xVersao"), number);
        if (key == QStringLiteral("firmware_revision"))
            return same(edit("xRevision"), number);
        if (key == QStringLiteral("channel"))
            return same(edit("xCanal"), number);
        if (key == QStringLiteral("client_code"))
            return same(edit("xCliente"), number);
        // xSS shows two keys around a slash. "ON/72k" would give "ON" here and "72k" for
        // radio_speed below.
        if (key == QStringLiteral("ss_flag"))
            return same(edit("xSS").section(QLatin1Char('/'), 0, 0),
                        value.toBool() ? QStringLiteral("ON") : QStringLiteral("OFF"));
        // A value that is not a string, such as null, expects nothing after the slash.
        if (key == QStringLiteral("radio_speed"))
            return same(edit("xSS").section(QLatin1Char('/'), 1), value.isString() ? value.toString() : QString());
        if (key == QStringLiteral("target_address"))
            return same(edit("xDI"), number);
        if (key == QStringLiteral("serial_rate"))
            return same(edit("xFM"), number);
        if (key == QStringLiteral("memory_slot"))
            return same(edit("BM"), number);
        if (key == QStringLiteral("fwl"))
            return same(edit("FWL"), number);
        if (key == QStringLiteral("sync_level"))
            return same(edit("xNivelSync"), number);
        // xTimeOutTX serves this key and gateway_sync_time, and the label LGWS tells which is
        // meant. The label is checked too, so the right number under the wrong heading fails.
        if (key == QStringLiteral("periodic_test_time"))
            return same(label("LGWS"), QStringLiteral("Teste Per")) && same(edit("xTimeOutTX"), number);
        if (key == QStringLiteral("gateway_sync_time"))
            return same(label("LGWS"), QStringLiteral("Gateway")) && same(edit("xTimeOutTX"), number);
        // From hardware 18 on, xMMI holds the whole mask in decimal; below that, xMMI holds the
        // low byte and xMMV the high byte, in hexadecimal. A mask of 421 (0x1A5) is "421" in the
        // first case, "A5" and "01" in the second. This is why the whole file is passed in.
        if (key == QStringLiteral("mesh_mask")) {
            if (file.value(QStringLiteral("hardware")).toInt() >= 18)
                return same(edit("xMMI"), number);
            return same(edit("xMMI"), twoHexDigits(value.toInt())) && same(edit("xMMV"), twoHexDigits(value.toInt() >> 8));
        }
        if (key == QStringLiteral("xtal_tune"))
            return same(edit("xXtalTune"), number);
        // File key first, then the name of its check box.
        const std::pair<const char *, const char *> boxes[] = {
            {"vbat", "VBAT"}, {"suspiro", "SUSPIRO"}, {"supply_36v", "B36v"}, {"cmd01", "BCMD01"}};
        for (const auto &[boxKey, box] : boxes)
            if (key == QLatin1String(boxKey))
                return same(ticked(box) ? QStringLiteral("true") : QStringLiteral("false"),
                            value.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
        qWarning("the page has no place for \"%s\"", qPrintable(key));
        return false;
    }

private slots:
    void initTestCase()
    {
        fixture_.useFreshConfig();
        QVERIFY(files_.isValid());
    }
    // Runs after each row, also a failed one, so the next row opens a new window for its own
    // simulator.
    void cleanup() { fixture_.closeWindow(); }

    void fileHoldsWhatThePageShows_data()
    {
        QTest::addColumn<int>("radio");
        QTest::addColumn<QByteArray>("written"); // written first with write-config when not empty
        QTest::newRow("gateway") << 0 << QByteArray();
        QTest::newRow("radio 2") << 2 << QByteArray();
        QTest::newRow("radio 5 with option bits and 72k")
            << 5 << QByteArray(R"({"format": 1, "vbat": true, "cmd01": true, "radio_speed": "72k"})");
        QTest::newRow("gateway at 115200") << 0 << QByteArray(R"({"format": 1, "serial_rate": 115200})");
    }
    void fileHoldsWhatThePageShows()
    {
        QFETCH(int, radio);
        QFETCH(QByteArray, written);
        // Port 0 leaves the choice of port open, so the address below is built from sim.tcpPort().
        SimProcess sim({QStringLiteral("--tcp-port"), QStringLiteral("0")});
        QVERIFY2(sim.ok(), qPrintable(sim.log()));
        const QStringList tool{QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:%1").arg(sim.tcpPort()),
                               QStringLiteral("--id"), QString::number(radio)};
        if (!written.isEmpty()) {
            QFile f(files_.filePath(QStringLiteral("written.json")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Closed before the tool runs, so that the bytes are on disk when it opens the file.
            // Later rows overwrite the same name.
            f.write(written);
            f.close();
            const CliResult w = RunCli(QStringList{QStringLiteral("write-config"), f.fileName()} << tool);
            QVERIFY2(w.exitCode == 0, qPrintable(describe(w)));
        }
        const CliResult r = RunCli(QStringList{QStringLiteral("read-config"), QStringLiteral("--json")} << tool);
        QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
        const QJsonObject file = QJsonDocument::fromJson(r.out).object();
        // Output that does not parse gives an empty object, and the loop below would then pass
        // without checking anything.
        QVERIFY2(file.size() > 20, r.out.constData());

        MainWindow &window = fixture_.openWindow();
        QVERIFY(OpenSerialPort(window, sim.serialLink()));
        QVERIFY(ShowPage(window, "Rede"));
        // The radio is chosen before the click, which sends the read to it.
        Choose(window, "ID", radio);
        Click(window, "Button23");
        // Shows that a request is under way; without this, the wait below could succeed at once on
        // a page not yet filled.
        QVERIFY(window.session().pending().waiting());
        QTRY_VERIFY_WITH_TIMEOUT(!window.session().pending().waiting(), 10000);
        // Proves that the read reached the chosen radio in this simulator.
        QVERIFY(sim.log().contains(QStringLiteral("radio %1: command 226").arg(radio)));

        for (auto it = file.begin(); it != file.end(); ++it)
            QVERIFY2(checkOnPage(it.key(), it.value(), file), qPrintable(it.key()));
        // What the file leaves out, the page leaves blank.
        if (!file.contains(QStringLiteral("periodic_test_time")) && !file.contains(QStringLiteral("gateway_sync_time")))
            QCOMPARE(edit("xTimeOutTX"), QStringLiteral(" "));
        QCOMPARE(fixture_.errors, QStringList());
    }
};

QTEST_MAIN(TestReadConfigMatchesPage)
#include "test_read_config_matches_page.moc"
