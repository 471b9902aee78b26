/*
 * Reads address lists, asks radios for their neighbours one at a time, and turns the answers into
 * directed links and a Graphviz graph. A survey cycles through askNext(), send(), then
 * replyDecoded() or timedOut(), and done(), which starts a zero timer for the next round. A trace
 * enters at send() and ends at done(). mode_ tells the two apart, and inFlight_ marks the one open
 * request, so replies and time-outs that arrive when nothing is open are dropped.
 */
#include "session/mesh_survey.h"

#include "core/handler_error.h"
#include "core/pending_reply.h"
#include "core/shared_state.h"
#include "decode/reply_decoder.h"
#include "session/radio_session.h"

#include <QRegularExpression>
#include <QSet>

RadioIdList ParseRadioIds(const QString &text)
{
    // Four digits at most, so toInt() cannot overflow. Spaces around an item are trimmed before
    // the match, but "0 - 5" fails because none are allowed inside it.
    static const QRegularExpression item(QStringLiteral("^(\\d{1,4})(?:-(\\d{1,4}))?$"));
    using Fault = RadioIdList::Fault;
    const auto fault = [](Fault f, const QString &item) { return RadioIdList{{}, f, item}; };
    if (text.trimmed().isEmpty())
        return fault(Fault::Empty, QString());
    QList<int> ids;
    QSet<int> seen;
    // Empty parts are kept by the split, so "1,,2" or a trailing comma ends as NotAnAddress.
    for (const QString &part : text.split(QLatin1Char(','))) {
        const QRegularExpressionMatch m = item.match(part.trimmed());
        if (!m.hasMatch())
            return fault(Fault::NotAnAddress, part);
        const int first = m.captured(1).toInt();
        const int last = m.captured(2).isEmpty() ? first : m.captured(2).toInt();
        if (first > RadioIdList::kHighestId || last > RadioIdList::kHighestId)
            return fault(Fault::OutOfRange, part);
        if (last < first)
            return fault(Fault::Backwards, part);
        // "3-5,4" expands to 3, 4, 5 and then fails on the second 4, reporting "4" as the item.
        for (int id = first; id <= last; ++id) {
            if (seen.contains(id))
                return fault(Fault::Twice, QString::number(id));
            seen.insert(id);
            ids.append(id);
        }
    }
    return {ids, Fault::None, {}};
}

QString DirectionName(HeardLink::Direction direction)
{
    switch (direction) {
    case HeardLink::Direction::TwoWay: return QStringLiteral("two-way");
    case HeardLink::Direction::OneWay: return QStringLiteral("one-way");
    case HeardLink::Direction::Unknown: break;
    }
    return QStringLiteral("unknown");
}

QList<HeardLink> HeardLinks(const QMap<int, NeighbourListReply> &answers)
{
    const auto lists = [&answers](int radio, int neighbour) {
        for (const NeighbourSlot &slot : answers[radio].neighbours())
            if (slot.address == neighbour)
                return true;
        return false;
    };
    QList<HeardLink> links;
    for (auto it = answers.begin(); it != answers.end(); ++it) {
        QSet<int> listed;
        for (const NeighbourSlot &slot : it.value().neighbours()) {
            // The first slot for a neighbour wins, so its level is the one the link carries.
            if (listed.contains(slot.address) || slot.address == it.key())
                continue;
            listed.insert(slot.address);
            HeardLink link{slot.address, it.key(), slot.signalDbm, HeardLink::Direction::Unknown};
            // If 2 lists 1, the link runs from 1 to 2. It is two-way when 1 answered and lists 2,
            // one-way when 1 answered without listing 2, and stays unknown when 1 has no answer.
            if (answers.contains(slot.address))
                link.direction = lists(slot.address, it.key()) ? HeardLink::Direction::TwoWay
                                                               : HeardLink::Direction::OneWay;
            links.append(link);
        }
    }
    return links;
}

QString MeshDot(const MeshSurveyResult &result)
{
    const auto level = [](const std::optional<int> &dbm) {
        return dbm ? QStringLiteral("%1 dBm").arg(*dbm) : QStringLiteral("?");
    };
    QString dot = QStringLiteral("digraph mesh {\n  node [shape=circle];\n");
    // Answering radios are declared even without links, so an isolated one still appears. A
    // neighbour that was never asked gets its node from the edge that names it.
    for (auto it = result.answers.begin(); it != result.answers.end(); ++it)
        dot += QStringLiteral("  \"%1\";\n").arg(it.key());
    for (int id : result.silent)
        dot += QStringLiteral("  \"%1\" [style=filled, fillcolor=lightgrey, color=grey60, fontcolor=grey40, "
                              "tooltip=\"did not answer\"];\n")
                   .arg(id);
    // A two-way link gives two arrows, one from each radio's answer, each with its own level.
    for (const HeardLink &l : result.links()) {
        QString attributes = QStringLiteral("label=\"%1\"").arg(level(l.levelDbm));
        if (l.direction == HeardLink::Direction::OneWay)
            attributes += QStringLiteral(", style=dashed");
        else if (l.direction == HeardLink::Direction::Unknown)
            attributes += QStringLiteral(", style=dotted");
        dot += QStringLiteral("  \"%1\" -> \"%2\" [%3];\n").arg(l.from).arg(l.to).arg(attributes);
    }
    return dot + QStringLiteral("}\n");
}

