/*
 * Drives the encryption group in a real main window: a hex file is chosen, options are set, the
 * file is encrypted, and the tests check the output file, the messages in `Tx` and the dialogs
 * requested. The group is hidden at first, so each test opens the LOADER page and types wq4 into
 * `Rx`. Most tests answer the file questions through a path provider. The last one lets the real
 * save dialog open and has SaveDialogUser operate it from a timer, because the click that opens
 * the dialog does not return until the dialog closes.
 */
#include "app/main_window.h"
#include "core/cipher_keys.h"
#include "firmware/firmware_encryptor.h"
#include "panels/encryption_panel.h"
#include "tests/firmware/hex_test_support.h"
#include "tests/support/window_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>
#include <filesystem>

namespace {

// The user at the save dialog: types `name` into it and accepts, then
// answers the overwrite question, if one comes, with `answer`; after "No"
// the dialog is cancelled. Whatever is left open after 20 s is cancelled, so
// a test fails instead of hanging.
class SaveDialogUser : public QObject {
public:
    // Polling starts at construction, so the object has to exist before the click that opens the
    // dialog. Its 20 ms ticks keep arriving inside the dialog's own event loop.
    SaveDialogUser(const QString &name, QMessageBox::StandardButton answer) : name_(name), answer_(answer)
    {
        connect(&tick_, &QTimer::timeout, this, &SaveDialogUser::act);
        tick_.start(20);
    }
    QStringList questions; // overwrite questions seen, as the dialog words them
    QString dialogName;    // objectName of the dialog that came up

private:
    void act()
    {
        // While the overwrite question is open, it and not the file dialog is the active modal
        // widget, so each tick deals with the window on top.
        QWidget *modal = QApplication::activeModalWidget();
        // Past the deadline each tick rejects whatever is modal, which unwinds a question and the
        // dialog beneath it one after the other. The slot is called by name because modal is only
        // known as a QWidget.
        if (deadline_.hasExpired()) {
            if (modal)
                QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
            return;
        }
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            questions << box->text();
            box->button(answer_)->click();
            return;
        }
        // Null as well when nothing modal is open yet; the next tick looks again.
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (!dialog)
            return;
        if (typed_) {
            // Still open after the question: the user said no.
            dialog->reject();
            return;
        }
        dialogName = dialog->objectName();
        // The object name of the line edit inside Qt's own widget-based file dialog. If it is not
        // found, later ticks try again until the deadline cancels the dialog.
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!edit)
            return;
        edit->setText(name_);
        // Makes sure the name is entered once. From here on, finding the file dialog on top again
        // means that the question was answered with No.
        typed_ = true;
        // Accepting may ask, modally: let this tick end first.
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    }

    QString name_;
    QMessageBox::StandardButton answer_;
    bool typed_ = false;
    QTimer tick_;
    // Runs from construction, in milliseconds, and covers the dialog and its question together.
    QDeadlineTimer deadline_{20000};
};

} // namespace

class TestEncryptionPanel : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    // Not run as a test although it is among the private slots: Qt Test calls only slots without
    // parameters.
    static void showLoaderPage(MainWindow &w);
    void hiddenUntilTheKeySequence();
    void encryptsAHexFileFromTheWindow();
    void cancelledDialogsChangeNothing();
    void dataBelowTheBootAreaIsCounted_data();
    void dataBelowTheBootAreaIsCounted();
    void outputNamingTheInputIsRefused_data();
    void outputNamingTheInputIsRefused();
    void existingOutputReplacedOnlyAfterTheQuestion_data();
    void existingOutputReplacedOnlyAfterTheQuestion();

private:
    WindowFixture fixture_;
    // The list belongs to the fixture and outlives a single test, which is why init() empties it.
    QStringList &errors_ = fixture_.errors;
    // Shared by all tests that use it, so files of earlier rows are still there. Tests that
    // compare or count the files in a folder make their own.
    QTemporaryDir dir_;
};

