#include "core/handler_error.h"
#include "core/text_sink.h"
#include "link/tcp_link.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

// The TCP link against a real gateway stand-in: a QTcpServer on 127.0.0.1.
class TestTcpLink : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void connectPrintsHostAndPort();
    void writeReachesGatewayByteExact();
    void readsGoToDecoderInBlocksOfAtMost2000_data();
    void readsGoToDecoderInBlocksOfAtMost2000();
    void gatewayClosing_endsLinkWithOneLine();
    void closeEndsLinkAtOnce();
    void refusedConnection_reportsErrorAndStaysDown();
    void hostOrPortCannotChangeWhileConnected();
    void portOutsideTcpRange_isRefused_data();
    void portOutsideTcpRange_isRefused();

private:
    // Connects `link` to the server and returns the server's side.
    QTcpSocket *connectLink(const QString &host = QStringLiteral("127.0.0.1"));

    StringSink terminal_;
    std::unique_ptr<QTcpServer> server_;
    std::unique_ptr<TcpLink> link_;
};

void TestTcpLink::init()
{
    terminal_.Clear();
    server_ = std::make_unique<QTcpServer>();
    QVERIFY(server_->listen(QHostAddress::LocalHost, 0));
    link_ = std::make_unique<TcpLink>(terminal_);
}

void TestTcpLink::cleanup()
{
    link_.reset();
    server_.reset();
}

QTcpSocket *TestTcpLink::connectLink(const QString &host)
{
    link_->setHost(host);
    link_->setPort(server_->serverPort());
    link_->open();
    if (!server_->waitForNewConnection(10000))
        return nullptr;
    QTcpSocket *peer = server_->nextPendingConnection();
    // `connected` reaches the link through the event loop.
    if (!QTest::qWaitFor([this] { return link_->isUp(); }, 10000))
        return nullptr;
    return peer;
}

void TestTcpLink::connectPrintsHostAndPort()
{
    QVERIFY(!link_->isUp());
    QVERIFY(connectLink());
    QVERIFY(link_->isUp());
    QCOMPARE(terminal_.text, QStringLiteral("Conectado ao IP 127.0.0.1 PORTA %1\n").arg(server_->serverPort()));
}

void TestTcpLink::writeReachesGatewayByteExact()
{
    QTcpSocket *peer = connectLink();
    QVERIFY(peer);
    const QByteArray frame = QByteArray::fromHex("0100e2000000" "1469");
    link_->write(frame);
    link_->write(frame);
    QTRY_COMPARE_WITH_TIMEOUT(peer->bytesAvailable(), qint64(2 * frame.size()), 10000);
    QCOMPARE(peer->readAll(), frame + frame);
}

void TestTcpLink::readsGoToDecoderInBlocksOfAtMost2000_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("one byte") << 1;
    QTest::newRow("exactly 2000") << 2000;
    QTest::newRow("2500") << 2500;
    QTest::newRow("9000") << 9000;
}

void TestTcpLink::readsGoToDecoderInBlocksOfAtMost2000()
{
    QFETCH(int, size);
    QTcpSocket *peer = connectLink();
    QVERIFY(peer);
    QByteArray sent(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        sent[i] = char(i * 7 + i / 256);
    QSignalSpy blocks(link_.get(), &TcpLink::blockReady);
    peer->write(sent);
    const auto receivedSize = [&] {
        qsizetype total = 0;
        for (const QList<QVariant> &b : blocks)
            total += b.at(0).toByteArray().size();
        return total;
    };
    QTRY_VERIFY_WITH_TIMEOUT(receivedSize() >= size, 10000);
    QByteArray received;
    for (const QList<QVariant> &b : blocks) {
        const QByteArray block = b.at(0).toByteArray();
        QVERIFY(!block.isEmpty() && block.size() <= TcpLink::ReadBlockSize);
        received += block;
    }
    QCOMPARE(received, sent);
    if (size <= TcpLink::ReadBlockSize) // one loopback segment: one read, one block
        QCOMPARE(blocks.count(), 1);
}

void TestTcpLink::gatewayClosing_endsLinkWithOneLine()
{
    QTcpSocket *peer = connectLink();
    QVERIFY(peer);
    QSignalSpy failed(link_.get(), &TcpLink::failed);
    terminal_.Clear();
    peer->close();
    QTRY_VERIFY_WITH_TIMEOUT(!link_->isUp(), 10000);
    QCOMPARE(terminal_.text, QStringLiteral("TCP/IP Desconectado\n"));
    QCOMPARE(failed.count(), 0);
    QVERIFY_THROWS_EXCEPTION(HandlerError, link_->write("x"));

    // The next attempt connects again.
    QVERIFY(connectLink());
    QVERIFY(link_->isUp());
}

void TestTcpLink::closeEndsLinkAtOnce()
{
    QTcpSocket *peer = connectLink();
    QVERIFY(peer);
    terminal_.Clear();
    link_->close();
    QVERIFY(!link_->isUp());
    QCOMPARE(terminal_.text, QStringLiteral("TCP/IP Desconectado\n"));
    QTRY_COMPARE_WITH_TIMEOUT(peer->state(), QAbstractSocket::UnconnectedState, 10000);
    link_->close();
    QCOMPARE(terminal_.text, QStringLiteral("TCP/IP Desconectado\n"));
}

void TestTcpLink::refusedConnection_reportsErrorAndStaysDown()
{
    const quint16 closedPort = server_->serverPort();
    server_->close();
    link_->setHost(QStringLiteral("127.0.0.1"));
    link_->setPort(closedPort);
    QSignalSpy failed(link_.get(), &TcpLink::failed);
    link_->open();
    QVERIFY(failed.wait(10000));
    QCOMPARE(terminal_.text, QStringLiteral("Erro TCP/IP\n"));
    QVERIFY(!link_->isUp());
    const QString message = failed.first().at(0).toString();
    QVERIFY2(message.contains(QLatin1String("refused"), Qt::CaseInsensitive), qPrintable(message));
}

void TestTcpLink::hostOrPortCannotChangeWhileConnected()
{
    QVERIFY(connectLink());
    const auto refused = [](const std::function<void()> &change) {
        try {
            change();
        } catch (const HandlerError &e) {
            return e.message();
        }
        return QString();
    };
    const QString message = QStringLiteral("Can't change value while socket is active");
    QCOMPARE(refused([&] { link_->setHost(QStringLiteral("127.0.0.2")); }), message);
    QCOMPARE(refused([&] { link_->setPort(server_->serverPort() + 1); }), message);
    QCOMPARE(refused([&] { link_->setHost(QStringLiteral("127.0.0.1")); }), QString());
    QCOMPARE(refused([&] { link_->setPort(server_->serverPort()); }), QString());
    QVERIFY(link_->isUp());
    QCOMPARE(link_->host(), QStringLiteral("127.0.0.1"));
}

void TestTcpLink::portOutsideTcpRange_isRefused_data()
{
    QTest::addColumn<int>("port");
    QTest::newRow("zero") << 0;
    QTest::newRow("negative") << -1;
    // Cut to 16 bits this would be port 1.
    QTest::newRow("65537") << 65537;
}

void TestTcpLink::portOutsideTcpRange_isRefused()
{
    QFETCH(int, port);
    QVERIFY_THROWS_EXCEPTION(HandlerError, link_->setPort(port));
    QCOMPARE(link_->port(), 2000);
}

QTEST_GUILESS_MAIN(TestTcpLink)
#include "test_tcp_link.moc"
