/*
 * Serves the simulated meshes over a virtual serial port, TCP connections, device links plugged in
 * at run time and a UDP discovery port, all in one event loop. Incoming bytes are split into
 * frames, each frame goes to a mesh, and the replies wait in a queue with due times until a timer
 * writes them. Every port or client has its own outlet with splitter, queue and timers; the serial
 * port and the TCP clients talk to one shared mesh, while a plugged unit has its own. Lambdas hold
 * plain references to outlets and units, so these stay at a fixed address on the heap until they
 * are erased.
 */
#include "tools/sim_server.h"

#include <QDir>
#include <QNetworkDatagram>
#include <cstdio>

namespace {

// The simulated gateway has been up a while: the statistics show days.
constexpr uint32_t UptimeAtStart = 3 * 86400 + 4 * 3600 + 17 * 60;
// How long a line stays quiet before a broken frame is given up on.
constexpr int QuietMs = 15;
// Programming ends with no end record on the link, so the image is written
// once the records stop for this long.
constexpr int ImageSettleMs = 300;

// The counterpart of IsLoopbackText() for a sender's address that is already parsed. An address
// with no IPv4 form leaves ok false and is refused.
bool IsLoopback(const QHostAddress &a)
{
    bool ok = false;
    const quint32 v = a.toIPv4Address(&ok);
    return ok && (v >> 24) == 127;
}

} // namespace

// The mesh gets one place more than options.radios because the gateway is radio 0. The clock
// started here is the time base for reply due times and for the reported uptime.
SimServer::SimServer(const SimOptions &options, const CipherKeys &keys, QObject *parent)
    : QObject(parent), options_(options), mesh_(options.radios + 1, keys, options.firmware, options.seed)
{
    mesh_.ackFaults() = options_.ackFaults;
    if (options_.scenario)
        mesh_.useGeography(std::make_unique<RadioGeography>(*options_.scenario, options_.seed));
    clock_.start();
    // Each start() of a running timer begins its interval anew, so a stream of programming records
    // puts the image off until the last one is 300 ms old.
    imageTimer_.setSingleShot(true);
    imageTimer_.setInterval(ImageSettleMs);
    connect(&imageTimer_, &QTimer::timeout, this, [this] { dumpImage(); });
}

// Drops the outlets and units before the remaining members are destroyed. No image is written
// here; main() calls dumpImage() before the server goes.
SimServer::~SimServer()
{
    tcpOutlets_.clear();
    plugged_.clear();
}

