// The DTMF, LORA, PARADOX, GPIO, TRANSP and Mensagem pages, CONN's gateway
// list and the production station's tiles in English and back: captions,
// list items (which keep their index and data), tool tips and placeholders;
// the texts their code sets later (the gateway's CONNECT button, a tile's
// verdict) are said again in the new language; and in English every caption
// still fits its control.

#include "core/app_settings.h"
#include "link/tcp_link.h"
#include "session/station_recipe.h"
#include "session/station_unit.h"
#include "tests/support/page_driver.h"
#include "tests/support/test_env.h"
#include "tests/support/window_fixture.h"
#include "widgets/language_switch.h"
#include "widgets/station_tiles.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTcpServer>
#include <QtTest>

using PageDriver::Control;

namespace {
void switchTo(InterfaceLanguage language)
{
    QVERIFY(LanguageSwitch::switchTo(language));
    // The application posts the change to each window; deliver it now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

// `what`: "text" (caption or group title), "tip", "placeholder" or "#n"
// (list item n).
QString textOf(QWidget *control, const QString &what)
{
    if (what == QLatin1String("tip"))
        return control->toolTip();
    if (what == QLatin1String("placeholder")) {
        if (auto *e = qobject_cast<QLineEdit *>(control))
            return e->placeholderText();
        return qobject_cast<QComboBox *>(control)->placeholderText();
    }
    if (what.startsWith(QLatin1Char('#')))
        return qobject_cast<QComboBox *>(control)->itemText(what.mid(1).toInt());
    if (auto *b = qobject_cast<QAbstractButton *>(control))
        return b->text();
    if (auto *l = qobject_cast<QLabel *>(control))
        return l->text();
    if (auto *e = qobject_cast<QLineEdit *>(control))
        return e->text();
    return qobject_cast<QGroupBox *>(control)->title();
}

QLabel *tileStep(StationTiles &tiles, const QString &port)
{
    return tiles.tile(port)->findChild<QLabel *>(QStringLiteral("tileStep"));
}
} // namespace

class TestPagesLanguage : public QObject {
    Q_OBJECT
    WindowFixture fixture;

private slots:
    void initTestCase() { fixture.useFreshConfig(); }
    void cleanup()
    {
        LanguageSwitch::switchTo(InterfaceLanguage::Portuguese);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        fixture.closeWindow();
        QVERIFY2(fixture.errors.isEmpty(), qPrintable(fixture.errors.join(QLatin1Char('\n'))));
    }

