// The CONFIG page, its file questions and its comparison dialog in English
// and back in Portuguese while the window is open: captions, list items
// (index and data kept), tool tips, the labels a reply set, the dialog's
// texts composed from what it compares, the file dialogs' words and the
// error box; and every caption still fits its control in English.

#include "app/main_window.h"
#include "core/config_document.h"
#include "panels/config_diff_dialog.h"
#include "panels/config_page.h"
#include "panels/encryption_panel.h"
#include "protocol/config_reply.h"
#include "tests/support/page_driver.h"
#include "tests/support/sample_replies.h"
#include "tests/support/window_fixture.h"
#include "widgets/language_switch.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {
using Comparison = ConfigDocument::Comparison;
using Field = ConfigDocument::Field;

// Null as the receiver delivers the pending LanguageChange events of all objects, while posted
// events of other types stay in the queue. Texts read right after this call are therefore already
// in the new language.
void switchTo(InterfaceLanguage language)
{
    QVERIFY(LanguageSwitch::switchTo(language));
    // The application posts the change to each window; the event loop
    // delivers it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

// The casts are tried one after another, and a null or other widget gives an empty string.
// clippedCaptions() relies on that to pass over widgets without a caption.
QString captionOf(QWidget *w)
{
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        return b->text();
    if (auto *l = qobject_cast<QLabel *>(w))
        return l->text();
    if (auto *g = qobject_cast<QGroupBox *>(w))
        return g->title();
    return {};
}
} // namespace

class TestConfigPageLanguage : public QObject {
    Q_OBJECT

    WindowFixture fixture_;
    // Nothing is written here, so a path inside it, such as missing.json, is sure to name no file.
    QTemporaryDir files_;
    // QPointer turns null when the dialog is destroyed, whoever destroys it. init() makes a new
    // dialog for each test row.
    QPointer<ConfigDiffDialog> dialog_;
    // The last file question the page asked, and what it is answered.
    FileDialogRequest asked_;
    // Read by the path provider at the moment the page asks, so it has to be set before the click
    // that raises the question.
    QString answer_;

    // Valid only between init() and cleanup(), which open and close the window.
    MainWindow &w() { return *fixture_.window; }

    // "kind:name[:index]" (see the table) as the user reads it now.
    QString textOf(const QString &what)
    {
        // "item:Protocolo:2" becomes {"item", "Protocolo", "2"}. "title" and "error" have no
        // further parts, so their branches must not touch part[1].
        const QStringList part = what.split(QLatin1Char(':'));
        const QString &kind = part[0];
        if (kind == QLatin1String("title"))
            return dialog_->windowTitle();
        if (kind == QLatin1String("header"))
            return dialog_->findChild<QTableWidget *>()->horizontalHeaderItem(part[1].toInt())->text();
        if (kind == QLatin1String("cell"))
            return dialog_->findChild<QTableWidget *>()->item(part[1].toInt(), part[2].toInt())->text();
        if (kind == QLatin1String("asked")) {
            // Drops the path an earlier "error" lookup may have left. The click must run the path
            // provider before it returns, because asked_ is read straight after it.
            answer_.clear();
            Click(w(), QStringLiteral("AbrirConfig"));
            return part[1] == QLatin1String("title") ? asked_.title : asked_.filter;
        }
        if (kind == QLatin1String("error")) {
            // A file that is not there: the box names it after the words.
            answer_ = files_.filePath(QStringLiteral("missing.json"));
            // A row calls this three times, so earlier messages have to go before value(0) can
            // stand for this click.
            fixture_.errors.clear();
            Click(w(), QStringLiteral("AbrirConfig"));
            // Keeps the words before the first colon and drops the file name. Without any message
            // value(0) is an empty string, so the comparison fails instead of reading past the
            // list.
            return fixture_.errors.value(0).section(QLatin1Char(':'), 0, 0);
        }
        // The remaining kinds name a control in part[1]. The dialog's ConfigDiffSummary and
        // ConfigDiffClose are found through the same lookup from the main window.
        QWidget *control = Control(w(), qPrintable(part[1]));
        if (kind == QLatin1String("tip"))
            return control->toolTip();
        if (kind == QLatin1String("placeholder"))
            return qobject_cast<QComboBox *>(control)->placeholderText();
        if (kind == QLatin1String("item"))
            return qobject_cast<QComboBox *>(control)->itemText(part[2].toInt());
        return captionOf(control);
    }

