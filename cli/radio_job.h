#pragma once

#include "cli/device_job.h"
#include "protocol/config_reply.h"
#include "decode/reply_decoder.h"

#include <QString>
#include <optional>

// A device job of questions and answers: one request at a time, each
// answered by its reply block, its time-out or the link breaking. What it
// does with each answer is the subclass's.
class RadioJob : public DeviceJob {
    Q_OBJECT
public:
    // The last reply block that ended a wait, and what the terminal pane
    // printed for it.
    const RadioReply &reply() const { return reply_; }
    const QString &replyText() const { return replyText_; }

protected:
    // How a request's wait ended.
    enum class Outcome { Replied, NoReply, LinkLost };

    RadioJob(const LinkOptions &link, QObject *parent);

    // The link is open: ask the first request.
    virtual void firstRequest() = 0;
    // The wait for the last request ended. With NoReply or LinkLost,
    // waitFailure() says why.
    virtual void answered(Outcome outcome) = 0;

    // Sends `request` (command byte first) to the radio --id names. The
    // answer comes through answered(), possibly before this returns (the
    // link refused the write): return right after asking.
    void ask(const QByteArray &request);
    // The same to another radio than --id (a survey of several).
    void ask(int target, const QByteArray &request);

    // The configuration reply that came with the last reply block, if it was one.
    const std::optional<ConfigReply> &configReply() const { return configReply_; }
    const QString &waitFailure() const { return waitFailure_; }

private:
    void begin() final;
    void linkLost(const QString &message) final;
    QString failedCode() const final;
    void ending() final;
    void blockDecoded(const RadioReply &reply);
    void waitEnded(Outcome outcome, const QString &failure);

    bool waiting_ = false;
    int target_ = 0;
    qsizetype paneBeforeReply_ = 0;
    RadioReply reply_;
    QString replyText_;
    std::optional<ConfigReply> configReply_;
    QString waitFailure_;
    bool lastWaitUnanswered_ = false;
};
