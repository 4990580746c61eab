#pragma once
// High-resolution counter: stands in for the system performance counter.
// Tests install their own counter source to script time.

#include <cstdint>

class CounterSource {
public:
    virtual ~CounterSource() = default;
    virtual int64_t counter() = 0;    // ticks
    virtual int64_t frequency() = 0;  // ticks per second, > 0
};

// The source the program reads; a steady monotonic clock unless a test installs another.
CounterSource& counterSource();
// Installs `source` (not owned); null restores the steady clock.
void setCounterSource(CounterSource* source);

// A counter that moves only by the steps it is given, for runs on a scripted clock: installed,
// every clock reading between two steps returns the same time. Its frequency is a power of two,
// so a step of whole ticks is the same double every time it is taken.
class SteppedCounter final : public CounterSource {
public:
    static constexpr int64_t kFrequency = int64_t{1} << 30;  // ticks per second

    // The step `seconds` comes to, rounded up to whole ticks (at least one), so that n steps are
    // never shorter than n × seconds: a time the steps are meant to reach is reached.
    static int64_t ticksFor(double seconds);
    // Moves the counter on by `ticks`.
    void advance(int64_t ticks) { now_ += ticks; }

    int64_t counter() override { return now_; }
    int64_t frequency() override { return kFrequency; }

private:
    int64_t now_ = 0;
};
