/*
 * Carries both directions in memory: writes leave as a signal, while replies wait in a queue that
 * a posted call empties one block at a time. Closing leaves that queue to drain on later turns; a
 * hang-up empties it before reporting the end.
 */
#include "link/loopback_link.h"

#include "core/handler_error.h"

#include <QMetaObject>

LoopbackLink::LoopbackLink(QString name, QObject *parent) : RadioLink(parent), name_(std::move(name)) {}

void LoopbackLink::open()
{
    if (up_)
        return;
    up_ = true;
    emit opened();
}

void LoopbackLink::write(const QByteArray &bytes)
{
    if (!up_)
        throw HandlerError(QStringLiteral("WriteFile function failed"));
    emit sent(bytes);
}

void LoopbackLink::close()
{
    if (!up_)
        return;
    up_ = false;
    emit closed(LinkEnd{LinkEnd::Cause::Closed, QString()});
}

int LoopbackLink::pendingCount() const
{
    int count = 0;
    for (const QByteArray &reply : queued_)
        count += int(reply.size());
    return count;
}

void LoopbackLink::deliver(const QByteArray &reply)
{
    if (reply.isEmpty())
        return;
    queued_.append(reply);
    if (handOverPosted_)
        return;
    handOverPosted_ = true;
    QMetaObject::invokeMethod(this, &LoopbackLink::handOver, Qt::QueuedConnection);
}

void LoopbackLink::handOver()
{
    handOverPosted_ = false;
    // One block per turn, as a serial line hands over one reply after its
    // silence: a page sees each reply on its own.
    if (queued_.isEmpty())
        return;
    const QByteArray block = queued_.takeFirst();
    if (!queued_.isEmpty()) {
        // Set before the emit below, so a reply delivered from a slot joins the queue behind those
        // waiting instead of posting a second call.
        handOverPosted_ = true;
        QMetaObject::invokeMethod(this, &LoopbackLink::handOver, Qt::QueuedConnection);
    }
    emit blockReady(block);
}

void LoopbackLink::hangUp()
{
    if (!up_)
        return;
    // A call already posted still runs later, and returns at once if the queue is empty.
    handOverPosted_ = false;
    while (!queued_.isEmpty())
        emit blockReady(queued_.takeFirst());
    // Cleared only after the loop, so slots receiving the last blocks still see the link up.
    up_ = false;
    emit closed(LinkEnd{LinkEnd::Cause::HungUp, QStringLiteral("the far end hung up")});
}
