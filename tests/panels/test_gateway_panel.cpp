/*
 * Runs the gateway panel of a live window against fake gateways, TCP servers, a pty and a
 * simulator, all on this machine. Each test gets its own settings file and UDP port, which init()
 * writes before the window opens, because the window takes its discovery settings from there. A
 * search fills the grid from the answers, the selected row then supplies the address for ALTER
 * IP/PORT or CONNECT, and frames travel over the link that this opens. Tests see the results in
 * the grid, the button captions, the Tx pane and the shared list of recorded errors.
 */
#include "widgets/error_box.h"
#include "app/main_window.h"
#include "app/terminal_pane.h"
#include "core/pending_reply.h"
#include "core/cipher_keys.h"
#include "core/shared_state.h"
#include "core/text_sink.h"
#include "decode/reply_decoder.h"
#include "link/frame_sender.h"
#include "link/gateway_discovery.h"
#include "link/serial_link.h"
#include "link/tcp_link.h"
#include "panels/gateway_panel.h"
#include "tests/support/page_driver.h"
#include "tests/support/pty_pair.h"
#include "tests/support/sim_process.h"
#include "tests/support/test_env.h"
#include "tests/support/window_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QNetworkDatagram>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUdpSocket>
#include <functional>

namespace {

// The broadcast address of the loopback network: several sockets bound to it hear the same
// datagram, and the datagram stays on this machine.
const QString kLoopbackBroadcast = QStringLiteral("127.255.255.255");

// Binding to port 0 lets the system pick a free port. The probe closes on return, which frees the
// port for the window and the fakes; 0 means that the bind failed.
quint16 FreeUdpPort()
{
    QUdpSocket probe;
    return probe.bind(QHostAddress::AnyIPv4, 0) ? probe.localPort() : 0;
}

// A gateway on loopback: it listens on the discovery port, as a real one
// does, and answers the sender with what `answer` makes of each request
// (nothing for an empty answer).
class FakeGateway {
public:
    FakeGateway(quint16 port, std::function<QByteArray(const QByteArray &)> answer) : answer_(std::move(answer))
    {
        // ShareAddress lets two fakes hold the same address and port, so that one broadcast
        // reaches both.
        bound = socket_.bind(QHostAddress(kLoopbackBroadcast), port, QAbstractSocket::ShareAddress);
        QObject::connect(&socket_, &QUdpSocket::readyRead, &socket_, [this] {
            // Reads until nothing is left, because QUdpSocket does not signal readyRead again
            // while a datagram stays unread.
            while (socket_.hasPendingDatagrams()) {
                const QNetworkDatagram d = socket_.receiveDatagram();
                // Noted before it is answered, so heard also holds the requests this gateway
                // ignores.
                heard << d.data();
                const QByteArray reply = answer_(d.data());
                if (!reply.isEmpty())
                    socket_.writeDatagram(reply, d.senderAddress(), quint16(d.senderPort()));
            }
        });
    }
    // Answers the discovery word with `reply`, and an address change that
    // names its MAC with the request itself.
    FakeGateway(quint16 port, const QByteArray &mac, const QByteArray &reply)
        : FakeGateway(port, [mac, reply](const QByteArray &request) {
              if (request == "VX204")
                  return reply;
              return request.startsWith('/' + mac + '/') ? request : QByteArray();
          })
    {
    }

    bool bound = false;
    // Datagrams in order of arrival; tests read the last entry as the newest request.
    QByteArrayList heard;

private:
    QUdpSocket socket_;
    std::function<QByteArray(const QByteArray &)> answer_;
};

} // namespace

class GatewayPanelTest : public QObject {
    Q_OBJECT
public:
    WindowFixture fixture;
    QStringList &errors = fixture.errors;

private:
    std::unique_ptr<MainWindow> &window = fixture.window;
    // Picked anew in init() for each test and each table row, so a late datagram from one does not
    // land in the next.
    quint16 udpPort = 0;

