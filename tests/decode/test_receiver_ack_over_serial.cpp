/*
 * Exercises the full path over a pair of linked pseudo-terminals: the test writes as the receiver
 * at the far end, the main window reads, decodes and prints, and its acknowledgements come back on
 * the same line. The pair is made before the window opens its side and is released after the test.
 */
#include "app/main_window.h"
#include "app/terminal_pane.h"
#include "core/app_settings.h"
#include "link/serial_link.h"
#include "tests/support/pty_pair.h"
#include "tests/support/test_env.h"
#include "tests/support/window_fixture.h"

#include <QCheckBox>
#include <QRegularExpression>
#include <QSerialPort>
#include <QtTest>

// An alarm receiver on the far end of the serial line sends two records in one
// burst; with "Surgard" and "ACK SURGARD" ticked, the window shows both and
// acknowledges each with one 0x06 on the line.
class TestReceiverAckOverSerial : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void twoRecordsGetTwoAcknowledgements();

private:
    std::unique_ptr<PtyPair> pty_;
};

void TestReceiverAckOverSerial::initTestCase()
{
    UseFreshConfigDir();
    pty_ = std::make_unique<PtyPair>();
    QVERIFY2(pty_->ok(), "socat is needed for the serial tests");
}

void TestReceiverAckOverSerial::cleanupTestCase()
{
    pty_.reset();
}

void TestReceiverAckOverSerial::twoRecordsGetTwoAcknowledgements()
{
    MainWindow window;
    BuildEveryPage(window);
    SerialSettings settings;
    settings.port = pty_->toolSide();
    window.serial().open(settings);

    QSerialPort &receiver = pty_->farEnd();
    QByteArray acks;
    // Connected before anything is sent, and appending, since the two bytes may arrive in separate
    // reads.
    connect(&receiver, &QSerialPort::readyRead, this, [&] { acks += receiver.readAll(); });

    auto *surgard = window.findChild<QCheckBox *>(QStringLiteral("Surgard"));
    auto *ackSurgard = window.findChild<QCheckBox *>(QStringLiteral("AckSurgard"));
    QVERIFY(surgard && ackSurgard);
    surgard->setChecked(true);
    ackSurgard->setChecked(true);

    // The literal is split because a hex escape takes in the hex digits after it: "\x14500" would
    // be one escape.
    receiver.write(QByteArray("1011\x14" "500 01 1234E13001005\x14"));
    QVERIFY(receiver.waitForBytesWritten(5000));

    // Waiting this way keeps the event loop running, which the window needs to read and answer.
    QTRY_COMPARE_WITH_TIMEOUT(acks, QByteArray(2, '\x06'), 10000);
    const QString pane = window.tx().toPlainText();
    static const QRegularExpression keepAlive(QStringLiteral("\n[^\n]+ - 1011 - Keep Alive\n"));
    // The time is not fixed here, so "[^\n]+" stands for it; "$" places the event at the end of
    // the pane.
    static const QRegularExpression event(
        QStringLiteral("\n[^\n]+ - 500 01 1234E13001005   CONTA: 1234 EV:E130 P:01 Z:005 $"));
    QVERIFY2(keepAlive.match(pane).hasMatch(), qPrintable(pane));
    QVERIFY2(event.match(pane).hasMatch(), qPrintable(pane));
}

QTEST_MAIN(TestReceiverAckOverSerial)
#include "test_receiver_ack_over_serial.moc"
