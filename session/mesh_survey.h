#pragma once

#include "protocol/link_replies.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <optional>

class RadioLink;
class RadioSession;
struct RadioReply;

// "0-20,31": addresses 0..2047 and ranges, each address once, in the order
// given. On a fault, `fault` says which and `item` is the offending item as
// typed (for a radio listed twice, its address); `ids` is then empty.
struct RadioIdList {
    static constexpr int kHighestId = 2047;
    enum class Fault { None, Empty, NotAnAddress, OutOfRange, Backwards, Twice };
    QList<int> ids;
    Fault fault = Fault::None;
    QString item;
};
RadioIdList ParseRadioIds(const QString &text);

// One direction of a link: `to` hears `from` at `levelDbm`. The way back is
// two-way when `from` answered and lists `to`, one-way when it answered
// without it, and unknown when it was not asked or did not answer.
struct HeardLink {
    enum class Direction { TwoWay, OneWay, Unknown };
    int from = 0;
    int to = 0;
    std::optional<int> levelDbm;
    Direction direction = Direction::Unknown;
    bool operator==(const HeardLink &) const = default;
};
QString DirectionName(HeardLink::Direction direction); // "two-way", "one-way", "unknown"

// Every neighbour each answering radio listed, as a link into it, in the
// order of the answering radios' addresses and then of their slots. A radio
// listing itself or a neighbour twice counts once.
QList<HeardLink> HeardLinks(const QMap<int, NeighbourListReply> &answers);

// What a survey of the mesh found: who was asked, who answered what and
// when, who did not answer.
struct MeshSurveyResult {
    QList<int> asked;
    QMap<int, NeighbourListReply> answers;
    QMap<int, QDateTime> answeredAt;
    QList<int> silent; // in the order asked
    QList<HeardLink> links() const { return HeardLinks(answers); }
};

// A Graphviz graph of a survey: links labelled in dBm, one-way ones dashed,
// unknown ones dotted, radios that did not answer grey.
QString MeshDot(const MeshSurveyResult &result);

// Surveys the mesh through a radio session: asks each listed radio in turn
// for its ten neighbours (161), one request at a time, each sent as a page's
// read is (echoed, decoded, printed and logged), without the page's relay.
// A radio that does not answer within the time-out is noted and the survey
// goes on. Also asks one radio for its route (210).
class MeshSurvey : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultTimeoutMs = 3000;

    explicit MeshSurvey(RadioSession &session, QObject *parent = nullptr);
    ~MeshSurvey() override;

    void setTimeoutMs(int ms) { timeoutMs_ = ms; }
    int timeoutMs() const { return timeoutMs_; }

    // Starts a survey of `ids` afresh (one in hand, or a trace, is called off).
    void start(const QList<int> &ids);
    // Asks `id` for its route; `traced` or `traceFailed` follows.
    void trace(int id);
    // Sends nothing more; a request in flight is called off. Emits nothing.
    void stop();
    bool running() const { return mode_ != Mode::Idle; }

    // The survey so far (the last one, once it finished).
    const MeshSurveyResult &result() const { return result_; }

signals:
    // About to ask radio `id`, the `index`-th (from 0) of `count`.
    void asking(int index, int count, int id);
    // `id` answered (true) or did not (false).
    void radioDone(int id, bool answered);
    void finished();
    void traced(int id, const TraceReply &route);
    // `message`: why the link refused the request; empty when the radio did
    // not answer within the time-out.
    void traceFailed(int id, const QString &message);
    // The link refused a request: the survey or trace stops where it stands.
    void sendFailed(const QString &message);

private:
    enum class Mode { Idle, Survey, Trace };
    void askNext();
    void send(int id, const QByteArray &request);
    void replyDecoded(const RadioReply &reply);
    void timedOut();
    void done(bool answered, const QByteArray &reply);

    RadioSession &session_;
    Mode mode_ = Mode::Idle;
    QList<int> ids_;
    int next_ = 0;
    int inFlight_ = -1; // the radio asked, or -1
    uint8_t awaitedCommand_ = 0;
    MeshSurveyResult result_;
    QTimer timeout_;
    QTimer nextSend_;
    int timeoutMs_ = kDefaultTimeoutMs;
};
