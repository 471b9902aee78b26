// Configuration files on the CONFIG page, through the real window talking to
// the simulated radios: what Salvar… writes, what Abrir… brings back (and
// that it sends nothing), what Comparar… shows, and the files it refuses.

#include "app/main_window.h"
#include "app/terminal_pane.h"
#include "core/config_document.h"
#include "core/pending_reply.h"
#include "decode/reply_decoder.h"
#include "protocol/config_requests.h"
#include "link/frame_sender.h"
#include "panels/config_page.h"
#include "panels/encryption_panel.h"
#include "session/radio_session.h"
#include "tests/support/page_driver.h"
#include "tests/support/window_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <functional>
#include <memory>

// Declared ahead of the class because Step takes a reference to it, while the class's own data
// tables use Step.
class TestConfigFiles;
using Step = std::function<void(TestConfigFiles &)>;
// Lets a Step travel through a QVariant, which is how QtTest stores the table columns that hold
// one.
Q_DECLARE_METATYPE(Step)

namespace {
// The controls whose values WRITE CONFIG sends.
const char *const kWriteFields[] = {"ID0",        "ID1",  "ID2",     "ID3",  "Protocolo", "Velocidade",
                                    "SerialBaud", "VBAT", "SUSPIRO", "B36v", "BCMD01",    "CB_Barramento"};

QByteArray hex(const char *text)
{
    // The tables pass adjacent literals, which the compiler joins: "ca" "05" "00" arrives here as
    // "ca0500" and becomes three bytes.
    return QByteArray::fromHex(text);
}

// Gives every kind of control a comparable text: the text itself for an edit, the item index for a
// combo box (-1 with nothing chosen) and 1 or 0 for a check box. Anything else, a null pointer
// included, gives "?".
QString valueOf(QWidget *w)
{
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    if (auto *c = qobject_cast<QComboBox *>(w))
        return QString::number(c->currentIndex());
    if (auto *b = qobject_cast<QCheckBox *>(w))
        return b->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    return QStringLiteral("?");
}

// "name=value" lists: the entries of `changes` replace those of `base`.
QStringList withChanges(QStringList base, const QStringList &changes)
{
    // The "=" stays part of the name that is looked for, so only a whole name matches: the change
    // "ID3=200" replaces "ID3=55". The order of base is kept, and a change whose name is not in
    // base has no effect.
    for (const QString &change : changes) {
        const QString name = change.section(QLatin1Char('='), 0, 0) + QLatin1Char('=');
        for (QString &entry : base)
            if (entry.startsWith(name))
                entry = change;
    }
    return base;
}
} // namespace

class TestConfigFiles : public QObject {
    Q_OBJECT

    WindowFixture fixture_;
    // A reference into fixture_, which must stay declared above it.
    QStringList &errors_ = fixture_.errors;
    QTemporaryDir files_;
    // What the page asked its file dialogs, and what they answer.
    QList<FileDialogRequest> asked_;
    QString answer_;

public:
    MainWindow &w() { return *fixture_.window; }
    SimulatedNetwork &sim() { return fixture_.network(); }
    QString filePath(const QString &name) const { return files_.filePath(name); }

    // The list follows the order of kWriteFields, so two snapshots can be compared directly as
    // lists.
    QStringList writeFields()
    {
        QStringList list;
        for (const char *name : kWriteFields)
            list << QLatin1String(name) + QLatin1Char('=') + valueOf(Control(w(), name));
        return list;
    }

    // "radio 2: command 212" for every frame the simulated radios took.
    QStringList commandsTaken()
    {
        // The optional "via" part drops the route: "radio 2 via 0: command 212" and "radio 2:
        // command 212" both give "radio 2: command 212". The log keeps growing, so callers take a
        // list beforehand and expect it back with their own commands added.
        static const QRegularExpression line(QStringLiteral("radio (\\d+)(?: via \\d+)?: command (\\d+)"));
        QStringList taken;
        for (auto it = line.globalMatch(sim().log()); it.hasNext();) {
            const auto m = it.next();
            taken << QStringLiteral("radio %1: command %2").arg(m.captured(1), m.captured(2));
        }
        return taken;
    }

