#pragma once

#include <QByteArray>
#include <cstdint>
#include <optional>

// A transport-neutral link to a radio: bytes out, and whether it can carry
// them now. Received bytes and errors are signals of the concrete links.
class ByteLink {
public:
    virtual ~ByteLink() = default;
    virtual bool isUp() const = 0;
    // Writes the whole run in one call; throws HandlerError on failure.
    virtual void write(const QByteArray &bytes) = 0;
    // While the programmer waits for an acknowledgement of `command`, a
    // block may end as soon as that acknowledgement is complete instead of
    // after the silence (see ReplyBlockReader). Nothing: the silence alone.
    virtual void setAwaitedAcknowledgement(std::optional<uint8_t> command) { (void)command; }
    // Bytes received and held until the line goes quiet (a block not yet
    // delivered).
    virtual int pendingCount() const { return 0; }
};
