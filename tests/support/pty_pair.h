#pragma once

#include <QByteArray>
#include <QProcess>
#include <QSerialPort>
#include <QString>
#include <QTemporaryDir>
#include <memory>

// A virtual serial cable, the only one the tests use: socat joins two
// pseudo-terminals and links them as <tmp>/A (the side the tool opens, typed
// into `Porta` or given to a SerialLink) and <tmp>/B (the radio's side,
// opened here as `farEnd`). Raw, no echo. Stopped when the object goes.
class PtyPair {
public:
    PtyPair();
    ~PtyPair();

    // False when socat is missing or made no pair within 10 s.
    bool ok() const { return ok_; }
    QString toolSide() const { return dir_.path() + QStringLiteral("/A"); }
    QString radioSide() const { return dir_.path() + QStringLiteral("/B"); }

    // The radio's end of the cable, open for reading and writing.
    QSerialPort &farEnd() { return *farEnd_; }
    // The radio answers: writes and waits until the bytes have left.
    void send(const QByteArray &bytes);
    // Everything the tool wrote, once at least `count` bytes are there or
    // `timeoutMs` passed: bytes beyond `count` are returned too, so a
    // comparison also sees what should not have been sent.
    QByteArray receive(int count, int timeoutMs = 5000);
    // Exactly the next `count` bytes the tool wrote (fewer on time-out); what
    // came after them waits for the next receive or take.
    QByteArray take(int count, int timeoutMs = 5000);
    // Forgets what the tool wrote so far.
    void drain();
    // Unplugs the cable: socat ends, so the tool's side sees a hang-up.
    void unplug();

private:
    QTemporaryDir dir_;
    QProcess socat_;
    std::unique_ptr<QSerialPort> farEnd_;
    QByteArray pending_;
    bool ok_ = false;
};
