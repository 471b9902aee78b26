// The interface language: chosen in CONN's `Idioma`, switched while the
// window is open, stored in the settings file; the CONN and TEST pages'
// texts in English and back in Portuguese, with the lists' choices kept.

#include "app/main_window.h"
#include "core/app_settings.h"
#include "tests/support/page_driver.h"
#include "tests/support/window_fixture.h"
#include "widgets/language_switch.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QSettings>
#include <QTabWidget>
#include <QTest>

using PageDriver::Control;

namespace {
// Every text a user reads on the window and its pages, by control: the
// caption, the tool tip, the placeholder and every list item.
QStringList visibleTexts(QWidget *window)
{
    QStringList texts;
    const QList<QWidget *> all = window->findChildren<QWidget *>();
    for (QWidget *w : all) {
        const QString name = w->objectName();
        QString caption;
        // Combo boxes and tab widgets get no caption here; their items are listed further down.
        // The object name leads each entry, so a text that differs can be traced to its control.
        if (auto *b = qobject_cast<QAbstractButton *>(w))
            caption = b->text();
        else if (auto *l = qobject_cast<QLabel *>(w))
            caption = l->text();
        else if (auto *g = qobject_cast<QGroupBox *>(w))
            caption = g->title();
        if (!caption.isEmpty())
            texts << name + QStringLiteral(": ") + caption;
        if (!w->toolTip().isEmpty())
            texts << name + QStringLiteral(" tip: ") + w->toolTip();
        if (auto *t = qobject_cast<QTabWidget *>(w))
            for (int i = 0; i < t->count(); ++i)
                texts << name + QStringLiteral(" tab %1: ").arg(i) + t->tabText(i);
        if (auto *c = qobject_cast<QComboBox *>(w)) {
            if (!c->placeholderText().isEmpty())
                texts << name + QStringLiteral(" placeholder: ") + c->placeholderText();
            // The shared address lists hold 2048 numbers that no language changes.
            for (int i = 0; i < c->count() && i < 100; ++i)
                texts << name + QStringLiteral("[%1]: ").arg(i) + c->itemText(i);
        }
    }
    return texts;
}

QString textOf(MainWindow &w, const QByteArray &name, const QString &what)
{
    // A tip is read first because any control can have one. "#10" loses its sign and becomes item
    // 10 of a combo box. Anything else means the caption, with a group box as the last case, so a
    // control of another kind must not be passed: the cast would give null.
    QWidget *control = Control(&w, name.constData());
    if (what == QLatin1String("tip"))
        return control->toolTip();
    if (what.startsWith(QLatin1Char('#')))
        return qobject_cast<QComboBox *>(control)->itemText(what.mid(1).toInt());
    if (auto *b = qobject_cast<QAbstractButton *>(control))
        return b->text();
    if (auto *l = qobject_cast<QLabel *>(control))
        return l->text();
    return qobject_cast<QGroupBox *>(control)->title();
}

void choose(MainWindow &w, InterfaceLanguage language)
{
    // Item 1 is English, item 0 Portuguese. Going through the list instead of
    // LanguageSwitch::switchTo() puts the page's own handling of the choice under test, storing
    // included.
    PageDriver::Run(&w, QStringLiteral("pick:Idioma=%1").arg(language == InterfaceLanguage::English ? 1 : 0));
    // The application posts the change to each window; the event loop
    // delivers it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}
} // namespace

// The tests share one process and one settings path. Each later test or data row starts in
// Portuguese with no stored choice because cleanup() puts both back after the one before.
class LanguageSwitchTest : public QObject {
    Q_OBJECT
    WindowFixture fixture;

private slots:
    void initTestCase() { fixture.useFreshConfig(); }
    void cleanup()
    {
        // The language belongs to the application, not to the window, so it would leak into the
        // next row. The file goes last, so that nothing the two steps before may have stored
        // survives.
        LanguageSwitch::switchTo(InterfaceLanguage::Portuguese);
        fixture.closeWindow();
        QFile::remove(SettingsFile::path());
    }

