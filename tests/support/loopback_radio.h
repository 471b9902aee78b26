#pragma once

#include "core/cipher_keys.h"
#include "link/loopback_link.h"
#include "tools/mesh_loopback.h"
#include "tools/radio_mesh.h"

#include <QByteArray>
#include <QStringList>
#include <memory>

// A radio at the far end of an in-process LoopbackLink, driven by a test's
// script: what the tool wrote, byte for byte, and replies handed back. The
// same calls as PtyPair, so a page test needs no socat when all it checks
// is what a page sends and what it makes of the answer.
class LoopbackFarEnd {
public:
    explicit LoopbackFarEnd(LoopbackLink &link);
    ~LoopbackFarEnd();
    LoopbackFarEnd(const LoopbackFarEnd &) = delete;
    LoopbackFarEnd &operator=(const LoopbackFarEnd &) = delete;

    // The radio answers: the bytes come back as one reply block.
    void send(const QByteArray &bytes);
    // Everything the tool wrote, once at least `count` bytes are there or
    // `timeoutMs` passed (the event loop runs meanwhile): bytes beyond
    // `count` are returned too.
    QByteArray receive(int count, int timeoutMs = 5000);
    // Exactly the next `count` bytes the tool wrote (fewer on time-out).
    QByteArray take(int count, int timeoutMs = 5000);
    // Forgets what the tool wrote so far.
    void drain() { written_.clear(); }

private:
    LoopbackLink &link_;
    QMetaObject::Connection listening_;
    QByteArray written_;
};

// The simulated radio network (the simulator's gateway and radios, with the
// development key file) inside this process, on a LoopbackLink.
class SimulatedNetwork {
public:
    explicit SimulatedNetwork(LoopbackLink &link, int radios = 5);

    RadioMesh &mesh() { return mesh_; }
    // What vx204-sim would have logged, one line each.
    QString log() const { return served_.log().join(QLatin1Char('\n')); }

private:
    CipherKeys keys_;
    RadioMesh mesh_;
    MeshLoopback served_;
};
