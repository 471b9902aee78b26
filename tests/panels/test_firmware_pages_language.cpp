// The CAL, FW and LOADER pages and the encryption group in English and back:
// their captions and lists, a list that keeps its choice and what it means,
// the run information composed again while a run goes on, and the lines the
// firmware checks write into the pane.

#include "app/main_window.h"
#include "app/terminal_pane.h"
#include "panels/encryption_panel.h"
#include "panels/loader_page.h"
#include "tests/firmware/hex_test_support.h"
#include "tests/support/page_driver.h"
#include "tests/support/sample_replies.h"
#include "tests/support/window_fixture.h"
#include "widgets/language_switch.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using PageDriver::Control;

namespace {

void switchTo(InterfaceLanguage language)
{
    QVERIFY(LanguageSwitch::switchTo(language));
    // The application posts the change to each window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

// "text" (caption or group title), "tip" or "#n" (item n of a list).
QString textOf(QWidget *window, const QByteArray &name, const QString &what)
{
    QWidget *control = Control(window, name.constData());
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

// The pages' layouts give a button the width it asks for; a fixed or
// maximum width below its English text would cut it.
bool fitsItsText(QAbstractButton *button)
{
    const int text = button->fontMetrics().horizontalAdvance(button->text());
    return button->minimumSizeHint().width() >= text && button->maximumWidth() >= button->sizeHint().width();
}

} // namespace

class FirmwarePagesLanguageTest : public QObject {
    Q_OBJECT
    WindowFixture fixture;
    QTemporaryDir files;

    MainWindow &openWindow()
    {
        MainWindow &w = fixture.openWindow();
        Control<LoaderPage>(&w, "TabSheet2")->showEncryptionGroup();
        return w;
    }

private slots:
    void initTestCase()
    {
        fixture.useFreshConfig();
        fixture.startLoopbackRadio();
        QVERIFY(files.isValid());
    }
    void cleanup()
    {
        LanguageSwitch::switchTo(InterfaceLanguage::Portuguese);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        fixture.closeWindow();
        QVERIFY2(fixture.errors.isEmpty(), qPrintable(fixture.errors.join('\n')));
        fixture.errors.clear();
    }

    void controls_data()
    {
        QTest::addColumn<QByteArray>("control");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("portuguese");
        QTest::addColumn<QString>("english");
        QTest::newRow("CAL button") << QByteArray("Button1") << "text" << "Varre Frequencia" << "Scan Frequency";
        QTest::newRow("CAL group") << QByteArray("GroupBoxTom") << "text" << "TOM" << "TONE";
        QTest::newRow("CAL name stays") << QByteArray("PTT_OFF") << "text" << "PTT OFF" << "PTT OFF";
        QTest::newRow("CAL misspelling mended") << QByteArray("pttrepete") << "text" << "PTT TOOGLE" << "PTT TOGGLE";
        QTest::newRow("FW area, a description") << QByteArray("Tipo_mem") << "#4" << "FLASH_PAGE127_OLD-Copia Fixa"
                                                << "FLASH_PAGE127_OLD-Fixed Copy";
        QTest::newRow("FW area, a name") << QByteArray("Tipo_mem") << "#1" << "FLASH_PAGE126-Reg" << "FLASH_PAGE126-Reg";
        QTest::newRow("FW label") << QByteArray("LabelCanal3") << "text" << "VOLTE PARA" << "RETURN TO";
        QTest::newRow("FW button") << QByteArray("Button36") << "text" << "240 Mudança de canal via MESTRE"
                                   << "240 Channel change via MASTER";
        QTest::newRow("LOADER button") << QByteArray("CANCELA") << "text" << "CANCELA" << "CANCEL";
        QTest::newRow("LOADER check box") << QByteArray("FastAck") << "text" << "Ack rápido" << "Fast ack";
        QTest::newRow("LOADER slot button") << QByteArray("Button11") << "text" << "Força releitura radios"
                                            << "Force radio re-read";
        QTest::newRow("encryption group") << QByteArray("PainelC") << "text" << "Critografia" << "Encryption";
        QTest::newRow("encryption check box") << QByteArray("nBCO") << "text" << "BANCO B" << "BANK B";
        QTest::newRow("hardware, a note") << QByteArray("Ver_HW") << "#3" << "13 - SENVIX v6 (sem relé)"
                                          << "13 - SENVIX v6 (no relay)";
        QTest::newRow("hardware, a name") << QByteArray("Ver_HW") << "#1" << "11 - QSLOT" << "11 - QSLOT";
    }
    // Each text in English after the switch, in Portuguese word for word
    // after the switch back; a button still shows its whole English caption.
    void controls()
    {
        QFETCH(QByteArray, control);
        QFETCH(QString, what);
        QFETCH(QString, portuguese);
        QFETCH(QString, english);
        MainWindow &w = openWindow();
        QCOMPARE(textOf(&w, control, what), portuguese);
        switchTo(InterfaceLanguage::English);
        QCOMPARE(textOf(&w, control, what), english);
        if (auto *button = qobject_cast<QAbstractButton *>(Control(&w, control.constData())))
            QVERIFY2(fitsItsText(button), qPrintable(button->text()));
        switchTo(InterfaceLanguage::Portuguese);
        QCOMPARE(textOf(&w, control, what), portuguese);
    }

    // The hardware list keeps its choice, its items' data and the code the
    // header will carry; a caption the page set since (the carrier toggle
    // running) is not put back to the one it was made with.
    void choicesAndLaterCaptionsSurvive()
    {
        MainWindow &w = openWindow();
        auto *hardware = Control<QComboBox>(&w, "Ver_HW");
        hardware->setCurrentIndex(13);
        hardware->setItemData(13, 4321);
        auto *panel = Control<EncryptionPanel>(&w, "PainelC");
        QCOMPARE(panel->options().hardwareCode, 23);
        Control<QAbstractButton>(&w, "pttrepete")->click();
        QCOMPARE(textOf(&w, "pttrepete", QStringLiteral("text")), QStringLiteral("PTT REP ON"));

        switchTo(InterfaceLanguage::English);
        QCOMPARE(hardware->count(), 15);
        QCOMPARE(hardware->currentIndex(), 13);
        QCOMPARE(hardware->currentText(), QStringLiteral("23 - SENVIXv10 - LORA"));
        QCOMPARE(hardware->itemText(14), QStringLiteral("24 - VEXORIAN v4 - 18dB and 1W"));
        QCOMPARE(hardware->itemData(13).toInt(), 4321);
        QCOMPARE(panel->options().hardwareCode, 23);
        QCOMPARE(textOf(&w, "pttrepete", QStringLiteral("text")), QStringLiteral("PTT REP ON"));

        Control<QAbstractButton>(&w, "pttrepete")->click();
        switchTo(InterfaceLanguage::Portuguese);
        QCOMPARE(textOf(&w, "pttrepete", QStringLiteral("text")), QStringLiteral("PTT REP OFF"));
        QCOMPARE(hardware->itemText(14), QStringLiteral("24 - VEXORIAN v4 - 18dB e 1W"));
    }

    // The run information under the bar is composed from the run's numbers:
    // a run going on shows it in the new language at once, and back.
    void runInformationFollowsTheLanguage()
    {
        MainWindow &w = openWindow();
        LoopbackFarEnd &radio = fixture.loopbackRadio();
        auto *page = Control<LoaderPage>(&w, "TabSheet2");
        // Long enough for the checks below to see the first record waiting.
        page->setAckTimeout(3000);
        const QString path = files.filePath(QStringLiteral("run.hex"));
        QVERIFY(WriteFile(path, HexText({HexLine(0, 0x100, QByteArray(4, 9)), QStringLiteral(":00000001FF")})));
        page->chooseFile = [path] { return path; };
        Control<QAbstractButton>(&w, "OpenFile")->click();
        radio.drain();

        QSignalSpy finished(page, &LoaderPage::programmingFinished);
        Control<QAbstractButton>(&w, "programa")->click();
        // The radio answers the contact check, then stays silent.
        const QByteArray ping = radio.take(8);
        QCOMPARE(ping.size(), 8);
        radio.send(WithCrc(ping.left(3) + QByteArray(23, '\x01')));
        QCOMPARE(radio.take(4 + 12).size(), 16);
        auto *info = Control<QLabel>(&w, "ProgressoCarga");
        QTRY_VERIFY(!info->text().isEmpty());
        const QRegularExpression portuguese(QStringLiteral("^Registros 0 de 1   Decorrido 00:0\\d   Restante --:--"));
        QVERIFY2(portuguese.match(info->text()).hasMatch(), qPrintable(info->text()));

        switchTo(InterfaceLanguage::English);
        const QRegularExpression english(QStringLiteral("^Records 0 of 1   Elapsed 00:0\\d   Left --:--"));
        QVERIFY2(english.match(info->text()).hasMatch(), qPrintable(info->text()));
        switchTo(InterfaceLanguage::Portuguese);
        QVERIFY2(portuguese.match(info->text()).hasMatch(), qPrintable(info->text()));

        Control<QAbstractButton>(&w, "CANCELA")->click();
        QVERIFY(finished.wait(20000));
        QVERIFY(info->text().isEmpty());
        // Over: nothing is composed again.
        switchTo(InterfaceLanguage::English);
        QVERIFY(info->text().isEmpty());
    }

    void paneLines_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("lastLine");
        const QString end = QStringLiteral(":00000001FF");
        const QString data = HexLine(0, 0x100, QByteArray(4, 9));
        QString badSum = data;
        badSum.chop(2);
        badSum += QStringLiteral("00");
        QTest::newRow("bad checksum") << HexText({data, badSum, end}) << "Invalid checksum on line 2";
        QTest::newRow("stray text") << HexText({data, QStringLiteral("garbage"), end}) << "Line 2: does not start with ':'";
        QTest::newRow("no end record") << HexText({data}) << "File has no end record";
        QTest::newRow("ready") << HexText({data, end}) << "File ready to be sent";
    }
    // What the firmware checks and the page write into the pane as a file is
    // chosen, in English.
    void paneLines()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, lastLine);
        MainWindow &w = openWindow();
        switchTo(InterfaceLanguage::English);
        const QString path = files.filePath(QStringLiteral("pane.hex"));
        QVERIFY(WriteFile(path, file));
        auto *page = Control<LoaderPage>(&w, "TabSheet2");
        page->chooseFile = [path] { return path; };
        Control<QAbstractButton>(&w, "OpenFile")->click();
        const QString pane = w.tx().toPlainText().trimmed();
        QVERIFY2(pane.endsWith(lastLine), qPrintable(pane));
    }
};

QTEST_MAIN(FirmwarePagesLanguageTest)
#include "test_firmware_pages_language.moc"
