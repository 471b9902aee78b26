// The main window's own texts in English and back: the pane lines it writes
// (in the language of the moment they are written), the panes' menu, its
// error boxes, and the status text of a wait in progress, worded again when
// the language changes while the wait goes on.

#include "app/main_window.h"
#include "app/pane_context_menu.h"
#include "app/terminal_pane.h"
#include "core/pending_reply.h"
#include "core/shared_state.h"
#include "session/radio_session.h"
#include "tests/support/window_fixture.h"
#include "widgets/language_switch.h"

#include <QAction>
#include <QDir>
#include <QHash>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace {
// A text of the window, read or made afresh at each call.
using Reader = std::function<QString(WindowFixture &)>;

QString MenuCaptions(WindowFixture &fixture)
{
    std::unique_ptr<QMenu> menu(PaneContextMenu::create(fixture.window->tx()));
    QStringList captions;
    for (const QAction *a : menu->actions())
        if (!a->isSeparator())
            captions << a->text();
    return captions.join(QLatin1Char('|'));
}

QString SaveRefused(WindowFixture &fixture)
{
    QTemporaryDir dir;
    const QString nowhere = dir.filePath(QStringLiteral("missing/pane.txt"));
    PaneContextMenu::setSaveFileChooser([&](QWidget *, const QString &) { return nowhere; });
    fixture.errors.clear();
    PaneContextMenu::saveText(fixture.window->tx());
    PaneContextMenu::setSaveFileChooser(nullptr);
    // The system's own reason follows the colon.
    return fixture.errors.value(0).section(QStringLiteral(": "), 0, 0).replace(
        QDir::toNativeSeparators(nowhere), QStringLiteral("<file>"));
}

const QHash<QString, Reader> &Readers()
{
    static const QHash<QString, Reader> readers{
        // A window opened in the language then chosen greets in it.
        {QStringLiteral("greeting"),
         [](WindowFixture &f) {
             return f.openWindow(PageBuilding::AsShown).tx().toPlainText();
         }},
        {QStringLiteral("menu"), MenuCaptions},
        {QStringLiteral("save refused"), SaveRefused},
        {QStringLiteral("status"), [](WindowFixture &f) { return f.window->state().statusText(); }},
        // Written once, in Portuguese: a log stays as it was written.
        {QStringLiteral("pane"), [](WindowFixture &f) { return f.window->tx().toPlainText(); }},
    };
    return readers;
}
} // namespace

class MainWindowLanguageTest : public QObject {
    Q_OBJECT
    WindowFixture fixture;

private slots:
    void initTestCase() { fixture.useFreshConfig(); }
    void init()
    {
        fixture.openWindow(PageBuilding::AsShown);
        // A page's read, with nothing to answer it yet.
        fixture.window->session().pending().setTimeoutMs(600000);
        fixture.window->session().pending().expect(226, 1);
    }
    void cleanup()
    {
        LanguageSwitch::switchTo(InterfaceLanguage::Portuguese);
        fixture.closeWindow();
    }

    void textsFollowTheLanguage_data()
    {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QString>("portuguese");
        QTest::addColumn<QString>("english");
        QTest::newRow("greeting of a new window") << "greeting" << "Configurador Modbus\n\n" << "Modbus Configurator\n\n";
        QTest::newRow("a pane's menu") << "menu" << "Copiar|Selecionar tudo|Limpar|Salvar em arquivo…|Abrir pasta dos logs"
                                       << "Copy|Select all|Clear|Save to file…|Open log folder";
        QTest::newRow("a pane that cannot be saved") << "save refused" << "Não foi possível salvar \"<file>\""
                                                     << "Could not save \"<file>\"";
        QTest::newRow("status of the wait in progress") << "status" << "Aguardando Resposta" << "Awaiting Reply";
        QTest::newRow("lines written before the switch") << "pane" << "Configurador Modbus\n\n"
                                                         << "Configurador Modbus\n\n";
    }
    void textsFollowTheLanguage()
    {
        QFETCH(QString, reader);
        QFETCH(QString, portuguese);
        QFETCH(QString, english);
        const Reader read = Readers().value(reader);
        QVERIFY(read);
        QCOMPARE(read(fixture), portuguese);
        QVERIFY(LanguageSwitch::switchTo(InterfaceLanguage::English));
        QCOMPARE(read(fixture), english);
        QVERIFY(LanguageSwitch::switchTo(InterfaceLanguage::Portuguese));
        QCOMPARE(read(fixture), portuguese);
    }
};

QTEST_MAIN(MainWindowLanguageTest)
#include "test_main_window_language.moc"
