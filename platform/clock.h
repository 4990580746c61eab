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