    // Every visible caption of the page and the dialog, against the width
    // its control has: the names of those narrower than their text.
    QStringList clippedCaptions()
    {
        QStringList clipped;
        QList<QWidget *> controls = Control(w(), "Rede")->findChildren<QWidget *>();
        controls += dialog_->findChildren<QWidget *>();
        for (QWidget *c : controls) {
            // Hidden widgets are left out, and so are group boxes: their size hint comes from the
            // layout inside them, not from their title.
            if (!c->isVisible() || captionOf(c).isEmpty() || qobject_cast<QGroupBox *>(c))
                continue;
            // A button's or a box's size hint is its text's advance plus the
            // style's margins; a label's is its text's.
            if (c->width() < c->sizeHint().width())
                clipped << QStringLiteral("%1 \"%2\": %3 < %4")
                               .arg(c->objectName(), captionOf(c))
                               .arg(c->width())
                               .arg(c->sizeHint().width());
        }
        // Empty when all captions fit. Otherwise a failed comparison prints the control, its
        // caption and both widths.
        return clipped;
    }

private slots:
    void initTestCase()
    {
        fixture_.useFreshConfig();
        QVERIFY(files_.isValid());
    }

    void init()
    {
        fixture_.openWindow();
        QVERIFY(ShowPage(w(), "Rede"));
        auto *page = w().findChild<ConfigPage *>();
        // The lambda replaces the real file dialogs: it keeps the request for textOf() to inspect
        // and returns whatever answer_ holds by then.
        page->setPathProvider([this](const FileDialogRequest &request) {
            asked_ = request;
            return answer_;
        });
        // The gateway at 9600 answered: the labels its reply names.
        const QByteArray reply = WithBytes(SampleConfigReply(), {{0, 0}});
        // Points into reply's own buffer, so reply has to live until the parsing below is done.
        const auto *bytes = reinterpret_cast<const uint8_t *>(reply.constData());
        page->showConfigReply(ParseConfigReply(bytes, int(reply.size())));
        // Index 2 and the data 4711 are marks for the test to find again: a language change that
        // rebuilt the list instead of renaming its items would lose them. They are set after the
        // reply is shown, so that filling the page cannot replace them.
        auto *protocol = Control<QComboBox>(w(), "Protocolo");
        protocol->setCurrentIndex(2);
        protocol->setItemData(2, 4711);

        // The two Different rows give the summary its count of 2; the NotReported row is not
        // counted although its two texts differ. Rows 2 and 3 both have an empty reply value, yet
        // must read differently: "(ausente na resposta)" against "(não informado)".
        const QList<Comparison> rows{{Field::Address, QStringLiteral("3"), QStringLiteral("3"), Comparison::Equal},
                                     {Field::Channel, QStringLiteral("7"), QStringLiteral("9"), Comparison::Different},
                                     {Field::Fwl, QStringLiteral("4"), QString(), Comparison::Different},
                                     {Field::Bus, QStringLiteral("true"), QString(), Comparison::NotReported}};
        dialog_ = new ConfigDiffDialog(rows, QStringLiteral("saved.json"), 3, page);
        // clippedCaptions() skips invisible widgets and compares real widths, so the dialog has to
        // be on screen before a test starts.
        dialog_->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog_));
    }

    void cleanup()
    {
        // The language outlives the window. Without this, a row that failed while in English would
        // make the next one start in English.
        LanguageSwitch::switchTo(InterfaceLanguage::Portuguese);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        fixture_.closeWindow();
    }

    void textsFollowTheLanguage_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("portuguese");
        QTest::addColumn<QString>("english");
        QTest::newRow("file button") << "text:SalvarConfig" << "Salvar…" << "Save…";
        QTest::newRow("file button's tip") << "tip:CompararConfig" << "Lê o rádio de ID e compara com um arquivo"
                                           << "Reads the radio chosen in ID and compares it with a file";
        // Rows with the same text twice guard names that must not be translated, such as this
        // command, the speed item and the file key "channel".
        QTest::newRow("a command's name stays") << "text:Button23" << "LOCAL READ" << "LOCAL READ";
        QTest::newRow("password button") << "text:Button66" << "GRAVA SENHA" << "WRITE PASSWORD";
        QTest::newRow("password's tip") << "tip:TSenha" << "Senha de no mínimo 4 caracteres"
                                        << "Password of at least 4 digits";
        QTest::newRow("protocol item") << "item:Protocolo:2" << "ZENTRAVIS com ACK" << "ZENTRAVIS with ACK";
        QTest::newRow("protocol placeholder") << "placeholder:Protocolo" << "SURGARD com ACK" << "SURGARD with ACK";
        QTest::newRow("speed item, a name") << "item:Velocidade:1" << "38k (4gfsk)" << "38k (4gfsk)";
        QTest::newRow("option box from the core's table") << "text:B36v" << "36v (Mestre)" << "36V (Master)";
        QTest::newRow("bus box") << "text:CB_Barramento" << "BARRAMENTO" << "BUS";
        // This caption comes from the reply shown in init(), so a language change that put back
        // the label's initial text would fail here.
        QTest::newRow("label the reply set") << "text:LGWS" << "Teste Per" << "Per. Test";
        QTest::newRow("another label the reply set") << "text:tMM" << "GW geral" << "General GW";
        QTest::newRow("comparison's title, composed") << "title" << "Comparação: saved.json × rádio 3"
                                                      << "Comparison: saved.json × radio 3";
        QTest::newRow("comparison's summary, counted") << "text:ConfigDiffSummary" << "2 campos diferentes"
                                                       << "2 fields differ";
        QTest::newRow("comparison's header") << "header:2" << "Rádio" << "Radio";
        QTest::newRow("file key stays") << "cell:1:0" << "channel" << "channel";
        QTest::newRow("field the reply lacks") << "cell:2:2" << "(ausente na resposta)" << "(not in the reply)";
        QTest::newRow("field no reply carries") << "cell:3:2" << "(não informado)" << "(not reported)";
        QTest::newRow("comparison's button") << "text:ConfigDiffClose" << "Fechar" << "Close";
        QTest::newRow("file dialog's title") << "asked:title" << "Abrir configuração" << "Open configuration";
        QTest::newRow("file dialog's filter") << "asked:filter" << "Configuração (*.json);;Todos (*)"
                                              << "Configuration (*.json);;All files (*)";
        QTest::newRow("error box") << "error" << "Arquivo não pôde ser lido" << "File could not be read";
    }
    void textsFollowTheLanguage()
    {
        QFETCH(QString, what);
        QFETCH(QString, portuguese);
        QFETCH(QString, english);
        auto *protocol = Control<QComboBox>(w(), "Protocolo");
        QCOMPARE(textOf(what), portuguese);
        switchTo(InterfaceLanguage::English);
        QCOMPARE(textOf(what), english);
        // Checked in every row, whatever text the row is about: renaming the items must neither
        // move the selection nor drop the item's data.
        QCOMPARE(protocol->currentIndex(), 2);
        QCOMPARE(protocol->itemData(2).toInt(), 4711);
        switchTo(InterfaceLanguage::Portuguese);
        QCOMPARE(textOf(what), portuguese);
        QCOMPARE(protocol->currentIndex(), 2);
        QCOMPARE(protocol->itemData(2).toInt(), 4711);
    }

    // English is longer: the layouts make room for it, in the page's fixed
    // width too.
    void captionsFitInEnglish()
    {
        switchTo(InterfaceLanguage::English);
        // Proves that the page really is in English; otherwise the width checks could pass on the
        // Portuguese texts.
        QCOMPARE(Control<QAbstractButton>(w(), "Button39")->text(), QStringLiteral("PASSWORD VIA RF"));
        // Layouts adjust through posted events after the texts change, so the check is repeated
        // until the list is empty or the time runs out.
        QTRY_COMPARE(clippedCaptions(), QStringList());
        QWidget *page = Control(w(), "Rede");
        // The contents must not need more width than the page has.
        QVERIFY(page->minimumSizeHint().width() <= page->width());
    }
};

QTEST_MAIN(TestConfigPageLanguage)
#include "test_config_page_language.moc"
