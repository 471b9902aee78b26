#pragma once

#include "tools/pty_port.h"
#include "tools/radio_mesh.h"
#include "tools/request_splitter.h"
#include "tools/sim_options.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>
#include <deque>
#include <functional>
#include <map>
#include <memory>

// Serves the simulated mesh on every endpoint asked for at once: the virtual
// serial port, the TCP gateway and the discovery answers, all on loopback.
// Replies leave with the configured latency, in pieces, or with the faults
// a test asked for.
class SimServer : public QObject {
    Q_OBJECT
public:
    SimServer(const SimOptions &options, const CipherKeys &keys, QObject *parent = nullptr);
    ~SimServer() override;

    // Opens every endpoint; false with `error` set.
    bool start(QString *error);
    // "serial=<link> tcp=<port> discovery=<port>"
    QString endpoints() const;

    // Stdin commands and the exit path.
    void unplug();
    void replug();
    bool dumpImage();
    // With --plug-dir: a unit of its own appears as the link NAME in that
    // folder, or goes (its link removed, its port hung up). False with a
    // message in `error` (no folder, a name in use or unknown).
    bool plug(const QString &name, QString *error);
    bool unplugUnit(const QString &name, QString *error);
    // move / power / noise on standard input: false with `error` when the
    // line is malformed, names a radio not in the scenario, or the mesh
    // has no geography. The new routes go to the log.
    bool changeSituation(const QByteArray &line, QString *error);
    // Each radio's place, power and route; empty without a geography.
    QString situation() const;
    RadioMesh &mesh() { return mesh_; }

private:
    struct PluggedUnit;
    // One link's way out: replies queued with their due times.
    struct Outlet {
        std::function<bool(const QByteArray &)> write;
        std::deque<std::pair<qint64, QByteArray>> queue;
        qint64 lastDue = 0;
        std::unique_ptr<QTimer> timer;
        RequestSplitter splitter;
        std::unique_ptr<QTimer> quiet;
        // A plugged unit's outlet answers from the unit's own mesh.
        PluggedUnit *unit = nullptr;
    };
    // One unit plugged in with `plug NAME`: its own radios and flash.
    struct PluggedUnit {
        QString name;
        std::unique_ptr<RadioMesh> mesh;
        std::unique_ptr<PtyPort> pty;
        std::unique_ptr<Outlet> outlet;
        std::unique_ptr<QTimer> imageTimer;
    };
    bool dumpUnitImage(PluggedUnit &unit);

    void attachOutlet(Outlet &outlet);
    void received(Outlet &outlet, const QByteArray &bytes);
    void handleFrames(Outlet &outlet, const QList<QByteArray> &frames);
    void schedule(Outlet &outlet, const QByteArray &reply);
    void pump(Outlet &outlet);
    void newTcpConnection();
    void discoveryDatagrams();
    void answerDiscovery(const QHostAddress &to, quint16 port);
    bool listenTcp(const QHostAddress &address, quint16 port, QString *error);
    void log(const QString &line) const;

    SimOptions options_;
    RadioMesh mesh_;
    QElapsedTimer clock_;
    std::unique_ptr<PtyPort> pty_;
    std::unique_ptr<Outlet> serialOutlet_;
    QTcpServer tcp_;
    std::map<QTcpSocket *, std::unique_ptr<Outlet>> tcpOutlets_;
    QUdpSocket discoveryIn_;
    QUdpSocket discoveryOut_;
    QHostAddress tcpAddress_;
    int frames_ = 0;
    QTimer imageTimer_;
    std::map<QString, std::unique_ptr<PluggedUnit>> plugged_;
    int unitsPlugged_ = 0;
};