void TestEncryptionPanel::initTestCase()
{
    fixture_.useFreshConfig(true);
}

void TestEncryptionPanel::init()
{
    errors_.clear();
}

// The user is on the LOADER page when typing the sequence into `Rx`.
void TestEncryptionPanel::showLoaderPage(MainWindow &w)
{
    // These tests create their own MainWindow on the stack instead of opening the fixture's, hence
    // the parameter.
    w.show();
    auto *pg = w.findChild<QTabWidget *>(QStringLiteral("PG"));
    pg->setCurrentWidget(w.findChild<QWidget *>(QStringLiteral("TabSheet2")));
}

void TestEncryptionPanel::hiddenUntilTheKeySequence()
{
    MainWindow w;
    showLoaderPage(w);
    auto *panel = w.findChild<EncryptionPanel *>(QStringLiteral("PainelC"));
    QVERIFY(panel);
    // isVisibleTo() tells whether the panel would show once the window does, so the result does
    // not depend on the window being on screen.
    QVERIFY(!panel->isVisibleTo(&w));
    auto *rx = w.findChild<QPlainTextEdit *>(QStringLiteral("Rx"));
    // Two of the three keys must not be enough; the panel appears only with the final 4.
    QTest::keyClicks(rx, QStringLiteral("wq"));
    QVERIFY(!panel->isVisibleTo(&w));
    QTest::keyClicks(rx, QStringLiteral("4"));
    QVERIFY(panel->isVisibleTo(&w));

    // Start state of the group.
    QVERIFY(!panel->findChild<QPushButton *>(QStringLiteral("criptografa"))->isEnabled());
    QVERIFY(panel->findChild<QCheckBox *>(QStringLiteral("cript"))->isChecked());
    // The box exists but is off, disabled and hidden, even now that the panel itself is visible.
    auto *decrypt = panel->findChild<QCheckBox *>(QStringLiteral("decrypt"));
    QVERIFY(!decrypt->isChecked() && !decrypt->isEnabled() && !decrypt->isVisibleTo(&w));
    // Nothing is selected although the list has 15 entries.
    QCOMPARE(panel->findChild<QComboBox *>(QStringLiteral("Ver_HW"))->currentIndex(), -1);
    QCOMPARE(panel->findChild<QComboBox *>(QStringLiteral("Ver_HW"))->count(), 15);
    QVERIFY(panel->findChild<QCheckBox *>(QStringLiteral("CPUL0xx"))->isChecked()); // as start-up leaves it
    // The code with no hardware selected. Index 14, the last entry, goes into the header as 24 in
    // the next test.
    QCOMPARE(panel->options().hardwareCode, 9);
}

