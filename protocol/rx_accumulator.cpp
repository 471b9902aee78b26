/*
 * Gathers stream bytes and passes them on in blocks of at most the set capacity.
 */
#include "protocol/rx_accumulator.h"

void RxAccumulator::feed(const QByteArray &bytes)
{
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        // With capacity 1000 and 990 waiting, 25 new bytes split: 10 complete this block, 15 start
        // the next.
        const qsizetype take = std::min<qsizetype>(capacity_ - buffer_.size(), bytes.size() - pos);
        buffer_.append(bytes.constData() + pos, take);
        pos += take;
        if (buffer_.size() == capacity_)
            flush();
    }
}

void RxAccumulator::flush()
{
    if (buffer_.isEmpty())
        return;
    // Detach before the hand-over: the receiver may feed us again.
    const QByteArray block = buffer_;
    buffer_.clear();
    handOver_(block);
}