    void settingsChoice_data()
    {
        QTest::addColumn<QString>("stored"); // "-": no key
        QTest::addColumn<int>("system");
        QTest::addColumn<int>("expected");
        const int pt = int(InterfaceLanguage::Portuguese), en = int(InterfaceLanguage::English);
        // The system language decides only where no usable word is stored: Portuguese gives
        // Portuguese, the others tried here give English.
        QTest::newRow("no key, Portuguese system") << "-" << int(QLocale::Portuguese) << pt;
        QTest::newRow("no key, German system") << "-" << int(QLocale::German) << en;
        QTest::newRow("no key, C locale") << "-" << int(QLocale::C) << en;
        QTest::newRow("system, Portuguese system") << "system" << int(QLocale::Portuguese) << pt;
        QTest::newRow("pt on an English system") << "pt" << int(QLocale::English) << pt;
        // Spaces around the word and its case do not count: " EN " still beats the Portuguese
        // system.
        QTest::newRow("EN on a Portuguese system") << " EN " << int(QLocale::Portuguese) << en;
        QTest::newRow("unknown word follows the system") << "fr" << int(QLocale::Portuguese) << pt;
    }
    // [Interface] Language as the start-up reads it.
    void settingsChoice()
    {
        QFETCH(QString, stored);
        QFETCH(int, system);
        QFETCH(int, expected);
        // The inner scope matters: QSettings writes its file when destroyed at the latest, so the
        // word is on disk before loadLanguage() reads it. For "-" no key is written.
        if (stored != QLatin1String("-")) {
            QSettings ini(SettingsFile::path(), QSettings::IniFormat);
            ini.setValue(QStringLiteral("Interface/Language"), stored);
        }
        QCOMPARE(int(LanguageSwitch::resolve(SettingsFile::loadLanguage(), QLocale::Language(system))), expected);
    }

    void switchesWhileOpen_data()
    {
        QTest::addColumn<QByteArray>("control");
        QTest::addColumn<QString>("what"); // "text", "tip" or "#item"
        QTest::addColumn<QString>("portuguese");
        QTest::addColumn<QString>("english");
        QTest::newRow("CONN button") << QByteArray("Terminal") << "text" << "Conectar" << "Connect";
        QTest::newRow("CONN check box") << QByteArray("ID16") << "text" << "16 bits Adresses" << "16-bit addresses";
        // A row with the same text twice checks that the switch leaves such a caption alone.
        QTest::newRow("CONN group, English in both") << QByteArray("GroupBox1") << "text" << "Comm Port" << "Comm Port";
        QTest::newRow("language list") << QByteArray("Idioma") << "#0" << "Português" << "Português";
        QTest::newRow("TEST command, a word") << QByteArray("Comando") << "#3" << "RUÍDO" << "NOISE";
        QTest::newRow("TEST command, a name") << QByteArray("Comando") << "#7" << "TRACEROUTE" << "TRACEROUTE";
        // Numbers follow the language as well: the decimal comma of "1,5s" becomes a point.
        QTest::newRow("TEST interval") << QByteArray("TRepete") << "#10" << "1,5s" << "1.5s";
        QTest::newRow("TEST check box") << QByteArray("RepeteResposta") << "text" << "Repete apos Resposta"
                                        << "Repeat after Reply";
        QTest::newRow("TEST group") << QByteArray("GroupBox4") << "text" << "Produção" << "Production";
        QTest::newRow("TEST label") << QByteArray("Label41") << "text" << "VOLTA" << "BACK";
        QTest::newRow("TEST tool tip") << QByteArray("bEnlace") << "tip"
                                       << "Qualidade do enlace: gráfico ao vivo e mapa da malha"
                                       << "Link quality: live chart and mesh map";
    }
    void switchesWhileOpen()
    {
        QFETCH(QByteArray, control);
        QFETCH(QString, what);
        QFETCH(QString, portuguese);
        QFETCH(QString, english);
        MainWindow &w = fixture.openWindow();
        // Shows that the control starts in Portuguese. Without this check, a control that was
        // English all along would fail only at the last step, where the way back would seem to be
        // at fault.
        QCOMPARE(textOf(w, control, what), portuguese);
        choose(w, InterfaceLanguage::English);
        QCOMPARE(textOf(w, control, what), english);
        choose(w, InterfaceLanguage::Portuguese);
        QCOMPARE(textOf(w, control, what), portuguese);
    }