    // Looks the control up by its object name in the current window, so the pointer is good only
    // until cleanup() destroys that window. Object names and captions differ: the button named
    // Conectar makes the TCP connection, while the one named Terminal opens the serial link.
    template <typename T = QWidget>
    T *child(const char *name) const
    {
        return PageDriver::Control<T>(&*window, name);
    }
    // Row 0 holds the titles, gateways start at row 1, and a search leaves one empty row at the
    // end. The columns are MAC, IP and port.
    QTableWidget *grid() const { return child<QTableWidget>("UdpSearchStringGrid"); }
    GatewayPanel *panel() const { return child<GatewayPanel>("GatewayPanel"); }
    // A missing item reads as an empty string, the same as a blank cell, so tests that care
    // whether a row exists also compare rowCount().
    QString cell(int row, int column) const
    {
        const QTableWidgetItem *item = grid()->item(row, column);
        return item ? item->text() : QString();
    }
    QStringList rowCells(int row) const { return {cell(row, 0), cell(row, 1), cell(row, 2)}; }
    // A row as discovery would have listed it.
    void putRow(int row, const QString &mac, const QString &ip, const QString &port)
    {
        // Only grows the grid, so rows put there earlier stay. The table owns the new items and
        // deletes those they replace.
        if (grid()->rowCount() <= row)
            grid()->setRowCount(row + 1);
        const QString texts[] = {mac, ip, port};
        for (int column = 0; column < 3; ++column)
            grid()->setItem(row, column, new QTableWidgetItem(texts[column]));
    }
    // Skips the titles in row 0 and returns -1 when no row matches, so any result above 0 is a
    // listed gateway.
    int rowOf(const QString &mac) const
    {
        for (int row = 1; row < grid()->rowCount(); ++row)
            if (cell(row, 0) == mac)
                return row;
        return -1;
    }
    void clickCell(int row, int column)
    {
        QTableWidget *g = grid();
        const QRect rect = g->visualRect(g->model()->index(row, column));
        // visualRect() is in viewport coordinates, so the click must go to the viewport and not to
        // the table itself.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, rect.center());
    }
    // Counts a cell as open only if a line edit inside the grid has the keyboard focus; otherwise
    // returns null. This needs an active window, which init() waits for.
    QLineEdit *openEditor() const
    {
        return qobject_cast<QLineEdit *>(QApplication::focusWidget()) && grid()->isAncestorOf(QApplication::focusWidget())
            ? qobject_cast<QLineEdit *>(QApplication::focusWidget())
            : nullptr;
    }
    QString txText() const { return window->tx().toPlainText(); }
    // Opens the serial link on the tool's side of a pty pair.
    void openSerialOn(const QString &path)
    {
        OpenSerialPort(*window, path);
    }
    // A gateway row on `server`, selected, then CONNECT; returns the
    // server's side once the link is up.
    QTcpSocket *connectTo(QTcpServer &server, int row = 1)
    {
        putRow(row, QStringLiteral("00:1A:2B:3C:4D:5E"), QStringLiteral("127.0.0.1"),
               QString::number(server.serverPort()));
        grid()->setCurrentCell(row, 0);
        child<QPushButton>("Conectar")->click();
        if (!server.waitForNewConnection(10000))
            return nullptr;
        QTcpSocket *peer = server.nextPendingConnection();
        // The server can have the connection before the window has noticed it; waiting here runs
        // the event loop until the window's side is up too.
        if (!QTest::qWaitFor([this] { return window->tcp().isUp(); }, 10000))
            return nullptr;
        return peer;
    }

private slots:
    void init()
    {
        const QString config = fixture.useFreshConfig();
        udpPort = FreeUdpPort();
        QVERIFY(udpPort);
        {
            // The inner block ends the life of the QSettings object, which writes the values to
            // disk before the window opens and reads them.
            QSettings ini(config + QStringLiteral("/vx204/TKM640_L.ini"), QSettings::IniFormat);
            ini.setValue(QStringLiteral("Discovery/BroadcastAddress"), kLoopbackBroadcast);
            ini.setValue(QStringLiteral("Discovery/Port"), udpPort);
        }
        errors.clear();
        fixture.openWindow();
        // Nothing may leave loopback: stop here unless the settings file took.
        QCOMPARE(window->discovery().settings().broadcastAddress, kLoopbackBroadcast);
        QCOMPARE(window->discovery().settings().port, udpPort);
        window->show();
        // Mouse clicks need laid-out cells, and key presses and focus checks need the active
        // window.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }
    void cleanup()
    {
        // The window goes first, so the error recorder stays set until the window is gone.
        window.reset();
        ErrorBox::setRecorder(nullptr);
    }

    void listRadios_listsEveryGatewayAndOneEmptyRow()
    {
        FakeGateway a(udpPort, "AA", "/AA:00:00:00:00:01/127.0.0.1/4001");
        FakeGateway b(udpPort, "BB", "/BB:00:00:00:00:02/127.0.0.2/4002/firmware 3.2");
        QVERIFY(a.bound && b.bound);
        // Leaves five stale rows, more than the search will fill, to show that the old list is
        // dropped and not just written over.
        for (int row = 1; row < 6; ++row)
            putRow(row, QStringLiteral("old"), QStringLiteral("old"), QStringLiteral("old"));

        child<QPushButton>("Button16")->click();

        QTRY_COMPARE_WITH_TIMEOUT(panel()->discoveryReplyCount(), 2, 10000);
        QCOMPARE(a.heard, QByteArrayList{"VX204"});
        QCOMPARE(b.heard, QByteArrayList{"VX204"});
        // Titles, two gateways and the empty row.
        QCOMPARE(grid()->rowCount(), 4);
        QCOMPARE(rowCells(0), QStringList({"MAC Address", "IP Address", "PORT"}));
        // The two gateways may answer in either order, so the rows are sorted before they are
        // compared.
        QStringList listed = {rowCells(1).join('|'), rowCells(2).join('|')};
        listed.sort();
        QCOMPARE(listed, QStringList({"AA:00:00:00:00:01|127.0.0.1|4001", "BB:00:00:00:00:02|127.0.0.2|4002"}));
        QCOMPARE(rowCells(3), QStringList({"", "", ""}));
        QVERIFY(errors.isEmpty());
    }

    // A field is cut at a zero byte and anything after the third field is ignored. A datagram
    // without a leading slash, with a line break in a field or with a port that is not a number is
    // dropped whole. The MAC is taken as plain text, so "mac" will do.
    void reply_data()
    {
        QTest::addColumn<QByteArray>("datagram");
        QTest::addColumn<QStringList>("row1"); // empty: not listed
        QTest::newRow("fourth field") << QByteArray("/mac/127.0.0.5/2005/extra") << QStringList{"mac", "127.0.0.5", "2005"};
        // The length is given because the constructor would otherwise stop at the first zero byte;
        // the 25 characters count both zeros.
        QTest::newRow("zero byte in a field") << QByteArray("/ma\0c/127.0.0.5\0junk/2005", 25)
                                              << QStringList{"ma", "127.0.0.5", "2005"};
        QTest::newRow("lone slash") << QByteArray("/") << QStringList();
        QTest::newRow("no leading slash") << QByteArray("mac/127.0.0.5/2005") << QStringList();
        QTest::newRow("line break in a field") << QByteArray("/mac\r\nx/127.0.0.5/2005") << QStringList();
        QTest::newRow("port not a number") << QByteArray("/mac/127.0.0.5/PORT") << QStringList();
    }
    void reply()
    {
        QFETCH(QByteArray, datagram);
        QFETCH(QStringList, row1);
        child<QPushButton>("Button16")->click();
        // The search has to be listening before the datagrams leave, or nothing would receive
        // them.
        QVERIFY(window->discovery().isActive());
        // Any sender is listed; a marker after the datagram shows where it went.
        QUdpSocket peer;
        peer.writeDatagram(datagram, QHostAddress::LocalHost, udpPort);
        peer.writeDatagram("/end/127.0.0.9/9999", QHostAddress::LocalHost, udpPort);
        QTRY_VERIFY_WITH_TIMEOUT(rowOf(QStringLiteral("end")) > 0, 10000);
        const QStringList marker = {"end", "127.0.0.9", "9999"};
        // A dropped datagram leaves the marker in row 1 and three rows in all; a listed one takes
        // row 1, pushes the marker to row 2 and makes it four.
        if (row1.isEmpty()) {
            QCOMPARE(rowCells(1), marker);
            QCOMPARE(grid()->rowCount(), 3);
        } else {
            QCOMPARE(rowCells(1), row1);
            QCOMPARE(rowCells(2), marker);
            QCOMPARE(grid()->rowCount(), 4);
        }
    }

    // A flood of answers: each gateway is listed once, and no more than the
    // list takes; the pane says once that others answered.
    void listRadios_listsEachGatewayOnceAndNoMoreThanTheCap()
    {
        child<QPushButton>("Button16")->click();
        QVERIFY(window->discovery().isActive());
        QUdpSocket flood;
        // The checks below put GW-255 in the last row the cap allows, so the cap is 256 and 300
        // gateways answer. The 44 beyond it are refused.
        const int distinct = GatewayList::MaxGateways + 44;
        int sent = 0;
        const auto send = [&](const QByteArray &datagram) {
            flood.writeDatagram(datagram, QHostAddress::LocalHost, udpPort);
            // The window reads on this thread: let it, before the socket's
            // receive buffer overflows and the system drops datagrams.
            if (++sent % 16 == 0)
                QTest::qWait(1);
        };
        // The second round repeats each datagram: gateways already listed must not be counted
        // again, and those refused before must not bring a second message.
        for (int copy = 0; copy < 2; ++copy)
            for (int i = 0; i < distinct; ++i)
                send(QStringLiteral("/GW-%1/127.0.%2.%3/2000").arg(i).arg(i / 256).arg(i % 256).toLatin1());
        send("/end/127.0.0.9/9999");
        const QString full = QStringLiteral("Mais de %1 gateways responderam").arg(GatewayList::MaxGateways);
        QTRY_VERIFY_WITH_TIMEOUT(txText().contains(full), 10000);
        // Loopback keeps datagrams in order: once the marker has been
        // refused too, everything has been seen.
        QTest::qWait(200);
        QCOMPARE(panel()->discoveryReplyCount(), GatewayList::MaxGateways);
        // The cap does not cover the titles or the empty row at the end, hence the 2.
        QCOMPARE(grid()->rowCount(), GatewayList::MaxGateways + 2);
        QCOMPARE(rowCells(1), QStringList({"GW-0", "127.0.0.0", "2000"}));
        QCOMPARE(rowCells(GatewayList::MaxGateways), QStringList({"GW-255", "127.0.0.255", "2000"}));
        QCOMPARE(rowOf(QStringLiteral("end")), -1);
        QCOMPARE(txText().count(full), 1);

        // A new search lists afresh.
        child<QPushButton>("Button16")->click();
        // GW-0 was listed by the search before; seeing it counted as 1 shows that the new search
        // forgot the earlier gateways.
        flood.writeDatagram("/GW-0/127.0.0.0/2000", QHostAddress::LocalHost, udpPort);
        QTRY_COMPARE_WITH_TIMEOUT(panel()->discoveryReplyCount(), 1, 10000);
        QCOMPARE(grid()->rowCount(), 3);
    }

    // The window listens while a search runs, and no longer.
    void listRadios_hearsNothingOnceItsSearchIsOver()
    {
        DiscoverySettings settings = window->discovery().settings();
        // Shortens the search so that the test can wait for its natural end; it must be set before
        // the click that starts the search.
        settings.listenMs = 300;
        window->discovery().setSettings(settings);
        FakeGateway g(udpPort, "GG", "/GG/127.0.0.1/4001");
        // Made before the click, so the signal cannot be missed.
        QSignalSpy ended(&window->discovery(), &GatewayDiscovery::searchEnded);
        child<QPushButton>("Button16")->click();
        QTRY_COMPARE_WITH_TIMEOUT(rowCells(1), QStringList({"GG", "127.0.0.1", "4001"}), 10000);
        QVERIFY(ended.wait(10000));
        QVERIFY(!window->discovery().isActive());
        QUdpSocket late;
        late.writeDatagram("/LATE/127.0.0.2/4002", QHostAddress::LocalHost, udpPort);
        // The port is free again: another program may have it now.
        QUdpSocket other;
        QVERIFY(other.bind(QHostAddress::LocalHost, udpPort, QAbstractSocket::DontShareAddress));
        other.close();
        // Gives the late datagram time to show up, since its absence cannot be waited for.
        QTest::qWait(200);
        QCOMPARE(rowOf(QStringLiteral("LATE")), -1);
        QCOMPARE(grid()->rowCount(), 3);
        QVERIFY(errors.isEmpty());
    }

    // Edits B's row and sends it with ALTER IP/PORT. The request is built from the three cells of
    // the selected row, each after a slash and with one more slash at the end, and it is
    // broadcast, so A hears it as well but does not answer.
    void alterIpPort_sendsSelectedRowAndRepliesOverwriteFromRow1()
    {
        FakeGateway a(udpPort, "AA", "/AA/127.0.0.1/4001");
        FakeGateway b(udpPort, "BB", "/BB/127.0.0.2/4002");
        child<QPushButton>("Button16")->click();
        QTRY_COMPARE_WITH_TIMEOUT(grid()->rowCount(), 4, 10000);

        // The user types B's new address into its IP and PORT cells.
        const int rowB = rowOf(QStringLiteral("BB"));
        for (const auto &[column, text] : {std::pair{1, QStringLiteral("127.0.0.9")}, std::pair{2, QStringLiteral("4009")}}) {
            clickCell(rowB, column);
            // F2 opens the cell with its text selected; a click into the row
            // already selected opens it by itself, a moment later.
            QTest::keyClick(grid(), Qt::Key_F2);
            QTRY_VERIFY(openEditor());
            QLineEdit *editor = openEditor();
            QTest::keyClicks(editor, text);
            QTest::keyClick(editor, Qt::Key_Return);
        }
        QCOMPARE(rowCells(rowB), QStringList({"BB", "127.0.0.9", "4009"}));

        child<QPushButton>("Button17")->click();

        // Two entries: the discovery word from the search and now the address change.
        QTRY_COMPARE_WITH_TIMEOUT(b.heard.size(), 2, 10000);
        QCOMPARE(b.heard.last(), QByteArray("/BB/127.0.0.9/4009/"));
        QCOMPARE(a.heard.last(), QByteArray("/BB/127.0.0.9/4009/"));
        // B's answer rewrites row 1 and adds a row. (On loopback the tool
        // listens on 127.0.0.1, beside the gateways on the broadcast
        // address, so its own request does not come back to it.)
        QTRY_COMPARE_WITH_TIMEOUT(panel()->discoveryReplyCount(), 1, 10000);
        // Four rows from the search plus the one the answer adds. If A was in row 1, its entry is
        // now overwritten by B's.
        QCOMPARE(grid()->rowCount(), 5);
        QCOMPARE(rowCells(1), QStringList({"BB", "127.0.0.9", "4009"}));
        QVERIFY(errors.isEmpty());
    }

    void alterIpPort_tooLongForTheRequest_sendsNothing()
    {
        FakeGateway g(udpPort, [](const QByteArray &) { return QByteArray(); });
        // The MAC alone is 1100 bytes, over the limit of 1024 for the whole request.
        putRow(1, QString(1100, QLatin1Char('M')), QStringLiteral("127.0.0.9"), QStringLiteral("4009"));
        grid()->setCurrentCell(1, 0);
        child<QPushButton>("Button17")->click();
        QVERIFY(txText().trimmed().endsWith(
            QStringLiteral("ALTER IP/PORT não enviado: MAC, IP e PORT passam de 1024 bytes")));
        QVERIFY(errors.isEmpty());
        // Datagrams keep their order on loopback: had the request gone out,
        // the gateway would have heard it before this one.
        child<QPushButton>("Button16")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!g.heard.isEmpty(), 10000);
        QCOMPARE(g.heard, QByteArrayList{"VX204"});
    }

