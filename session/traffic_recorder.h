#pragma once

#include "core/session_log.h"
#include "core/text_sink.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

// Feeds the session log. It stands between the reply decoder and the
// terminal pane: every call is passed on to the pane, and while a received
// block is being decoded the text printed for it is kept as that block's
// `text`, so nothing is decoded twice.
//
// Lines reach the file in the order things happened. A block's line can only
// be written once its decoding is over, and a frame may go out meanwhile (a
// reply that asks for the test command again, a page answering a reply): such
// a frame waits behind the block, whose time is that of its arrival.
//
// With no log every call only passes text on.
class TrafficRecorder : public TextSink {
public:
    explicit TrafficRecorder(TextSink &terminal);
    ~TrafficRecorder() override;

    // Replaces the log (nothing: stop logging). Lines still waiting for a
    // block being decoded are dropped with the old log.
    void setLog(std::unique_ptr<SessionLog> log);
    const SessionLog *log() const { return log_.get(); }

    void sent(const QString &link, std::optional<uint16_t> target, const QByteArray &bytes);
    // Around the decoding of each received block: arrived, then (when the
    // decoder read one) the address the reply came from, then decoded.
    void blockArrived(const QString &link, const QByteArray &bytes);
    void blockCameFrom(uint16_t source);
    void blockDecoded();

    // While held, finished lines wait for writeHeld() instead of going to
    // the file at once (in the order they would have gone); letting go
    // writes them.
    void holdWrites(bool on);
    void writeHeld();

    // While muted, text still goes into the log's records but not on to the
    // terminal pane.
    void setPaneMuted(bool muted) { paneMuted_ = muted; }
    bool paneMuted() const { return paneMuted_; }

    void insertText(const QString &text) override;
    void addLine(const QString &text) override;
    void scrollToEnd() override;
    void clearText() override;

private:
    struct Entry {
        SessionLog::Record record;
        bool decoding = false;
    };
    void writeFinished();

    TextSink &terminal_;
    std::unique_ptr<SessionLog> log_;
    // Lines not yet written, oldest first; only a block still being decoded
    // (and whatever came after it) waits here.
    std::deque<Entry> waiting_;
    // The blocks being decoded, innermost last: a modal box opened while a
    // reply is handled runs the event loop, and another block may come in.
    std::vector<Entry *> decoding_;
    bool hold_ = false;
    bool paneMuted_ = false;
    SessionLog::LocalClock clock_;
};
