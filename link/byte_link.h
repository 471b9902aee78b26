#pragma once

#include <QByteArray>

// A transport-neutral link to a radio: bytes out, and whether it can carry
// them now. Received bytes and errors are signals of the concrete links.
class ByteLink {
public:
    virtual ~ByteLink() = default;
    virtual bool isUp() const = 0;
    // Writes the whole run in one call; throws HandlerError on failure.
    virtual void write(const QByteArray &bytes) = 0;
};
