/*
 * Checks which texts ConfigReplyDisplay puts into the CONFIG controls for a parsed reply, and
 * which it leaves after clear(). Before each row init() builds new controls under one parent
 * widget and stores pointers to them in controls_. The tests pass these to a display, feed it
 * sample bytes with a few changed or cut off, and read the controls back by object name through
 * shown(). Expectations are written as "name=text", so a failed comparison also tells which
 * control was wrong.
 */
#include "panels/config_reply_display.h"
#include "tests/support/sample_replies.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>
#include <memory>

// The CONFIG page's reply display on bare controls: no window, no session,
// no shared state. It fills what a reply carries and blanks it again.
class TestConfigReplyDisplay : public QObject {
    Q_OBJECT
private slots:
    void init();
    void fills_data();
    void fills();
    void clearBlanksWhatAReplyFills();

private:
    QString shown(const QString &name) const;

    // Owns the controls; controls_ only points at them and is valid as long as this parent lives.
    std::unique_ptr<QWidget> parent_;
    ConfigControls controls_;
};

namespace {
ConfigReply Parsed(const QByteArray &bytes)
{
    return ParseConfigReply(reinterpret_cast<const uint8_t *>(bytes.constData()), int(bytes.size()));
}

// Texts carry their index: Items(4, "speed ") gives "speed 0" to "speed 3", so the text shown
// tells which index was selected.
QStringList Items(int count, const QString &prefix = {})
{
    QStringList items;
    for (int i = 0; i < count; ++i)
        items << prefix + QString::number(i);
    return items;
}
} // namespace

