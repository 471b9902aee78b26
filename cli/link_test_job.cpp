/*
 * Runs a link test as a device job. begin() builds a sampler on the session's radio, connects its
 * signals and starts it with the one stored request; samples are passed on as they arrive, and the
 * loss count decides the result when the sampler finishes.
 */
#include "cli/link_test_job.h"

#include "cli/cli_language.h"
#include "cli/cli_session.h"

LinkTestJob::LinkTestJob(const LinkOptions &link, const LinkRequest &request, QObject *parent)
    : DeviceJob(link, parent), request_(request)
{
}

LinkTestJob::~LinkTestJob() = default;

const LinkSampleHistory &LinkTestJob::history() const
{
    // Index 0 is the single request that begin() passes to start().
    return sampler_ ? sampler_->history(0) : none_;
}

void LinkTestJob::begin()
{
    sampler_ = std::make_unique<LinkSampler>(session().radio());
    sampler_->setTimeoutMs(link().timeoutMs);
    connect(sampler_.get(), &LinkSampler::sampleTaken, this, [this](int, const LinkSample &sample) {
        // What the panes would have shown is printed by nobody here: let it
        // go, so a run of days holds only its bounded history.
        session().terminal().clearText();
        session().echo().clearText();
        emit sampleTaken(sample);
    });
    connect(sampler_.get(), &LinkSampler::finished, this, [this] {
        const LinkStatistics &stats = history().statistics();
        if (stats.lost() == 0)
            end(Result::Succeeded, QString());
        else
            end(Result::Failed, Cli::tr("%1 of %2 samples unanswered").arg(stats.lost()).arg(stats.sent));
    });
    connect(sampler_.get(), &LinkSampler::sendFailed, this,
            [this](const QString &message) { end(Result::LinkLost, QStringLiteral("%1: %2").arg(device(), message)); });
    // Started last, so that a signal emitted during start() already finds its handler.
    sampler_->start({request_});
}

void LinkTestJob::cancelWork()
{
    if (sampler_)
        sampler_->stop();
}