void TestEncryptionPanel::encryptsAHexFileFromTheWindow()
{
    // Sixteen bytes make two cipher blocks of eight.
    const QByteArray plain = QByteArray::fromHex("00112233445566778899AABBCCDDEEFF");
    const QString input = dir_.filePath(QStringLiteral("app.final.hex"));
    const QString output = dir_.filePath(QStringLiteral("chosen.zvx"));
    // The first record sets the upper address half to 0x0800, so offset 0x1000 puts the data at
    // 0x08001000, the lowest address that is kept. The last record ends the file.
    QVERIFY(WriteFile(input, HexText({QStringLiteral(":020000040800F2"), HexLine(0, 0x1000, plain),
                                      QStringLiteral(":00000001FF")})));

    MainWindow w;
    showLoaderPage(w);
    QTest::keyClicks(w.findChild<QPlainTextEdit *>(QStringLiteral("Rx")), QStringLiteral("wq4"));
    auto *panel = w.findChild<EncryptionPanel *>(QStringLiteral("PainelC"));
    QList<FileDialogRequest> asked;
    // Both questions come through this one provider; the request's name tells the input dialog
    // from the output dialog.
    panel->setPathProvider([&](const FileDialogRequest &r) {
        asked << r;
        return r.name == QLatin1String("AbreHex") ? input : output;
    });

    QTest::mouseClick(panel->findChild<QPushButton *>(QStringLiteral("Button30")), Qt::LeftButton);
    QCOMPARE(w.windowTitle(), QStringLiteral("Configurador KALDOR - [app.final.hex]"));
    auto *criptografa = panel->findChild<QPushButton *>(QStringLiteral("criptografa"));
    // The button starts disabled, and choosing an input file is what enables it.
    QVERIFY(criptografa->isEnabled());

    panel->findChild<QComboBox *>(QStringLiteral("Ver_HW"))->setCurrentIndex(14);
    panel->findChild<QCheckBox *>(QStringLiteral("CPUL0xx"))->setChecked(false);
    panel->findChild<QCheckBox *>(QStringLiteral("Mestre"))->setChecked(true);
    QTest::mouseClick(criptografa, Qt::LeftButton);

    // Exactly two questions, the input first. This also guards the indexes into asked below.
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked[0].title, QStringLiteral("Abre arquivo HEX"));
    QCOMPARE(asked[0].filter, QStringLiteral("Intel Hex File (*.hex);;Zentravis File (*.zvx);;All (*.*)"));
    QCOMPARE(asked[0].defaultSuffix, QStringLiteral("hex"));
    QVERIFY(asked[0].mustExist);
    QCOMPARE(asked[1].title, QStringLiteral("Arquivo Criptografado"));
    QCOMPARE(asked[1].filter, QStringLiteral("KALDOR (*.zvx);;Hex File (*.hex);;All (*.*)"));
    QCOMPARE(asked[1].defaultSuffix, QStringLiteral("zvx"));
    // Only the last extension is replaced: app.final.hex proposes app.final.ZVX.
    QCOMPARE(asked[1].proposedName, QStringLiteral("app.final.ZVX"));
    QVERIFY(!asked[1].mustExist);

    // The file holds what the radio expects: header for hardware 24, MESTRE;
    // the address record; the data deciphering to the input under the key file's key.
    const QList<QByteArray> lines = ReadFile(output).split('\n');
    // The file begins with an empty line, so lines[0] holds only "\r" and the four records are
    // lines[1] to lines[4]. The last one has no line ending; with one, split() would return a
    // sixth, empty entry.
    QCOMPARE(lines.size(), 5);
    // 18 is hexadecimal for hardware code 24.
    QCOMPARE(lines[1], QByteArray(":0200000F1800FF\r"));
    QCOMPARE(lines[2], QByteArray(":020000040800F2\r"));
    // Nine characters precede the data: the colon, two for the length, four for the address and
    // two for the type. The next 32 are 16 bytes in hex, and the checksum after them is left out.
    QByteArray data = QByteArray::fromHex(lines[3].mid(9, 32));
    const auto key = FirmwareCipherKey::fromKeys(CipherKeys::load(CipherKeys::defaultPath()));
    // Deciphers in place, one block of 8 bytes at a time.
    for (int i = 0; i < 16; i += 8)
        Tea16Decipher(reinterpret_cast<uint8_t *>(data.data()) + i, key->fixed, key->keyWord);
    QCOMPARE(data.toHex(), plain.toHex());
    // 06F9 is 1785, the sum of the plain bytes 00 to EE (0x11 * 105); the final FF adds nothing to
    // it. The pane must show the same number.
    QCOMPARE(lines[4], QByteArray(":0200000106F9FF"));

    const QString tx = w.findChild<QPlainTextEdit *>(QStringLiteral("Tx"))->toPlainText();
    QVERIFY2(tx.endsWith(QStringLiteral("[0000]\nChecksum Flash: 06F9 \nArquivo Criptografado")),
             qPrintable(tx));
    QCOMPARE(errors_, QStringList());
}

