#pragma once

#include "link/radio_link.h"

#include <QList>

// A link inside this process: what the session writes goes out as `sent`,
// to whatever plays the far end in the same process (the simulated radio
// network, a test's scripted radio), and what the far end hands to
// `deliver` comes back as a block.
//
// There is no line to be quiet on, so no silence rule: each `deliver` is
// one whole reply and arrives as exactly one block, on the next turn of the
// event loop (never inside the write that caused it: a reply must find its
// request already pending, as it does on a real line). Replies thus arrive
// in the 40 ms a serial reply spends waiting for the silence less, which is
// what makes page tests on this link fast.
class LoopbackLink : public RadioLink {
    Q_OBJECT
public:
    explicit LoopbackLink(QString name = QStringLiteral("loopback"), QObject *parent = nullptr);

    Transport transport() const override { return Transport::InProcess; }
    QString name() const override { return name_; }
    bool isUp() const override { return up_; }
    // Throws HandlerError when the link is down, as the other links do.
    void write(const QByteArray &bytes) override;
    // Replies already delivered are still handed over.
    void close() override;
    // Bytes delivered and not yet handed over.
    int pendingCount() const override;

    // Brings the link up (`opened`).
    void open();

    // The far end's side. One reply: one block, handed over next turn.
    void deliver(const QByteArray &reply);
    // The far end ends the link: what it delivered before is handed over
    // first, then `closed` (Cause::HungUp).
    void hangUp();

signals:
    // The session wrote `bytes` (a whole frame, or raw bytes).
    void sent(const QByteArray &bytes);

private:
    void handOver();

    QString name_;
    bool up_ = false;
    QList<QByteArray> queued_;
    bool handOverPosted_ = false;
};
