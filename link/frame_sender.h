#pragma once

#include <QByteArray>
#include <QObject>
#include <cstdint>
#include <initializer_list>
#include <optional>

class RadioLink;
class SharedState;
class TextSink;

// Frames requests and puts them on the session's link while it is up, else
// nowhere (the link controller says which link that is). The relay prefix
// is read from the shared state on every send. Every frame built
// is echoed, sent or not, so the user always sees what would have gone out.
class FrameSender : public QObject {
    Q_OBJECT
public:
    FrameSender(SharedState &state, TextSink &echoPane, TextSink &terminalPane, QObject *parent = nullptr);

    // The link frames go to from now on; nullptr: none.
    void setLink(RadioLink *link) { link_ = link; }

    // `target`: a list's item index (low 16 bits are the address; -1 → FFFF).
    // A request that is empty or too long for the 2000-byte buffer is refused:
    // nothing is built, sent or echoed. Throws HandlerError when the link
    // write fails (the frame is then not echoed).
    void sendFrame(int target, const uint8_t *request, unsigned count);
    void sendFrame(int target, const QByteArray &request);
    void sendShortCommand(int target, uint8_t command, uint8_t p1, uint8_t p2, uint8_t p3);

    // Writes ready-made bytes to the active link without framing or echo
    // (the generator test frame, receiver acknowledgements). False: no link.
    bool writeRaw(const QByteArray &bytes);
    // The link the next frame goes to, or nullptr.
    RadioLink *activeLink() const;

    // Whether frames are echoed into the panes (a link test the user does not
    // want in the terminal turns it off around its own sends).
    void setEchoShown(bool shown) { echoShown_ = shown; }
    bool echoShown() const { return echoShown_; }

    const QByteArray &frameBuffer() const { return frameBuffer_; }
    int lastFrameLength() const { return lastFrameLength_; }

signals:
    // `bytes` went to `link` as they are: a whole frame to the radio at
    // `target` (its address), or raw bytes (no target).
    void wrote(RadioLink *link, std::optional<uint16_t> target, const QByteArray &bytes);

private:
    SharedState &state_;
    TextSink &echoPane_;
    TextSink &terminalPane_;
    RadioLink *link_ = nullptr;
    QByteArray frameBuffer_;
    int lastFrameLength_ = 0;
    bool echoShown_ = true;
};