// The group warns of data left out below 0x08001000 and refuses a build
// that would keep none, as the command line does.
void TestEncryptionPanel::dataBelowTheBootAreaIsCounted_data()
{
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<QString>("paneEnd");
    QTest::addColumn<bool>("written");
    // Sixteen bytes at 0x08000F00, below the limit, while the record after it starts exactly on
    // the limit.
    const QString low = HexLine(0, 0x0F00, QByteArray(16, 1));
    const QString high = HexLine(0, 0x1000, QByteArray(16, 2));
    // The checksum 0020 is 16 * 2 = 32: only the upper record is summed, and the sixteen bytes of
    // value 1 are not in it.
    QTest::newRow("some left out") << QStringList{":020000040800F2", low, high, ":00000001FF"}
                                   << LowBytesLeftOutMessage(16) + QStringLiteral("\nChecksum Flash: 0020 \nArquivo Criptografado")
                                   << true;
    QTest::newRow("all left out") << QStringList{":020000040800F2", low, ":00000001FF"}
                                  << NothingKeptMessage(16) << false;
}

void TestEncryptionPanel::dataBelowTheBootAreaIsCounted()
{
    QFETCH(QStringList, records);
    QFETCH(QString, paneEnd);
    QFETCH(bool, written);
    const QString input = dir_.filePath(QStringLiteral("low.hex"));
    const QString output = dir_.filePath(QStringLiteral("low.zvx"));
    // Both rows use the same folder, so the file written by the first would otherwise make the
    // second appear to have written one.
    QFile::remove(output);
    QVERIFY(WriteFile(input, HexText(records)));

    MainWindow w;
    showLoaderPage(w);
    QTest::keyClicks(w.findChild<QPlainTextEdit *>(QStringLiteral("Rx")), QStringLiteral("wq4"));
    auto *panel = w.findChild<EncryptionPanel *>(QStringLiteral("PainelC"));
    panel->setPathProvider([&](const FileDialogRequest &r) { return r.name == QLatin1String("AbreHex") ? input : output; });
    QTest::mouseClick(panel->findChild<QPushButton *>(QStringLiteral("Button30")), Qt::LeftButton);
    // The box is checked at start-up and has to be cleared for this case.
    panel->findChild<QCheckBox *>(QStringLiteral("CPUL0xx"))->setChecked(false);
    QTest::mouseClick(panel->findChild<QPushButton *>(QStringLiteral("criptografa")), Qt::LeftButton);

    const QString tx = w.findChild<QPlainTextEdit *>(QStringLiteral("Tx"))->toPlainText();
    // trimmed() drops a line break at the end of the pane, so only the final words count.
    QVERIFY2(tx.trimmed().endsWith(paneEnd), qPrintable(tx));
    QCOMPARE(QFile::exists(output), written);
}

void TestEncryptionPanel::cancelledDialogsChangeNothing()
{
    MainWindow w;
    showLoaderPage(w);
    QTest::keyClicks(w.findChild<QPlainTextEdit *>(QStringLiteral("Rx")), QStringLiteral("wq4"));
    const QString caption = w.windowTitle();
    auto *panel = w.findChild<EncryptionPanel *>(QStringLiteral("PainelC"));
    int asked = 0;
    // An empty path stands for a cancelled dialog. Counting the calls proves that the question was
    // asked, so the unchanged state below is not the result of a click that did nothing.
    panel->setPathProvider([&](const FileDialogRequest &) { ++asked; return QString(); });
    QTest::mouseClick(panel->findChild<QPushButton *>(QStringLiteral("Button30")), Qt::LeftButton);
    QCOMPARE(asked, 1);
    QCOMPARE(w.windowTitle(), caption);
    QVERIFY(!panel->findChild<QPushButton *>(QStringLiteral("criptografa"))->isEnabled());
    QVERIFY(panel->inputPath().isEmpty());
}

