// Provides the high-resolution counter.
// Stands in for the system performance counter, on std::chrono::steady_clock.
#include "platform/clock.h"

#include <chrono>
#include <cmath>

namespace {

class SteadyCounter final : public CounterSource {
public:
    int64_t counter() override {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    int64_t frequency() override { return 1000000000; }
};

SteadyCounter steadyCounter;
CounterSource* installed = nullptr;

}  // namespace

CounterSource& counterSource() { return installed ? *installed : steadyCounter; }

void setCounterSource(CounterSource* source) { installed = source; }

int64_t SteppedCounter::ticksFor(double seconds) {
    const double ticks = std::ceil(seconds * static_cast<double>(kFrequency));
    if (!(ticks >= 1.0)) return 1;
    // A day of ticks is far beyond any frame step and far within int64.
    return ticks > 86400.0 * kFrequency ? int64_t{86400} * kFrequency : static_cast<int64_t>(ticks);
}
