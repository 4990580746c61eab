/*
 * Keeps the demo clock in shellState as a running sum of counter deltas divided by the counter
 * frequency. resetClock sets the reference that the first reading measures from.
 */
#include "shell/clock.h"

#include "platform/clock.h"
#include "shell/shell_state.h"

void resetClock() {
    shellState.clockTotal = 0.0;
    shellState.clockLastCount = counterSource().counter();
}

double clockSeconds() {
    CounterSource& source = counterSource();
    const int64_t count = source.counter();
    const int64_t frequency = source.frequency();
    // With a zero frequency the total stays put, but the reference still moves on.
    if (frequency > 0) {
        shellState.clockTotal +=
            static_cast<double>(count - shellState.clockLastCount) / static_cast<double>(frequency);
    }
    shellState.clockLastCount = count;
    return shellState.clockTotal;
}