    void textsFollowTheLanguage_data()
    {
        QTest::addColumn<QByteArray>("control");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("portuguese");
        QTest::addColumn<QString>("english");
        // DTMF
        QTest::newRow("DTMF off hook") << QByteArray("Button40") << "text" << "Tira Gancho" << "Off Hook";
        QTest::newRow("DTMF continuous") << QByteArray("Button59") << "text" << "Modo Continuo" << "Continuous Tone";
        QTest::newRow("DTMF key, a symbol") << QByteArray("Button54") << "text" << "*" << "*";
        QTest::newRow("DTMF digits are data") << QByteArray("sDTMF") << "text" << "sDTMF" << "sDTMF";
        // LORA
        QTest::newRow("LORA read") << QByteArray("Button38") << "text" << "LE LORA" << "READ LORA";
        QTest::newRow("LORA write class") << QByteArray("Button71") << "text" << "PROGRAMA CLASSE" << "WRITE CLASS";
        QTest::newRow("LORA class group") << QByteArray("GroupClasse") << "text" << "CLASSE" << "CLASS";
        QTest::newRow("LORA window label") << QByteArray("Labeljanela_CLASSE") << "text" << "JANELA" << "WINDOW";
        QTest::newRow("LORA class item") << QByteArray("perrfil_CLASSE") << "#1" << "CLASSE B (RSV)"
                                         << "CLASS B (RSV)";
        QTest::newRow("LORA class placeholder") << QByteArray("perrfil_CLASSE") << "placeholder" << "CLASSE A"
                                                << "CLASS A";
        QTest::newRow("LORA list name as placeholder") << QByteArray("LORA_BW") << "placeholder" << "LORA_BW"
                                                       << "LORA_BW";
        QTest::newRow("LORA bandwidth, a unit") << QByteArray("LORA_BW") << "#2" << "500 KHz" << "500 KHz";
        QTest::newRow("LORA parameter, a name") << QByteArray("LabelLORA_SF") << "text" << "SF" << "SF";
        // PARADOX
        QTest::newRow("PARADOX command") << QByteArray("Button68") << "text" << "COMANDO" << "COMMAND";
        QTest::newRow("PARADOX action, the panel's") << QByteArray("pAction") << "#4" << "0x05 = Disarm"
                                                     << "0x05 = Disarm";
        // GPIO
        QTest::newRow("GPIO level item") << QByteArray("ComboBox24") << "#1" << "ALTO (1)" << "HIGH (1)";
        QTest::newRow("GPIO pin item, a name") << QByteArray("PINO") << "#5" << "GPIO5/AD0" << "GPIO5/AD0";
        QTest::newRow("GPIO level label") << QByteArray("LabelComboBox24") << "text" << "NIVEL" << "LEVEL";
        QTest::newRow("GPIO error check") << QByteArray("CheckErro") << "text" << "Erro CMD" << "CMD Error";
        QTest::newRow("GPIO configuration read") << QByteArray("Button150") << "text" << "VERIF PINO" << "CHECK PIN";
        // TRANSP
        QTest::newRow("TRANSP group") << QByteArray("GroupCmdTransp") << "text" << "CMD TRANSP" << "TRANSP CMD";
        QTest::newRow("TRANSP read") << QByteArray("Button159") << "text" << "VERIF" << "CHECK";
        QTest::newRow("TRANSP command item") << QByteArray("TRANSP_CMD") << "#2" << "17\t" << "17\t";
        // Mensagem
        QTest::newRow("Mensagem send") << QByteArray("BT_EnviarLoRa") << "text" << "Enviar" << "Send";
        QTest::newRow("Mensagem address label") << QByteArray("LB_IDLoRaMSG") << "text" << "ID Destino"
                                                << "Destination ID";
        QTest::newRow("Mensagem tool tip") << QByteArray("ET_LoRaMSG") << "tip" << "insira aqui a mensagem!"
                                           << "Type the message here!";
        QTest::newRow("Mensagem text is data") << QByteArray("ET_LoRaMSG") << "text" << "Mensagem" << "Mensagem";
        // CONN's gateway list
        QTest::newRow("gateway CONNECT, a name") << QByteArray("Conectar") << "text" << "CONNECT" << "CONNECT";
        QTest::newRow("gateway LIST RADIOS, a name") << QByteArray("Button16") << "text" << "LIST RADIOS"
                                                     << "LIST RADIOS";
    }
    // Each text in English after the switch and word for word in Portuguese
    // after the switch back; a list keeps its choice and the item its data.
    void textsFollowTheLanguage()
    {
        QFETCH(QByteArray, control);
        QFETCH(QString, what);
        QFETCH(QString, portuguese);
        QFETCH(QString, english);
        MainWindow &w = fixture.openWindow();
        QWidget *c = Control(&w, control.constData());
        auto *list = qobject_cast<QComboBox *>(c);
        const int item = what.startsWith(QLatin1Char('#')) ? what.mid(1).toInt() : -1;
        if (item >= 0) {
            list->setCurrentIndex(item);
            list->setItemData(item, 4321);
        }
        const int count = list ? list->count() : 0;
        QCOMPARE(textOf(c, what), portuguese);

        switchTo(InterfaceLanguage::English);
        QCOMPARE(textOf(c, what), english);
        switchTo(InterfaceLanguage::Portuguese);
        QCOMPARE(textOf(c, what), portuguese);

        if (list) {
            QCOMPARE(list->count(), count);
            if (item >= 0) {
                QCOMPARE(list->currentIndex(), item);
                QCOMPARE(list->itemData(item).toInt(), 4321);
            }
        }
    }

    // CONNECT becomes DESCONECTAR once clicked: that text, set by the panel
    // later, follows the language too, and so does the one after it.
    void gatewayButtonFollowsTheLanguage()
    {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        MainWindow &w = fixture.openWindow();
        auto *grid = Control<QTableWidget>(&w, "UdpSearchStringGrid");
        grid->setItem(1, 1, new QTableWidgetItem(QStringLiteral("127.0.0.1")));
        grid->setItem(1, 2, new QTableWidgetItem(QString::number(server.serverPort())));
        grid->setCurrentCell(1, 0);
        auto *button = Control<QAbstractButton>(&w, "Conectar");
        button->click();
        QCOMPARE(button->text(), QStringLiteral("DESCONECTAR"));
        QTRY_VERIFY_WITH_TIMEOUT(w.tcp().isUp(), 10000);
        switchTo(InterfaceLanguage::English);
        QCOMPARE(button->text(), QStringLiteral("DISCONNECT"));
        button->click();
        QCOMPARE(button->text(), QStringLiteral("CONNECT"));
        switchTo(InterfaceLanguage::Portuguese);
        QCOMPARE(button->text(), QStringLiteral("CONECTAR"));
    }

