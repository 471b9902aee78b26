#include "tools/mesh_loopback.h"

#include "link/loopback_link.h"

MeshLoopback::MeshLoopback(RadioMesh &mesh, LoopbackLink &link, QObject *parent)
    : QObject(parent), mesh_(mesh), link_(link)
{
    connect(&link_, &LoopbackLink::sent, this, &MeshLoopback::received);
}

void MeshLoopback::received(const QByteArray &bytes)
{
    splitter_.append(bytes);
    // The session writes each frame in one call, so a write that is not a
    // whole frame will not become one: what can be cut is cut, the rest is
    // noise, as the simulator finds after a quiet line.
    QList<QByteArray> frames = splitter_.takeWhole();
    if (frames.isEmpty()) {
        QByteArray discarded;
        frames = splitter_.flush(&discarded);
        if (!discarded.isEmpty())
            log_ << QStringLiteral("discarded %1").arg(QString::fromLatin1(discarded.toHex(' ')));
    }
    for (const QByteArray &frame : std::as_const(frames)) {
        ++frames_;
        log_ << QStringLiteral("rx %1").arg(QString::fromLatin1(frame.toHex(' ')));
        const QList<QByteArray> replies = mesh_.handleFrame(frame, log_);
        for (const QByteArray &reply : replies)
            link_.deliver(reply);
    }
}
