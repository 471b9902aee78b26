/*
 * Takes samples in the order they were sent and files each one twice: its readings go into running
 * statistics, and the sample itself into a recent deque. Samples pushed out of that deque pass
 * through retire(), which keeps only some of them in a second, thinned deque.
 */
#include "session/link_sample_history.h"


#include <algorithm>
#include <cmath>

QDateTime LinkSample::localTime() const
{
    return QDateTime::fromMSecsSinceEpoch(sentMs, Qt::OffsetFromUTC, utcOffsetSeconds);
}

void RunningLevel::add(double value)
{
    ++count_;
    if (count_ == 1) {
        min_ = max_ = mean_ = value;
        m2_ = 0;
        return;
    }
    min_ = std::min(min_, value);
    max_ = std::max(max_, value);
    // The deviation is taken before the mean moves and multiplied by the one after it. For 2 then
    // 4: delta is 2, the mean becomes 3, m2_ becomes 2 * 1 = 2, and the deviation is sqrt(2 / 2) =
    // 1.
    const double delta = value - mean_;
    mean_ += delta / double(count_);
    m2_ += delta * (value - mean_);
}

std::optional<double> RunningLevel::standardDeviation() const
{
    if (!count_)
        return std::nullopt;
    return std::sqrt(std::max(0.0, m2_ / double(count_)));
}

void LinkStatistics::add(const LinkSample &sample)
{
    ++sent;
    // An unanswered sample counts as sent only, which is what makes it lost.
    if (!sample.answered)
        return;
    ++answered;
    const LinkMeasurement &m = sample.measurement;
    const auto take = [](RunningLevel &level, const std::optional<int> &value) {
        if (value)
            level.add(*value);
    };
    take(signalThere, m.signalThereDbm);
    take(signalBack, m.signalBackDbm);
    take(noiseMinimum, m.noiseMinimumDbm);
    take(noiseMedian, m.noiseMedianDbm);
    take(noiseMaximum, m.noiseMaximumDbm);
    take(roundTrip, m.roundTripMs);
    retriesThere += m.retriesThere.value_or(0);
    retriesBack += m.retriesBack.value_or(0);
}

void LinkSampleHistory::add(const LinkSample &sample)
{
    statistics_.add(sample);
    recent_.push_back(sample);
    // Age is measured against the newest sample, not the clock, so nothing retires while no
    // samples arrive.
    while (!recent_.empty()
           && (int(recent_.size()) > kRecentMost || sample.sentMs - recent_.front().sentMs > kRecentMs)) {
        retire(recent_.front());
        recent_.pop_front();
    }
}

void LinkSampleHistory::retire(const LinkSample &sample)
{
    if (retired_++ % stride_ != 0)
        return;
    older_.push_back(sample);
    if (int(older_.size()) <= kOlderMost)
        return;
    // Keep the first and every other one after it: the spacing doubles and
    // stays even, and the next sample kept is the stride's next multiple.
    std::deque<LinkSample> thinned;
    // With stride 1, the 7201st entry triggers this: 3601 stay, the last being retired sample 7200
    // (from 0), and 7202 is the next one kept.
    for (size_t i = 0; i < older_.size(); i += 2)
        thinned.push_back(older_[i]);
    older_.swap(thinned);
    stride_ *= 2;
}

void LinkSampleHistory::clear()
{
    *this = LinkSampleHistory();
}
