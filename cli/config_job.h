#pragma once

#include "cli/link_options.h"
#include "core/config_document.h"
#include "decode/config_reply.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QObject>
#include <QStringList>
#include <memory>
#include <optional>

class CliSession;
struct RadioReply;

// One device's configuration read, or write with read-back, for a batch:
// the same steps as `read-config` and `write-config` (LOCAL or REMOTE READ,
// the write of the fields the file changes, the read-back that proves
// them), driven by the replies and time-outs of its own session instead of
// waiting on the stack, so that every device of a batch moves at once.
class ConfigJob : public QObject {
    Q_OBJECT
public:
    enum class Result { Pending, Running, Succeeded, Failed, LinkError, LinkLost, Interrupted };

    // `toWrite`: the file to write; none reads only.
    ConfigJob(const LinkOptions &link, std::optional<ConfigDocument> toWrite, bool remote, QObject *parent = nullptr);
    ~ConfigJob() override;

    // Opens the link and sends the first read; the job may be over when this
    // returns (the link would not open).
    void start();
    // Stops where it stands and closes the link.
    void interrupt();

    QString device() const { return device_; }
    Result result() const { return result_; }
    bool over() const { return result_ != Result::Pending && result_ != Result::Running; }
    QString message() const { return message_; }
    qint64 elapsedMs() const { return elapsedMs_; }
    // The configuration last read from the radio (after a write: the read-back).
    std::optional<ConfigDocument> configuration() const { return configuration_; }
    // Write: "field: from -> to" per field the file changed.
    QStringList changes() const { return changes_; }
    bool written() const { return written_; }

    // The device's part of a batch report.
    QJsonObject report() const;
    static QString ResultName(Result result);

signals:
    void finished();

private:
    enum class Step { ReadBefore, Write, ReadAfter };

    void ask(Step step, const QByteArray &request);
    void replied(const RadioReply &reply);
    void timedOut();
    void stepEnded(bool replied);
    void readBeforeEnded();
    void readAfterEnded();
    void end(Result result, const QString &message);
    void closeLink();

    QString device_;
    LinkOptions link_;
    std::optional<ConfigDocument> toWrite_;
    bool remote_ = false;
    std::unique_ptr<CliSession> session_;
    Step step_ = Step::ReadBefore;
    bool waiting_ = false;
    std::optional<ConfigReply> reply_;
    std::optional<ConfigDocument> configuration_;
    QStringList changes_;
    QStringList notHeld_;
    QStringList notReported_;
    bool written_ = false;
    Result result_ = Result::Pending;
    QString message_;
    QElapsedTimer clock_;
    qint64 elapsedMs_ = 0;
};
