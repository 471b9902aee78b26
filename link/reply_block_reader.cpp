#include "link/reply_block_reader.h"

#include "protocol/acknowledgement_frame.h"

#include <QIODevice>

ReplyBlockReader::ReplyBlockReader(QIODevice &device, int capacity, QObject *parent)
    : QObject(parent), device_(device), accumulator_(capacity, [this](const QByteArray &block) { emit blockReady(block); })
{
    silence_.setObjectName(QStringLiteral("TimerRX"));
    silence_.setSingleShot(true);
    silence_.setInterval(SilenceMs);
    // The silence ends every reply block, so every exchange (each record of a
    // flash programming run above all) waits for it: a coarse timer may fire
    // up to 5 % late, a precise one within a millisecond.
    silence_.setTimerType(Qt::PreciseTimer);
    connect(&silence_, &QTimer::timeout, this, &ReplyBlockReader::silenceEnded);
    nextTurn_.setSingleShot(true);
    nextTurn_.setInterval(0);
    connect(&nextTurn_, &QTimer::timeout, this, &ReplyBlockReader::readTurn);
    connect(&device_, &QIODevice::readyRead, this, &ReplyBlockReader::readTurn);
}

void ReplyBlockReader::take(const QByteArray &bytes)
{
    accumulator_.feed(bytes);
    if (awaitedAck_ && IsAcknowledgementFrame(accumulator_.gathered(), *awaitedAck_)) {
        ++acknowledgementsCutShort_;
        accumulator_.flush();
    } else if (awaitedReply_ && IsAwaitedReply(accumulator_.gathered(), *awaitedReply_)) {
        ++repliesCutShort_;
        accumulator_.flush();
    }
}

void ReplyBlockReader::readTurn()
{
    nextTurn_.stop();
    // The link was closed (or opened anew) between two turns.
    if (!device_.isOpen())
        return;
    const QByteArray bytes = device_.read(accumulator_.capacity());
    if (!bytes.isEmpty()) {
        silence_.stop();
        take(bytes);
    }
    if (device_.bytesAvailable() > 0) {
        // More has arrived already: the line is not quiet, and the rest
        // waits for the next turn.
        nextTurn_.start();
        return;
    }
    if (!bytes.isEmpty() && accumulator_.count() > 0)
        silence_.start();
}

void ReplyBlockReader::silenceEnded()
{
    // A turn that took long (a modal box, a slow repaint) may let the timer
    // run out while arrived bytes still wait: they belong to this block.
    if (device_.bytesAvailable() > 0) {
        readTurn();
        return;
    }
    accumulator_.flush();
}

void ReplyBlockReader::takeRest()
{
    nextTurn_.stop();
    const QByteArray rest = device_.isOpen() ? device_.readAll() : QByteArray();
    if (!rest.isEmpty())
        take(rest);
    if (accumulator_.count() > 0)
        silence_.start();
}

void ReplyBlockReader::finish()
{
    nextTurn_.stop();
    silence_.stop();
    const QByteArray rest = device_.isOpen() ? device_.readAll() : QByteArray();
    if (!rest.isEmpty())
        take(rest);
    accumulator_.flush();
}