void SimServer::log(const QString &line) const
{
    if (!options_.log)
        return;
    std::fprintf(stderr, "sim: %s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}

// Gives an outlet its two timers: one writes replies that have come due, the other gives up on an
// incomplete frame. The outlet owns both, so neither can fire after it is gone. The caller still
// has to set write before any reply is sent.
void SimServer::attachOutlet(Outlet &outlet)
{
    outlet.timer = std::make_unique<QTimer>();
    outlet.timer->setSingleShot(true);
    connect(outlet.timer.get(), &QTimer::timeout, this, [this, &outlet] { pump(outlet); });
    outlet.quiet = std::make_unique<QTimer>();
    outlet.quiet->setSingleShot(true);
    outlet.quiet->setInterval(QuietMs);
    connect(outlet.quiet.get(), &QTimer::timeout, this, [this, &outlet] {
        QByteArray noise;
        // Flushing can yield frames as well as leftover bytes, so the noise is logged and the
        // frames are handled like any others.
        const QList<QByteArray> frames = outlet.splitter.flush(&noise);
        if (!noise.isEmpty())
            log(QStringLiteral("ignored %1 bytes that make no frame: %2")
                    .arg(noise.size())
                    .arg(QString::fromLatin1(noise.toHex(' '))));
        handleFrames(outlet, frames);
    });
}

// Opens only what the options name, stopping at the first failure with the reason in error;
// whatever was opened before that stays open until the server is destroyed.
bool SimServer::start(QString *error)
{
    if (!options_.serialLink.isEmpty()) {
        pty_ = std::make_unique<PtyPort>(options_.serialLink);
        if (!pty_->open(error))
            return false;
        serialOutlet_ = std::make_unique<Outlet>();
        attachOutlet(*serialOutlet_);
        serialOutlet_->write = [this](const QByteArray &bytes) { return pty_ && pty_->write(bytes); };
        connect(pty_.get(), &PtyPort::received, this,
                [this](const QByteArray &bytes) { received(*serialOutlet_, bytes); });
        log(QStringLiteral("serial port %1 -> %2").arg(options_.serialLink, pty_->slavePath()));
    }
    if (options_.tcpPort) {
        connect(&tcp_, &QTcpServer::newConnection, this, &SimServer::newTcpConnection);
        if (!listenTcp(QHostAddress(options_.tcpAddress), *options_.tcpPort, error))
            return false;
    }
    if (options_.discoveryPort) {
        if (!discoveryIn_.bind(QHostAddress(options_.discoveryAddress), *options_.discoveryPort,
                               QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)) {
            *error = QStringLiteral("discovery %1:%2: %3")
                         .arg(options_.discoveryAddress)
                         .arg(*options_.discoveryPort)
                         .arg(discoveryIn_.errorString());
            return false;
        }
        // Answers leave from their own socket on 127.0.0.1, so they go to the
        // tool and not back to our broadcast listener.
        if (!discoveryOut_.bind(QHostAddress::LocalHost, 0)) {
            *error = QStringLiteral("discovery answers: %1").arg(discoveryOut_.errorString());
            return false;
        }
        connect(&discoveryIn_, &QUdpSocket::readyRead, this, &SimServer::discoveryDatagrams);
    }
    return true;
}

// Moves the gateway to an address and port. The old listener is closed first, since a QTcpServer
// listens on one address at a time; clients already connected keep their sockets. On failure
// nothing listens any more and tcpAddress_ still holds the former address, so the caller can go
// back to it. A null error is allowed.
bool SimServer::listenTcp(const QHostAddress &address, quint16 port, QString *error)
{
    tcp_.close();
    if (!tcp_.listen(address, port)) {
        if (error)
            *error = QStringLiteral("TCP %1:%2: %3").arg(address.toString()).arg(port).arg(tcp_.errorString());
        return false;
    }
    tcpAddress_ = address;
    log(QStringLiteral("TCP gateway on %1:%2").arg(address.toString()).arg(tcp_.serverPort()));
    return true;
}

// Makes sense only after start(): the TCP port comes from the socket itself, so a requested port 0
// shows up as the port the system chose. A dash stands for a service that is not offered.
QString SimServer::endpoints() const
{
    return QStringLiteral("serial=%1 tcp=%2 discovery=%3")
        .arg(options_.serialLink.isEmpty() ? QStringLiteral("-") : options_.serialLink)
        .arg(tcp_.isListening() ? QString::number(tcp_.serverPort()) : QStringLiteral("-"))
        .arg(options_.discoveryPort ? QString::number(*options_.discoveryPort) : QStringLiteral("-"));
}

// While no frame is complete, each arrival restarts the quiet timer, so pieces 10 ms apart still
// join up and only a pause of 15 ms gives the rest up. A complete frame stops the timer that an
// earlier piece had started.
void SimServer::received(Outlet &outlet, const QByteArray &bytes)
{
    outlet.splitter.append(bytes);
    const QList<QByteArray> frames = outlet.splitter.takeWhole();
    if (!frames.isEmpty()) {
        outlet.quiet->stop();
        handleFrames(outlet, frames);
    } else {
        outlet.quiet->start();
    }
}

// Runs each frame through the fault switches, then the mesh, then the reply queue. The frame count
// is shared by all outlets, so the limits count frames from serial, TCP and plugged units
// together.
void SimServer::handleFrames(Outlet &outlet, const QList<QByteArray> &frames)
{
    for (const QByteArray &frame : frames) {
        ++frames_;
        log(QStringLiteral("rx %1").arg(QString::fromLatin1(frame.toHex(' '))));
        // With a limit of 3, frames 1 to 3 are answered and the fourth is the first to be ignored.
        // This comes before the unplug test, so a smaller silent limit keeps the unplug from
        // happening.
        if (options_.silentAfter > 0 && frames_ > options_.silentAfter) {
            log(QStringLiteral("fault: silent"));
            continue;
        }
        // With a limit of 3 the third frame is itself lost, along with the rest of its batch.
        // Testing for equality makes this happen once at most: after a replug the count runs on
        // past the limit.
        if (&outlet == serialOutlet_.get() && options_.unplugAfter > 0 && frames_ == options_.unplugAfter) {
            log(QStringLiteral("fault: unplugged"));
            unplug();
            if (options_.replugMs >= 0)
                QTimer::singleShot(options_.replugMs, this, &SimServer::replug);
            return;
        }
        RadioMesh &mesh = outlet.unit ? *outlet.unit->mesh : mesh_;
        // Refreshed before each frame so that a reply sees the current value: 90 s after the start
        // it is 274620 + 90 = 274710 s.
        mesh.setUptime(UptimeAtStart + uint32_t(clock_.elapsed() / 1000));
        QStringList lines;
        const QList<QByteArray> replies = mesh.handleFrame(frame, lines);
        for (const QString &line : lines)
            log(outlet.unit ? outlet.unit->name + QStringLiteral(": ") + line : line);
        // A request starting with 235 or 135 restarts the image timer of the mesh it went to. The
        // cast matters: where char is signed, byte 235 would compare as -21.
        if (const auto parsed = RadioMesh::parse(frame);
            parsed && !parsed->request.isEmpty()
            && (uint8_t(parsed->request[0]) == 235 || uint8_t(parsed->request[0]) == 135)
            && !options_.imageOut.isEmpty())
            (outlet.unit ? outlet.unit->imageTimer.get() : &imageTimer_)->start();
        for (const QByteArray &reply : replies)
            schedule(outlet, reply);
    }
}

// Turns a reply into timed pieces. With a 20 ms delay, pieces of 10 bytes and a 5 ms gap, a
// 25-byte reply arriving at 100 is written at 120, 125 and 130. Splitting in two takes precedence
// over pieces.
void SimServer::schedule(Outlet &outlet, const QByteArray &reply)
{
    const qint64 now = clock_.elapsed();
    // Starting no earlier than the last piece already queued keeps replies in order and stops two
    // of them from interleaving.
    qint64 due = std::max(now + options_.replyDelayMs, outlet.lastDue);
    if (options_.splitGapMs > 0 && reply.size() > 1) {
        const qsizetype half = reply.size() / 2;
        outlet.queue.emplace_back(due, reply.left(half));
        due += options_.splitGapMs;
        outlet.queue.emplace_back(due, reply.mid(half));
    } else if (options_.pieceSize > 0) {
        for (qsizetype at = 0; at < reply.size(); at += options_.pieceSize) {
            outlet.queue.emplace_back(due, reply.mid(at, options_.pieceSize));
            due += options_.pieceGapMs;
        }
        // The loop adds a gap after the final piece too; taking it back makes lastDue the time of
        // that piece, 130 rather than 135 in the example.
        due -= options_.pieceGapMs;
    } else {
        outlet.queue.emplace_back(due, reply);
    }
    outlet.lastDue = due;
    pump(outlet);
}

// Writes everything that is due and sets the timer for the next piece. Looking at the front is
// enough because pieces are queued in order of their due times.
void SimServer::pump(Outlet &outlet)
{
    const qint64 now = clock_.elapsed();
    while (!outlet.queue.empty() && outlet.queue.front().first <= now) {
        // Copied before pop_front(), which would leave a reference dangling.
        const QByteArray bytes = outlet.queue.front().second;
        outlet.queue.pop_front();
        log(QStringLiteral("tx %1").arg(QString::fromLatin1(bytes.toHex(' '))));
        if (!outlet.write(bytes))
            log(QStringLiteral("write failed"));
    }
    if (!outlet.queue.empty())
        outlet.timer->start(int(outlet.queue.front().first - now));
}

// Cuts the main serial port and all TCP clients; plugged units are left alone. The queue is
// emptied so that old replies do not appear after a replug.
void SimServer::unplug()
{
    if (pty_ && pty_->isOpen()) {
        pty_->close();
        serialOutlet_->queue.clear();
        log(QStringLiteral("serial port unplugged"));
    }
    // abort() can emit disconnected at once. The handler for it puts the erase off to a later turn
    // of the event loop, so the map does not change during this walk.
    for (auto &[socket, outlet] : tcpOutlets_)
        socket->abort();
}

// Does nothing when there is no serial port or it is already open, so a timed replug that follows
// a typed one does no harm. TCP needs no counterpart, because the server went on listening.
void SimServer::replug()
{
    if (!pty_ || pty_->isOpen())
        return;
    QString error;
    if (pty_->open(&error))
        log(QStringLiteral("serial port back: %1 -> %2").arg(options_.serialLink, pty_->slavePath()));
    else
        log(QStringLiteral("serial port cannot come back: %1").arg(error));
}

// Builds a unit with its own mesh, port, outlet and image timer, and lists it only once its port
// is open; a failure before that discards it whole. Its mesh gets no geography, so move, power and
// noise do not reach it.
bool SimServer::plug(const QString &name, QString *error)
{
    if (options_.plugDir.isEmpty()) {
        *error = QStringLiteral("plug needs --plug-dir");
        return false;
    }
    // The name becomes a file in the plug folder and a suffix of the image path, so a slash or a
    // leading dot, which also covers "..", is refused.
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')) || name.contains(QLatin1Char('/'))) {
        *error = QStringLiteral("plug %1: a name is one visible file name").arg(name);
        return false;
    }
    if (plugged_.count(name)) {
        *error = QStringLiteral("plug %1: already plugged").arg(name);
        return false;
    }
    auto unit = std::make_unique<PluggedUnit>();
    // Counted up even if the port then fails to open. Added to the seed, it gives each unit its
    // own random sequence.
    const int number = ++unitsPlugged_;
    unit->name = name;
    unit->mesh = std::make_unique<RadioMesh>(options_.radios + 1, mesh_.keys(), options_.firmware,
                                             options_.seed + quint32(number));
    unit->mesh->ackFaults() = options_.ackFaults;
    // Every unit its own identity, as units off a production line have.
    unit->mesh->radio(0)->uniqueId = {0x5A, 0x20, uint8_t(number >> 8), uint8_t(number)};
    unit->pty = std::make_unique<PtyPort>(QDir(options_.plugDir).filePath(name));
    if (!unit->pty->open(error))
        return false;
    unit->outlet = std::make_unique<Outlet>();
    attachOutlet(*unit->outlet);
    // Has to be set before the first frame arrives, because handleFrames() would otherwise take
    // the shared mesh.
    unit->outlet->unit = unit.get();
    // The local unit is moved into the map below, so the lambdas capture the objects it points to,
    // whose addresses the move does not change.
    PtyPort *pty = unit->pty.get();
    unit->outlet->write = [pty](const QByteArray &bytes) { return pty->isOpen() && pty->write(bytes); };
    Outlet *outlet = unit->outlet.get();
    connect(pty, &PtyPort::received, this, [this, outlet](const QByteArray &bytes) { received(*outlet, bytes); });
    unit->imageTimer = std::make_unique<QTimer>();
    unit->imageTimer->setSingleShot(true);
    unit->imageTimer->setInterval(ImageSettleMs);
    PluggedUnit *raw = unit.get();
    connect(unit->imageTimer.get(), &QTimer::timeout, this, [this, raw] { dumpUnitImage(*raw); });
    log(QStringLiteral("plugged %1 -> %2 (unique ID 90.32.%3.%4)")
            .arg(pty->linkPath(), pty->slavePath())
            .arg(number >> 8 & 0xFF)
            .arg(number & 0xFF));
    plugged_[name] = std::move(unit);
    return true;
}

bool SimServer::unplugUnit(const QString &name, QString *error)
{
    const auto it = plugged_.find(name);
    if (it == plugged_.end()) {
        *error = QStringLiteral("unplug %1: not plugged").arg(name);
        return false;
    }
    // Written now because a settle timer still running would be destroyed with the unit and its
    // image lost.
    dumpUnitImage(*it->second);
    // Closing hangs the port up under the tool; the unit, its radios and
    // its flash go with it (plugged again, it is a new unit).
    it->second->pty->close();
    plugged_.erase(it);
    log(QStringLiteral("unplugged %1").arg(name));
    return true;
}

// False means either that nothing was to be written or that writing failed; the log line tells the
// second case. With --image-out flash.bin, unit A goes to flash.bin.A.
bool SimServer::dumpUnitImage(PluggedUnit &unit)
{
    if (options_.imageOut.isEmpty() || unit.mesh->image().isEmpty())
        return false;
    const QString path = options_.imageOut + QLatin1Char('.') + unit.name;
    const bool ok = unit.mesh->image().writeTo(path);
    log(QStringLiteral("%1 flash image %2").arg(ok ? QStringLiteral("wrote") : QStringLiteral("cannot write"), path));
    return ok;
}

// Writes the plugged units' images first, then the shared mesh's; the result speaks for the shared
// one only. It runs from the settle timer, the dump command and the end of main().
bool SimServer::dumpImage()
{
    for (auto &[name, unit] : plugged_)
        dumpUnitImage(*unit);
    if (options_.imageOut.isEmpty() || mesh_.image().isEmpty())
        return false;
    const bool ok = mesh_.image().writeTo(options_.imageOut);
    log(QStringLiteral("%1 flash image %2").arg(ok ? QStringLiteral("wrote") : QStringLiteral("cannot write"), options_.imageOut));
    return ok;
}

// The line is parsed before the geography is looked for, so a malformed command gets its own
// message even when there is nothing to change. Acts on the shared mesh only.
bool SimServer::changeSituation(const QByteArray &line, QString *error)
{
    const auto change = ParseSituationChange(line, error);
    if (!change)
        return false;
    if (!mesh_.geography()) {
        *error = QStringLiteral("no geography to change: started with --scenario none or --radios");
        return false;
    }
    if (!mesh_.geography()->apply(*change, error))
        return false;
    log(QStringLiteral("situation: %1").arg(QString::fromLatin1(line.simplified())));
    for (const QString &radio : mesh_.geography()->describe().split(QLatin1Char('\n')))
        log(QStringLiteral("situation: %1").arg(radio));
    return true;
}

// An empty text stands for "no geography", which main() turns into a message of its own.
QString SimServer::situation() const
{
    return mesh_.geography() ? mesh_.geography()->describe() : QString();
}

void SimServer::newTcpConnection()
{
    // One signal may stand for several waiting clients, so the loop takes them all.
    while (QTcpSocket *socket = tcp_.nextPendingConnection()) {
        // Turns off the joining of small writes, which could merge pieces that are meant to arrive
        // apart.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        auto outlet = std::make_unique<Outlet>();
        attachOutlet(*outlet);
        // The guard turns null once the socket is deleted, so a late write reports failure instead
        // of touching freed memory.
        QPointer<QTcpSocket> guard(socket);
        outlet->write = [guard](const QByteArray &bytes) {
            return guard && guard->write(bytes) == bytes.size();
        };
        Outlet *raw = outlet.get();
        tcpOutlets_[socket] = std::move(outlet);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, raw] { received(*raw, socket->readAll()); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            log(QStringLiteral("TCP client gone"));
            // The socket goes only after its outlet: while the outlet is
            // listed (unplug() at the exit walks the list) the socket exists.
            QTimer::singleShot(0, this, [this, socket] {
                tcpOutlets_.erase(socket);
                socket->deleteLater();
            });
        });
        log(QStringLiteral("TCP client from %1:%2").arg(socket->peerAddress().toString()).arg(socket->peerPort()));
    }
}

