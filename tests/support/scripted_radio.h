#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <cstdint>
#include <functional>

class QSerialPort;

// A radio at the far end of a virtual cable (PtyPair::farEnd) that answers
// as a test's script says, when it says: it cuts the tool's bytes into
// command frames (a programming frame is its record length + 12 bytes, any
// other command 8) and keeps each. A programming frame gets the script's
// reply after the script's delay; a ping (REMOTE READ) gets a configuration
// reply at once while `answersPing` is set. Nothing else is answered.
class ScriptedRadio : public QObject {
public:
    struct Answer {
        QByteArray bytes; // empty: silence
        int delayMs = 0;
    };
    // The answer to the n-th programming frame received (from 0).
    std::function<Answer(int n, const QByteArray &request)> script;
    bool answersPing = true;

    QList<QByteArray> frames;      // every frame, as received
    QList<QByteArray> programming; // programming frames: command byte onwards, CRC stripped
    int pings = 0;

    explicit ScriptedRadio(QSerialPort &port);

    // A programming acknowledgement as the radios send it: source id, the
    // command, the record type, status, address high and low, CRC. The
    // address is the request's unless given.
    static QByteArray Ack(const QByteArray &request, uint8_t status = 0, int address = -1);
    // Every programming frame acknowledged at once.
    static Answer AckAtOnce(int, const QByteArray &request) { return {Ack(request), 0}; }

private:
    void take();

    QSerialPort &port_;
    QByteArray buffer_;
};