    // Null as long as no such dialog exists. A hidden one is found too, so a test that needs it on
    // screen also asks isVisible().
    QDialog *diffDialog() { return w().findChild<QDialog *>(QStringLiteral("ConfigDiff")); }
    QString status() { return Control<QStatusBar>(w(), "Status")->currentMessage(); }

    // The user reads radio `id` and the radio answers.
    void readRadio(int id)
    {
        // A failed check in this helper returns from the helper only; the test is marked as
        // failed, but its remaining lines still run.
        Choose(w(), "ID", id);
        Click(w(), "Button23");
        QTRY_VERIFY_WITH_TIMEOUT(!w().session().pending().waiting(), 10000);
        // The end of the wait alone does not prove an answer. A wait that ran out leaves "Sem
        // resposta" in the status bar, so an empty status tells the two apart.
        QCOMPARE(status(), QString());
        QCOMPARE(Control<QComboBox>(w(), "ID")->currentIndex(), id);
    }

    // WRITE CONFIG to radio `id`; returns once the radio's acknowledgement
    // is in, so that it cannot end the wait of a later read.
    void writeRadio(int id)
    {
        // The log covers the whole test, so the count from before the click is needed to tell this
        // write from earlier ones.
        const int before = int(sim().log().count(QStringLiteral("configuration written")));
        // The spy is set up before the click, so that an early acknowledgement cannot be missed.
        QSignalSpy replies(&w().decoder(), &ReplyDecoder::replyDecoded);
        Choose(w(), "ID", id);
        Click(w(), "Button14");
        // Looks through all replies seen so far, since the acknowledgement (command 202) need not
        // be the first one decoded.
        const auto acknowledged = [&] {
            for (const QList<QVariant> &args : replies)
                if (args[0].value<RadioReply>().command == 202)
                    return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(acknowledged(), 10000);
        // Exactly one more write, and the line below checks that it was the intended radio that
        // stored it.
        QCOMPARE(int(sim().log().count(QStringLiteral("configuration written"))), before + 1);
        QVERIFY(sim().log().contains(QStringLiteral("radio %1 configuration written").arg(id)));
    }

    void clickWithAnswer(const char *button, const QString &path)
    {
        // Set before the click, because the page asks for the path while it handles the click. An
        // empty path stands for a cancelled dialog.
        answer_ = path;
        Click(w(), QLatin1String(button));
    }

    QString writeFile(const QString &name, const QByteArray &text)
    {
        const QString path = filePath(name);
        QFile file(path);
        // A file that cannot be written ends the whole program, since the tests would otherwise go
        // on with an old file or none.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    QByteArray lastEchoedFrame()
    {
        const QList<QByteArray> frames = PageDriver::EchoedFrames(w().rx().toPlainText());
        // An empty array when nothing was echoed, so a comparison with an expected frame fails
        // instead of reading past the list.
        return frames.isEmpty() ? QByteArray() : frames.last();
    }

private slots:
    void initTestCase()
    {
        fixture_.useFreshConfig();
        QVERIFY(files_.isValid());
    }

    void init()
    {
        // The records of dialogs and errors outlive a single test, so they are emptied before the
        // new window can add to them.
        errors_.clear();
        asked_.clear();
        answer_.clear();
        fixture_.startSimulatedNetwork();
        fixture_.openWindow();
        QVERIFY(ShowPage(w(), "Rede"));
        auto *page = w().findChild<ConfigPage *>();
        QVERIFY(page);
        // Stands in for the file dialogs: each request is recorded for the test to inspect and
        // then answered with whatever clickWithAnswer() stored.
        page->setPathProvider([this](const FileDialogRequest &request) {
            asked_ << request;
            return answer_;
        });
    }

    void cleanup()
    {
        fixture_.closeWindow();
    }

    void fileButtonsSitUnderWriteConfigInsideThePage()
    {
        QWidget *page = Control(w(), "Rede");
        // Positions are mapped into the page's coordinates, because the buttons may sit in
        // different parent widgets and their own positions would not compare.
        const QRect write(Control(w(), "Button14")->mapTo(page, QPoint(0, 0)), Control(w(), "Button14")->size());
        const std::pair<const char *, QString> buttons[] = {{"SalvarConfig", QStringLiteral("Salvar…")},
                                                            {"AbrirConfig", QStringLiteral("Abrir…")},
                                                            {"CompararConfig", QStringLiteral("Comparar…")}};
        for (const auto &[name, caption] : buttons) {
            auto *b = Control<QPushButton>(w(), name);
            QCOMPARE(b->text(), caption);
            QVERIFY2(b->isVisible(), name);
            const QRect r(b->mapTo(page, QPoint(0, 0)), b->size());
            QVERIFY2(page->rect().contains(r), name);
            QVERIFY2(r.top() > write.bottom(), name);
        }
        // The page must still fit the space it has with the added buttons; a larger minimum would
        // cut off controls or force the window to grow.
        QVERIFY(page->minimumSizeHint().width() <= page->width());
        QVERIFY(page->minimumSizeHint().height() <= page->height());
    }

    // Salvar… writes the reply as the radio sent it; Abrir… puts it back into
    // the fields, so WRITE CONFIG sends again what it would have sent right
    // after the read.
    void saveThenOpenBringsBackWhatWasRead()
    {
        // Radio 2 set up away from its defaults first.
        SetControls(w(), {{"VBAT", true}, {"BCMD01", true}, {"Protocolo", 2}, {"Velocidade", 1}});
        for (int k = 0; k < 4; ++k)
            TypeAndLeave(w(), qPrintable(QStringLiteral("ID%1").arg(k)), QString::number(7 + k));
        writeRadio(2);
        // Reading back what was just written makes the fields show the radio's own values, and
        // this reply is the one that gets saved.
        readRadio(2);
        const QStringList read = writeFields();
        QCOMPARE(read, (QStringList{"ID0=7", "ID1=8", "ID2=9", "ID3=10", "Protocolo=2", "Velocidade=1",
                                    "SerialBaud=0", "VBAT=1", "SUSPIRO=0", "B36v=0", "BCMD01=1", "CB_Barramento=0"}));
        // This write right after the read gives the reference frame that the write after opening
        // the file must repeat.
        writeRadio(2);
        const QByteArray writtenAfterRead = lastEchoedFrame();

        // The user changes the fields after the read: the file keeps what the radio said.
        SetControls(w(), {{"VBAT", false}, {"SUSPIRO", true}, {"Protocolo", 0}, {"Velocidade", 3}, {"SerialBaud", 2}});
        // Several fields now differ from the reply, so a save that took its values from the fields
        // would be noticed in the document and after opening.
        TypeAndLeave(w(), "ID1", QStringLiteral("200"));

        clickWithAnswer("SalvarConfig", QString()); // cancelled: nothing written, nothing said
        QCOMPARE(errors_, QStringList());
        const QString path = filePath(QStringLiteral("radio2.json"));
        clickWithAnswer("SalvarConfig", path);
        QCOMPARE(errors_, QStringList());
        // The cancelled dialog counts as well, so the request for the real save is the one at
        // index 1.
        QCOMPARE(asked_.size(), 2);
        QCOMPARE(asked_[1].name, QStringLiteral("SalvaConfigArq"));
        // Saving may name a new file, whereas opening below requires one that exists.
        QVERIFY(!asked_[1].mustExist);
        QCOMPARE(asked_[1].defaultSuffix, QStringLiteral("json"));
        QVERIFY2(asked_[1].proposedName.endsWith(QStringLiteral(".json"))
                     && QFileInfo(asked_[1].proposedName).fileName().startsWith(QStringLiteral("radio2-"))
                     && QFileInfo(asked_[1].proposedName).isAbsolute(),
                 qPrintable(asked_[1].proposedName));
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QString error;
        const auto document = ConfigDocument::parse(saved.readAll(), &error);
        QVERIFY2(document, qPrintable(error));
        QCOMPARE(document->number(ConfigDocument::Field::Address), 2);
        QCOMPARE(document->number(ConfigDocument::Field::Protocol), 2);
        QCOMPARE(document->text(ConfigDocument::Field::UniqueId), QStringLiteral("7.8.9.10"));
        QVERIFY(w().tx().toPlainText().contains(QStringLiteral("radio2.json")));

        clickWithAnswer("AbrirConfig", path);
        QCOMPARE(errors_, QStringList());
        QCOMPARE(asked_.size(), 3);
        QVERIFY(asked_[2].mustExist);
        // Fields and frame are checked separately: equal fields show that the file was put back,
        // and the equal frame at the end shows that the write uses them as it did after the read.
        QCOMPARE(writeFields(), read);
        writeRadio(2);
        QCOMPARE(lastEchoedFrame().toHex(' '), writtenAfterRead.toHex(' '));
    }

    void saveWithoutAReadWritesNothing_data()
    {
        QTest::addColumn<Step>("before");
        QTest::newRow("nothing read yet") << Step([](TestConfigFiles &) {});
        // Begins with a read that succeeds. The unanswered one after it must take that earlier
        // reply away, or the old configuration could be saved as if it came from radio 40.
        QTest::newRow("the last read went unanswered") << Step([](TestConfigFiles &t) {
            t.readRadio(1);
            // A short wait, set after the good read, so that the missing answer costs 0.3 s.
            t.w().session().pending().setTimeoutMs(300);
            Choose(t.w(), "ID", 40); // no such radio in the mesh
            Click(t.w(), "Button23");
            QTRY_COMPARE_WITH_TIMEOUT(t.status(), QStringLiteral("Sem resposta"), 5000);
        });
    }

    void saveWithoutAReadWritesNothing()
    {
        QFETCH(Step, before);
        before(*this);
        const QString path = filePath(QStringLiteral("never.json"));
        clickWithAnswer("SalvarConfig", path);
        QCOMPARE(errors_.size(), 1);
        QVERIFY2(errors_[0].contains(QStringLiteral("Nenhuma configuração lida")), qPrintable(errors_[0]));
        // The refusal comes before any dialog: the user is not asked for a name when there is
        // nothing to save.
        QVERIFY(asked_.isEmpty());
        QVERIFY(!QFile::exists(path));
    }

    void openFillsTheFieldsAndSendsNothing_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("changed");
        QTest::addColumn<QString>("noted");
        // The expected bytes begin with ca, which is command 202. In the first row vbat and
        // supply_36v together give the option value 05, 01020304 is the unique ID, and hardware
        // and address are in the file but change no field.
        QTest::addColumn<QByteArray>("writeThen"); // WRITE CONFIG to radio 3 afterwards

        // Radio 1 as read: unique ID 90.16.33.55, protocol 1, SS on at 19k.
        QTest::newRow("every field the write sends")
            << QByteArray(R"({"format": 1, "unique_id": "1.2.3.4", "protocol": 3, "radio_speed": "50k",
                             "serial_rate": 115200, "vbat": true, "suspiro": false, "supply_36v": true,
                             "cmd01": false, "bus": true, "hardware": 12, "address": 9})")
            << QStringList{"ID0=1", "ID1=2", "ID2=3", "ID3=4", "Protocolo=3", "Velocidade=2", "SerialBaud=3",
                           "VBAT=1", "B36v=1", "CB_Barramento=1"}
            << QString() << hex("ca" "05" "00" "01020304" "03" "00" "01" "03" "05" "01");
        // Only the last part of the unique ID moves, from 55 (37) to 200 (c8). 5a1021 is still
        // 90.16.33 as read from the radio.
        QTest::newRow("one field: the others kept")
            << QByteArray(R"({"format": 1, "unique_id": "90.16.33.200"})") << QStringList{"ID3=200"} << QString()
            << hex("ca" "00" "00" "5a1021c8" "01" "00" "03" "00" "00" "00");
        // Neither protocol 7 nor radio_speed 5 has an item to select, so those fields keep what
        // was read and the page names them in its text. cmd01 is still applied and shows as 08 in
        // the option bytes.
        QTest::newRow("values without an item kept, and said")
            << QByteArray(R"({"format": 1, "protocol": 7, "radio_speed": 5, "cmd01": true})")
            << QStringList{"BCMD01=1"} << QStringLiteral("protocol 7, radio_speed 5")
            << hex("ca" "08" "00" "5a102137" "01" "00" "03" "00" "08" "00");
    }