MeshSurvey::MeshSurvey(RadioSession &session, QObject *parent) : QObject(parent), session_(session)
{
    timeout_.setSingleShot(true);
    timeout_.setTimerType(Qt::PreciseTimer);
    nextSend_.setSingleShot(true);
    connect(&timeout_, &QTimer::timeout, this, &MeshSurvey::timedOut);
    connect(&nextSend_, &QTimer::timeout, this, &MeshSurvey::askNext);
    connect(&session_.decoder(), &ReplyDecoder::replyDecoded, this, &MeshSurvey::replyDecoded);
}

MeshSurvey::~MeshSurvey() = default;

void MeshSurvey::start(const QList<int> &ids)
{
    stop();
    ids_ = ids;
    next_ = 0;
    result_ = MeshSurveyResult();
    mode_ = Mode::Survey;
    // Never from inside the caller's handler: the first request goes out on
    // the next turn, as every later one does after its reply is printed.
    nextSend_.start(0);
}

// Unlike start(), this sends within the call, so a refused request emits its signals before
// trace() returns. The last survey's result is left as it was.
void MeshSurvey::trace(int id)
{
    stop();
    mode_ = Mode::Trace;
    send(id, TraceRequest());
}

void MeshSurvey::stop()
{
    if (mode_ == Mode::Idle)
        return;
    mode_ = Mode::Idle;
    nextSend_.stop();
    timeout_.stop();
    // Between requests inFlight_ is -1, and a wait that is pending then was not started here, so
    // it is left alone.
    if (inFlight_ >= 0 && session_.pending().waiting())
        session_.pending().clear();
    inFlight_ = -1;
}

void MeshSurvey::askNext()
{
    if (mode_ != Mode::Survey)
        return;
    // An empty list also ends here, on the first turn, with finished() and an empty result. The
    // mode goes idle before the signal, so running() is already false in its slots.
    if (next_ >= ids_.size()) {
        mode_ = Mode::Idle;
        emit finished();
        return;
    }
    const int id = ids_[next_];
    result_.asked.append(id);
    emit asking(next_, int(ids_.size()), id);
    send(id, NeighbourListRequest());
}

void MeshSurvey::send(int id, const QByteArray &request)
{
    inFlight_ = id;
    // The first byte of a request is its command, and the reply must carry the same one. The
    // request must therefore not be empty.
    awaitedCommand_ = uint8_t(request.at(0));
    // Every radio is asked directly: the page's relay is restored after the
    // send, so a survey leaves the TEST page's choice as it was.
    TargetSelection &targets = session_.state().targets();
    const std::optional<int> relay = targets.relay();
    targets.setRelay(std::nullopt);
    PendingReply &pending = session_.pending();
    // The page's time-out is replaced only for the length of ask() and put back on both the normal
    // and the failing path. An early return added in between must restore it and the relay.
    const int pageTimeoutMs = pending.timeoutMs();
    pending.setTimeoutMs(timeoutMs_);
    try {
        session_.ask(id, request);
    } catch (const HandlerError &e) {
        pending.setTimeoutMs(pageTimeoutMs);
        targets.setRelay(relay);
        pending.clear();
        // Saved because mode_ is reset before the signals go out. A refused trace emits
        // traceFailed() and then sendFailed(), a refused survey request only the latter; its radio
        // stays in asked but appears in neither answers nor silent.
        const Mode mode = mode_;
        inFlight_ = -1;
        mode_ = Mode::Idle;
        if (mode == Mode::Trace)
            emit traceFailed(id, e.message());
        emit sendFailed(e.message());
        return;
    }
    pending.setTimeoutMs(pageTimeoutMs);
    targets.setRelay(relay);
    // A zero or negative time-out is raised to 1 ms.
    timeout_.start(std::max(1, timeoutMs_));
}

void MeshSurvey::replyDecoded(const RadioReply &reply)
{
    // A late reply from a radio asked earlier has another source and is ignored, and the current
    // wait goes on.
    if (inFlight_ < 0 || reply.source != uint16_t(inFlight_) || reply.command != awaitedCommand_)
        return;
    done(true, reply.bytes);
}

void MeshSurvey::timedOut()
{
    if (inFlight_ < 0)
        return;
    if (session_.pending().waiting())
        session_.pending().clear();
    done(false, {});
}

void MeshSurvey::done(bool answered, const QByteArray &reply)
{
    const int id = inFlight_;
    // Cleared before any signal, so a second matching reply is ignored and a slot calling stop()
    // leaves the pending reply alone.
    inFlight_ = -1;
    timeout_.stop();
    const auto *bytes = reinterpret_cast<const uint8_t *>(reply.constData());
    if (mode_ == Mode::Trace) {
        // Idle before the result is emitted, so a slot may start the next trace or survey at once.
        mode_ = Mode::Idle;
        if (answered)
            emit traced(id, ParseTraceReply(bytes, int(reply.size())));
        else
            emit traceFailed(id, QString());
        return;
    }
    if (answered) {
        result_.answers.insert(id, ParseNeighbourListReply(bytes, int(reply.size())));
        result_.answeredAt.insert(id, QDateTime::currentDateTime());
    } else {
        result_.silent.append(id);
    }
    // The outcome is in result_ before this signal. A slot may call stop(), which is why the mode
    // is tested again before the next request is scheduled.
    emit radioDone(id, answered);
    ++next_;
    // The next request follows once the block that answered is printed and
    // logged whole: not from inside its decoding.
    if (mode_ == Mode::Survey)
        nextSend_.start(0);
}