    // A round trip leaves every text as it was, the lists' choices and data
    // with it, and stores each choice.
    void roundTripKeepsEverything()
    {
        MainWindow &w = fixture.openWindow();
        auto *commands = Control<QComboBox>(&w, "Comando");
        // No text carries this value, so it shows whether an item outlives the switch: a list
        // simply cleared and filled anew would lose it.
        commands->setItemData(3, 1234);
        PageDriver::Run(&w, QStringLiteral("Comando=3;TRepete=10"));
        // The reference for the way back. It lists the items, not which one is chosen, so the
        // choices are checked one by one below.
        const QStringList portuguese = visibleTexts(&w);

        choose(w, InterfaceLanguage::English);
        QCOMPARE(LanguageSwitch::current(), InterfaceLanguage::English);
        QCOMPARE(SettingsFile::loadLanguage(), LanguageChoice::English);
        QCOMPARE(commands->count(), 35);
        QCOMPARE(commands->currentIndex(), 3);
        QCOMPARE(commands->currentText(), QStringLiteral("NOISE"));
        QCOMPARE(commands->itemData(3).toInt(), 1234);
        QCOMPARE(Control<QComboBox>(&w, "TRepete")->currentText(), QStringLiteral("1.5s"));
        QCOMPARE(Control<QComboBox>(&w, "Idioma")->currentIndex(), 1);
        auto *pg = Control<QTabWidget>(&w, "PG");
        QCOMPARE(pg->tabText(pg->count() - 1), QStringLiteral("Message"));
        QCOMPARE(pg->tabText(0), QStringLiteral("CONN"));
        // Guards the last comparison: were the switch to change nothing, before and after would be
        // equal for the wrong reason.
        QVERIFY(visibleTexts(&w) != portuguese);

        choose(w, InterfaceLanguage::Portuguese);
        QCOMPARE(SettingsFile::loadLanguage(), LanguageChoice::Portuguese);
        QCOMPARE(visibleTexts(&w), portuguese);
        QCOMPARE(commands->itemData(3).toInt(), 1234);
        QVERIFY(fixture.errors.isEmpty());
    }

    // A page made after the switch is made in English; a caption the page's
    // code set since it was made follows the language too.
    void pagesMadeLaterAndChangedCaptions()
    {
        // Pages are built here only as they are shown, so English is chosen before the page with
        // the commands exists.
        MainWindow &w = fixture.openWindow(PageBuilding::AsShown);
        choose(w, InterfaceLanguage::English);
        auto *pg = Control<QTabWidget>(&w, "PG");
        pg->setCurrentWidget(Control(&w, "Comandos"));
        QCOMPARE(textOf(w, "GroupBox4", QStringLiteral("text")), QStringLiteral("Production"));
        QCOMPARE(textOf(w, "Comando", QStringLiteral("#3")), QStringLiteral("NOISE"));
        // A control's own text, set behind the translation's back, is left alone.
        Control<QAbstractButton>(&w, "Cabecalho")->setText(QStringLiteral("set by code"));
        choose(w, InterfaceLanguage::Portuguese);
        QCOMPARE(textOf(w, "Resposta200", QStringLiteral("text")), QStringLiteral("Resposta Auto"));
        QCOMPARE(textOf(w, "Cabecalho", QStringLiteral("text")), QStringLiteral("set by code"));
    }
};

// Builds main() with an application object and runs the slots in the order they are declared. The
// include after it brings the meta-object code of the class, which is declared in this source and
// not in a header.
QTEST_MAIN(LanguageSwitchTest)
#include "test_language_switch.moc"
