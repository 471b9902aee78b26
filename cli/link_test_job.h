#pragma once

#include "cli/device_job.h"
#include "session/link_sampler.h"

#include <memory>

// A link test on one radio: the session's link sampler sends the test's
// request --count times (0: until Ctrl+C), each waited for up to --timeout,
// and every sample is handed on as it is taken. The job succeeds when every
// sample was answered and fails (no_reply) when any was lost; the samples
// and statistics are there either way, also after Ctrl+C.
class LinkTestJob : public DeviceJob {
    Q_OBJECT
public:
    LinkTestJob(const LinkOptions &link, const LinkRequest &request, QObject *parent = nullptr);
    ~LinkTestJob() override;

    const LinkRequest &request() const { return request_; }
    // The run so far (empty before the link opened).
    const LinkSampleHistory &history() const;

signals:
    void sampleTaken(const LinkSample &sample);

protected:
    void begin() override;
    void cancelWork() override;
    QString failedCode() const override { return QStringLiteral("no_reply"); }

private:
    LinkRequest request_;
    std::unique_ptr<LinkSampler> sampler_;
    LinkSampleHistory none_;
};
