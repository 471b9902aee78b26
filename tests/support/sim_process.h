#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The simulated gateway and radios (tools/vx204-sim) as a test's far end:
// started on a fresh symlink in a temporary folder, with the development key
// file and its log on, and stopped (SIGTERM) when the object goes.
class SimProcess {
public:
    // `arguments` are added to the defaults (serial link and key file);
    // pass "--tcp-port", "0" for a TCP gateway on a free port. Unless they
    // name a --scenario (or --radios), the mesh has no geography: every
    // radio answers every time, as the tests of the tool's own behaviour
    // need; a test of the radio model passes "--scenario", FILE.
    explicit SimProcess(const QStringList &arguments = {}, bool withSerial = true);
    ~SimProcess();

    // True once the simulator printed its ready line (10 s at most).
    bool ok() const { return ok_; }
    QString serialLink() const { return serialLink_; }
    quint16 tcpPort() const { return tcpPort_; }
    QString path(const QString &name) const { return dir_.filePath(name); }
    // What the simulator logged so far.
    QString log();
    // Waits until the log contains `text`, running the event loop meanwhile.
    bool waitForLog(const QString &text, int timeoutMs = 10000);
    // A line on its standard input: unplug, replug, dump, quit, move, power,
    // noise, where.
    void command(const QByteArray &line);
    // "move ID X Y", waited for until the simulator has taken it in.
    bool moveRadio(int id, double x, double y);
    // SIGTERM and wait; returns the exit code (-1 when it had to be killed).
    int stop();
    QProcess &process() { return process_; }

    static QString Program();
    // A UDP port nobody on 127.0.0.1 is using right now.
    static quint16 FreeUdpPort();

private:
    QTemporaryDir dir_;
    QProcess process_;
    QString serialLink_;
    quint16 tcpPort_ = 0;
    QByteArray log_;
    bool ok_ = false;
};
