#include "core/handler_error.h"
#include "core/text_sink.h"
#include "protocol/acknowledgement_frame.h"
#include "protocol/command_frame.h"
#include "protocol/link_replies.h"
#include "link/tcp_link.h"
#include "session/link_status_lines.h"
#include "tests/support/sample_replies.h"

#include <QTcpServer>
#include <QTimer>
#include <QTcpSocket>
#include <QtTest>

// The TCP link against a real gateway stand-in: a QTcpServer on 127.0.0.1.
// The pane lines are the session's words for what the link reports.
class TestTcpLink : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void connectPrintsHostAndPort();
    void writeReachesGatewayByteExact();
    void readsGoToDecoderInBlocksOfAtMost2000_data();
    void readsGoToDecoderInBlocksOfAtMost2000();
    void replyInPieces_isOneBlockUntilTheLineIsQuiet_data();
    void replyInPieces_isOneBlockUntilTheLineIsQuiet();
    void awaitedAcknowledgement_endsItsBlockAtOnce();
    void awaitedLinkTestReply_endsItsBlockAtOnce();
    void flood_isTakenABlockAtATime();
    void gatewayHangingUp_endsTheLinkAtOnce();
    void closeEndsLinkAtOnce();
    void refusedConnection_reportsErrorAndStaysDown();
    void hostOrPortCannotChangeWhileConnected();
    void portOutsideTcpRange_isRefused_data();
    void portOutsideTcpRange_isRefused();

private:
    // Connects `link` to the server and returns the server's side.
    QTcpSocket *connectLink(const QString &host = QStringLiteral("127.0.0.1"));

    StringSink terminal_;
    LinkStatusLines lines_{terminal_};
    std::unique_ptr<QTcpServer> server_;
    std::unique_ptr<TcpLink> link_;
};