    void listRadios_portTakenByAnotherProgram()
    {
        QUdpSocket other;
        // An exclusive bind on all IPv4 addresses makes the window's own bind fail, whichever
        // local address it asks for.
        QVERIFY(other.bind(QHostAddress::AnyIPv4, udpPort, QAbstractSocket::DontShareAddress));
        for (int row = 1; row < 4; ++row)
            putRow(row, QStringLiteral("old"), QStringLiteral("old"), QStringLiteral("old"));

        child<QPushButton>("Button16")->click();

        QCOMPARE(errors, QStringList{"Could not bind socket. Address and port are already in use."});
        // The old list is gone even though the search could not start: only the titles and one
        // blank row remain.
        QCOMPARE(grid()->rowCount(), 2);
        QCOMPARE(rowCells(1), QStringList({"", "", ""}));

        // Once the port is free the next LIST RADIOS works.
        other.close();
        // Created only now, because the socket above held the port on the fake's address too.
        FakeGateway g(udpPort, "GG", "/GG/127.0.0.1/4001");
        child<QPushButton>("Button16")->click();
        QTRY_COMPARE_WITH_TIMEOUT(rowCells(1), QStringList({"GG", "127.0.0.1", "4001"}), 10000);
        QCOMPARE(errors.size(), 1);
    }