    void openFillsTheFieldsAndSendsNothing()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, changed);
        QFETCH(QString, noted);
        QFETCH(QByteArray, writeThen);
        // The read gives the fields known values, against which the entries in changed are then
        // applied.
        readRadio(1);
        const QStringList before = writeFields();
        const QString echoBefore = w().rx().toPlainText();
        const QStringList takenBefore = commandsTaken();

        clickWithAnswer("AbrirConfig", writeFile(QStringLiteral("open.json"), file));
        QCOMPARE(errors_, QStringList());
        QCOMPARE(asked_.size(), 1);
        QCOMPARE(asked_[0].name, QStringLiteral("AbreConfigArq"));
        QCOMPARE(writeFields(), withChanges(before, changed));
        // Checked before the write below, which itself selects radio 3.
        QCOMPARE(Control<QComboBox>(w(), "ID")->currentIndex(), 1); // the target stays the user's
        if (!noted.isEmpty())
            QVERIFY2(w().tx().toPlainText().contains(noted), qPrintable(w().tx().toPlainText()));

        // Nothing echoed, and the next frame the radios take is the write.
        QCOMPARE(w().rx().toPlainText(), echoBefore);
        // Writing to a radio other than the one that was read shows that the frame follows the
        // user's selection and not the source of the values.
        writeRadio(3);
        // Exactly one new command is allowed. Had opening the file sent anything, it would stand
        // in the log ahead of the write.
        QCOMPARE(commandsTaken(), takenBefore + QStringList{QStringLiteral("radio 3: command 202")});
        QCOMPARE(lastEchoedFrame().toHex(' '), FrameTo(3, writeThen).toHex(' '));
    }

    void badFilesAreRefusedWithNothingChanged_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QByteArray>("file"); // empty: the chosen file does not exist
        QTest::addColumn<QStringList>("named");

        // Good members come first: a refusal half-way must still change nothing.
        const QByteArray good = R"({"format": 1, "protocol": 3, "unique_id": "9.9.9.9", "vbat": true, )";
        // Opening and comparing must refuse the same files, so each case is made once for each
        // button.
        for (const char *button : {"AbrirConfig", "CompararConfig"}) {
            // Fills in the button column and returns the row, so that each line below adds only
            // the file and the texts its message must contain.
            const auto row = [button](const char *what) -> QTestData & {
                return QTest::addRow("%s: %s", button, what) << QString::fromLatin1(button);
            };
            row("malformed") << good + R"("channel": 7,)" << QStringList{"malformed JSON"};
            row("unknown key") << good + R"("colour": "blue"})" << QStringList{"\"colour\""};
            row("out of range") << good + R"("channel": 300})" << QStringList{"\"channel\"", "300"};
            row("wrong type") << good + R"("cmd01": "yes"})" << QStringList{"\"cmd01\"", "true or false"};
            row("another format") << QByteArray(R"({"format": 2, "protocol": 1})") << QStringList{"\"format\"", "2"};
            row("missing file") << QByteArray() << QStringList{"missing.json"};
            row("a key twice") << QByteArray(R"({"format":1,"cmd01":true,"cmd01":false})")
                               << QStringList{"\"cmd01\" given twice"};
            row("an escape JSON has not") << QByteArray(R"({"format":1,"addr\ess":3})")
                                          << QStringList{"invalid escape \\e"};
            // A pipe would block the window for as long as nobody writes it.
            row("a pipe") << QByteArray("FIFO") << QStringList{"not a regular file"};
        }
    }

    void badFilesAreRefusedWithNothingChanged()
    {
        QFETCH(QString, button);
        QFETCH(QByteArray, file);
        QFETCH(QStringList, named);
        readRadio(1);
        const QStringList before = writeFields();
        const QString echoBefore = w().rx().toPlainText();

        // An empty file column means that nothing is written and the path leads nowhere.
        QString path = file.isEmpty() ? filePath(QStringLiteral("missing.json"))
                                      : writeFile(QStringLiteral("bad.json"), file);
        if (file == "FIFO") {
            path = filePath(QStringLiteral("pipe.json"));
            // mkfifo fails on a path that already exists, and the pipe case runs once for each
            // button, so the pipe from the first run has to go.
            QFile::remove(path);
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        }
        clickWithAnswer(qPrintable(button), path);
        QCOMPARE(errors_.size(), 1);
        // The single message must name the file as well as the cause given in the table.
        QVERIFY2(errors_[0].contains(QFileInfo(path).fileName()), qPrintable(errors_[0]));
        for (const QString &part : named)
            QVERIFY2(errors_[0].contains(part), qPrintable(errors_[0]));
        QCOMPARE(writeFields(), before);
        QCOMPARE(w().rx().toPlainText(), echoBefore);
        // For Comparar… this shows that the file is checked before the radio is asked: a refused
        // file starts no read and opens no dialog.
        QVERIFY(!w().session().pending().waiting());
        QVERIFY(!diffDialog());
    }

    void compareShowsTheDifferences_data()
    {
        // Each row saves from one radio, optionally changes something, then compares with the same
        // radio or another. The last column lists the keys that must stand out, in the order of
        // the table's rows.
        QTest::addColumn<int>("savedFrom");
        QTest::addColumn<int>("compared");
        QTest::addColumn<Step>("meanwhile");
        QTest::addColumn<QString>("command"); // what the comparison's read sent
        QTest::addColumn<QStringList>("different");

        const Step nothing = [](TestConfigFiles &) {};
        QTest::newRow("gateway on the cable, unchanged: LOCAL READ")
            << 0 << 0 << nothing << "radio 0: command 226" << QStringList{};
        QTest::newRow("radio over the mesh, unchanged: REMOTE READ")
            << 2 << 2 << nothing << "radio 2: command 212" << QStringList{};
        QTest::newRow("radio rewritten since it was saved")
            << 2 << 2 << Step([](TestConfigFiles &t) {
                   // Changes three things at once: ID1 belongs to unique_id, and the other two are
                   // fields of their own.
                   SetControls(t.w(), {{"Protocolo", 3}, {"VBAT", true}});
                   TypeAndLeave(t.w(), "ID1", QStringLiteral("99"));
                   t.writeRadio(2);
               })
            // The option bits are the network's low bits: a change of VBAT
            // shows once, as VBAT, not again as a change of the network.
            << "radio 2: command 212" << QStringList{"unique_id", "protocol", "vbat"};
        QTest::newRow("file edited by hand") << 1 << 1 << Step([](TestConfigFiles &t) {
            const QString path = t.filePath(QStringLiteral("saved.json"));
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QByteArray text = file.readAll();
            file.close();
            // replace() does nothing when the text is not found, so this check keeps the row from
            // passing its edit by unnoticed.
            QVERIFY(text.contains("\"channel\": 7,"));
            text.replace("\"channel\": 7,", "\"channel\": 9,");
            t.writeFile(QStringLiteral("saved.json"), text);
        }) << "radio 1: command 212" << QStringList{"channel"};
        // Saved from radio 1 but compared with radio 3, so the keys in which the two simulated
        // radios differ must stand out, the address among them.
        QTest::newRow("another radio's file") << 1 << 3 << nothing << "radio 3: command 212"
                                              << QStringList{"address", "unique_id", "sync_level", "xtal_tune"};
    }

    void compareShowsTheDifferences()
    {
        QFETCH(int, savedFrom);
        QFETCH(int, compared);
        QFETCH(Step, meanwhile);
        QFETCH(QString, command);
        QFETCH(QStringList, different);

        readRadio(savedFrom);
        const QString path = filePath(QStringLiteral("saved.json"));
        clickWithAnswer("SalvarConfig", path);
        meanwhile(*this);
        Choose(w(), "ID", compared);
        // Taken after the step in between, which may itself have written to a radio; the
        // comparison may then add its one read and no more.
        const QStringList takenBefore = commandsTaken();
        clickWithAnswer("CompararConfig", path);
        QCOMPARE(asked_.last().name, QStringLiteral("ComparaConfigArq"));
        QTRY_VERIFY_WITH_TIMEOUT(diffDialog() && diffDialog()->isVisible(), 10000);
        QCOMPARE(commandsTaken(), takenBefore + QStringList{command});
        QCOMPARE(errors_, QStringList());

        auto *table = diffDialog()->findChild<QTableWidget *>(QStringLiteral("ConfigDiffTable"));
        QVERIFY(table);
        QCOMPARE(table->columnCount(), 3);
        QStringList headers;
        for (int c = 0; c < 3; ++c)
            headers << table->horizontalHeaderItem(c)->text();
        QCOMPARE(headers, (QStringList{"Campo", "Arquivo", "Rádio"}));

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file is read again from disk, so an edit made by hand in between is part of what the
        // table must show.
        const auto document = ConfigDocument::parse(file.readAll(), nullptr);
        QVERIFY(document);
        // Only fields present in the file get a row, in the order of ConfigDocument::fields().
        QStringList fieldsInFile;
        for (ConfigDocument::Field f : ConfigDocument::fields())
            if (document->has(f))
                fieldsInFile << ConfigDocument::key(f);

        QStringList rows, standingOut;
        for (int r = 0; r < table->rowCount(); ++r) {
            const QString field = table->item(r, 0)->text();
            rows << field;
            // A difference is marked twice: bold in the file's column and a background in the
            // radio's. Both marks must appear together, and exactly where the two texts differ.
            const bool bold = table->item(r, 1)->font().bold();
            const bool marked = table->item(r, 2)->background() != QBrush();
            QCOMPARE(bold, marked);
            if (bold)
                standingOut << field;
            QCOMPARE(table->item(r, 1)->text() == table->item(r, 2)->text(), !bold);
            QCOMPARE(table->item(r, 1)->text(), document->text(*ConfigDocument::fieldOfKey(field)));
        }
        QCOMPARE(rows, fieldsInFile);
        QCOMPARE(standingOut, different);
        const QString summary = diffDialog()->findChild<QLabel *>(QStringLiteral("ConfigDiffSummary"))->text();
        // "Iguais" must appear when no field differs and must be absent as soon as one does.
        QCOMPARE(summary == QStringLiteral("Iguais"), different.isEmpty());
    }

    // The comparison lasts for its own read: a read that gets no reply, or
    // is answered by something else, shows no dialog, then or later.
    void compareWithoutItsReplyShowsNoDialog_data()
    {
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<Step>("endTheWait");
        QTest::newRow("no reply in time") << 600 << Step([](TestConfigFiles &t) {
            QTRY_COMPARE_WITH_TIMEOUT(t.status(), QStringLiteral("Sem resposta"), 5000);
        });
        // Waiting for ever, so only the other reply can end the wait.
        QTest::newRow("another reply ends the wait") << 0 << Step([](TestConfigFiles &t) {
            // Goes straight through the sender, so the session still waits for radio 40 when the
            // answer from radio 1 comes in.
            t.w().sender().sendShortCommand(1, 213, 0, 0, 0); // RSSI of radio 1
            QTRY_VERIFY_WITH_TIMEOUT(!t.w().session().pending().waiting(), 10000);
            // An empty status shows that a reply ended this wait and not the time limit.
            QCOMPARE(t.status(), QString());
        });
    }

    void compareWithoutItsReplyShowsNoDialog()
    {
        QFETCH(int, timeoutMs);
        QFETCH(Step, endTheWait);
        readRadio(1);
        const QString path = filePath(QStringLiteral("radio1.json"));
        clickWithAnswer("SalvarConfig", path);
        // Set only after the read of radio 1, which needs an ordinary wait to get its answer.
        w().session().pending().setTimeoutMs(timeoutMs);
        Choose(w(), "ID", 40); // no such radio in the mesh
        clickWithAnswer("CompararConfig", path);
        // Makes sure the comparison really started its read; otherwise the missing dialog below
        // would prove nothing.
        QVERIFY(w().session().pending().waiting());
        endTheWait(*this);
        QVERIFY(!diffDialog());
        // A later configuration reply, to a read that went round the page's
        // buttons (which start afresh anyway), still finds no comparison.
        w().session().ask(1, ConfigReadRequest(false));
        QTRY_VERIFY_WITH_TIMEOUT(!w().session().pending().waiting(), 10000);
        // The selector was set to 40 above, so finding 1 here means that a reply from radio 1 has
        // been taken in, and still no dialog may follow.
        QCOMPARE(Control<QComboBox>(w(), "ID")->currentIndex(), 1);
        QVERIFY(!diffDialog());
        QCOMPARE(errors_, QStringList());
    }
};

QTEST_MAIN(TestConfigFiles)
#include "test_config_files.moc"
