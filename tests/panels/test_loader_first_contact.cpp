// "Flash Program" makes sure the radio is there before the first record:
// it pings the radio chosen in IDFLASH, and a radio that does not answer
// ends the run in three time-outs with "Sem resposta do rádio N", nothing
// programmed, instead of after 126 sends of the first record. A radio that
// answers is programmed as before; CANCELA during the check ends the run
// at once.

#include "app/main_window.h"
#include "app/terminal_pane.h"
#include "core/pending_reply.h"
#include "panels/loader_page.h"
#include "session/programming_run.h"
#include "session/radio_session.h"
#include "tests/firmware/hex_test_support.h"
#include "tests/support/page_driver.h"
#include "tests/support/scripted_radio.h"
#include "tests/support/window_fixture.h"

#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class LoaderFirstContactTest : public QObject {
    Q_OBJECT

    WindowFixture fixture;
    std::unique_ptr<ScriptedRadio> radio;
    QTemporaryDir files;

    template <typename T = QWidget>
    T *child(const char *name) const
    {
        return PageDriver::Control<T>(fixture.window.get(), name);
    }
    LoaderPage *page() const { return child<LoaderPage>("TabSheet2"); }
    QString tx() const { return fixture.window->tx().toPlainText().trimmed(); }

    // Four 16-byte records, chosen with "Open File" for radio 3.
    void chooseImage()
    {
        QStringList lines;
        for (int r = 0; r < 4; ++r)
            lines << HexLine(0, 0x100 + 16 * r, QByteArray(16, char(r)));
        const QString path = files.filePath(QStringLiteral("four.hex"));
        QVERIFY(WriteFile(path, HexText(lines << QStringLiteral(":00000001FF"))));
        page()->chooseFile = [path] { return path; };
        child<QPushButton>("OpenFile")->click();
        child<QComboBox>("IDFLASH")->setCurrentIndex(3);
    }

private slots:
    void init()
    {
        fixture.useFreshConfig();
        fixture.errors.clear();
        QVERIFY(fixture.startRadio());
        fixture.openWindow();
        radio = std::make_unique<ScriptedRadio>(fixture.radio().farEnd());
        QVERIFY(files.isValid());
    }
    void cleanup()
    {
        fixture.closeWindow();
        radio.reset();
        QVERIFY2(fixture.errors.isEmpty(), qPrintable(fixture.errors.join('\n')));
    }

    void programPingsFirst_data()
    {
        QTest::addColumn<bool>("answersPing");
        QTest::addColumn<bool>("answersRecords");
        QTest::addColumn<int>("pings");
        QTest::addColumn<int>("records"); // programming frames that reached the radio
        QTest::addColumn<QString>("ending");
        QTest::newRow("radio there") << true << true << 1 << 4 << QStringLiteral("\nFirmware carregado com sucesso");
        QTest::newRow("radio silent") << false << false << 3 << 0
                                      << QStringLiteral("\nSem resposta do rádio 3\nErro na carga do firmware");
        // A radio that takes records but not pings is not programmed from
        // the window: the check decides.
        QTest::newRow("radio deaf to pings") << false << true << 3 << 0
                                             << QStringLiteral("\nSem resposta do rádio 3\nErro na carga do firmware");
    }
    void programPingsFirst()
    {
        QFETCH(bool, answersPing);
        QFETCH(bool, answersRecords);
        QFETCH(int, pings);
        QFETCH(int, records);
        QFETCH(QString, ending);
        radio->answersPing = answersPing;
        if (answersRecords)
            radio->script = &ScriptedRadio::AckAtOnce;
        chooseImage();
        page()->setAckTimeout(300);
        QSignalSpy finished(page(), &LoaderPage::programmingFinished);
        child<QPushButton>("programa")->click();
        // Three pings of 300 ms each at most; 126 sends of the first record
        // would take 38 s.
        QVERIFY(!finished.isEmpty() || finished.wait(20000));
        QCOMPARE(finished.first().at(0).toBool(), records == 0);
        QVERIFY2(tx().endsWith(ending), qPrintable(tx().right(400)));
        QCOMPARE(radio->pings, pings);
        QCOMPARE(int(radio->programming.size()), records);
        // Every frame before the first record is a ping of radio 3.
        QVERIFY(radio->frames.size() >= pings);
        for (int i = 0; i < pings; ++i)
            QCOMPARE(radio->frames[i].left(6).toHex(), QByteArray("0300d4000000"));
        QVERIFY(child<QPushButton>("programa")->isEnabled());
        QVERIFY(child<QPushButton>("OpenFile")->isEnabled());
        QVERIFY(!fixture.window->session().pending().programmerBusy());
    }

    void cancelDuringTheCheckEndsTheRunAtOnce()
    {
        radio->answersPing = false;
        chooseImage();
        page()->setAckTimeout(600000);
        QSignalSpy finished(page(), &LoaderPage::programmingFinished);
        child<QPushButton>("programa")->click();
        QTRY_COMPARE_WITH_TIMEOUT(radio->pings, 1, 10000);
        QVERIFY(!child<QPushButton>("programa")->isEnabled());
        child<QPushButton>("CANCELA")->click();
        QVERIFY(!finished.isEmpty() || finished.wait(10000));
        QCOMPARE(finished.first().at(0).toBool(), true);
        QVERIFY2(tx().endsWith(QStringLiteral("\nErro na carga do firmware")), qPrintable(tx().right(400)));
        QVERIFY(!tx().contains(QStringLiteral("Sem resposta")));
        QVERIFY(radio->programming.isEmpty());
        QVERIFY(child<QPushButton>("programa")->isEnabled());
    }
};

QTEST_MAIN(LoaderFirstContactTest)
#include "test_loader_first_contact.moc"
