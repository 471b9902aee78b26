#pragma once

#include <QByteArray>
#include <QProcess>
#include <QSerialPort>
#include <QString>
#include <QTemporaryDir>
#include <memory>

// A virtual serial cable: socat joins two pseudo-terminals and links them as
// <tmp>/A (the side the tool opens) and <tmp>/B (the radio's side, opened
// here as `farEnd`). Raw, no echo.
class PtyPair {
public:
    PtyPair();
    ~PtyPair();

    bool ok() const { return ok_; }
    QString toolSide() const { return dir_.path() + QStringLiteral("/A"); }
    QString radioSide() const { return dir_.path() + QStringLiteral("/B"); }

    // The radio's end of the cable, open for reading and writing.
    QSerialPort &farEnd() { return *farEnd_; }
    // Writes and waits until the bytes have left.
    void send(const QByteArray &bytes);
    // Collects what the tool wrote until `count` bytes are there or
    // `timeoutMs` passes.
    QByteArray receive(int count, int timeoutMs = 5000);
    // Unplugs the cable: socat ends, so the tool's side sees a hang-up.
    void unplug();

private:
    QTemporaryDir dir_;
    QProcess socat_;
    std::unique_ptr<QSerialPort> farEnd_;
    bool ok_ = false;
};
