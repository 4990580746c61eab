// The stepped counter: a scripted clock whose steps come out the same every time.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/clock.h"

namespace {

TEST(SteppedCounter, StepsRoundUpToWholeTicksOfAtLeastOne) {
    const double frequency = static_cast<double>(SteppedCounter::kFrequency);
    const struct {
        double seconds;
        int64_t ticks;
    } cases[] = {
        {0.25, SteppedCounter::kFrequency / 4},
        {1.0 / 60.0, std::llround(std::ceil(frequency / 60.0))},
        {3.0 / double(SteppedCounter::kFrequency), 3},
        {0.0, 1},
        {-3.0, 1},
        {NAN, 1},
        {1e300, int64_t{86400} * SteppedCounter::kFrequency},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SteppedCounter::ticksFor(c.seconds), c.ticks) << c.seconds;
}

TEST(SteppedCounter, MovesOnlyWhenAdvanced) {
    SteppedCounter counter;
    setCounterSource(&counter);
    CounterSource& source = counterSource();
    EXPECT_EQ(source.frequency(), SteppedCounter::kFrequency);
    const int64_t first = source.counter();
    EXPECT_EQ(source.counter(), first);
    const int64_t step = SteppedCounter::ticksFor(1.0 / 60.0);
    // Every step is the same double: the tick count over a power of two is exact.
    double previous = 0.0;
    for (int i = 1; i <= 600; ++i) {
        counter.advance(step);
        const double seconds = double(source.counter() - first) / double(source.frequency());
        EXPECT_EQ(seconds - previous, double(step) / double(SteppedCounter::kFrequency));
        previous = seconds;
    }
    // Each step is at most a tick longer than 1/60 s, never shorter.
    EXPECT_GE(previous, 10.0);
    EXPECT_LE(previous, 10.0 + 600.0 / double(SteppedCounter::kFrequency));
    setCounterSource(nullptr);
    EXPECT_NE(&counterSource(), static_cast<CounterSource*>(&counter));
}

}  // namespace
