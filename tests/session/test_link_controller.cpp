// The link controller: one link at a time, blocks routed from the session's
// link only, ups and downs reported as values. The links here are in-process
// ones (the same base the serial and TCP links share); the session round
// trip runs over the simulated radio network inside this process.

#include "core/cipher_keys.h"
#include "core/pending_reply.h"
#include "core/text_sink.h"
#include "decode/reply_decoder.h"
#include "link/loopback_link.h"
#include "protocol/config_requests.h"
#include "session/link_controller.h"
#include "session/programming_run.h"
#include "session/radio_session.h"
#include "tests/firmware/hex_test_support.h"
#include "tests/support/loopback_radio.h"
#include "tests/support/test_env.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Every block the controller routed, as text.
QStringList RoutedBlocks(const QSignalSpy &spy)
{
    QStringList blocks;
    for (const QList<QVariant> &args : spy)
        blocks << QString::fromLatin1(args.at(1).toByteArray());
    return blocks;
}
} // namespace

class TestLinkController : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { UseFreshConfigDir(); }

    // A reply still on its way from the link before is not the new link's:
    // once another link took the session, nothing the old one hands over is
    // decoded. The link merely closed keeps its tail, as a closed serial port
    // still hands over the bytes that had arrived.
    void blocksOfALinkThatWasReplaced_areNotRouted_data()
    {
        QTest::addColumn<bool>("replaced");
        QTest::addColumn<QStringList>("routed");
        QTest::newRow("swapped for another link") << true << QStringList{"new"};
        QTest::newRow("closed, no other link") << false << QStringList{"old tail"};
    }
    void blocksOfALinkThatWasReplaced_areNotRouted()
    {
        QFETCH(bool, replaced);
        QFETCH(QStringList, routed);
        LinkController links;
        LoopbackLink first(QStringLiteral("first")), second(QStringLiteral("second"));
        QSignalSpy blocks(&links, &LinkController::blockReady);
        links.attach(first);
        first.open();
        QCOMPARE(links.activeLink(), &first);
        first.deliver("old tail");
        if (replaced) {
            links.attach(second);
            QVERIFY(!first.isUp());
            second.open();
            QCOMPARE(links.activeLink(), &second);
            second.deliver("new");
        } else {
            links.close();
            QCOMPARE(links.activeLink(), nullptr);
        }
        QTRY_COMPARE_WITH_TIMEOUT(RoutedBlocks(blocks), routed, 5000);
        // And nothing else comes later.
        QCoreApplication::processEvents();
        QCOMPARE(RoutedBlocks(blocks), routed);
    }

    // A link that comes up while another one is the session's (a connection
    // that finished after the user opened the serial port) is closed again.
    void aSecondLinkComingUp_isClosedAgain()
    {
        LinkController links;
        LoopbackLink late(QStringLiteral("late")), first(QStringLiteral("first"));
        links.attach(late); // still coming up
        links.attach(first);
        first.open();
        QSignalSpy closings(&links, &LinkController::linkClosed);
        late.open();
        QVERIFY(first.isUp());
        QVERIFY(!late.isUp());
        QCOMPARE(links.activeLink(), &first);
        QCOMPARE(closings.count(), 1);
        QCOMPARE(closings.first().at(0).value<RadioLink *>(), &late);
    }

    // Why a link went down reaches the session's readers as a value, with
    // the link it concerns; the far end's words stay in `detail`.
    void linkEnd_isReportedAsAValue_data()
    {
        QTest::addColumn<bool>("farEndHangsUp");
        QTest::addColumn<int>("cause");
        QTest::newRow("the far end hangs up") << true << int(LinkEnd::Cause::HungUp);
        QTest::newRow("closed by us") << false << int(LinkEnd::Cause::Closed);
    }
    void linkEnd_isReportedAsAValue()
    {
        QFETCH(bool, farEndHangsUp);
        QFETCH(int, cause);
        LinkController links;
        LoopbackLink link;
        QSignalSpy closings(&links, &LinkController::linkClosed);
        links.attach(link);
        link.open();
        if (farEndHangsUp)
            link.hangUp();
        else
            links.close();
        QCOMPARE(closings.count(), 1);
        QCOMPARE(closings.first().at(0).value<RadioLink *>(), &link);
        const LinkEnd why = closings.first().at(1).value<LinkEnd>();
        QCOMPARE(int(why.cause), cause);
        QCOMPARE(why.detail.isEmpty(), !farEndHangsUp);
        QCOMPARE(links.activeLink(), nullptr);
    }

    // A programming run on an in-process link that the far end ends stops at
    // once and says why, as it does on a serial port or a gateway.
    void lostLink_endsAProgrammingRunOnIt()
    {
        StringSink terminal, echo;
        RadioSession session(terminal, echo, CipherKeys::load(DevelopmentKeyFile()));
        LoopbackLink link;
        session.links().attach(link);
        link.open();
        QTemporaryDir dir;
        QByteArray image;
        const QString hex = WriteObjcopyBuild(dir.path(), 8, 5, &image);
        QVERIFY(!hex.isEmpty());
        ProgrammingRun &run = session.programmingRun();
        run.setAckTimeout(120000);
        QSignalSpy finished(&run, &ProgrammingRun::finished);
        QSignalSpy sent(&link, &LoopbackLink::sent);
        QVERIFY(run.start(hex, 1, {}));
        QVERIFY(sent.count() > 0 || sent.wait(10000));
        link.hangUp();
        // At once, within the hang-up.
        QCOMPARE(finished.count(), 1);
        QVERIFY(!run.running());
        QVERIFY2(terminal.text.contains(QStringLiteral("Link perdido: the far end hung up")), qPrintable(terminal.text));
    }

    // The session on the simulated radio network, in this process: a request
    // goes out as one frame and its reply comes back as one block, decoded.
    void loopbackRoundTrip_reachesTheDecoder_data()
    {
        QTest::addColumn<int>("radio");
        QTest::addColumn<bool>("remote");
        QTest::newRow("gateway, local read") << 0 << false;
        QTest::newRow("radio 2, remote read") << 2 << true;
    }
    void loopbackRoundTrip_reachesTheDecoder()
    {
        QFETCH(int, radio);
        QFETCH(bool, remote);
        StringSink terminal, echo;
        RadioSession session(terminal, echo, CipherKeys::load(DevelopmentKeyFile()));
        LoopbackLink link(QStringLiteral("simulated network"));
        SimulatedNetwork network(link);
        session.links().attach(link);
        link.open();
        QCOMPARE(session.activeLink(), &link);

        QSignalSpy blocks(&link, &RadioLink::blockReady);
        QSignalSpy replies(&session.decoder(), &ReplyDecoder::configReplied);
        session.ask(radio, ConfigReadRequest(remote));
        QVERIFY(session.pending().waiting());
        QVERIFY(replies.wait(5000));
        QCOMPARE(replies.first().at(0).value<ConfigReply>().address, std::optional<uint16_t>(radio));
        QCOMPARE(blocks.count(), 1);
        QVERIFY(!session.pending().waiting());
        QVERIFY2(network.log().contains(QStringLiteral("radio %1").arg(radio)), qPrintable(network.log()));
    }
};

QTEST_GUILESS_MAIN(TestLinkController)
#include "test_link_controller.moc"
