// The link-quality window and the production station in English and back:
// their captions, lists (by index, with their data), tool tips, titles,
// tabs, the statistics' headers, the chart's legend, and the lines composed
// from what a run found (the mesh survey's count, the link test's state and
// figures) composed again in the language switched to. The radios are the
// simulated network inside the process.

#include "app/main_window.h"
#include "panels/link_quality_window.h"
#include "panels/link_test_tab.h"
#include "panels/mesh_tab.h"
#include "panels/production_station.h"
#include "session/link_sampler.h"
#include "session/mesh_survey.h"
#include "tests/support/page_driver.h"
#include "tests/support/window_fixture.h"
#include "widgets/language_switch.h"
#include "widgets/link_chart.h"
#include "widgets/station_tiles.h"

#include <QAbstractButton>
#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using PageDriver::Control;

namespace {
void choose(InterfaceLanguage language)
{
    QVERIFY(LanguageSwitch::switchTo(language));
    // The application posts the change to each window; the event loop
    // delivers it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}
} // namespace

class LinkProductionLanguageTest : public QObject {
    Q_OBJECT

    WindowFixture fixture;
    LinkQualityWindow *quality = nullptr;
    ProductionStation *station = nullptr;
    int meshLinks = -1;

    // A text of one of the two windows. `where` names the window ("quality"
    // or "station"), `what` the text: "title", "tab N", "text NAME", "tip NAME",
    // "item NAME N", "special NAME" (a spin box's special value), "row N" and
    // "column N" (the statistics' headers), "cell ROW COLUMN", "series N"
    // (the chart's legend), "live" (the chart's button), "tile" (a failed
    // tile's line).
    QString textOf(const QString &where, const QString &what) const
    {
        QWidget *window = where == QLatin1String("quality") ? static_cast<QWidget *>(quality) : station;
        const QStringList words = what.split(QLatin1Char(' '));
        const auto named = [window, &words] { return window->findChild<QWidget *>(words.value(1)); };
        const QString &kind = words[0];
        auto *stats = quality->findChild<QTableWidget *>(QStringLiteral("LinkStats"));
        if (kind == QLatin1String("title"))
            return window->windowTitle();
        if (kind == QLatin1String("tab"))
            return quality->tabs().tabText(words[1].toInt());
        if (kind == QLatin1String("tip"))
            return named()->toolTip();
        if (kind == QLatin1String("item"))
            return qobject_cast<QComboBox *>(named())->itemText(words[2].toInt());
        if (kind == QLatin1String("special"))
            return qobject_cast<QSpinBox *>(named())->specialValueText();
        if (kind == QLatin1String("row"))
            return stats->verticalHeaderItem(words[1].toInt())->text();
        if (kind == QLatin1String("column"))
            return stats->horizontalHeaderItem(words[1].toInt())->text();
        if (kind == QLatin1String("cell"))
            return stats->item(words[1].toInt(), words[2].toInt())->text();
        if (kind == QLatin1String("series"))
            return quality->linkTest().chart().chart()->series().at(words[1].toInt())->name();
        if (kind == QLatin1String("live"))
            return quality->linkTest().chart().findChild<QToolButton *>()->text();
        if (kind == QLatin1String("tile"))
            return StationTiles::text({StationUnit::Phase::Failed, QStringLiteral("verify"),
                                       QStringLiteral("the unit never answered")});
        if (auto *b = qobject_cast<QAbstractButton *>(named()))
            return b->text();
        return qobject_cast<QLabel *>(named())->text();
    }

private slots:
    // One window for every row: the runs that compose the state lines are
    // made once.
    void initTestCase()
    {
        fixture.useFreshConfig();
        fixture.startSimulatedNetwork();
        MainWindow &window = fixture.openWindow();
        window.show();
        QVERIFY(ShowPage(window, "Comandos"));
        Click(window, QStringLiteral("bEnlace"));
        quality = window.findChild<LinkQualityWindow *>(QStringLiteral("LinkQuality"));
        QVERIFY(quality && quality->isVisible());
        QPushButton *openStation = Control<QPushButton>(&window, "bEstacao");
        QVERIFY(openStation);
        openStation->click();
        station = window.findChild<ProductionStation *>(QStringLiteral("ProductionStation"));
        QVERIFY(station);
        station->show();

        // A survey: its count line is composed from the result.
        QSignalSpy surveyed(&quality->mesh().survey(), &MeshSurvey::finished);
        quality->mesh().setIds(QStringLiteral("0-4"));
        quality->mesh().startSurvey();
        QVERIFY(surveyed.wait(30000));
        meshLinks = int(quality->mesh().survey().result().links().size());
        QVERIFY2(quality->mesh().survey().result().silent.isEmpty(), "every simulated radio answers");

        // A short link test: the state line and the statistics' figures.
        Control<QComboBox>(quality, "LinkKind")->setCurrentIndex(0);
        Control<QSpinBox>(quality, "LinkCount")->setValue(4);
        Control<QSpinBox>(quality, "LinkInterval")->setValue(0);
        Control<QCheckBox>(quality, "LinkNoise")->setChecked(false);
        QSignalSpy finished(&quality->linkTest().sampler(), &LinkSampler::finished);
        Control<QPushButton>(quality, "LinkStart")->click();
        QVERIFY(finished.wait(30000));
    }
    void cleanupTestCase()
    {
        LanguageSwitch::switchTo(InterfaceLanguage::Portuguese);
        fixture.closeWindow();
    }
    void cleanup() { LanguageSwitch::switchTo(InterfaceLanguage::Portuguese); }

