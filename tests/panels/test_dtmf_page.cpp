/*
 * Clicks the DTMF page's buttons in a real main window and checks the frames that show up in the
 * echo pane. init() opens a new window for each row, sets the target and empties the pane, so
 * whatever frames() finds afterwards came from the test's own click. PageDriver splits a frame
 * into target and request, and the two are compared separately. The page's tab is hidden, so the
 * tests reach its controls by object name and do not open the tab.
 */
#include "app/main_window.h"
#include "app/terminal_pane.h"
#include "core/shared_state.h"
#include "panels/dtmf_page.h"
#include "tests/support/page_driver.h"
#include "tests/support/window_fixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>
#include <memory>

// The DTMF keypad and digit strings, read back from the echo pane.
class TestDtmfPage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void buttons_data();
    void buttons();
    void digitString_data();
    void digitString();
    void digitStringStopsAt255Characters();
    void pageIsBuiltButItsTabHidden();

private:
    // Reads the pane again on each call, so it has to be called after the click.
    QList<QByteArray> frames() { return PageDriver::EchoedFrames(window->rx().toPlainText()); }

    WindowFixture fixture;
    // This reference and the next are bound to members of fixture, which therefore has to stay
    // declared above them.
    std::unique_ptr<MainWindow> &window = fixture.window;
    QStringList &errors = fixture.errors;
};

namespace {
constexpr int MainTarget = 4;
}

void TestDtmfPage::initTestCase()
{
    fixture.useFreshConfig();
}

void TestDtmfPage::init()
{
    errors.clear();
    fixture.openWindow();
    window->state().targets().setTargetId(MainTarget);
    // Comes last, so text written while the window opened or the target changed is not taken for a
    // frame.
    window->rx().clearText();
}

void TestDtmfPage::cleanup()
{
    window.reset();
}

void TestDtmfPage::buttons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QByteArray>("request");
    // The caption serves as the row's name too, so it must be unique for failures to be told
    // apart.
    const auto row = [](const char *button, const char *caption, const char *hex) {
        QTest::newRow(caption) << QString::fromLatin1(button) << QString::fromUtf8(caption)
                               << QByteArray::fromHex(hex);
    };
    row("Button40", "Tira Gancho", "6F010000");
    row("Button41", "Poe Gancho", "6F020000");
    // Keys carry their position in the 4 x 4 grid, not their digit.
    row("Button42", "1", "6F030000");
    row("Button43", "2", "6F030100");
    row("Button44", "3", "6F030200");
    row("Button45", "A", "6F030300");
    row("Button46", "4", "6F030400");
    row("Button47", "5", "6F030500");
    row("Button48", "6", "6F030600");
    row("Button49", "B", "6F030700");
    row("Button50", "7", "6F030800");
    row("Button51", "8", "6F030900");
    row("Button52", "9", "6F030A00");
    row("Button53", "C", "6F030B00");
    row("Button54", "*", "6F030C00");
    // Row 3, column 1 of the grid, counted from zero: 3 * 4 + 1 = 13, sent as 0D although the key
    // is "0".
    row("Button55", "0", "6F030D00");
    row("Button56", "#", "6F030E00");
    row("Button57", "D", "6F030F00");
    row("Button58", "Silencio", "6F040000");
    // Both mode buttons send the same second byte, 05; the third tells them apart.
    row("Button59", "Modo Continuo", "6F050000");
    row("Button60", "Modo Pulsado", "6F050100");
}

void TestDtmfPage::buttons()
{
    QFETCH(QString, button);
    QFETCH(QString, caption);
    QFETCH(QByteArray, request);

    auto *b = window->findChild<QPushButton *>(button);
    QVERIFY(b);
    QCOMPARE(b->text(), caption);
    b->click();

    // One click must send exactly one frame. This also guards the frames()[0] below.
    QCOMPARE(frames().size(), 1);
    QCOMPARE(PageDriver::TargetOf(frames()[0]), MainTarget);
    QCOMPARE(PageDriver::RequestOf(frames()[0]).toHex(' '), request.toHex(' '));
}

void TestDtmfPage::digitString_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QByteArray>("request");
    const auto row = [](const char *name, const char *typed, const char *shown, const char *hex) {
        QTest::newRow(name) << QString::fromUtf8(typed) << QString::fromUtf8(shown) << QByteArray::fromHex(hex);
    };
    // The outer blanks go and the letters become capitals, which leaves 12AB#: length 05, then 31
    // 32 41 42 23.
    row("blanks around, lower case", " 12ab# ", "12AB#", "6F06053132414223");
    // An empty string is still sent, with length 00 and no digits.
    row("empty", "", "", "6F0600");
    row("only blanks", "   ", "", "6F0600");
    row("initial text", "sDTMF", "SDTMF", "6F06055344544D46");
    row("tab and blanks inside kept", "\t1 2\t", "1 2", "6F0603312032");
    // É is the single byte C9 in Windows-1252 but two bytes in UTF-8. The length of 2 shows that
    // encoded Windows-1252 bytes are counted.
    row("accented letter as Windows-1252", "é*", "É*", "6F0602C92A");
    row("euro sign as Windows-1252", "€", "€", "6F060180");
    // The field keeps the character, while the request carries 3F, a question mark, in its place.
    row("character outside Windows-1252", "1\xe2\x98\x8e", "1\xe2\x98\x8e", "6F0602313F");
}

void TestDtmfPage::digitString()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QByteArray, request);

    auto *field = window->findChild<QLineEdit *>(QStringLiteral("sDTMF"));
    field->setText(typed);
    window->findChild<QPushButton *>(QStringLiteral("Button61"))->click();

    // The click also writes the trimmed, capitalised text back into the field.
    QCOMPARE(field->text(), shown);
    QCOMPARE(frames().size(), 1);
    QCOMPARE(PageDriver::TargetOf(frames()[0]), MainTarget);
    QCOMPARE(PageDriver::RequestOf(frames()[0]).toHex(' '), request.toHex(' '));
}

void TestDtmfPage::digitStringStopsAt255Characters()
{
    // The length travels in one byte: a longer string would announce a
    // wrong length and the radio would read past the digits.
    auto *field = window->findChild<QLineEdit *>(QStringLiteral("sDTMF"));
    field->setText(QString(300, QLatin1Char('7')));
    // The field itself cuts the 300 characters, before anything is sent.
    QCOMPARE(field->text().size(), 255);
    window->findChild<QPushButton *>(QStringLiteral("Button61"))->click();

    // value(0) gives an empty array if no frame was sent, so the comparisons fail without an index
    // error.
    const QByteArray request = PageDriver::RequestOf(frames().value(0));
    QCOMPARE(request.left(3).toHex(' '), QByteArray("6f 06 ff"));
    QCOMPARE(request.mid(3), QByteArray(255, '7'));
}

void TestDtmfPage::pageIsBuiltButItsTabHidden()
{
    auto *pg = window->findChild<QTabWidget *>(QStringLiteral("PG"));
    auto *page = window->findChild<DtmfPage *>(QStringLiteral("DTMF"));
    QVERIFY(page);
    // The page has to exist as a tab of PG while that tab stays hidden.
    QVERIFY(!pg->isTabVisible(pg->indexOf(page)));
}

QTEST_MAIN(TestDtmfPage)
#include "test_dtmf_page.moc"
