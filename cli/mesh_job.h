#pragma once

#include "cli/radio_job.h"
#include "protocol/link_replies.h"

#include <QList>
#include <QMap>

// A survey of the mesh: asks each listed radio in turn for its ten
// neighbours (161), one request at a time, and keeps what each answered. A
// radio that does not answer within --timeout is noted and the survey goes
// on; only a link that breaks (or Ctrl+C) ends it early.
class MeshJob : public RadioJob {
    Q_OBJECT
public:
    MeshJob(const LinkOptions &link, const QList<int> &ids, QObject *parent = nullptr);

    const QList<int> &ids() const { return ids_; }
    // Radios asked so far that answered, with their lists.
    const QMap<int, NeighbourListReply> &answers() const { return answers_; }
    // Radios asked so far that did not answer, in the order asked.
    const QList<int> &silent() const { return silent_; }
    int asked() const { return next_; }

signals:
    // About to ask radio `id`, the `index`-th (from 0) of the list.
    void asking(int index, int id);

protected:
    void firstRequest() override;
    void answered(Outcome outcome) override;

private:
    void askNext();

    QList<int> ids_;
    int next_ = 0;
    QMap<int, NeighbourListReply> answers_;
    QList<int> silent_;
};

// The route to --id as the radio reports it (210).
class TraceJob : public RadioJob {
    Q_OBJECT
public:
    explicit TraceJob(const LinkOptions &link, QObject *parent = nullptr);
    const TraceReply &route() const { return route_; }

protected:
    void firstRequest() override;
    void answered(Outcome outcome) override;

private:
    TraceReply route_;
};
