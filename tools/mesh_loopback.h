#pragma once

#include "tools/radio_mesh.h"
#include "tools/request_splitter.h"

#include <QObject>
#include <QStringList>

class LoopbackLink;

// The simulated radio network served on an in-process LoopbackLink: each
// frame the session writes goes to the mesh, and each reply it makes comes
// back as one block. No pty, no socket, no latency and no pieces: the
// simulator's own timing and fault options (and the silence rule they
// exercise) stay with vx204-sim and its end-to-end runs.
class MeshLoopback : public QObject {
    Q_OBJECT
public:
    // Neither may go before this object.
    MeshLoopback(RadioMesh &mesh, LoopbackLink &link, QObject *parent = nullptr);

    // What the simulator would have logged: every frame received and the
    // mesh's own lines.
    const QStringList &log() const { return log_; }
    int framesReceived() const { return frames_; }

private:
    void received(const QByteArray &bytes);

    RadioMesh &mesh_;
    LoopbackLink &link_;
    RequestSplitter splitter_;
    QStringList log_;
    int frames_ = 0;
};
