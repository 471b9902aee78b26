// `vx204-cli encrypt` and the window's encryption group, given the same
// build and the same choices, write the same bytes. The window is driven as
// a user drives it (key sequence, check boxes, HW list, the two buttons);
// the tool runs as a process.

#include "app/main_window.h"
#include "panels/encryption_panel.h"
#include "tests/firmware/hex_test_support.h"
#include "tests/support/cli_process.h"
#include "tests/support/window_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

// Each row makes one file through a new MainWindow and one through the command-line tool, then
// compares them. The input file and the set of results already seen belong to the object, so they
// last over all the rows.
class TestCliEncryptMatchesWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        fixture_.useFreshConfig(true);
        QVERIFY(dir_.isValid());
        // A build with data below the lowest kept address, a gap, and
        // records whose lengths need filling, as srec_cat writes it.
        QRandomGenerator random(5);
        // low is 419 bytes placed at 0x08000F80, so it ends at 0x08001122 and its first 128 bytes
        // lie below 0x08001000. high is 149 bytes from 0x08002005 to 0x08002099, which leaves the
        // gap and an uneven start address. The fixed seed makes the bytes the same on each run.
        QByteArray low(0x1A3, '\0'), high(0x95, '\0');
        for (char &c : low)
            c = char(random.bounded(256));
        for (char &c : high)
            c = char(random.bounded(256));
        const QString lowBin = dir_.filePath(QStringLiteral("low.bin"));
        const QString highBin = dir_.filePath(QStringLiteral("high.bin"));
        input_ = dir_.filePath(QStringLiteral("app.hex"));
        QString why;
        QVERIFY(WriteFile(lowBin, low) && WriteFile(highBin, high));
        QVERIFY2(RunTool(QStringLiteral("srec_cat"),
                         {lowBin, "-binary", "-offset", "0x08000F80", highBin, "-binary", "-offset", "0x08002005",
                          "-o", input_, "-intel"},
                         &why),
                 qPrintable(why));
    }

    void sameBytesAsTheWindow_data()
    {
        QTest::addColumn<int>("hardwareCode"); // 9: no item chosen
        QTest::addColumn<bool>("bankB");
        QTest::addColumn<bool>("master");
        QTest::addColumn<bool>("encrypt");
        QTest::addColumn<bool>("keepLow");
        // Code 9 has no item in the window's list, so this row compares a window without a
        // selection with a command that gets no --hw.
        QTest::newRow("defaults of the command") << 9 << false << false << true << false;
        QTest::newRow("hardware 24") << 24 << false << false << true << false;
        QTest::newRow("hardware 5, master") << 5 << false << true << true << false;
        QTest::newRow("bank B") << 9 << true << false << true << false;
        QTest::newRow("plain data") << 11 << false << false << false << false;
        QTest::newRow("STM32L0xx: data below 0x08001000 kept") << 9 << false << false << true << true;
        QTest::newRow("STM32L0xx, bank B, master, hardware 23") << 23 << true << true << true << true;
        QTest::newRow("everything but encryption") << 18 << true << true << false << true;
    }
    void sameBytesAsTheWindow()
    {
        QFETCH(int, hardwareCode);
        QFETCH(bool, bankB);
        QFETCH(bool, master);
        QFETCH(bool, encrypt);
        QFETCH(bool, keepLow);
        // Turns the row's name into a usable file name: "hardware 5, master" becomes
        // "hardware_5_master", so no row overwrites another's files.
        const QString row = QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression("\\W+"), "_");
        const QString fromWindow = dir_.filePath(row + QStringLiteral("-window.zvx"));
        const QString fromTool = dir_.filePath(row + QStringLiteral("-cli.zvx"));

        MainWindow w;
        w.show();
        auto *pg = w.findChild<QTabWidget *>(QStringLiteral("PG"));
        pg->setCurrentWidget(w.findChild<QWidget *>(QStringLiteral("TabSheet2")));
        // Typing this into Rx brings up the encryption panel, which is why the panel's visibility
        // is checked right after. The mouse clicks below need it on screen.
        QTest::keyClicks(w.findChild<QPlainTextEdit *>(QStringLiteral("Rx")), QStringLiteral("wq4"));
        auto *panel = w.findChild<EncryptionPanel *>(QStringLiteral("PainelC"));
        QVERIFY(panel && panel->isVisibleTo(&w));
        // Replaces the file dialogs, which would otherwise wait for a user. The request named
        // AbreHex gets the input file, and whatever else is asked gets the window's output path.
        panel->setPathProvider([&](const FileDialogRequest &r) {
            return r.name == QLatin1String("AbreHex") ? input_ : fromWindow;
        });
        QTest::mouseClick(panel->findChild<QPushButton *>(QStringLiteral("Button30")), Qt::LeftButton);
        auto *list = panel->findChild<QComboBox *>(QStringLiteral("Ver_HW"));
        // The selection is cleared first, so a code without an item leaves the index at -1 instead
        // of on a default entry.
        list->setCurrentIndex(-1);
        for (int i = 0; i < list->count(); ++i)
            if (list->itemText(i).startsWith(QStringLiteral("%1 - ").arg(hardwareCode, 2, 10, QLatin1Char('0'))))
                list->setCurrentIndex(i);
        // Checks both directions: a real code must have found its item, and 9 must have found
        // none. Items begin with two digits, so code 5 is looked up as "05 - ".
        QCOMPARE(list->currentIndex() >= 0, hardwareCode != 9);
        panel->findChild<QCheckBox *>(QStringLiteral("nBCO"))->setChecked(bankB);
        panel->findChild<QCheckBox *>(QStringLiteral("Mestre"))->setChecked(master);
        panel->findChild<QCheckBox *>(QStringLiteral("cript"))->setChecked(encrypt);
        panel->findChild<QCheckBox *>(QStringLiteral("CPUL0xx"))->setChecked(keepLow);
        QTest::mouseClick(panel->findChild<QPushButton *>(QStringLiteral("criptografa")), Qt::LeftButton);
        // The closing message must be the last text in the pane; on failure the whole pane is
        // printed to show what happened instead.
        QVERIFY2(w.findChild<QPlainTextEdit *>(QStringLiteral("Tx"))->toPlainText().endsWith(
                     QStringLiteral("Arquivo Criptografado")),
                 qPrintable(w.findChild<QPlainTextEdit *>(QStringLiteral("Tx"))->toPlainText()));

        // Options are added only where a row departs from the command's defaults, so the first row
        // tests those defaults themselves. Encryption is on by default, hence the reversed test
        // for --no-encrypt.
        QStringList args{"encrypt", input_, "-o", fromTool, "--keys", DevelopmentKeyFile()};
        if (hardwareCode != 9)
            args << "--hw" << QString::number(hardwareCode);
        if (bankB)
            args << "--bank-b";
        if (master)
            args << "--master";
        if (!encrypt)
            args << "--no-encrypt";
        if (keepLow)
            args << "--keep-low";
        const CliResult r = RunCli(args);
        QVERIFY2(r.finished && r.exitCode == 0, r.err.constData());

        const QByteArray window = ReadFile(fromWindow);
        // Checked before the comparison, because two empty results would count as equal.
        QVERIFY(!window.isEmpty());
        QCOMPARE(ReadFile(fromTool), window);
        // Every choice changes the file: equal bytes are no accident of
        // options that were never applied.
        QVERIFY(!seen_.contains(window));
        // Kept from row to row, so each new file is compared with those of all the earlier rows.
        seen_.insert(window);
        QCOMPARE(fixture_.errors, QStringList());
    }

private:
    WindowFixture fixture_;
    QTemporaryDir dir_;
    QString input_;
    QSet<QByteArray> seen_;
};

QTEST_MAIN(TestCliEncryptMatchesWindow)
#include "test_cli_encrypt_matches_window.moc"
