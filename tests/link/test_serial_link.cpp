#include "core/handler_error.h"
#include "link/serial_link.h"
#include "tests/support/pty_pair.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

namespace {
SerialSettings settingsFor(const QString &path)
{
    SerialSettings s;
    s.port = path;
    s.baudRate = QStringLiteral("115200");
    return s;
}

QList<QByteArray> blocks(const QSignalSpy &spy)
{
    QList<QByteArray> out;
    for (const QList<QVariant> &call : spy)
        out << call.at(0).toByteArray();
    return out;
}
} // namespace

class SerialLinkTest : public QObject {
    Q_OBJECT
private slots:
    void piecesCloserThanTheSilence_makeOneBlock()
    {
        PtyPair pty;
        QVERIFY(pty.ok());
        SerialLink link;
        link.open(settingsFor(pty.toolSide()));
        QSignalSpy spy(&link, &SerialLink::blockReady);
        // Each piece is written once the previous one has reached the link:
        // the gaps are a few ms, far below the 40 ms silence.
        pty.send(QByteArray("\x01\x00\xE2", 3));
        QTest::qWait(5);
        pty.send("\x05\x06");
        QTest::qWait(5);
        pty.send("\x07\x08\x09");
        QVERIFY(spy.wait(3000));
        QTest::qWait(3 * SerialLink::SilenceMs);
        QCOMPARE(blocks(spy), QList<QByteArray>{QByteArray("\x01\x00\xE2\x05\x06\x07\x08\x09", 8)});
    }

    void blocks_areCutAtOneThousandBytes_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("250 at once") << 250 << QList<int>{250};
        QTest::newRow("exactly 1000") << 1000 << QList<int>{1000};
        QTest::newRow("2500 without a pause") << 2500 << QList<int>{1000, 1000, 500};
    }
    void blocks_areCutAtOneThousandBytes()
    {
        QFETCH(int, size);
        QFETCH(QList<int>, expected);
        PtyPair pty;
        QVERIFY(pty.ok());
        SerialLink link;
        link.open(settingsFor(pty.toolSide()));
        QSignalSpy spy(&link, &SerialLink::blockReady);
        QByteArray data(size, '\0');
        for (int i = 0; i < size; ++i)
            data[i] = char(i * 7 + i / 251);
        pty.send(data);
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), expected.size(), 5000);
        QTest::qWait(3 * SerialLink::SilenceMs); // and nothing more comes
        const QList<QByteArray> got = blocks(spy);
        QCOMPARE(got.size(), expected.size());
        QByteArray joined;
        for (int i = 0; i < got.size(); ++i) {
            QCOMPARE(got[i].size(), expected[i]);
            joined += got[i];
        }
        QCOMPARE(joined, data); // order kept, nothing lost or repeated
    }

    void bytesWaitingAtClose_areStillHandedOver()
    {
        PtyPair pty;
        QVERIFY(pty.ok());
        SerialLink link;
        link.open(settingsFor(pty.toolSide()));
        QSignalSpy spy(&link, &SerialLink::blockReady);
        pty.send("tail");
        // Close as soon as the bytes have arrived, before the silence has passed.
        QElapsedTimer waited;
        waited.start();
        while (link.pendingCount() == 0 && spy.isEmpty() && waited.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        QVERIFY(spy.isEmpty());
        link.close();
        QVERIFY(!link.isUp());
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 3000);
        QCOMPARE(spy.at(0).at(0).toByteArray(), QByteArray("tail"));
    }

    void write_reachesTheFarEnd()
    {
        PtyPair pty;
        QVERIFY(pty.ok());
        SerialLink link;
        link.open(settingsFor(pty.toolSide()));
        link.write(QByteArray::fromHex("0100E20000001469"));
        QCOMPARE(pty.receive(8), QByteArray::fromHex("0100E20000001469"));
    }

    void missingPort_throwsAndStaysClosed()
    {
        SerialLink link;
        try {
            link.open(settingsFor(QStringLiteral("/nonexistent/vx204-port")));
            QFAIL("open succeeded");
        } catch (const HandlerError &e) {
            QVERIFY(e.message().startsWith(QStringLiteral("Unable to open com port")));
            QVERIFY(e.message().contains(QStringLiteral("Error code:")));
        }
        QVERIFY(!link.isUp());
        QVERIFY_THROWS_EXCEPTION(HandlerError, link.write("x"));
    }

    void writeError_reportedOncePerConnectionAndTheLinkStaysOpen()
    {
        PtyPair pty;
        QVERIFY(pty.ok());
        SerialLink link;
        link.open(settingsFor(pty.toolSide()));
        QSignalSpy failures(&link, &SerialLink::errorOccurred);
        QSignalSpy closings(&link, &SerialLink::closed);
        // On a pty the far end can only hang up, which the port reports as a
        // resource error (the unplug below); a write error proper comes from
        // real adapters and drivers. So the port's own signal is raised here
        // as the port raises it once a buffered write has failed.
        auto *port = link.findChild<QSerialPort *>(QStringLiteral("ComPort1"));
        QVERIFY(port);
        for (int k = 0; k < 3; ++k)
            emit port->errorOccurred(QSerialPort::WriteError);
        QCOMPARE(failures.count(), 1);
        QVERIFY(failures.at(0).at(0).value<LinkError>().detail.startsWith(QStringLiteral("WriteFile function failed")));
        QVERIFY(closings.isEmpty());
        QVERIFY(link.isUp());
        link.write(QByteArray::fromHex("0100E20000001469"));
        QCOMPARE(pty.receive(8), QByteArray::fromHex("0100E20000001469"));

        // Nothing is reported for a closed link; the next connection reports
        // its own first failure.
        link.close();
        emit port->errorOccurred(QSerialPort::WriteError);
        QCOMPARE(failures.count(), 1);
        link.open(settingsFor(pty.toolSide()));
        emit port->errorOccurred(QSerialPort::WriteError);
        emit port->errorOccurred(QSerialPort::WriteError);
        QCOMPARE(failures.count(), 2);
        QVERIFY(link.isUp());
    }

    void unplug_reportsOnceAndCloses()
    {
        PtyPair pty;
        QVERIFY(pty.ok());
        SerialLink link;
        link.open(settingsFor(pty.toolSide()));
        QSignalSpy errors(&link, &SerialLink::closed);
        pty.unplug();
        QVERIFY(errors.wait(5000));
        QTest::qWait(200);
        QCOMPARE(errors.count(), 1);
        QVERIFY(!link.isUp());
    }
};

QTEST_GUILESS_MAIN(SerialLinkTest)
#include "test_serial_link.moc"
