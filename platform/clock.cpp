// Provides the high-resolution counter.
// Stands in for the system performance counter, on std::chrono::steady_clock.
#include "platform/clock.h"

#include <chrono>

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
