#pragma once

#include "link/radio_link.h"

#include <QObject>
#include <QSet>
#include <memory>

struct SerialSettings;
class SerialLink;
class TcpLink;

// The one owner of a session's links: the serial port and the gateway
// connection it makes itself, and any other link handed to it (an
// in-process one). One link at a time is the session's: opening or
// attaching one first closes the link before it; a link that comes up by
// itself (opened directly, as tests do) becomes the session's while no
// other is up. That link's blocks are
// routed on (`blockReady`) even after it closed, as its last bytes are
// handed over after the silence; once another link took its place, nothing
// it still delivers is routed.
//
// Every link's ups and downs are reported here with the link they concern,
// as values; the words for them are the reader's (the window's panes, the
// command line).
class LinkController : public QObject {
    Q_OBJECT
public:
    explicit LinkController(QObject *parent = nullptr);
    ~LinkController() override;

    SerialLink &serial() { return *serial_; }
    TcpLink &tcp() { return *tcp_; }

    // The session's link, up or not (nullptr before any was opened).
    RadioLink *current() const { return current_; }
    // The session's link while it is up: where the next frame goes.
    RadioLink *activeLink() const;

    // Closes the session's link and opens the serial port with `settings`.
    // A port opens at once or not at all: throws HandlerError as
    // SerialLink::open does, and `linkOpened` has been emitted on success.
    void openSerial(const SerialSettings &settings);
    // Closes the session's link and starts connecting to host:port; the
    // outcome comes later as `linkOpened` or `linkError` (OpenFailed).
    // Throws HandlerError, with nothing changed, for a port outside 1..65535
    // or a host or port the connected link cannot change to.
    void connectTcp(const QString &host, int port);
    // Closes the session's link and makes `link` (up already, or reporting
    // `opened` later) the session's. The controller does not own it; a link
    // destroyed while it is the session's leaves none.
    void attach(RadioLink &link);
    // Takes the session's link down, if it is up.
    void close();

signals:
    // A block from the session's link.
    void blockReady(RadioLink *link, const QByteArray &block);
    // The session's link is another one now (nullptr: none).
    void currentChanged(RadioLink *link);
    void linkOpened(RadioLink *link);
    void linkClosed(RadioLink *link, const LinkEnd &why);
    void linkError(RadioLink *link, const LinkError &error);

private:
    void watch(RadioLink &link);
    void makeCurrent(RadioLink *link);

    std::unique_ptr<SerialLink> serial_;
    std::unique_ptr<TcpLink> tcp_;
    RadioLink *current_ = nullptr;
    QSet<RadioLink *> watched_;
};