    void followsTheLanguage_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("portuguese");
        QTest::addColumn<QString>("english");
        QTest::newRow("window title") << "quality" << "title" << "Qualidade do enlace" << "Link quality";
        QTest::newRow("tab") << "quality" << "tab 1" << "Malha" << "Mesh";
        QTest::newRow("link button") << "quality" << "text LinkCsv" << "Exportar CSV…" << "Export CSV…";
        QTest::newRow("link check box") << "quality" << "text LinkNoise" << "Medir ruído" << "Measure noise";
        QTest::newRow("test, a name") << "quality" << "item LinkKind 1" << "RETRY+RSSI" << "RETRY+RSSI";
        QTest::newRow("test, a word") << "quality" << "item LinkKind 3" << "RUÍDO" << "NOISE";
        QTest::newRow("tool tip with a figure") << "quality" << "tip LinkNoise"
                                                << "Pede o ruído ao rádio a cada 5 medidas, para mostrar a margem"
                                                << "Asks the radio for its noise every 5 samples, to show the margin";
        QTest::newRow("spin box special value") << "quality" << "special LinkCount" << "0 (até parar)"
                                                << "0 (until stopped)";
        QTest::newRow("statistics row") << "quality" << "row 8" << "Ida e volta, rádio (ms)" << "Round trip, radio (ms)";
        QTest::newRow("statistics column") << "quality" << "column 3" << "desvio" << "std dev";
        QTest::newRow("chart legend") << "quality" << "series 3" << "Sinal ida" << "Signal there";
        QTest::newRow("chart live") << "quality" << "live" << "Ao vivo" << "Live";
        QTest::newRow("link state") << "quality" << "text LinkState" << "Concluído" << "Done";
        QTest::newRow("loss, a figure the language writes") << "quality" << "cell 2 0" << "0,0" << "0.0";
        QTest::newRow("mesh button") << "quality" << "text MeshScan" << "Varrer" << "Scan";
        QTest::newRow("mesh survey line")
            << "quality" << "text MeshState"
            << QStringLiteral("5 de 5 rádios responderam, %1 enlaces.").arg(meshLinks)
            << QStringLiteral("5 of 5 radios answered, %1 links.").arg(meshLinks);
        QTest::newRow("station title") << "station" << "title" << "Estação de produção" << "Production station";
        QTest::newRow("station button") << "station" << "text bReceita" << "Receita..." << "Recipe...";
        QTest::newRow("station tile, the cause as the log has it")
            << "station" << "tile" << "REPROVADO em verify: the unit never answered"
            << "FAILED at verify: the unit never answered";
    }
    // Each text in English after the switch, and word for word in
    // Portuguese after switching back; the lists keep their choice.
    void followsTheLanguage()
    {
        QFETCH(QString, where);
        QFETCH(QString, what);
        QFETCH(QString, portuguese);
        QFETCH(QString, english);
        auto *kind = Control<QComboBox>(quality, "LinkKind");
        QCOMPARE(textOf(where, what), portuguese);
        choose(InterfaceLanguage::English);
        QCOMPARE(textOf(where, what), english);
        QCOMPARE(kind->count(), 4);
        QCOMPARE(kind->currentIndex(), 0);
        choose(InterfaceLanguage::Portuguese);
        QCOMPARE(textOf(where, what), portuguese);
    }

    // In English no caption is cut: every button, check box and label of
    // both windows is at least as wide as its text.
    void englishFits()
    {
        choose(InterfaceLanguage::English);
        for (QWidget *window : {static_cast<QWidget *>(quality), static_cast<QWidget *>(station)}) {
            window->layout()->activate();
            for (QWidget *w : window->findChildren<QWidget *>()) {
                if (!w->isVisibleTo(window))
                    continue;
                QString text;
                if (auto *b = qobject_cast<QAbstractButton *>(w))
                    text = b->text();
                else if (auto *l = qobject_cast<QLabel *>(w); l && !l->wordWrap())
                    text = l->text();
                if (text.isEmpty() || text.contains(QLatin1Char('\n')))
                    continue;
                QTRY_VERIFY2(w->width() >= w->fontMetrics().horizontalAdvance(text),
                             qPrintable(QStringLiteral("%1 \"%2\": %3 px").arg(w->objectName(), text).arg(w->width())));
            }
        }
    }
};

QTEST_MAIN(LinkProductionLanguageTest)
#include "test_link_production_language.moc"