// Sends "/MAC/IP/PORT" with the port really listened on, which differs from the option after port
// 0 or an address change.
void SimServer::answerDiscovery(const QHostAddress &to, quint16 port)
{
    if (!IsLoopback(to)) // never answer anything outside 127.0.0.0/8
        return;
    const QByteArray reply = QStringLiteral("/%1/%2/%3")
                                 .arg(options_.mac, tcpAddress_.toString())
                                 .arg(tcp_.serverPort())
                                 .toLatin1();
    discoveryOut_.writeDatagram(reply, to, port);
    log(QStringLiteral("discovery answer %1 to %2:%3").arg(QString::fromLatin1(reply), to.toString()).arg(port));
}

void SimServer::discoveryDatagrams()
{
    // Qt does not repeat readyRead while a datagram is left unread, so the loop drains the socket.
    while (discoveryIn_.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = discoveryIn_.receiveDatagram(8192);
        const QByteArray data = datagram.data();
        const QHostAddress from = datagram.senderAddress();
        const quint16 fromPort = quint16(datagram.senderPort());
        log(QStringLiteral("discovery datagram \"%1\" from %2:%3")
                .arg(QString::fromLatin1(data), from.toString())
                .arg(fromPort));
        if (!IsLoopback(from))
            continue;
        if (data == "VX204") {
            answerDiscovery(from, fromPort);
            continue;
        }
        // Address change: "/MAC/IP/PORT/", taken when the MAC is ours.
        if (!data.startsWith('/'))
            continue;
        const QList<QByteArray> fields = data.mid(1).split('/');
        // "/MAC/IP/PORT/" splits into four fields, the last one empty. Asking for three makes the
        // closing slash optional.
        if (fields.size() < 3 || QString::fromLatin1(fields[0]) != options_.mac)
            continue;
        const QString ip = QString::fromLatin1(fields[1]);
        bool ok = false;
        const uint port = fields[2].toUInt(&ok);
        // The range is checked on the wide integer, before the cast to 16 bits: 70000 would
        // otherwise turn into port 4464.
        if (!IsLoopbackText(ip) || !ok || port == 0 || port > 65535) {
            log(QStringLiteral("address change to %1:%2 refused: loopback addresses and ports 1..65535 only")
                    .arg(ip, QString::fromLatin1(fields[2])));
            continue;
        }
        // Saved because listenTcp() closes the present listener before trying the new address; if
        // that fails, these are used to go back.
        const QHostAddress oldAddress = tcpAddress_;
        const quint16 oldPort = tcp_.serverPort();
        QString error;
        if (!listenTcp(QHostAddress(ip), quint16(port), &error)) {
            log(QStringLiteral("address change refused: %1").arg(error));
            listenTcp(oldAddress, oldPort, nullptr);
            continue;
        }
        log(QStringLiteral("gateway address changed to %1:%2").arg(ip).arg(port));
        // The sender gets the same answer as to a search, now with the new address, which confirms
        // the change.
        answerDiscovery(from, fromPort);
    }
}
