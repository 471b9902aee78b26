#pragma once

#include "protocol/link_replies.h"
#include "session/link_sample_history.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <optional>
#include <vector>

class RadioLink;
class RadioSession;
struct RadioReply;

// One line of a link test's schedule: which test, to which radio, through
// which relay, how many times (0: until stopped) and how often.
struct LinkRequest {
    LinkTest test = LinkTest::Rssi;
    int target = 0;
    std::optional<int> relay;
    qint64 count = 1;
    int intervalMs = 1000; // from one send of this line to its next
};

// Measures links over time through a radio session: sends the requests of a
// schedule, one at a time, each through the session (so it is echoed,
// decoded, printed and logged as every frame is), and takes as its answer
// the first block whose source is the request's target and whose command is
// the test's, or its time-out. Each answer becomes a sample, kept with the
// whole run's statistics in the entry's history.
//
// Several entries share the link in turn: the next request is always the
// entry that has waited longest past its due time, so one slow radio delays
// the others but never starves them.
//
// A reply that comes after its time-out cannot be told from the next
// request's (these replies carry no sequence number): it is taken as that
// one's. A time-out well above the link's round trip keeps that rare.
class LinkSampler : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultTimeoutMs = 3000;

    explicit LinkSampler(RadioSession &session, QObject *parent = nullptr);
    ~LinkSampler() override;

    // How long each request waits for its reply.
    void setTimeoutMs(int ms) { timeoutMs_ = ms; }
    int timeoutMs() const { return timeoutMs_; }

    // Whether the requests are echoed and their replies printed in the
    // panes (they are logged either way). Default: shown.
    void setShownInPanes(bool shown);
    bool shownInPanes() const { return shownInPanes_; }

    // Starts the schedule afresh (a run in hand is stopped, the histories
    // cleared). The first request goes out on the next turn of the event
    // loop.
    void start(const QList<LinkRequest> &schedule);
    // Sends nothing more; a request in flight is called off without a
    // sample. Emits nothing.
    void stop();
    bool running() const { return running_; }

    const QList<LinkRequest> &schedule() const { return schedule_; }
    const LinkSampleHistory &history(int entry) const { return entries_[size_t(entry)].history; }

signals:
    // A request of `entry` was answered or timed out.
    void sampleTaken(int entry, const LinkSample &sample);
    // Every entry of a schedule without an endless line took its count.
    void finished();
    // The link refused a request (no link, or the write failed): the run
    // stops where it stands.
    void sendFailed(const QString &message);

private:
    struct Entry {
        LinkSampleHistory history;
        qint64 sent = 0;
        qint64 dueMs = 0; // on runClock_
        qint64 lastTurn = 0;
    };

    void scheduleNext();
    void sendNext();
    void replyDecoded(const RadioReply &reply);
    void timedOut();
    void complete(bool answered, const QByteArray &reply);
    bool entryDone(int entry) const;
    void stopAwaiting();
    int nextEntry() const;

    RadioSession &session_;
    QList<LinkRequest> schedule_;
    std::vector<Entry> entries_;
    QTimer nextSend_;
    QTimer timeout_;
    QElapsedTimer runClock_;
    QElapsedTimer waitClock_;
    int timeoutMs_ = kDefaultTimeoutMs;
    bool shownInPanes_ = true;
    bool running_ = false;
    qint64 turns_ = 0;
    int inFlight_ = -1; // the entry whose request is out, or -1
    QPointer<RadioLink> awaitingOn_; // told to end the reply's block at once
    qint64 sentAtMs_ = 0;
    int32_t sentOffset_ = 0;
};
