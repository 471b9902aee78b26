#pragma once

#include "cli/radio_job.h"
#include "core/config_document.h"

#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <optional>

// A radio's configuration read (LOCAL or REMOTE READ), or a file written
// with the read before and the read-back after: read, check that the write
// can bring the radio to the file, write only when something differs, read
// back and check that every field of the file holds. `read-config`, `diff`
// and `write-config` run one; `batch read-config`/`write-config` one per
// device.
class ConfigJob : public RadioJob {
    Q_OBJECT
public:
    // `toWrite`: the file to write; none reads only.
    ConfigJob(const LinkOptions &link, std::optional<ConfigDocument> toWrite, bool remote, QObject *parent = nullptr);

    // The configuration reply last read from the radio (after a write: the
    // read-back), and the same as a document.
    std::optional<ConfigReply> lastRead() const { return lastRead_; }
    std::optional<ConfigDocument> configuration() const { return configuration_; }
    // The radio's configuration before the write.
    std::optional<ConfigDocument> configurationBefore() const { return before_; }

    // Write: the fields the file changed, and the same as
    // "field: from -> to" lines.
    QList<ConfigDocument::Field> changedFields() const { return changedFields_; }
    QStringList changes() const { return changes_; }
    bool written() const { return written_; }
    // The write was read back, and what the read-back did not prove: keys
    // holding another value, keys the radio does not report.
    bool readBack() const { return readBack_; }
    QStringList notHeld() const { return notHeld_; }
    QStringList notReported() const { return notReported_; }

    // What this device's entry of a batch report adds to every job's
    // fields: what was written and verified, the configuration read.
    QJsonObject reportFields() const;

protected:
    void firstRequest() override;
    void answered(Outcome outcome) override;
    QString interruptedMessage() const override;

private:
    enum class Step { ReadBefore, Write, ReadAfter };

    void askStep(Step step, const QByteArray &request);
    // The read's failure as the step it belongs to tells it; the result
    // that goes with it.
    void readFailed(Outcome outcome, const QString &reason);
    void readBeforeEnded();
    void readAfterEnded();

    std::optional<ConfigDocument> toWrite_;
    bool remote_ = false;
    Step step_ = Step::ReadBefore;
    std::optional<ConfigReply> lastRead_;
    std::optional<ConfigDocument> configuration_;
    std::optional<ConfigDocument> before_;
    QList<ConfigDocument::Field> changedFields_;
    QStringList changes_;
    QStringList notHeld_;
    QStringList notReported_;
    bool written_ = false;
    bool readBack_ = false;
};