    // Only the IP and PORT cells of a gateway row can be edited; titles and MAC keep their text.
    // Both Return and the keypad's Enter commit the typed 9, and Esc brings the old text back.
    void gridEditing_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("endKey");
        QTest::addColumn<QString>("after");
        QTest::newRow("titles MAC") << 0 << 0 << int(Qt::Key_Return) << "MAC Address";
        QTest::newRow("titles IP") << 0 << 1 << int(Qt::Key_Return) << "IP Address";
        QTest::newRow("titles PORT") << 0 << 2 << int(Qt::Key_Return) << "PORT";
        QTest::newRow("gateway MAC") << 1 << 0 << int(Qt::Key_Return) << "mac";
        QTest::newRow("gateway IP, Enter keeps") << 1 << 1 << int(Qt::Key_Return) << "9";
        QTest::newRow("gateway PORT, Enter keeps") << 1 << 2 << int(Qt::Key_Enter) << "9";
        QTest::newRow("gateway IP, Esc drops") << 1 << 1 << int(Qt::Key_Escape) << "ip";
    }
    void gridEditing()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(int, endKey);
        QFETCH(QString, after);
        putRow(1, QStringLiteral("mac"), QStringLiteral("ip"), QStringLiteral("port"));
        clickCell(row, column);
        QCOMPARE(grid()->currentColumn(), column);
        QTest::keyClick(grid(), Qt::Key_9); // opens an editable cell, replacing its text

        // Goes to whichever widget has the focus: the editor if the key press opened one,
        // otherwise the grid itself.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(endKey));
        QCOMPARE(cell(row, column), after);
        QVERIFY(!openEditor());
        QCOMPARE(grid()->currentRow(), row);
        // Ending an edit moves the current cell to column 0 of the same row, where typing opens
        // nothing.
        QCOMPARE(grid()->currentColumn(), 0);
        // Back in whole-row browsing: typing changes nothing.
        QTest::keyClick(grid(), Qt::Key_7);
        QVERIFY(!openEditor());
        QCOMPARE(cell(row, column), after);
    }

    // Tab in the last column moves on to the MAC cell of the next row. That cell must become
    // current without opening, and the 9 typed there must not change it.
    void gridEditing_tabFromPortNeverOpensMac()
    {
        putRow(1, QStringLiteral("mac"), QStringLiteral("ip"), QStringLiteral("port"));
        putRow(2, QStringLiteral("mac2"), QStringLiteral("ip2"), QStringLiteral("port2"));
        clickCell(1, 2);
        QTest::keyClick(grid(), Qt::Key_F2);
        QLineEdit *editor = openEditor();
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Tab);
        QTRY_COMPARE(grid()->currentRow(), 2);
        QCOMPARE(grid()->currentColumn(), 0);
        QVERIFY(!openEditor());
        QTest::keyClick(grid(), Qt::Key_9);
        QCOMPARE(cell(2, 0), QStringLiteral("mac2"));
    }

    // Clicking the IP cell makes it ready for typing. Moving the focus to a button, without
    // pressing it, ends that, and coming back to the grid does not restore it, so the typed 9 is
    // ignored.
    void gridEditing_leavingTheGridEndsEditing()
    {
        putRow(1, QStringLiteral("mac"), QStringLiteral("ip"), QStringLiteral("port"));
        clickCell(1, 1);
        child<QPushButton>("Button16")->setFocus();
        QTRY_VERIFY(!grid()->hasFocus());
        grid()->setFocus();
        QTRY_VERIFY(grid()->hasFocus());
        QTest::keyClick(grid(), Qt::Key_9);
        QVERIFY(!openEditor());
        QCOMPARE(cell(1, 1), QStringLiteral("ip"));
    }

    void connect_titlesRowSelected_reportsPortText()
    {
        // A new window starts on the titles row, so the text taken as the port is the title
        // "PORT".
        QCOMPARE(grid()->currentRow(), 0);
        child<QPushButton>("Conectar")->click();
        QCOMPARE(errors, QStringList{"'PORT' is not a valid integer value"});
        // The caption from before any connection. Once a connection has ended or failed, the same
        // button reads CONECTAR.
        QCOMPARE(child<QPushButton>("Conectar")->text(), QStringLiteral("CONNECT"));
        QCOMPARE(child<QPushButton>("Terminal")->text(), QStringLiteral("Conectar"));
        QVERIFY(!window->tcp().isUp());
    }

    void connect_framesAndRepliesTravelUntilTheGatewayHangsUp()
    {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        // Found by discovery, as a user would.
        FakeGateway g(udpPort, "GW", "/GW/127.0.0.1/" + QByteArray::number(server.serverPort()));
        child<QPushButton>("Button16")->click();
        QTRY_COMPARE_WITH_TIMEOUT(cell(1, 0), QStringLiteral("GW"), 10000);
        grid()->setCurrentCell(1, 0);
        child<QPushButton>("Conectar")->click();
        // Changes with the click itself, before the link is up.
        QCOMPARE(child<QPushButton>("Conectar")->text(), QStringLiteral("DESCONECTAR"));
        QVERIFY(server.waitForNewConnection(10000));
        QTcpSocket *peer = server.nextPendingConnection();
        QTRY_VERIFY_WITH_TIMEOUT(window->tcp().isUp(), 10000);
        QVERIFY(txText().contains(QStringLiteral("Conectado ao IP 127.0.0.1 PORTA %1").arg(server.serverPort())));

        window->sender().sendShortCommand(1, 226, 0, 0, 0);
        QTRY_COMPARE_WITH_TIMEOUT(peer->bytesAvailable(), qint64(8), 10000);
        // Radio 1 goes first as 01 00, low byte first, then 226 as E2, the three zero arguments
        // and two closing bytes: eight in all.
        QCOMPARE(peer->readAll(), QByteArray::fromHex("0100e20000001469"));

        // The gateway's reply is decoded like a serial one.
        const QByteArray reply = QByteArray::fromHex("0100d5070809");
        // A second decoder with its own state turns the same bytes into the expected text, so the
        // test does not depend on the wording.
        SharedState state;
        StringSink expected;
        const CipherKeys keys = CipherKeys::load(DevelopmentKeyFile());
        PendingReply pending;
        ReplyDecoder reference(state, pending, expected, keys);
        reference.decodeReply(reinterpret_cast<const uint8_t *>(reply.constData()), int(reply.size()));
        // An empty text would be found in any pane, and the check after the write would then prove
        // nothing.
        QVERIFY(!expected.text.trimmed().isEmpty());
        peer->write(reply);
        QTRY_VERIFY_WITH_TIMEOUT(txText().contains(expected.text.trimmed()), 10000);

        // The gateway hangs up: the link is closed, and the button says so.
        peer->close();
        QTRY_VERIFY_WITH_TIMEOUT(!window->tcp().isUp(), 10000);
        QVERIFY(txText().trimmed().endsWith(QStringLiteral("TCP/IP Desconectado")));
        QCOMPARE(child<QPushButton>("Conectar")->text(), QStringLiteral("CONECTAR"));
        QCOMPARE(window->sender().activeLink(), nullptr);
        // With no active link the command must pass without an error box; the next line checks
        // that.
        window->sender().sendShortCommand(1, 226, 0, 0, 0);
        QVERIFY(errors.isEmpty());

        // The next click connects again.
        child<QPushButton>("Conectar")->click();
        QVERIFY(server.waitForNewConnection(10000));
        QTRY_VERIFY_WITH_TIMEOUT(window->tcp().isUp(), 10000);
    }

    void connect_refused_reportsErrorAndOffersToConnectAgain()
    {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        // Listening and closing again yields a port on which nothing answers, so the connection is
        // refused and does not time out.
        const quint16 closedPort = server.serverPort();
        server.close();
        putRow(1, QStringLiteral("GW"), QStringLiteral("127.0.0.1"), QString::number(closedPort));
        grid()->setCurrentCell(1, 0);
        child<QPushButton>("Conectar")->click();
        QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 1, 10000);
        // The rest of the message may vary, so only this word is looked for, in either case.
        QVERIFY2(errors.first().contains(QLatin1String("refused"), Qt::CaseInsensitive), qPrintable(errors.first()));
        QVERIFY(txText().trimmed().endsWith(QStringLiteral("Erro TCP/IP")));
        QCOMPARE(child<QPushButton>("Conectar")->text(), QStringLiteral("CONECTAR"));
        QVERIFY(!window->tcp().isUp());
    }

    void connect_otherRowWhileConnected_keepsConnection()
    {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        QTcpSocket *peer = connectTo(server);
        QVERIFY(peer);
        // Nothing needs to listen on this port; it only has to differ from the one in use.
        putRow(2, QStringLiteral("GW2"), QStringLiteral("127.0.0.1"), QString::number(server.serverPort() + 1));
        grid()->setCurrentCell(2, 0);
        child<QPushButton>("Conectar")->click();
        // The same button connects or disconnects depending on the selected row: another address
        // is refused with this error and the open connection stays as it was.
        QCOMPARE(errors, QStringList{"Can't change value while socket is active"});
        QVERIFY(window->tcp().isUp());
        QCOMPARE(child<QPushButton>("Conectar")->text(), QStringLiteral("DESCONECTAR"));

        // The connection's own row closes it.
        grid()->setCurrentCell(1, 0);
        child<QPushButton>("Conectar")->click();
        QCOMPARE(child<QPushButton>("Conectar")->text(), QStringLiteral("CONECTAR"));
        QVERIFY(!window->tcp().isUp());
        QVERIFY(txText().trimmed().endsWith(QStringLiteral("TCP/IP Desconectado")));
        // The server's socket learns of the close through the event loop, so its state is polled.
        QTRY_COMPARE_WITH_TIMEOUT(peer->state(), QAbstractSocket::UnconnectedState, 10000);
        QCOMPARE(errors.size(), 1);
    }

    // Opens serial, then TCP, then serial again, and checks after each step that only the newest
    // link is up. The last frame must come out of the pty, with the same bytes that the TCP test
    // expects.
    void serialAndTcp_eachOpeningEndsTheOther()
    {
        PtyPair pty;
        QVERIFY(pty.ok());
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        openSerialOn(pty.toolSide());
        QVERIFY(window->serial().isUp());

        // CONNECT closes the serial link at once.
        QTcpSocket *peer = connectTo(server);
        QVERIFY(peer);
        QVERIFY(!window->serial().isUp());
        QCOMPARE(child<QPushButton>("Terminal")->text(), QStringLiteral("&Terminal"));

        // Opening the serial link ends TCP first, then empties `Tx`.
        child<QPushButton>("Terminal")->click();
        QVERIFY(window->serial().isUp());
        QVERIFY(!window->tcp().isUp());
        // The message about the closed connection is written before the pane is emptied, so it
        // must be gone by now.
        QVERIFY(!txText().contains(QStringLiteral("TCP/IP Desconectado")));
        QTRY_COMPARE_WITH_TIMEOUT(peer->state(), QAbstractSocket::UnconnectedState, 10000);
        window->sender().sendShortCommand(1, 226, 0, 0, 0);
        QCOMPARE(pty.receive(8), QByteArray::fromHex("0100e20000001469"));
        QVERIFY(errors.isEmpty());
    }

    // The whole road against the simulated gateway: find it, move it to
    // another port, connect there, and read a radio through it.
    void simulatedGateway_foundMovedAndReachedOverTcp()
    {
        // Port 0 lets the simulator choose its TCP port; tcpPort() then tells which one its
        // discovery answer should name.
        SimProcess sim({"--tcp-port", "0", "--discovery-port", QString::number(udpPort), "--discovery-address",
                        kLoopbackBroadcast},
                       false);
        QVERIFY2(sim.ok(), qPrintable(sim.log()));
        child<QPushButton>("Button16")->click();
        QTRY_COMPARE_WITH_TIMEOUT(cell(1, 2), QString::number(sim.tcpPort()), 10000);
        QCOMPARE(cell(1, 1), QStringLiteral("127.0.0.1"));
        const QString mac = cell(1, 0);

        // The probe finds a free port and gives it up at the end of the block, so the simulator
        // can listen there once it is told to move.
        quint16 newPort = 0;
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            newPort = probe.serverPort();
        }
        clickCell(1, 2);
        QTest::keyClick(grid(), Qt::Key_F2);
        QLineEdit *editor = openEditor();
        QVERIFY(editor);
        QTest::keyClicks(editor, QString::number(newPort));
        QTest::keyClick(editor, Qt::Key_Return);
        child<QPushButton>("Button17")->click();
        QVERIFY2(sim.waitForLog(QStringLiteral("gateway address changed")), qPrintable(sim.log()));
        // The gateway's answer, in row 1.
        QTRY_COMPARE_WITH_TIMEOUT(panel()->discoveryReplyCount(), 1, 10000);
        // The MAC must be the same as before the move; only the port differs.
        QCOMPARE(rowCells(1), QStringList({mac, "127.0.0.1", QString::number(newPort)}));

        grid()->setCurrentCell(1, 0);
        child<QPushButton>("Conectar")->click();
        QTRY_VERIFY_WITH_TIMEOUT(window->tcp().isUp(), 10000);
        QVERIFY(txText().contains(QStringLiteral("Conectado ao IP 127.0.0.1 PORTA %1").arg(newPort)));
        // Set up before the command is sent, so the first block of the answer is caught.
        QSignalSpy blocks(&window->tcp(), &TcpLink::blockReady);
        window->sender().sendShortCommand(1, 226, 0, 0, 0); // LOCAL READ of radio 1
        QTRY_VERIFY_WITH_TIMEOUT(!blocks.isEmpty(), 10000);
        const QByteArray reply = blocks.first().at(0).toByteArray();
        // The reply opens like the request, with radio 1 and command 226 (E2); the bytes after
        // that are left unchecked.
        QVERIFY2(reply.startsWith(QByteArray::fromHex("0100e2")), reply.toHex(' ').constData());
        QVERIFY(errors.isEmpty());
    }

    // The two ports lie just outside the usable range of 1 to 65535, and the address has to be a
    // numeric one, not a host name.
    void commandLine_refusesDiscoveryValuesItCannotUse_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("port 0") << QStringList{"--discovery-port", "0"};
        QTest::newRow("port 65536") << QStringList{"--discovery-port", "65536"};
        QTest::newRow("host name") << QStringList{"--discovery-address", "gateways.local"};
    }
    // Runs the built program as a process of its own. It has to end by itself with exit code 1 and
    // name the rejected option on standard error; if it opened its window instead, the wait would
    // run out after 30 seconds.
    void commandLine_refusesDiscoveryValuesItCannotUse()
    {
        QFETCH(QStringList, arguments);
        QProcess vx204;
        vx204.start(QStringLiteral(VX204_BINARY_DIR "/vx204"), arguments);
        QVERIFY(vx204.waitForFinished(30000));
        QCOMPARE(vx204.exitCode(), 1);
        QVERIFY(vx204.readAllStandardError().contains(arguments.first().toLatin1()));
    }
};

QTEST_MAIN(GatewayPanelTest)
#include "test_gateway_panel.moc"
