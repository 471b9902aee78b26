/*
 * Runs socat as a child process to join two pseudo-terminals and plays the radio on one of them.
 * The constructor returns early when a step fails, which leaves ok() false and perhaps no far end,
 * so a test must check ok() before it uses the cable. Bytes that take reads beyond its count wait
 * in pending_, and the next receive puts them first.
 */
#include "tests/support/pty_pair.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QTest>

PtyPair::PtyPair()
{
    socat_.setProcessChannelMode(QProcess::MergedChannels);
    socat_.start(QStringLiteral("socat"),
                 {QStringLiteral("-d"), QStringLiteral("-d"),
                  QStringLiteral("pty,raw,echo=0,link=%1").arg(toolSide()),
                  QStringLiteral("pty,raw,echo=0,link=%1").arg(radioSide())});
    if (!socat_.waitForStarted(5000))
        return;
    // socat says so once both ends exist and it is copying.
    QByteArray log;
    QDeadlineTimer deadline(10000);
    while (!log.contains("starting data transfer loop") && !deadline.hasExpired()) {
        // A wait that ends without data is normal; the start is given up early if socat has also
        // stopped.
        if (!socat_.waitForReadyRead(200) && socat_.state() != QProcess::Running)
            return;
        log += socat_.readAll();
    }
    if (!QFileInfo::exists(toolSide()) || !QFileInfo::exists(radioSide()))
        return;
    farEnd_ = std::make_unique<QSerialPort>(radioSide());
    ok_ = farEnd_->open(QIODevice::ReadWrite);
}

PtyPair::~PtyPair()
{
    farEnd_.reset();
    if (socat_.state() != QProcess::NotRunning) {
        socat_.terminate();
        if (!socat_.waitForFinished(3000))
            socat_.kill();
        socat_.waitForFinished(3000);
    }
}

void PtyPair::send(const QByteArray &bytes)
{
    farEnd_->write(bytes);
    while (farEnd_->bytesToWrite() > 0 && farEnd_->waitForBytesWritten(2000)) {
    }
}

QByteArray PtyPair::receive(int count, int timeoutMs)
{
    QByteArray got = pending_ + farEnd_->readAll();
    pending_.clear();
    QDeadlineTimer deadline(timeoutMs);
    while (got.size() < count && !deadline.hasExpired()) {
        // Let the tool's side run (its writes are event-driven) and poll ours.
        QTest::qWait(5);
        got += farEnd_->readAll();
    }
    return got;
}

QByteArray PtyPair::take(int count, int timeoutMs)
{
    QByteArray got = receive(count, timeoutMs);
    if (got.size() > count) {
        // With 10 bytes read and 8 asked for, the last 2 are kept. receive has already emptied
        // pending_, so nothing is overwritten.
        pending_ = got.mid(count);
        got.truncate(count);
    }
    return got;
}

void PtyPair::drain()
{
    while (farEnd_->waitForReadyRead(0)) {
    }
    farEnd_->readAll();
    pending_.clear();
}

void PtyPair::unplug()
{
    // From here on farEnd_ is null, so send, receive, take, drain and farEnd() must not be called.
    farEnd_.reset();
    socat_.terminate();
    socat_.waitForFinished(3000);
}
