#pragma once

#include "protocol/link_replies.h"

#include <QDateTime>
#include <cstdint>
#include <deque>
#include <limits>
#include <optional>

// One request of a link test and how it ended.
struct LinkSample {
    qint64 sequence = 0;      // 1, 2, … within its schedule entry
    qint64 sentMs = 0;        // when it went out, ms since the epoch
    int32_t utcOffsetSeconds = 0; // the local zone's offset then
    bool answered = false;
    int waitedMs = 0;         // from the send to the reply (or the time-out)
    LinkMeasurement measurement; // all absent when unanswered

    // The send time in the local zone as it was then (for the session log's
    // time format).
    QDateTime localTime() const;
};

// Minimum, mean, maximum and standard deviation of a series, updated in
// constant time per value (Welford's method, which stays exact where the sum
// of squares would cancel).
class RunningLevel {
public:
    void add(double value);
    qint64 count() const { return count_; }
    std::optional<double> minimum() const { return present(min_); }
    std::optional<double> maximum() const { return present(max_); }
    std::optional<double> mean() const { return present(mean_); }
    // The population's (divided by n): a run's own spread, not an estimate
    // of some larger one. 0 for a single value.
    std::optional<double> standardDeviation() const;

private:
    std::optional<double> present(double v) const { return count_ ? std::optional<double>(v) : std::nullopt; }
    qint64 count_ = 0;
    double min_ = 0;
    double max_ = 0;
    double mean_ = 0;
    double m2_ = 0;
};

// The whole run's figures of one schedule entry.
struct LinkStatistics {
    qint64 sent = 0;
    qint64 answered = 0;
    RunningLevel signalThere;
    RunningLevel signalBack;
    RunningLevel noiseMinimum;
    RunningLevel noiseMedian;
    RunningLevel noiseMaximum;
    RunningLevel roundTrip;
    qint64 retriesThere = 0;
    qint64 retriesBack = 0;

    qint64 lost() const { return sent - answered; }
    // 0 before anything was sent.
    double lossPercent() const { return sent ? 100.0 * double(sent - answered) / double(sent) : 0.0; }
    void add(const LinkSample &sample);
};

// The samples of a run of any length in bounded memory: statistics over the
// whole run; every sample of the last two hours (at most kRecentMost of them,
// so a fast run does not outgrow a slow one's memory); older samples thinned
// to at most kOlderMost, spread evenly over the time before. Whenever the
// older ones would pass that count, every other one goes, so their spacing
// doubles and a day-long run keeps its shape at a coarser grain. Adding a
// sample costs constant time, amortised over those halvings.
class LinkSampleHistory {
public:
    static constexpr qint64 kRecentMs = 2 * 60 * 60 * 1000;
    static constexpr int kRecentMost = 72000; // two hours at ten a second
    static constexpr int kOlderMost = 7200;

    void add(const LinkSample &sample);
    void clear();

    const LinkStatistics &statistics() const { return statistics_; }
    // Every sample of the last two hours, oldest first.
    const std::deque<LinkSample> &recent() const { return recent_; }
    // One of every olderStride() earlier samples, oldest first.
    const std::deque<LinkSample> &older() const { return older_; }
    qint64 olderStride() const { return stride_; }

private:
    void retire(const LinkSample &sample);

    LinkStatistics statistics_;
    std::deque<LinkSample> recent_;
    std::deque<LinkSample> older_;
    qint64 stride_ = 1;
    qint64 retired_ = 0;
};