void TestTcpLink::init()
{
    terminal_.clearText();
    server_ = std::make_unique<QTcpServer>();
    QVERIFY(server_->listen(QHostAddress::LocalHost, 0));
    link_ = std::make_unique<TcpLink>();
    TcpLink *link = link_.get();
    connect(link, &RadioLink::opened, this, [this, link] { lines_.opened(*link); });
    connect(link, &RadioLink::closed, this, [this, link](const LinkEnd &why) { lines_.closed(*link, why); });
    connect(link, &RadioLink::errorOccurred, this,
            [this, link](const LinkError &error) { lines_.failed(*link, error); });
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

// The network may cut a reply anywhere: the pieces make one block as long
// as the next comes within the silence, as on the serial line.
void TestTcpLink::replyInPieces_isOneBlockUntilTheLineIsQuiet_data()
{
    QTest::addColumn<QList<int>>("pieces");   // sizes, each sent once the last is in
    QTest::addColumn<QList<int>>("blocks");   // sizes of the blocks handed over
    QTest::newRow("two halves") << QList<int>{13, 13} << QList<int>{26};
    QTest::newRow("byte by byte") << QList<int>{1, 1, 1, 1, 1, 1, 1, 1, 1} << QList<int>{9};
    QTest::newRow("past 2000 in pieces") << QList<int>{1500, 1000} << QList<int>{2000, 500};
}

void TestTcpLink::replyInPieces_isOneBlockUntilTheLineIsQuiet()
{
    QFETCH(QList<int>, pieces);
    QFETCH(QList<int>, blocks);
    QTcpSocket *peer = connectLink();
    QVERIFY(peer);
    peer->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    QSignalSpy handed(link_.get(), &TcpLink::blockReady);
    // Bytes the link has read so far, handed over or not.
    const auto taken = [&] {
        qsizetype total = link_->pendingCount();
        for (const QList<QVariant> &b : handed)
            total += b.at(0).toByteArray().size();
        return total;
    };
    QByteArray sent;
    for (int i = 0; i < pieces.size(); ++i) {
        const QByteArray piece(pieces[i], char('a' + i));
        peer->write(piece);
        peer->flush();
        sent += piece;
        // The piece is in before the next leaves: each arrives on its own.
        QVERIFY(QTest::qWaitFor([&] { return taken() == sent.size(); }, 10000));
    }
    QTRY_COMPARE_WITH_TIMEOUT(handed.count(), blocks.size(), 10000);
    QByteArray received;
    QList<int> sizes;
    for (const QList<QVariant> &b : handed) {
        received += b.at(0).toByteArray();
        sizes << int(b.at(0).toByteArray().size());
    }
    QCOMPARE(sizes, blocks);
    QCOMPARE(received, sent);
    // And the next reply, after the silence, is a block of its own.
    peer->write("next");
    QTRY_COMPARE_WITH_TIMEOUT(handed.count(), blocks.size() + 1, 10000);
    QCOMPARE(handed.last().at(0).toByteArray(), QByteArray("next"));
}

// While the programmer waits for an acknowledgement, the whole frame ends
// its block without the silence, however the network cut it.
void TestTcpLink::awaitedAcknowledgement_endsItsBlockAtOnce()
{
    QTcpSocket *peer = connectLink();
    QVERIFY(peer);
    // Radio 1 acknowledges command 235 at address 0x1000, status 0, with its CRC.
    const QByteArray ack = WithCrc(QByteArray::fromHex("0100eb01001000"));
    QVERIFY(IsAcknowledgementFrame(ack, 235));
    link_->setAwaitedAcknowledgement(uint8_t(235));
    QSignalSpy handed(link_.get(), &TcpLink::blockReady);
    peer->write(ack.left(4));
    peer->flush();
    QVERIFY(QTest::qWaitFor([&] { return link_->pendingCount() == 4; }, 10000));
    peer->write(ack.mid(4));
    peer->flush();
    QVERIFY(handed.wait(10000));
    QCOMPARE(handed.first().at(0).toByteArray(), ack);
    QCOMPARE(link_->acknowledgementsCutShort(), 1);
}

// While a link test waits for its reply, the whole reply ends its block
// without the silence; another radio's reply of the same length does not.
void TestTcpLink::awaitedLinkTestReply_endsItsBlockAtOnce()
{
    QTcpSocket *peer = connectLink();
    QVERIFY(peer);
    const QByteArray reply = WithCrc(QByteArray::fromHex("0300d5 0000 3c 42 01 ff"));
    const QByteArray other = WithCrc(QByteArray::fromHex("0400d5 0000 3c 42 01 ff"));
    link_->setAwaitedReply(LinkTestReply(LinkTest::Rssi, 3));
    QSignalSpy handed(link_.get(), &TcpLink::blockReady);
    peer->write(other);
    peer->flush();
    // Held for the silence: not the awaited radio.
    QVERIFY(handed.wait(10000));
    QCOMPARE(handed.first().at(0).toByteArray(), other);
    QCOMPARE(link_->repliesCutShort(), 0);
    peer->write(reply.left(5));
    peer->flush();
    QVERIFY(QTest::qWaitFor([&] { return link_->pendingCount() == 5; }, 10000));
    peer->write(reply.mid(5));
    peer->flush();
    QVERIFY(handed.wait(10000));
    QCOMPARE(handed.last().at(0).toByteArray(), reply);
    QCOMPARE(link_->repliesCutShort(), 1);
}

// A gateway that floods the link: every turn of the event loop takes at most
// a block or so from it, so whatever else waits (a click, a paint) gets its
// turn in between; nothing is lost on the way.
void TestTcpLink::flood_isTakenABlockAtATime()
{
    QTcpSocket *peer = connectLink();
    QVERIFY(peer);
    QByteArray flood(400000, Qt::Uninitialized);
    for (qsizetype i = 0; i < flood.size(); ++i)
        flood[i] = char(i * 31 + i / 977);
    QByteArray received;
    connect(link_.get(), &TcpLink::blockReady, this, [&](const QByteArray &b) { received += b; });
    // Another customer of the event loop, served once a turn.
    qsizetype lastSeen = 0, largestStep = 0;
    int turns = 0;
    QTimer other;
    other.setInterval(0);
    connect(&other, &QTimer::timeout, this, [&] {
        const qsizetype seen = received.size() + link_->pendingCount();
        largestStep = std::max(largestStep, seen - lastSeen);
        lastSeen = seen;
        ++turns;
    });
    other.start();
    peer->write(flood);
    QTRY_COMPARE_WITH_TIMEOUT(received.size(), flood.size(), 30000);
    other.stop();
    QCOMPARE(received, flood);
    QVERIFY2(largestStep <= 2 * TcpLink::ReadBlockSize, qPrintable(QString::number(largestStep)));
    QVERIFY2(turns >= flood.size() / (2 * TcpLink::ReadBlockSize), qPrintable(QString::number(turns)));
}

// A gateway that hangs up ends the link at once: what it sent before still
// reaches the decoder, then one line, one `lost`, and nothing more goes out.
void TestTcpLink::gatewayHangingUp_endsTheLinkAtOnce()
{
    QTcpSocket *peer = connectLink();
    QVERIFY(peer);
    QSignalSpy failed(link_.get(), &TcpLink::errorOccurred);
    QSignalSpy lost(link_.get(), &TcpLink::closed);
    QList<QString> order;
    connect(link_.get(), &TcpLink::blockReady, this, [&](const QByteArray &b) { order << QString::fromLatin1(b); });
    connect(link_.get(), &TcpLink::closed, this, [&](const LinkEnd &) { order << QStringLiteral("lost"); });
    terminal_.clearText();
    peer->write("last words");
    peer->close();
    QVERIFY(lost.wait(10000));
    QVERIFY(!link_->isUp());
    QCOMPARE(order, (QList<QString>{"last words", "lost"}));
    QCOMPARE(lost.first().at(0).value<LinkEnd>().cause, LinkEnd::Cause::HungUp);
    QCOMPARE(lost.first().at(0).value<LinkEnd>().detail, QStringLiteral("connection closed by the gateway"));
    QCOMPARE(terminal_.text, QStringLiteral("TCP/IP Desconectado\n"));
    QCOMPARE(failed.count(), 0);
    QVERIFY_THROWS_EXCEPTION(HandlerError, link_->write("x"));
    QTest::qWait(100);
    QCOMPARE(lost.count(), 1);

    // The next attempt connects again.
    QVERIFY(connectLink());
    QVERIFY(link_->isUp());
}

void TestTcpLink::closeEndsLinkAtOnce()
{
    QTcpSocket *peer = connectLink();
    QVERIFY(peer);
    terminal_.clearText();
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
    QSignalSpy failed(link_.get(), &TcpLink::errorOccurred);
    link_->open();
    QVERIFY(failed.wait(10000));
    QCOMPARE(terminal_.text, QStringLiteral("Erro TCP/IP\n"));
    QVERIFY(!link_->isUp());
    QCOMPARE(failed.first().at(0).value<LinkError>().kind, LinkError::Kind::OpenFailed);
    const QString message = failed.first().at(0).value<LinkError>().detail;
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
