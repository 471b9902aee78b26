/*
 * Cuts buffered link bytes into frames, using the trailing CRC alone to find where one ends.
 * takeWhole takes the buffer all or nothing and leaves it untouched on failure, so more bytes can
 * be appended; flush scans through it and always leaves it empty.
 */
#include "tools/request_splitter.h"

#include "protocol/command_frame.h"

bool RequestSplitter::crcHolds(const char *bytes, qsizetype count)
{
    if (count < 5)
        return false;
    const auto *b = reinterpret_cast<const uint8_t *>(bytes);
    // The CRC sits low byte first: a tail of 0x34 0x12 is compared as 0x1234.
    return FrameCrc16(b, size_t(count - 2)) == uint16_t(b[count - 2] | b[count - 1] << 8);
}

QList<QByteArray> RequestSplitter::takeWhole()
{
    if (!crcHolds(buffer_.constData(), buffer_.size()))
        return {};
    QList<QByteArray> frames{buffer_};
    buffer_.clear();
    return frames;
}

QList<QByteArray> RequestSplitter::flush(QByteArray *discarded)
{
    // A line that never goes quiet cannot grow without bound.
    constexpr qsizetype Limit = 4096;
    if (buffer_.size() > Limit) {
        if (discarded)
            discarded->append(buffer_.left(buffer_.size() - Limit));
        buffer_.remove(0, buffer_.size() - Limit);
    }
    QList<QByteArray> frames;
    qsizetype start = 0;
    while (start < buffer_.size()) {
        const qsizetype rest = buffer_.size() - start;
        // The whole remainder is tried first, so a single frame is not split at a shorter prefix
        // whose CRC happens to hold.
        qsizetype cut = crcHolds(buffer_.constData() + start, rest) ? rest : 0;
        for (qsizetype n = 5; cut == 0 && n < rest; ++n)
            if (crcHolds(buffer_.constData() + start, n))
                cut = n;
        if (cut == 0) { // no frame starts here: a stray byte, resynchronise
            if (discarded)
                discarded->append(buffer_[start]);
            ++start;
            continue;
        }
        frames << buffer_.mid(start, cut);
        start += cut;
    }
    buffer_.clear();
    return frames;
}