    // A tile's verdict, composed from the unit's cause, is composed again
    // in the new language; the cause (the log's words) stays as it is.
    void tileVerdictIsComposedAgain()
    {
        StationRecipe recipe;
        StationUnit unit(recipe, QStringLiteral("/nonexistent/vx204-tile-port"), QStringLiteral("usb-Z"), 9600,
                         DevelopmentKeyFile(), {});
        unit.start();
        QCOMPARE(unit.phase(), StationUnit::Phase::Failed);
        StationTiles tiles;
        tiles.showUnit(unit);
        const QString portuguese = tileStep(tiles, QStringLiteral("usb-Z"))->text();
        QCOMPARE(portuguese, QStringLiteral("REPROVADO: %1").arg(unit.cause()));

        switchTo(InterfaceLanguage::English);
        QCOMPARE(tileStep(tiles, QStringLiteral("usb-Z"))->text(), QStringLiteral("FAILED: %1").arg(unit.cause()));
        // A tile made in English is in English.
        StationUnit waiting(recipe, QStringLiteral("/nonexistent/other"), QStringLiteral("usb-Y"), 9600,
                            DevelopmentKeyFile(), {});
        tiles.showUnit(waiting);
        QCOMPARE(tileStep(tiles, QStringLiteral("usb-Y"))->text(), QStringLiteral("identifying"));

        switchTo(InterfaceLanguage::Portuguese);
        QCOMPARE(tileStep(tiles, QStringLiteral("usb-Z"))->text(), portuguese);
        QCOMPARE(tileStep(tiles, QStringLiteral("usb-Y"))->text(), QStringLiteral("identificando"));
    }

    void englishFits_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QByteArray>("part"); // the controls checked: the page's or a panel's on it
        QTest::newRow("CONN's gateway list") << QByteArray("Serial") << QByteArray("GatewayPanel");
        QTest::newRow("DTMF") << QByteArray("DTMF") << QByteArray("DTMF");
        QTest::newRow("LORA") << QByteArray("FSK_ck") << QByteArray("FSK_ck");
        QTest::newRow("PARADOX") << QByteArray("TabSheet3") << QByteArray("TabSheet3");
        QTest::newRow("GPIO") << QByteArray("TabSheet4") << QByteArray("TabSheet4");
        QTest::newRow("TRANSP") << QByteArray("TabSheet1") << QByteArray("TabSheet1");
        QTest::newRow("Mensagem") << QByteArray("TS_LoRaTESTE") << QByteArray("TS_LoRaTESTE");
    }
    // In English, on the page control's fixed width, no button, check box
    // or label of the page is narrower than its text with the style's
    // margins (its size hint). DTMF and PARADOX have their tabs hidden, but
    // the pages are there to be shown.
    void englishFits()
    {
        QFETCH(QByteArray, page);
        QFETCH(QByteArray, part);
        MainWindow &w = fixture.openWindow();
        switchTo(InterfaceLanguage::English);
        QVERIFY(ShowPage(w, page.constData()));
        QWidget *p = Control(&w, part.constData());
        QVERIFY(p->isVisible());
        const QList<QWidget *> controls = p->findChildren<QWidget *>();
        int checked = 0;
        for (QWidget *c : controls) {
            if (!c->isVisible() || !(qobject_cast<QAbstractButton *>(c) || qobject_cast<QLabel *>(c)))
                continue;
            QVERIFY2(c->width() >= c->sizeHint().width(),
                     qPrintable(QStringLiteral("%1 \"%2\": %3 px for %4")
                                    .arg(c->objectName(), textOf(c, QStringLiteral("text")))
                                    .arg(c->width())
                                    .arg(c->sizeHint().width())));
            ++checked;
        }
        QVERIFY(checked > 0);
    }
};

QTEST_MAIN(TestPagesLanguage)
#include "test_pages_language.moc"
