#include "app/terminal_pane.h"
#include "core/pending_reply.h"
#include "core/shared_state.h"
#include "link/serial_link.h"
#include "session/radio_session.h"
#include "tests/support/page_driver.h"
#include "tests/support/window_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

// The message page: the frame "Enviar" puts on the line (address and
// command from the lists, the text as Windows-1252 bytes), the text added to
// the echo pane, and text the radio could not carry refused before sending.
class TestMessagePage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void sendsMessage_data();
    void sendsMessage();
    void refusesTextWindows1252CannotCarry_data();
    void refusesTextWindows1252CannotCarry();

private:
    LoopbackFarEnd &radio() { return fixture_.loopbackRadio(); }

    WindowFixture fixture_;
    std::unique_ptr<MainWindow> &window_ = fixture_.window;
    QStringList &errors_ = fixture_.errors;
};

namespace {
// The echo pane's last line, ignoring the break that ends it.
QString LastLine(const QString &pane)
{
    QString text = pane;
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.mid(text.lastIndexOf(QLatin1Char('\n')) + 1);
}
} // namespace

void TestMessagePage::initTestCase()
{
    fixture_.useFreshConfig();
    fixture_.startLoopbackRadio();
}

void TestMessagePage::init()
{
    errors_.clear();
    fixture_.openWindow();
    QVERIFY(window_->session().activeLink());
}

void TestMessagePage::cleanup()
{
    window_.reset();
    QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join(QLatin1Char('\n'))));
}

void TestMessagePage::sendsMessage_data()
{
    QTest::addColumn<Controls>("controls");
    QTest::addColumn<int>("target");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QString>("echoed");

    // The lists show "1" and "12" before a choice, but only a chosen item counts.
    QTest::newRow("untouched") << Controls{} << 0 << QByteArray("\x0bMensagem") << QStringLiteral("Mensagem");
    QTest::newRow("12 to 1") << Controls{{"CB_LoRaMSG_CMD", 0}, {"CB_IDLoRaMSG", 0}} << 1
                             << QByteArray("\x0cMensagem") << QStringLiteral("Mensagem");
    QTest::newRow("accents as Windows-1252")
        << Controls{{"CB_LoRaMSG_CMD", 0}, {"CB_IDLoRaMSG", 0}, {"ET_LoRaMSG", QStringLiteral("ção")}} << 1
        << QByteArray::fromHex("0ce7e36f") << QStringLiteral("ção");
    QTest::newRow("Windows-1252 upper half")
        << Controls{{"CB_LoRaMSG_CMD", 115}, {"CB_IDLoRaMSG", 2046}, {"ET_LoRaMSG", QStringLiteral("€‰Ÿ ÿ")}}
        << 2047 << QByteArray::fromHex("7f80899f20ff") << QStringLiteral("€‰Ÿ ÿ");
    QTest::newRow("empty") << Controls{{"ET_LoRaMSG", QString()}} << 0 << QByteArray("\x0b") << QString();
    const QString longText = QString(70, QLatin1Char('x'));
    QTest::newRow("at most 64 characters")
        << Controls{{"CB_LoRaMSG_CMD", 1}, {"ET_LoRaMSG", longText}} << 0
        << (QByteArray("\x0d") + QByteArray(64, 'x')) << longText.left(64);
}

void TestMessagePage::sendsMessage()
{
    QFETCH(Controls, controls);
    QFETCH(int, target);
    QFETCH(QByteArray, request);
    QFETCH(QString, echoed);

    SetControls(*window_, controls);
    window_->session().pending().expect(0, 0);
    Click(*window_, QStringLiteral("BT_EnviarLoRa"));

    const QByteArray head = FrameHead(target, request);
    QCOMPARE(radio().take(int(head.size()) + 2).left(head.size()).toHex(' '), head.toHex(' '));
    // addLine: the text becomes the pane's last line.
    const QString pane = window_->rx().toPlainText();
    QVERIFY2(pane.endsWith(echoed + QLatin1Char('\n')) || pane.endsWith(QLatin1Char('\n') + echoed),
             qPrintable(pane.right(80)));
    // A message awaits nothing.
    QVERIFY(window_->session().pending().waiting());
}

void TestMessagePage::refusesTextWindows1252CannotCarry_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("named");

    QTest::newRow("check mark") << QStringLiteral("Olá ✓") << QStringLiteral("\"✓\" (U+2713)");
    QTest::newRow("outside the BMP") << QStringLiteral("ok 😀") << QStringLiteral("\"😀\" (U+1F600)");
    QTest::newRow("Polish l") << QStringLiteral("łódź") << QStringLiteral("\"ł\" (U+0142)");
    // Latin-1 would take it, but byte 0x80 means the euro sign.
    QTest::newRow("C1 control") << QStringLiteral("a\u0080") << QStringLiteral("(U+0080)");
}

void TestMessagePage::refusesTextWindows1252CannotCarry()
{
    QFETCH(QString, text);
    QFETCH(QString, named);

    SetControls(*window_, {{"ET_LoRaMSG", text}});
    const QString echoed = window_->rx().toPlainText();
    Click(*window_, QStringLiteral("BT_EnviarLoRa"));

    const QString refusal = LastLine(window_->tx().toPlainText());
    QVERIFY2(refusal.startsWith(QStringLiteral("Mensagem não enviada")) && refusal.contains(named),
             qPrintable(refusal));
    QCOMPARE(window_->rx().toPlainText(), echoed);

    // Nothing went out: the first frame to reach the radio is the next one.
    SetControls(*window_, {{"ET_LoRaMSG", QStringLiteral("ok")}});
    Click(*window_, QStringLiteral("BT_EnviarLoRa"));
    const QByteArray head = FrameHead(0, QByteArray("\x0bok"));
    QCOMPARE(radio().take(int(head.size()) + 2).left(head.size()).toHex(' '), head.toHex(' '));
}

QTEST_MAIN(TestMessagePage)
#include "test_message_page.moc"
