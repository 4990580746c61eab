#pragma once
// The demo clock: seconds summed from high-resolution counter deltas since the last reset.

// clockTotal = 0 and the counter's current value becomes the reference.
void resetClock();
// Adds the counter's advance since the last reading to clockTotal and returns it.
// Every call reads the counter, so two calls in a row give two values.
double clockSeconds();
