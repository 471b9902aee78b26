#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <optional>

// What the tool is waiting for: a page's read (which command, of which
// radio, since when), the spectrum report, the programmer's acknowledgements.
// While anything is awaited the decoder holds back 1-2 byte fragments.
//
// A page's wait ends with the first block that reaches the page fills,
// whatever its command (a radio that answers something else has still
// answered), or after the reply time-out. The wait's state is a value
// (status()); whoever shows it chooses the words.
class PendingReply : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultTimeoutMs = 3000;

    enum class State {
        Idle,     // nothing asked, or the wait was called off
        Waiting,  // a page's read is out
        Answered, // a block came while it was out
        TimedOut, // the reply time-out passed first
    };
    Q_ENUM(State)
    struct Status {
        State state = State::Idle;
        // The command and the radio of the last wait (0 and -1 before any).
        uint8_t command = 0;
        int target = -1;
        bool operator==(const Status &) const = default;
    };

    explicit PendingReply(QObject *parent = nullptr);

    // A page sent `command` to `target` and waits for its reply.
    void expect(uint8_t command, int target);
    // A block reached the page fills: the wait ends, answered.
    void answered();
    // The wait ends without a reply and without a time-out: a page sent
    // something that it does not wait for.
    void clear();

    Status status() const { return {state_, command_, target_}; }

    bool waiting() const { return waiting_; }
    std::optional<uint8_t> command() const { return waiting_ ? std::optional<uint8_t>(command_) : std::nullopt; }
    int target() const { return target_; }
    qint64 waitedMs() const { return waiting_ ? since_.elapsed() : 0; }

    int timeoutMs() const { return timeoutMs_; }
    // 0 or less: wait for ever.
    void setTimeoutMs(int ms) { timeoutMs_ = ms; }

    // A spectrum report is expected from the first "ESPECTRO" on (the radio
    // sends it in pieces for as long as it likes).
    void setSpectrumExpected(bool expected) { spectrumExpected_ = expected; }
    bool spectrumExpected() const { return spectrumExpected_; }

    void setProgrammerBusy(bool busy) { programmerBusy_ = busy; }
    bool programmerBusy() const { return programmerBusy_; }

    // Whether a 1-2 byte block is the start of an awaited reply.
    bool holdsFragments() const { return waiting_ || spectrumExpected_ || programmerBusy_; }

signals:
    // Every change of status(), and every new wait.
    void statusChanged(const PendingReply::Status &status);
    // The page's wait ended with no reply.
    void timedOut(uint8_t command, int target);

private:
    void expire();
    void enter(State state);

    State state_ = State::Idle;
    QTimer timer_;
    QElapsedTimer since_;
    bool waiting_ = false;
    uint8_t command_ = 0;
    int target_ = -1;
    int timeoutMs_ = kDefaultTimeoutMs;
    bool spectrumExpected_ = false;
    bool programmerBusy_ = false;
};
Q_DECLARE_METATYPE(PendingReply::Status)
