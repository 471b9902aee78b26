#pragma once

#include <QByteArray>
#include <QList>

// Cuts the byte stream of a link into request frames. Requests carry no
// length, so the tool's own habit is relied on: it writes each frame in one
// go and waits for the answer. What arrived is first tried as one frame; when
// its CRC does not hold (two frames back to back, or a frame still coming),
// the stream is cut at the shortest prefix whose CRC holds, once the line has
// been quiet for a moment (`flush`).
class RequestSplitter {
public:
    void append(const QByteArray &bytes) { buffer_.append(bytes); }
    // Frames that are complete for sure: the whole buffer when its CRC holds.
    QList<QByteArray> takeWhole();
    // After a quiet line: every frame that can be cut; the rest is noise and
    // is returned in `discarded`.
    QList<QByteArray> flush(QByteArray *discarded = nullptr);
    bool isEmpty() const { return buffer_.isEmpty(); }

    static bool crcHolds(const char *bytes, qsizetype count);

private:
    QByteArray buffer_;
};
