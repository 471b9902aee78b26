#include "core/round_trip_estimator.h"

#include <algorithm>
#include <cmath>

void RoundTripEstimator::reset(double ceilingMs)
{
    *this = RoundTripEstimator(ceilingMs);
}

void RoundTripEstimator::answered(double ms, bool resent)
{
    if (resent || !std::isfinite(ms) || ms < 0)
        return;
    if (samples_ == 0) {
        smoothedMs_ = ms;
        deviationMs_ = ms / 2;
    } else {
        // The deviation is updated against the old smoothed value first.
        deviationMs_ = (1 - kBeta) * deviationMs_ + kBeta * std::abs(smoothedMs_ - ms);
        smoothedMs_ = (1 - kAlpha) * smoothedMs_ + kAlpha * ms;
    }
    ++samples_;
    backOffs_ = 0;
}

void RoundTripEstimator::backOff()
{
    // Past the ceiling more doublings change nothing; the bound keeps the
    // shift below from overflowing.
    backOffs_ = std::min(backOffs_ + 1, 30);
}

double RoundTripEstimator::waitMs(double floorMs, int resends) const
{
    if (samples_ == 0)
        return ceilingMs_;
    const double learnt = smoothedMs_ + kDeviations * deviationMs_;
    const int doublings = std::clamp(backOffs_ + std::max(resends - 1, 0), 0, 30);
    const double wait = std::max(learnt, floorMs) * double(1 << doublings);
    return std::min(wait, ceilingMs_);
}
