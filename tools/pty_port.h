#pragma once

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <memory>

// The simulator's serial port: a pseudo-terminal pair opened here. The tool
// opens the slave side through a stable symbolic link; the simulator reads
// and writes the master side. A slave descriptor is kept open here too, so
// the master does not report a hang-up while the tool has the port closed.
class PtyPort : public QObject {
    Q_OBJECT
public:
    explicit PtyPort(QString linkPath, QObject *parent = nullptr);
    ~PtyPort() override;

    // Opens a fresh pair and points the link at it. False with `error` set.
    bool open(QString *error);
    // Unplugs: both sides closed, the link removed; the tool sees a hang-up.
    void close();
    bool isOpen() const { return master_ >= 0; }
    QString slavePath() const { return slavePath_; }
    QString linkPath() const { return linkPath_; }

    // Writes everything (the master never blocks for long on a few hundred bytes).
    bool write(const QByteArray &bytes);

signals:
    void received(const QByteArray &bytes);

private:
    void readable();

    QString linkPath_;
    QString slavePath_;
    int master_ = -1;
    int slave_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
};
