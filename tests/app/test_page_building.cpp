#include "app/terminal_pane.h"
#include "core/pending_reply.h"
#include "core/shared_state.h"
#include "decode/reply_decoder.h"
#include "link/serial_link.h"
#include "panels/page.h"
#include "session/radio_session.h"
#include "tests/support/page_driver.h"
#include "tests/support/window_fixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSlider>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>
#include <functional>

// The window makes a page's controls as the page is first shown. A page made
// late must show what it would have shown had it been made at start: each
// row runs the same steps in a window whose pages are all made at once and
// in one that makes them as they are shown; then the shared state, every
// named control of every page and both panes must read the same in the two.

using Step = std::function<void(MainWindow &, LoopbackFarEnd &)>;
Q_DECLARE_METATYPE(Step)

namespace {

// What a user reads off a control, and whether it is there to be read.
QString Reading(QWidget *w)
{
    QString value;
    if (auto *c = qobject_cast<QComboBox *>(w))
        value = QStringLiteral("%1/%2 '%3'").arg(c->currentIndex()).arg(c->count()).arg(c->currentText());
    else if (auto *e = qobject_cast<QLineEdit *>(w))
        value = QStringLiteral("'%1' max %2").arg(e->text()).arg(e->maxLength());
    else if (auto *b = qobject_cast<QAbstractButton *>(w))
        value = QStringLiteral("'%1'%2").arg(b->text(), b->isChecked() ? QStringLiteral(" [x]") : QString());
    else if (auto *l = qobject_cast<QLabel *>(w))
        value = QStringLiteral("'%1'").arg(l->text());
    else if (auto *s = qobject_cast<QSlider *>(w))
        value = QString::number(s->value());
    else if (auto *p = qobject_cast<QProgressBar *>(w))
        value = QString::number(p->value());
    else if (auto *s = qobject_cast<QStatusBar *>(w))
        value = QStringLiteral("'%1'").arg(s->currentMessage());
    return QStringLiteral("%1 %2%3%4 %5")
        .arg(w->objectName(), QLatin1String(w->metaObject()->className()),
             w->isHidden() ? QStringLiteral(" hidden") : QString(),
             w->isEnabled() ? QString() : QStringLiteral(" disabled"), value);
}

// What the pages send by and show from the shared state, as it is before
// the remaining pages are made; then every page made, and everything a user
// could read: the named controls of the page control and both panes.
QStringList Readings(MainWindow &window)
{
    const SharedState &state = window.state();
    QStringList lines{QStringLiteral("target %1, test target %2, relay %3, status '%4'")
                          .arg(state.targets().targetId())
                          .arg(state.targets().testTargetId())
                          .arg(state.targets().relay() ? *state.targets().relay() : -1)
                          .arg(state.statusText())};
    for (int o = 0; o < DisplayOptions::OptionCount; ++o)
        lines << QStringLiteral("option %1 %2").arg(o).arg(state.options().isOn(DisplayOptions::Option(o)));
    BuildEveryPage(window);
    QStringList controls;
    for (QWidget *w : Control<QTabWidget>(window, "PG")->findChildren<QWidget *>()) {
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            controls << Reading(w);
    }
    controls.sort();
    lines << controls << QStringLiteral("Tx: ") + window.tx().toPlainText() << QStringLiteral("Rx: ") + window.rx().toPlainText();
    return lines;
}

void ShowTab(MainWindow &window, const char *page)
{
    Control<QTabWidget>(window, "PG")->setCurrentWidget(Control(window, page));
}

// The radio answers and the window has decoded the answer.
void Answer(MainWindow &window, LoopbackFarEnd &radio, const char *replyHex)
{
    QSignalSpy decoded(&window.decoder(), &ReplyDecoder::replyDecoded);
    radio.send(QByteArray::fromHex(replyHex) + QByteArray::fromHex("1234")); // CRC, not checked
    QVERIFY(decoded.wait(10000));
}

// A configuration reply from radio 1 with a crystal trim of -100.
constexpr const char *kConfigReply =
    "0100e2" "0500" "0a0b0c0d" "0d" "02" "07" "28" "00" "09" "83" "00" "3d" "01" "04" "2c01" "03" "3412" "9c";

} // namespace

class TestPageBuilding : public QObject {
    Q_OBJECT

    WindowFixture fixture_;
    std::unique_ptr<MainWindow> &window_ = fixture_.window;
    QStringList &errors_ = fixture_.errors;

