#pragma once

#include "protocol/link_replies.h"

#include <QByteArray>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <cstdint>
#include <optional>

// Why a link that was up went down. `detail` is the system's own text (the
// port's or the socket's), for an error box or a log; the words around it
// are the reader's to choose.
struct LinkEnd {
    enum class Cause {
        Closed,  // we closed it
        HungUp,  // the far end ended it (a gateway that hung up)
        Failed,  // the device or the connection failed (adapter unplugged)
    };
    Cause cause = Cause::Closed;
    QString detail;
};

// A fault that leaves the link as it was: a connection attempt that came to
// nothing (the link stays down), or a write the device could not finish (the
// link stays up, as the next frame may well go out).
struct LinkError {
    enum class Kind {
        OpenFailed,
        WriteFailed,
    };
    Kind kind = Kind::OpenFailed;
    QString detail;
};

Q_DECLARE_METATYPE(LinkEnd)
Q_DECLARE_METATYPE(LinkError)

// A link to a radio or a gateway, whatever carries it: the same signals on
// every transport, so one owner (LinkController) opens, swaps and closes
// them and routes their blocks. Received bytes arrive as reply blocks: a
// block is what the decoder takes as one reply (see ReplyBlockReader for how
// a byte stream is cut into them).
//
// Every transport opens in its own way (a port's settings, a host and a
// port); the link reports the outcome by signal, never by blocking.
class RadioLink : public QObject {
    Q_OBJECT
public:
    enum class Transport { Serial, Tcp, InProcess };

    explicit RadioLink(QObject *parent = nullptr) : QObject(parent) {}

    virtual Transport transport() const = 0;
    // The link as the session log and the command line name it: the serial
    // device's path, or host:port.
    virtual QString name() const = 0;
    // True exactly while bytes can go out on it.
    virtual bool isUp() const = 0;
    // Writes the whole run in one call; throws HandlerError on failure.
    virtual void write(const QByteArray &bytes) = 0;
    // Takes the link down (`closed` with Cause::Closed when it was up).
    // Bytes that already arrived are still handed over as a block.
    virtual void close() = 0;

    // While the programmer waits for an acknowledgement of `command`, a
    // block may end as soon as that acknowledgement is complete instead of
    // after the silence (see ReplyBlockReader). Nothing: the silence alone.
    virtual void setAwaitedAcknowledgement(std::optional<uint8_t> command) { (void)command; }
    // The same for the reply a link test waits for (see AwaitedReply).
    virtual void setAwaitedReply(std::optional<AwaitedReply> reply) { (void)reply; }
    // Bytes received and held until the line goes quiet (a block not yet
    // delivered).
    virtual int pendingCount() const { return 0; }

signals:
    // One reply block, in the order the bytes came.
    void blockReady(const QByteArray &block);
    // The link came up.
    void opened();
    // The link was up and is down now; every byte that came before has been
    // handed over (or will be, after the silence, when we closed it).
    void closed(const LinkEnd &why);
    // A fault that did not change whether the link is up.
    void errorOccurred(const LinkError &error);
};
