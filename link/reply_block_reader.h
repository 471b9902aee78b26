#pragma once

#include "protocol/link_replies.h"
#include "protocol/rx_accumulator.h"

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <optional>

class QIODevice;

// Turns what a link's device receives into reply blocks, the same way on the
// serial line and on a gateway's TCP connection. Replies carry no length or
// end marker, and neither transport keeps a reply in one piece (a serial
// driver hands over what the line brought, TCP cuts where it likes), so a
// block ends when the line has been quiet for SilenceMs after the last
// arrival, or when it reaches the link's capacity. While the programmer waits
// for an acknowledgement, the block also ends as soon as the bytes gathered
// since the last block are exactly that acknowledgement (see
// acknowledgement_frame.h): waiting for the silence would only add 40 ms to
// every record.
//
// At most one capacity's worth of bytes is taken from the device per turn of
// the event loop; the rest is taken on the next turns. A peer that floods the
// link thus never keeps the window from its own input: every turn decodes at
// most a block or two and then lets clicks and paints through. The silence
// is not measured while bytes that already arrived are still waiting here.
class ReplyBlockReader : public QObject {
    Q_OBJECT
public:
    static constexpr int SilenceMs = 40;

    // Reads `device` whenever it has bytes; blocks are at most `capacity`.
    ReplyBlockReader(QIODevice &device, int capacity, QObject *parent = nullptr);

    // The command whose acknowledgement may end its block at once; nothing:
    // the silence rule alone.
    void setAwaitedAcknowledgement(std::optional<uint8_t> command) { awaitedAck_ = command; }
    // Blocks ended that way since the reader was made (diagnostics, tests).
    int acknowledgementsCutShort() const { return acknowledgementsCutShort_; }
    // The same for the reply a link test waits for: its block ends as soon
    // as the bytes gathered are exactly that reply.
    void setAwaitedReply(std::optional<AwaitedReply> reply) { awaitedReply_ = reply; }
    int repliesCutShort() const { return repliesCutShort_; }

    // Bytes taken from the device and not yet handed over.
    int pendingCount() const { return accumulator_.count(); }
    // The device is about to close: takes everything it still holds. The
    // last block is handed over after the silence, as ever.
    void takeRest();
    // The link ended: takes what the device still holds and hands it all
    // over now, in blocks of at most the capacity.
    void finish();

signals:
    void blockReady(const QByteArray &block);

private:
    void readTurn();
    void silenceEnded();
    void take(const QByteArray &bytes);

    QIODevice &device_;
    RxAccumulator accumulator_;
    QTimer silence_;  // TimerRX
    QTimer nextTurn_; // the rest of a backlog, one turn later
    std::optional<uint8_t> awaitedAck_;
    int acknowledgementsCutShort_ = 0;
    std::optional<AwaitedReply> awaitedReply_;
    int repliesCutShort_ = 0;
};