    // The window shown and active, the radio's side emptied after `steps`.
    MainWindow &open(PageBuilding building)
    {
        MainWindow &w = fixture_.openWindow(building);
        // A read left waiting keeps saying so however slow the machine.
        w.session().pending().setTimeoutMs(0);
        w.show();
        w.activateWindow();
        if (!QTest::qWaitForWindowActive(&w))
            qWarning("the window did not become active");
        return w;
    }

    QStringList readingsAfter(PageBuilding building, const Step &steps)
    {
        MainWindow &w = open(building);
        steps(w, fixture_.loopbackRadio());
        fixture_.loopbackRadio().drain();
        return Readings(w);
    }

    // Where the focus goes as Tab is pressed from the tab bar of page
    // `tab`, up to the terminal pane (which takes Tab itself).
    QList<QWidget *> tabWalk(MainWindow &w, int tab)
    {
        auto *pg = Control<QTabWidget>(w, "PG");
        pg->setCurrentIndex(tab);
        pg->tabBar()->setFocus(Qt::TabFocusReason);
        QList<QWidget *> walk;
        while (walk.size() < 200 && !walk.contains(&w.tx())) {
            walk << QApplication::focusWidget();
            if (!walk.last())
                break;
            QTest::keyClick(walk.last(), Qt::Key_Tab);
        }
        return walk;
    }