void TestConfigReplyDisplay::init()
{
    // Deletes the previous row's widgets, which leaves the old pointers in controls_ dangling
    // until they are assigned again below.
    parent_ = std::make_unique<QWidget>();
    QWidget *p = parent_.get();
    const auto combo = [p](const char *name, const QStringList &items) {
        auto *box = new QComboBox(p);
        box->setObjectName(QLatin1String(name));
        box->addItems(items);
        // Adding items to an empty combo box selects the first one. Clearing that makes sure a
        // text seen later was selected by the display.
        box->setCurrentIndex(-1);
        return box;
    };
    const auto edit = [p](const char *name) {
        auto *e = new QLineEdit(p);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    const auto label = [p](const char *name, const char *text) {
        auto *l = new QLabel(QLatin1String(text), p);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    ConfigControls &c = controls_;
    c.id = combo("ID", Items(2048));
    c.net = combo("NET", Items(2048));
    for (int k = 0; k < 4; ++k)
        c.uniqueId[size_t(k)] = edit(QStringLiteral("ID%1").arg(k).toLatin1().constData());
    c.protocol = combo("Protocolo", Items(4, QStringLiteral("protocol ")));
    c.speed = combo("Velocidade", Items(4, QStringLiteral("speed ")));
    c.serialRate = combo("SerialBaud", {"9600 bps", "38400 bps", "57600 bps", "115200 bps"});
    // Object names come from the same table the display's option bits use, so the test finds the
    // boxes as VBAT, SUSPIRO, B36v and BCMD01.
    for (size_t i = 0; i < kConfigOptionBits.size(); ++i) {
        c.optionBits[i] = new QCheckBox(p);
        c.optionBits[i]->setObjectName(QLatin1String(kConfigOptionBits[i].control));
    }
    c.bus = new QCheckBox(p);
    c.hardware = edit("xHW");
    c.protocolCode = edit("xSquelch");
    c.version = edit("xVersao");
    c.revision = edit("xRevision");
    c.channel = edit("xCanal");
    c.radioSpeed = edit("xSS");
    c.targetAddress = edit("xDI");
    c.client = edit("xCliente");
    c.memorySlot = edit("BM");
    c.syncLevel = edit("xNivelSync");
    c.serialRateShown = edit("xFM");
    c.xtalTune = edit("xXtalTune");
    c.fwl = edit("FWL");
    c.timeOutTx = edit("xTimeOutTX");
    // The starting caption differs from both "Gateway" and "Teste Per", so those rows pass only if
    // the display sets the label.
    c.timeOutTxLabel = label("LGWS", "GW SYNC");
    c.meshMaskLow = edit("xMMI");
    c.meshMaskHigh = edit("xMMV");
    c.meshMaskLabel = label("tMM", "MESH Mask");
}

QString TestConfigReplyDisplay::shown(const QString &name) const
{
    QObject *c = parent_->findChild<QObject *>(name);
    if (auto *box = qobject_cast<QComboBox *>(c))
        return box->currentText();
    if (auto *edit = qobject_cast<QLineEdit *>(c))
        return edit->text();
    if (auto *check = qobject_cast<QCheckBox *>(c))
        return check->isChecked() ? QStringLiteral("[x]") : QStringLiteral("[ ]");
    if (auto *label = qobject_cast<QLabel *>(c))
        return label->text();
    // Also reached when no control has the name, since casting null gives null. The comparison
    // then fails with that name instead of crashing.
    return QStringLiteral("<no %1>").arg(name);
}

void TestConfigReplyDisplay::fills_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QStringList>("expected"); // "name=shown text"

    const QByteArray base = SampleConfigReply();
    QTest::newRow("radio 1")
        << base
        << QStringList{"ID=1", "NET=5", "ID0=10", "ID3=13", "xHW=13-SENVIX-v6", "xSS=ON/19k", "Velocidade=speed 0",
                       "VBAT=[x]", "SUSPIRO=[ ]", "B36v=[x]", "BCMD01=[ ]", "xFM=9600", "SerialBaud=9600 bps",
                       "xTimeOutTX=4660", "LGWS=Gateway", "xXtalTune=-164"};
    // Setting byte 0 to zero changes the ID from 1 to 0, and with it the meaning of one field:
    // 4660 under "Gateway" becomes 300 under "Teste Per".
    QTest::newRow("the gateway at 9600")
        << WithBytes(base, {{0, 0}}) << QStringList{"ID=0", "xTimeOutTX=300", "LGWS=Teste Per"};
    // 0x0F sets the four lowest bits of byte 3, one for each option box. The first row has only
    // VBAT and B36v on.
    QTest::newRow("every option bit") << WithBytes(base, {{3, 0x0F}})
                                      << QStringList{"VBAT=[x]", "SUSPIRO=[x]", "B36v=[x]", "BCMD01=[x]"};
    // Bytes 0 to 9 remain. VBAT comes from byte 3 and is still filled, while xSquelch and xSS stay
    // empty.
    QTest::newRow("a short reply fills what it carries")
        << base.left(10) << QStringList{"ID=1", "xHW=13-SENVIX-v6", "xSquelch=", "xSS=", "VBAT=[x]"};
}

void TestConfigReplyDisplay::fills()
{
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, expected);
    ConfigReplyDisplay display(controls_);
    display.show(Parsed(reply));
    // "xSS=ON/19k" is cut at the first '=' to get the name, then put together again with the text
    // the control shows.
    for (const QString &e : expected)
        QCOMPARE(e.section(QLatin1Char('='), 0, 0) + QLatin1Char('=') + shown(e.section(QLatin1Char('='), 0, 0)), e);
}

void TestConfigReplyDisplay::clearBlanksWhatAReplyFills()
{
    ConfigReplyDisplay display(controls_);
    // All four option bits are on, so each box has a tick for clear() to remove.
    display.show(Parsed(WithBytes(SampleConfigReply(), {{3, 0x0F}})));
    display.clear();
    // Not everything ends up empty: ID and SerialBaud keep their selection, ID0 shows 0, and xSS,
    // xNivelSync and xTimeOutTX hold a single space, which is part of the expected text.
    for (const QString &e : {"ID=1", "NET=", "ID0=0", "Protocolo=", "Velocidade=", "xHW=", "xSS= ", "xNivelSync= ",
                             "xTimeOutTX= ", "xXtalTune=", "VBAT=[ ]", "BCMD01=[ ]", "SerialBaud=9600 bps"}) {
        const QString name = e.section(QLatin1Char('='), 0, 0);
        QCOMPARE(name + QLatin1Char('=') + shown(name), e);
    }
}

QTEST_MAIN(TestConfigReplyDisplay)
#include "test_config_reply_display.moc"