// Choosing the build itself as the output, under any of its names, must
// leave the build as it was.
void TestEncryptionPanel::outputNamingTheInputIsRefused_data()
{
    QTest::addColumn<QString>("output"); // %dir replaced; %link made a link to app.hex
    QTest::addColumn<QString>("link");   // "", "symbolic" or "hard"

    QTest::newRow("the same path") << "%dir/app.hex" << "";
    // The paths differ as text but lead to the same file, so comparing the strings would not be
    // enough.
    QTest::newRow("through ./") << "%dir/./app.hex" << "";
    QTest::newRow("through ..") << "%dir/sub/../app.hex" << "";
    QTest::newRow("a symbolic link to it") << "%dir/link.zvx" << "symbolic";
    // Two steps: link2.zvx points to ../link.zvx, relative to its own folder, and that one points
    // to app.hex.
    QTest::newRow("a link to a link to it, in another folder") << "%dir/sub/link2.zvx" << "symbolic";
    // A hard link has no target to follow: both names are equal entries for one file, so resolving
    // paths alone cannot reveal it.
    QTest::newRow("a hard link to it") << "%dir/hard.zvx" << "hard";
    // The same file only on a disk blind to case; elsewhere another file.
    QTest::newRow("another case") << "%dir/APP.HEX" << "";
}

void TestEncryptionPanel::outputNamingTheInputIsRefused()
{
    QFETCH(QString, output);
    QFETCH(QString, link);

    // A folder of its own for each row, because the list of its files is compared before and
    // after.
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("app.hex"));
    const QByteArray build = HexText({QStringLiteral(":020000040800F2"),
                                      HexLine(0, 0x1000, QByteArray::fromHex("00112233445566778899AABBCCDDEEFF")),
                                      QStringLiteral(":00000001FF")});
    QVERIFY(WriteFile(input, build));
    // Needed for the path through sub/.. to resolve, and as the place for link2.zvx.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    output.replace(QStringLiteral("%dir"), dir.path());
    if (link == QLatin1String("symbolic")) {
        QVERIFY(QFile::link(input, dir.filePath(QStringLiteral("link.zvx"))));
        if (output.endsWith(QLatin1String("link2.zvx")))
            QVERIFY(QFile::link(QStringLiteral("../link.zvx"), output));
    } else if (link == QLatin1String("hard")) {
        // With an error code the call reports failure instead of throwing, so a disk without hard
        // links skips the row.
        std::error_code error;
        std::filesystem::create_hard_link(QFileInfo(input).filesystemFilePath(),
                                          QFileInfo(output).filesystemFilePath(), error);
        if (error)
            QSKIP("no hard links on this disk");
    }
    // Link rows name the same file by construction. In the others app.hex is the only file so far,
    // so the output can exist already only if its name leads there. APP.HEX does so just on a disk
    // blind to case.
    const bool sameFile = !link.isEmpty() || QFileInfo::exists(output);
    // QDir::System also lists symbolic links whose target is gone, so a link left broken would
    // still be seen.
    const QStringList filesBefore = QDir(dir.path()).entryList(QDir::Files | QDir::System);

    MainWindow w;
    showLoaderPage(w);
    QTest::keyClicks(w.findChild<QPlainTextEdit *>(QStringLiteral("Rx")), QStringLiteral("wq4"));
    auto *panel = w.findChild<EncryptionPanel *>(QStringLiteral("PainelC"));
    panel->setPathProvider([&](const FileDialogRequest &r) {
        return r.name == QLatin1String("AbreHex") ? input : output;
    });
    QTest::mouseClick(panel->findChild<QPushButton *>(QStringLiteral("Button30")), Qt::LeftButton);
    QTest::mouseClick(panel->findChild<QPushButton *>(QStringLiteral("criptografa")), Qt::LeftButton);

    const QString tx = w.findChild<QPlainTextEdit *>(QStringLiteral("Tx"))->toPlainText().trimmed();
    // Must hold in both cases, whether the output was refused or written to another file.
    QCOMPARE(ReadFile(input), build);
    if (!sameFile) {
        QVERIFY2(tx.endsWith(QStringLiteral("Arquivo Criptografado")), qPrintable(tx));
        QVERIFY(ReadFile(output).startsWith("\r\n:020000")); // a header record
        return;
    }
    QVERIFY2(tx.endsWith(QStringLiteral("\nO arquivo de saída é o próprio arquivo de entrada: nada foi gravado")),
             qPrintable(tx));
    QVERIFY(!tx.contains(QStringLiteral("Arquivo Criptografado")));
    // The refusal leaves no new file behind and removes none.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::System), filesBefore);
    QCOMPARE(errors_, QStringList());
}

