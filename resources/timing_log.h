#pragma once
// The frame-timing log: frame rates in tenth-of-a-second buckets over a fixed duration,
// smoothed and written out at shutdown.

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

struct TimingBucket {
    double time = 0.0;   // seconds
    double value = 0.0;  // frames per second
    int32_t tag = 0;
};

class TimingLog {
  public:
    // Opens the log file (a failed open leaves the stream failed and writes do nothing) and
    // makes (int)(duration × 10) buckets, bucket i at time i × 0.1.
    void open(const std::string& path, double duration);
    // Bucket (int)(time × 10) takes {time, fps, tag} when it exists; the last frame wins.
    void record(double fps, double time, int32_t tag);
    // Smooths buckets 3 .. n − 4 in place with the weights 2 3 6 20 6 3 2 / 42 (earlier
    // buckets already smoothed), then writes the count and each bucket's time, value and tag.
    void write();

    const std::vector<TimingBucket>& buckets() const { return buckets_; }

  private:
    std::ofstream stream_;
    double duration_ = 0.0;  // seconds
    std::vector<TimingBucket> buckets_;
};

// The in-place smoothing of TimingLog::write, on its own.
void smoothTimingBuckets(std::vector<TimingBucket>* buckets);
