// The production station dialog, opened from the LOADER page, on units the
// simulator plugs in: a tile per port that ends green or red as the log says.

#include "app/main_window.h"
#include "panels/loader_page.h"
#include "panels/production_station.h"
#include "session/station.h"
#include "tests/firmware/hex_test_support.h"
#include "tests/support/json_text.h"
#include "tests/support/page_driver.h"
#include "tests/support/sim_process.h"
#include "tests/support/window_fixture.h"
#include "widgets/station_tiles.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Each test fills the same three fields and presses bIniciar, with its files in the temporary
// folder prepared once by initTestCase. The first runs a real station against the simulator and
// holds tiles and log against each other; the second has a recipe that is refused, so no station
// may come up.
class ProductionStationTest : public QObject {
    Q_OBJECT

    WindowFixture fixture;
    QTemporaryDir dir;

    // Gives nullptr when the button or the dialog is not found, so callers check the result before
    // using it. The dialog is looked up below the window.
    ProductionStation *openDialog()
    {
        MainWindow &window = fixture.openWindow();
        auto *button = PageDriver::Control<QPushButton>(&window, "bEstacao");
        if (!button)
            return nullptr;
        button->click();
        return window.findChild<ProductionStation *>(QStringLiteral("ProductionStation"));
    }
    void fill(ProductionStation &dialog, const QString &recipe, const QString &plugDir, const QString &log)
    {
        dialog.findChild<QLineEdit *>(QStringLiteral("Receita"))->setText(recipe);
        dialog.findChild<QLineEdit *>(QStringLiteral("PastaPortas"))->setText(plugDir);
        dialog.findChild<QLineEdit *>(QStringLiteral("RegistroProducao"))->setText(log);
    }

private slots:
    void initTestCase()
    {
        fixture.useFreshConfig();
        QByteArray image;
        QVERIFY(!WriteObjcopyBuild(dir.path(), 300, 9, &image).isEmpty());
        // config.json lies beside recipe.json, which names it without a folder.
        QVERIFY(WriteFile(dir.filePath("config.json"), J("{'format': 1, 'channel': 7}")));
        QVERIFY(WriteFile(dir.filePath("recipe.json"),
                  J("{'format': 1, 'steps': [{'step': 'program', 'file': 'app.hex'},"
                    "{'step': 'configure', 'file': 'config.json', 'address': {'start': 1, 'end': 99}},"
                    "{'step': 'verify'}]}")));
    }

    void tilesEndGreenOrRedAsTheLogSays()
    {
        const QString plugDir = dir.filePath("by-id");
        // The simulator and the dialog are given the same folder, so what one plugs in the other
        // can find.
        QDir().mkpath(plugDir);
        const QString log = dir.filePath("production.log");
        SimProcess sim({"--plug-dir", plugDir, "--reply-delay-ms", "5"}, false);
        QVERIFY2(sim.ok(), qPrintable(sim.log()));
        ProductionStation *dialog = openDialog();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        fill(*dialog, dir.filePath("recipe.json"), plugDir, log);
        dialog->findChild<QPushButton *>(QStringLiteral("bIniciar"))->click();
        QVERIFY(dialog->station());

        sim.command("plug usb-A");
        sim.command("plug usb-B");
        QTRY_COMPARE_WITH_TIMEOUT(dialog->tiles().tileCount(), 2, 20000);
        // One pulled out mid-program.
        QVERIFY(sim.waitForLog(QStringLiteral("usb-B: radio 0: command 235")));
        sim.command("unplug usb-B");
        // Reads the file again on each poll and counts line ends, so a half-written last line does
        // not count yet.
        const auto logLines = [&log] { return ReadFile(log).count('\n'); };
        QTRY_COMPARE_WITH_TIMEOUT(logLines(), 2, 60000);

        // Splitting after the final newline leaves an empty last piece, which is skipped.
        for (const QByteArray &line : ReadFile(log).split('\n')) {
            if (line.isEmpty())
                continue;
            const QJsonObject r = QJsonDocument::fromJson(line).object();
            const QString port = r["port_name"].toString();
            const auto expected = r["result"].toString() == QLatin1String("pass") ? StationTiles::Colour::Passed
                                                                                  : StationTiles::Colour::Failed;
            // Polled, so a tile that turns a moment after its log line is written still passes.
            QTRY_VERIFY(dialog->tiles().colour(port) == expected);
        }
        // The loop shows only that tiles and log agree; these fixed colours catch a run where both
        // are wrong.
        QCOMPARE(dialog->tiles().colour("usb-A"), StationTiles::Colour::Passed);
        QCOMPARE(dialog->tiles().colour("usb-B"), StationTiles::Colour::Failed);
        QCOMPARE(dialog->findChild<QListWidget *>(QStringLiteral("UltimosResultados"))->count(), 2);

        // The spy is made before the click, and wait() needs the signal to come after click() has
        // returned.
        QSignalSpy stopped(dialog, &ProductionStation::stationStopped);
        dialog->findChild<QPushButton *>(QStringLiteral("bParar"))->click();
        QVERIFY(stopped.wait(20000));
        QVERIFY(!dialog->station());
        QVERIFY(fixture.errors.isEmpty());
    }

    void aRecipeThatIsRefusedGoesToTheErrorBox()
    {
        ProductionStation *dialog = openDialog();
        QVERIFY(dialog);
        QVERIFY(WriteFile(dir.filePath("bad.json"), J("{'format': 1, 'steps': [{'step': 'flash'}]}")));
        fill(*dialog, dir.filePath("bad.json"), dir.path(), dir.filePath("other.log"));
        // Emptied here so that the single error counted below comes from this click.
        fixture.errors.clear();
        dialog->findChild<QPushButton *>(QStringLiteral("bIniciar"))->click();
        QVERIFY(!dialog->station());
        QCOMPARE(fixture.errors.size(), 1);
        QVERIFY2(fixture.errors[0].contains("unknown step \"flash\""), qPrintable(fixture.errors[0]));
    }
};

QTEST_MAIN(ProductionStationTest)
#include "test_production_station.moc"