    static QStringList names(const QList<QWidget *> &widgets)
    {
        QStringList n;
        for (QWidget *w : widgets)
            n << (w ? w->objectName() : QStringLiteral("<none>"));
        return n;
    }

private slots:
    void initTestCase()
    {
        fixture_.useFreshConfig();
        fixture_.startLoopbackRadio();
    }
    void init() { errors_.clear(); }
    void cleanup()
    {
        window_.reset();
        QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join(QLatin1Char('\n'))));
    }

    void startMakesTheFirstPageAlone()
    {
        MainWindow &w = fixture_.openWindow(PageBuilding::AsShown);
        auto *pg = Control<QTabWidget>(w, "PG");
        QStringList built;
        for (int i = 0; i < pg->count(); ++i)
            if (qobject_cast<Page *>(pg->widget(i))->isBuilt())
                built << pg->tabText(i);
        QCOMPARE(built, QStringList{QStringLiteral("CONN")});
        QVERIFY(!w.findChild<QComboBox *>(QStringLiteral("LORAID")));

        pg->setCurrentIndex(pg->indexOf(Control(w, "FSK_ck")));
        QVERIFY(qobject_cast<Page *>(pg->currentWidget())->isBuilt());
        auto *loraId = w.findChild<QComboBox *>(QStringLiteral("LORAID"));
        QVERIFY(loraId);
        QCOMPARE(loraId->currentIndex(), 0);
        QVERIFY(loraId->isVisibleTo(&w));
        QVERIFY(!qobject_cast<Page *>(Control(w, "Rede"))->isBuilt());
    }

    // The CAL page sends its channel to the TEST page's `IDDest`, which
    // holds radio 1 from start and follows the flash target the user picks.
    void testTargetHoldsBeforeTheTestPageIsShown()
    {
        MainWindow &w = open(PageBuilding::AsShown);
        auto *testPage = qobject_cast<Page *>(Control(w, "Comandos"));
        ShowTab(w, "Debug");
        Click(w, QStringLiteral("Button32"));
        QCOMPARE(PageDriver::TargetOf(fixture_.loopbackRadio().take(8)), 1);
        ShowTab(w, "TabSheet2");
        Choose(w, "IDFLASH", 33);
        ShowTab(w, "Debug");
        Click(w, QStringLiteral("Button32"));
        QCOMPARE(PageDriver::TargetOf(fixture_.loopbackRadio().take(8)), 33);
        QVERIFY(!testPage->isBuilt());
    }

    void pageMadeLateShowsWhatItWouldHaveShown_data()
    {
        QTest::addColumn<Step>("steps");
        QTest::newRow("nothing done") << Step([](MainWindow &, LoopbackFarEnd &) {});
        QTest::newRow("service keys typed into Rx") << Step([](MainWindow &w, LoopbackFarEnd &) {
            QTest::keyClicks(&w.rx(), QStringLiteral("+wq4kqk"));
        });
        QTest::newRow("unique-ID write shown and hidden again") << Step([](MainWindow &w, LoopbackFarEnd &) {
            QTest::keyClicks(&w.rx(), QStringLiteral("+-"));
        });
        QTest::newRow("main target chosen") << Step([](MainWindow &w, LoopbackFarEnd &) {
            ShowTab(w, "Rede");
            Choose(w, "ID", 5);
        });
        QTest::newRow("remote read of a radio set from code") << Step([](MainWindow &w, LoopbackFarEnd &) {
            ShowTab(w, "Rede");
            Control<QComboBox>(w, "ID")->setCurrentIndex(9);
            Click(w, QStringLiteral("Button25"));
        });
        QTest::newRow("main target chosen beyond the list") << Step([](MainWindow &w, LoopbackFarEnd &) {
            ShowTab(w, "Rede");
            Choose(w, "ID", 12);
            w.state().targets().setTargetId(4000);
        });
        QTest::newRow("flash target chosen") << Step([](MainWindow &w, LoopbackFarEnd &) {
            ShowTab(w, "TabSheet2");
            Choose(w, "IDFLASH", 33);
        });
        QTest::newRow("configuration reply to a LoRa read") << Step([](MainWindow &w, LoopbackFarEnd &radio) {
            ShowTab(w, "FSK_ck");
            Click(w, QStringLiteral("Button38"));
            Answer(w, radio, kConfigReply);
        });
        QTest::newRow("a read still waiting") << Step([](MainWindow &w, LoopbackFarEnd &) {
            ShowTab(w, "TabSheet4");
            Click(w, QStringLiteral("Button149"));
        });
        QTest::newRow("class, transparent and pin replies to configuration reads")
            << Step([](MainWindow &w, LoopbackFarEnd &radio) {
                   ShowTab(w, "Rede");
                   for (const char *reply : {"0100c10001020100", "0100c10101320000", "0100c200000503e8"}) {
                       Click(w, QStringLiteral("Button23"));
                       Answer(w, radio, reply);
                   }
               });
        QTest::newRow("options set from elsewhere") << Step([](MainWindow &w, LoopbackFarEnd &) {
            w.state().options().set(DisplayOptions::ColumnHeaders, false);
            w.state().options().set(DisplayOptions::ReceiverRecords, true);
            w.state().options().set(DisplayOptions::ShowCommand39, true);
        });
        QTest::newRow("automatic re-send after a reply") << Step([](MainWindow &w, LoopbackFarEnd &radio) {
            w.state().options().set(DisplayOptions::AutoResend, true);
            Answer(w, radio, "0100d50102030405");
            w.state().options().set(DisplayOptions::AutoResend, false);
        });
    }
    void pageMadeLateShowsWhatItWouldHaveShown()
    {
        QFETCH(Step, steps);
        const QStringList early = readingsAfter(PageBuilding::AllAtOnce, steps);
        const QStringList late = readingsAfter(PageBuilding::AsShown, steps);
        QCOMPARE(late.size(), early.size());
        for (int i = 0; i < early.size(); ++i)
            QCOMPARE(late[i], early[i]);
    }

    void tabWalksThePageBeforeThePanes_data()
    {
        QTest::addColumn<int>("tab");
        for (const char *caption : {"CONFIG", "TEST", "LOADER", "LORA", "GPIO", "TRANSP", "Mensagem"}) {
            static const QStringList captions = {"CONN", "CONFIG", "CAL", "TEST", "LOADER", "FW", "DTMF", "LORA",
                                                 "PARADOX", "GPIO", "TRANSP", "Mensagem"};
            QTest::newRow(caption) << int(captions.indexOf(QLatin1String(caption)));
        }
    }
    void tabWalksThePageBeforeThePanes()
    {
        QFETCH(int, tab);
        QList<QStringList> walks;
        for (PageBuilding building : {PageBuilding::AllAtOnce, PageBuilding::AsShown}) {
            MainWindow &w = open(building);
            const QList<QWidget *> walk = tabWalk(w, tab);
            auto *pg = Control<QTabWidget>(w, "PG");
            QWidget *page = pg->widget(tab);
            // Everything of the page that Tab can reach, each once.
            QStringList reachable;
            for (QWidget *c : page->findChildren<QWidget *>())
                if ((c->focusPolicy() & Qt::TabFocus) && c->isVisible() && c->isEnabled() && !c->focusProxy())
                    reachable << c->objectName();
            QVERIFY(reachable.size() > 1);
            QCOMPARE(walk.first(), static_cast<QWidget *>(pg->tabBar()));
            QCOMPARE(walk.last(), static_cast<QWidget *>(&w.tx()));
            QStringList between = names(walk.mid(1, walk.size() - 2));
            walks << between;
            between.sort();
            reachable.sort();
            QCOMPARE(between, reachable);
        }
        // In the same order, however the page was made.
        QCOMPARE(walks[1], walks[0]);
    }
};

QTEST_MAIN(TestPageBuilding)
#include "test_page_building.moc"
