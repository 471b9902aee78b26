/*
 * Two jobs that send a request and act on its outcome in answered(). MeshJob goes through ids_ one
 * radio at a time, filing each under answers_ or silent_ before asking the next; TraceJob sends
 * one request and ends on its first outcome.
 */
#include "cli/mesh_job.h"

#include "cli/cli_language.h"

namespace {
// The reply that ended the wait is the one asked for: from that radio, to
// that command (any block ends a wait; another radio's event must not pass
// for an answer).
bool IsReplyTo(const RadioReply &reply, int id, RadioCommand command)
{
    return reply.source == uint16_t(id) && reply.command == CommandByte(command);
}

const uint8_t *Bytes(const QByteArray &b)
{
    return reinterpret_cast<const uint8_t *>(b.constData());
}
} // namespace

MeshJob::MeshJob(const LinkOptions &link, const QList<int> &ids, QObject *parent)
    : RadioJob(link, parent), ids_(ids)
{
}

void MeshJob::firstRequest()
{
    askNext();
}

void MeshJob::askNext()
{
    // The list is used up, and one silent radio is enough to fail the job: ids 1, 2, 3 with 2
    // silent end as "1 of 3 radios did not answer". An empty list would succeed at once.
    if (next_ >= ids_.size()) {
        if (silent_.isEmpty())
            end(Result::Succeeded, QString());
        else
            end(Result::Failed, Cli::tr("%1 of %2 radios did not answer").arg(silent_.size()).arg(ids_.size()),
                QStringLiteral("no_reply"));
        return;
    }
    const int id = ids_[next_];
    emit asking(next_, id);
    ask(id, NeighbourListRequest());
}

void MeshJob::answered(Outcome outcome)
{
    const int id = ids_[next_];
    switch (outcome) {
    // Ends without moving next_, so this radio is filed in neither list and the later ones are not
    // asked.
    case Outcome::LinkLost:
        end(Result::LinkLost, waitFailure());
        return;
    case Outcome::NoReply:
        silent_.append(id);
        break;
    case Outcome::Replied:
        // A reply from another radio or to another command counts as silence; the wait is not
        // resumed.
        if (IsReplyTo(reply(), id, RadioCommand::Rssi10))
            answers_.insert(id, ParseNeighbourListReply(Bytes(reply().bytes), int(reply().bytes.size())));
        else
            silent_.append(id);
        break;
    }
    // Moved on only after filing, since the id above is read through next_.
    ++next_;
    askNext();
}

TraceJob::TraceJob(const LinkOptions &link, QObject *parent) : RadioJob(link, parent) {}

void TraceJob::firstRequest()
{
    ask(TraceRequest());
}

void TraceJob::answered(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Replied:
        if (!IsReplyTo(reply(), link().id, RadioCommand::Traceroute)) {
            end(Result::Failed,
                Cli::tr("radio %1 answered command %2 instead of a trace").arg(reply().source).arg(reply().command),
                QStringLiteral("no_reply"));
            return;
        }
        route_ = ParseTraceReply(Bytes(reply().bytes), int(reply().bytes.size()));
        end(Result::Succeeded, QString());
        return;
    case Outcome::NoReply:
        end(Result::Failed, waitFailure());
        return;
    case Outcome::LinkLost:
        end(Result::LinkLost, waitFailure());
        return;
    }
}
