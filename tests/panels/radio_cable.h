/*
 * Starts socat as a child process, waits until both links exist, opens the B end as a serial port
 * and then plays the radio's part through send() and receive(). All of the setup happens in the
 * constructor, so a caller checks ok() before sending or receiving: after an early return radio_
 * is still null. Bytes that arrive beyond what one receive() asked for wait in pending_ for the
 * next call.
 */
#pragma once

// A virtual serial cable for the page tests: socat joins two pseudo-terminals
// as <tmp>/A (typed into `Porta`) and <tmp>/B (the radio's end, held here).

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

class RadioCable {
public:
    RadioCable()
    {
        socat_.setProcessChannelMode(QProcess::MergedChannels);
        socat_.start(QStringLiteral("socat"), {QStringLiteral("-d"), QStringLiteral("-d"),
                                               QStringLiteral("pty,raw,echo=0,link=%1").arg(toolSide()),
                                               QStringLiteral("pty,raw,echo=0,link=%1").arg(radioSide())});
        if (!socat_.waitForStarted(5000))
            return;
        QByteArray log;
        QDeadlineTimer deadline(10000);
        // The output is gathered in log because the awaited text may arrive split over several
        // reads. If socat exits early, the wait ends with ok_ still false.
        while (!log.contains("starting data transfer loop") && !deadline.hasExpired()) {
            if (!socat_.waitForReadyRead(200) && socat_.state() != QProcess::Running)
                return;
            log += socat_.readAll();
        }
        if (!QFileInfo::exists(toolSide()) || !QFileInfo::exists(radioSide()))
            return;
        radio_ = std::make_unique<QSerialPort>(radioSide());
        ok_ = radio_->open(QIODevice::ReadWrite);
    }

    ~RadioCable()
    {
        // The port is closed while socat still runs; socat then gets 3 s to end on request before
        // it is killed.
        radio_.reset();
        if (socat_.state() != QProcess::NotRunning) {
            socat_.terminate();
            if (!socat_.waitForFinished(3000))
                socat_.kill();
            socat_.waitForFinished(3000);
        }
    }

    bool ok() const { return ok_; }
    QString toolSide() const { return dir_.path() + QStringLiteral("/A"); }
    QString radioSide() const { return dir_.path() + QStringLiteral("/B"); }

    // The radio answers.
    void send(const QByteArray &bytes)
    {
        radio_->write(bytes);
        while (radio_->bytesToWrite() > 0 && radio_->waitForBytesWritten(2000)) {
        }
    }

    // What the tool wrote, once `count` bytes are there or `timeoutMs` passed.
    QByteArray receive(int count, int timeoutMs = 5000)
    {
        QByteArray got = takePending();
        QDeadlineTimer deadline(timeoutMs);
        while (got.size() < count && !deadline.hasExpired()) {
            // qWait runs the event loop, so a tool living in this same thread can go on writing
            // during the wait.
            QTest::qWait(5);
            got += radio_->readAll();
        }
        if (got.size() > count) {
            pending_ = got.mid(count);
            got.truncate(count);
        }
        return got;
    }

private:
    QByteArray takePending()
    {
        QByteArray p = pending_ + radio_->readAll();
        pending_.clear();
        return p;
    }

    QTemporaryDir dir_;
    QProcess socat_;
    std::unique_ptr<QSerialPort> radio_;
    QByteArray pending_;
    bool ok_ = false;
};