// The save dialog as the panel shows it: an existing file is replaced only
// when the user says so, also when the name typed gets its ".zvx" from the
// dialog.
void TestEncryptionPanel::existingOutputReplacedOnlyAfterTheQuestion_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("replace");

    QTest::newRow("whole name, answered no") << "out.zvx" << false;
    QTest::newRow("whole name, answered yes") << "out.zvx" << true;
    // The dialog completes "out" to out.zvx, which exists, so the question has to come for the
    // completed name.
    QTest::newRow("name without extension, answered no") << "out" << false;
    QTest::newRow("name without extension, answered yes") << "out" << true;
}

void TestEncryptionPanel::existingOutputReplacedOnlyAfterTheQuestion()
{
    QFETCH(QString, typed);
    QFETCH(bool, replace);

    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("app.hex"));
    const QString output = dir.filePath(QStringLiteral("out.zvx"));
    const QByteArray build = HexText({HexLine(0, 0x0000, QByteArray::fromHex("0011223344556677")),
                                      QStringLiteral(":00000001FF")});
    QVERIFY(WriteFile(input, build));
    // Recognisable contents, to tell an untouched file from a replaced one.
    QVERIFY(WriteFile(output, "previous firmware"));

    MainWindow w;
    showLoaderPage(w);
    QTest::keyClicks(w.findChild<QPlainTextEdit *>(QStringLiteral("Rx")), QStringLiteral("wq4"));
    auto *panel = w.findChild<EncryptionPanel *>(QStringLiteral("PainelC"));
    panel->setPathProvider([&](const FileDialogRequest &r) {
        // Only the input path is supplied directly; saving goes through the panel's real dialog.
        return r.name == QLatin1String("AbreHex") ? input : EncryptionPanel::showFileDialog(&w, r);
    });
    QTest::mouseClick(panel->findChild<QPushButton *>(QStringLiteral("Button30")), Qt::LeftButton);

    SaveDialogUser user(dir.filePath(typed), replace ? QMessageBox::Yes : QMessageBox::No);
    QTest::mouseClick(panel->findChild<QPushButton *>(QStringLiteral("criptografa")), Qt::LeftButton);

    QCOMPARE(user.dialogName, QStringLiteral("SalvaArq"));
    // Exactly one question, so completing the extension neither skips it nor asks twice.
    QCOMPARE(user.questions.size(), 1);
    // Names the completed file even when only "out" was typed.
    QVERIFY2(user.questions[0].contains(QStringLiteral("out.zvx")), qPrintable(user.questions[0]));
    const QString tx = w.findChild<QPlainTextEdit *>(QStringLiteral("Tx"))->toPlainText().trimmed();
    if (replace) {
        QVERIFY(ReadFile(output).startsWith("\r\n:020000")); // a header record
        QVERIFY2(tx.endsWith(QStringLiteral("Arquivo Criptografado")), qPrintable(tx));
    } else {
        // After No the old contents are intact and the pane reports no encrypted file.
        QCOMPARE(ReadFile(output), QByteArray("previous firmware"));
        QVERIFY(!tx.contains(QStringLiteral("Arquivo Criptografado")));
    }
    QCOMPARE(ReadFile(input), build);
    // Still just app.hex and out.zvx: typing "out" must not have created a file without the
    // extension.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

QTEST_MAIN(TestEncryptionPanel)
#include "test_encryption_panel.moc"
