#pragma once

// How long to wait for an answer before sending again, learnt from the
// link's own round trips as TCP learns its retransmission time-out
// (RFC 6298): the smoothed round trip plus four times its mean deviation.
// A lost answer then costs about one round trip instead of a fixed time-out
// chosen for the slowest radio.
//
// The wait stays between a floor, which the caller gives per frame (a frame
// cannot be answered before the line has carried it and its answer), and a
// ceiling, the configured time-out, which is also the wait until the first
// round trip is known.
//
//   RoundTripEstimator rtt(3000);
//   timer.start(rtt.waitMs(floor, resends));
//   ... answered after `ms`:  rtt.answered(ms, resends > 0);
class RoundTripEstimator {
public:
    // Weights of a new sample in the smoothed round trip and in the
    // deviation, and the deviation's factor in the wait (RFC 6298).
    static constexpr double kAlpha = 1.0 / 8;
    static constexpr double kBeta = 1.0 / 4;
    static constexpr double kDeviations = 4;

    explicit RoundTripEstimator(double ceilingMs = 3000) : ceilingMs_(ceilingMs) {}

    // Forgets every round trip and takes a new ceiling.
    void reset(double ceilingMs);

    // A frame was answered `ms` after it was sent. A frame that went out
    // more than once (`resent`) gives no sample (Karn's rule): its answer
    // may be the first copy's, so the round trip is not known.
    void answered(double ms, bool resent);
    // A wait proved too short (a copy was sent again although the first
    // was answered): the wait doubles, up to the ceiling, until the next
    // sample.
    void backOff();

    // The wait for a frame sent for the (resends + 1)-th time: the learnt
    // wait, never below `floorMs`, never above the ceiling (the ceiling
    // wins when the two cross). The first resend waits as long as the first
    // copy did (a lost answer is the likely cause, and it is not the wait's
    // fault); from the second on each waits twice the one before, so a
    // radio that is slow with one frame is not flooded with copies of it.
    double waitMs(double floorMs, int resends = 0) const;

    bool hasSample() const { return samples_ > 0; }
    int samples() const { return samples_; }
    double smoothedMs() const { return smoothedMs_; }
    double deviationMs() const { return deviationMs_; }
    double ceilingMs() const { return ceilingMs_; }

private:
    double ceilingMs_;
    double smoothedMs_ = 0;
    double deviationMs_ = 0;
    int samples_ = 0;
    int backOffs_ = 0;
};
