#include "app/error_box.h"
#include "app/tdual.h"
#include "core/cipher_keys.h"
#include "firmware/firmware_encryptor.h"
#include "panels/encryption_panel.h"
#include "tests/firmware/hex_test_support.h"
#include "tests/support/test_env.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

class TestEncryptionPanel : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    static void showLoaderPage(TDual &w);
    void hiddenUntilTheKeySequence();
    void encryptsAHexFileFromTheWindow();
    void cancelledDialogsChangeNothing();

private:
    QStringList errors_;
    QTemporaryDir dir_;
};

void TestEncryptionPanel::initTestCase()
{
    UseFreshConfigDir(true);
    ErrorBox::setRecorder([this](const QString &m) { errors_ << m; });
}

void TestEncryptionPanel::init()
{
    errors_.clear();
}

// The user is on the LOADER page when typing the sequence into `Rx`.
void TestEncryptionPanel::showLoaderPage(TDual &w)
{
    w.show();
    auto *pg = w.findChild<QTabWidget *>(QStringLiteral("PG"));
    pg->setCurrentWidget(w.findChild<QWidget *>(QStringLiteral("TabSheet2")));
}

void TestEncryptionPanel::hiddenUntilTheKeySequence()
{
    TDual w;
    showLoaderPage(w);
    auto *panel = w.findChild<EncryptionPanel *>(QStringLiteral("PainelC"));
    QVERIFY(panel);
    QVERIFY(!panel->isVisibleTo(&w));
    auto *rx = w.findChild<QPlainTextEdit *>(QStringLiteral("Rx"));
    QTest::keyClicks(rx, QStringLiteral("wq"));
    QVERIFY(!panel->isVisibleTo(&w));
    QTest::keyClicks(rx, QStringLiteral("4"));
    QVERIFY(panel->isVisibleTo(&w));

    // Start state of the group.
    QVERIFY(!panel->findChild<QPushButton *>(QStringLiteral("criptografa"))->isEnabled());
    QVERIFY(panel->findChild<QCheckBox *>(QStringLiteral("cript"))->isChecked());
    auto *decrypt = panel->findChild<QCheckBox *>(QStringLiteral("decrypt"));
    QVERIFY(!decrypt->isChecked() && !decrypt->isEnabled() && !decrypt->isVisibleTo(&w));
    QCOMPARE(panel->findChild<QComboBox *>(QStringLiteral("Ver_HW"))->currentIndex(), -1);
    QCOMPARE(panel->findChild<QComboBox *>(QStringLiteral("Ver_HW"))->count(), 15);
    QVERIFY(panel->findChild<QCheckBox *>(QStringLiteral("CPUL0xx"))->isChecked()); // by FormCreate
    QCOMPARE(panel->options().hardwareCode, 9);
}

void TestEncryptionPanel::encryptsAHexFileFromTheWindow()
{
    const QByteArray plain = QByteArray::fromHex("00112233445566778899AABBCCDDEEFF");
    const QString input = dir_.filePath(QStringLiteral("app.final.hex"));
    const QString output = dir_.filePath(QStringLiteral("chosen.zvx"));
    QVERIFY(WriteFile(input, HexText({QStringLiteral(":020000040800F2"), HexLine(0, 0x1000, plain),
                                      QStringLiteral(":00000001FF")})));

    TDual w;
    showLoaderPage(w);
    QTest::keyClicks(w.findChild<QPlainTextEdit *>(QStringLiteral("Rx")), QStringLiteral("wq4"));
    auto *panel = w.findChild<EncryptionPanel *>(QStringLiteral("PainelC"));
    QList<FileDialogRequest> asked;
    panel->setPathProvider([&](const FileDialogRequest &r) {
        asked << r;
        return r.name == QLatin1String("AbreHex") ? input : output;
    });

    QTest::mouseClick(panel->findChild<QPushButton *>(QStringLiteral("Button30")), Qt::LeftButton);
    QCOMPARE(w.windowTitle(), QStringLiteral("Configurador KALDOR - [app.final.hex]"));
    auto *criptografa = panel->findChild<QPushButton *>(QStringLiteral("criptografa"));
    QVERIFY(criptografa->isEnabled());

    panel->findChild<QComboBox *>(QStringLiteral("Ver_HW"))->setCurrentIndex(14);
    panel->findChild<QCheckBox *>(QStringLiteral("CPUL0xx"))->setChecked(false);
    panel->findChild<QCheckBox *>(QStringLiteral("Mestre"))->setChecked(true);
    QTest::mouseClick(criptografa, Qt::LeftButton);

    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked[0].title, QStringLiteral("Abre arquivo HEX"));
    QCOMPARE(asked[0].filter, QStringLiteral("Intel Hex File (*.hex);;Zentravis File (*.zvx);;All (*.*)"));
    QCOMPARE(asked[0].defaultSuffix, QStringLiteral("hex"));
    QVERIFY(asked[0].mustExist);
    QCOMPARE(asked[1].title, QStringLiteral("Arquivo Criptografado"));
    QCOMPARE(asked[1].filter, QStringLiteral("KALDOR (*.zvx);;Hex File (*.hex);;All (*.*)"));
    QCOMPARE(asked[1].defaultSuffix, QStringLiteral("zvx"));
    QCOMPARE(asked[1].proposedName, QStringLiteral("app.final.ZVX"));
    QVERIFY(!asked[1].mustExist);

    // The file holds what the radio expects: header for hardware 24, MESTRE;
    // the address record; the data deciphering to the input under the key file's key.
    const QList<QByteArray> lines = ReadFile(output).split('\n');
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines[1], QByteArray(":0200000F1800FF\r"));
    QCOMPARE(lines[2], QByteArray(":020000040800F2\r"));
    QByteArray data = QByteArray::fromHex(lines[3].mid(9, 32));
    const auto key = FirmwareCipherKey::fromKeys(CipherKeys::load(CipherKeys::defaultPath()));
    for (int i = 0; i < 16; i += 8)
        Tea16Decipher(reinterpret_cast<uint8_t *>(data.data()) + i, key->fixed, key->keyWord);
    QCOMPARE(data.toHex(), plain.toHex());
    QCOMPARE(lines[4], QByteArray(":0200000106F9FF"));

    const QString tx = w.findChild<QPlainTextEdit *>(QStringLiteral("Tx"))->toPlainText();
    QVERIFY2(tx.endsWith(QStringLiteral("[0000]\nChecksum Flash: 06F9 \nArquivo Criptografado")),
             qPrintable(tx));
    QCOMPARE(errors_, QStringList());
}

void TestEncryptionPanel::cancelledDialogsChangeNothing()
{
    TDual w;
    showLoaderPage(w);
    QTest::keyClicks(w.findChild<QPlainTextEdit *>(QStringLiteral("Rx")), QStringLiteral("wq4"));
    const QString caption = w.windowTitle();
    auto *panel = w.findChild<EncryptionPanel *>(QStringLiteral("PainelC"));
    int asked = 0;
    panel->setPathProvider([&](const FileDialogRequest &) { ++asked; return QString(); });
    QTest::mouseClick(panel->findChild<QPushButton *>(QStringLiteral("Button30")), Qt::LeftButton);
    QCOMPARE(asked, 1);
    QCOMPARE(w.windowTitle(), caption);
    QVERIFY(!panel->findChild<QPushButton *>(QStringLiteral("criptografa"))->isEnabled());
    QVERIFY(panel->inputPath().isEmpty());
}

QTEST_MAIN(TestEncryptionPanel)
#include "test_encryption_panel.moc"
