/*
 * EngineContext's timing calls all forward to one TimingLog. Open sizes the buckets from a clamped
 * duration, record overwrites the bucket that a frame's time falls in, and write smooths the
 * buckets and prints them before closing the file. A bucket that no frame reached keeps value 0
 * and tag 0, and is smoothed as a zero.
 */
#include "resources/timing_log.h"

#include <filesystem>

#include "platform/asset_files.h"
#include "resources/engine_context.h"

#include <algorithm>
#include <cmath>
#include <locale>

namespace {
// A day of buckets at most: a larger duration is not a plausible log.
constexpr double kMaxDuration = 86400.0;
}  // namespace

void TimingLog::open(const std::string& path, double duration) {
    stream_.open(path, std::ios::trunc);
    // The classic locale keeps the written numbers free of digit grouping and local decimal marks.
    stream_.imbue(std::locale::classic());
    // A NaN, infinite, zero or negative duration gives no buckets, so every record is dropped; a
    // duration of 3.0 gives 30 buckets at times 0, 0.1 … 2.9.
    duration_ =
        (std::isfinite(duration) && duration > 0.0) ? std::min(duration, kMaxDuration) : 0.0;
    const int count = static_cast<int>(duration_ * 10.0);
    buckets_.assign(static_cast<std::size_t>(count), TimingBucket{});
    for (int i = 0; i < count; ++i) buckets_[i].time = i * 0.1;
}

void TimingLog::record(double fps, double time, int32_t tag) {
    const double scaled = time * 10.0;
    // The negated test also rejects a NaN time; time 1.27 lands in bucket 12.
    if (!(scaled >= 0.0) || scaled >= static_cast<double>(buckets_.size())) return;
    const int i = static_cast<int>(scaled);
    buckets_[i] = TimingBucket{time, fps, tag};
}

void smoothTimingBuckets(std::vector<TimingBucket>* buckets) {
    static constexpr double kWeights[7] = {2, 3, 6, 20, 6, 3, 2};
    const int n = static_cast<int>(buckets->size());
    std::vector<TimingBucket>& b = *buckets;
    // With fewer than seven buckets nothing is smoothed, and the first and last three buckets
    // always keep their values.
    for (int i = 3; i <= n - 4; ++i) {
        double sum = 0.0;
        for (int k = 0; k < 7; ++k) sum += kWeights[k] * b[i - 3 + k].value;
        b[i].value = sum / 42.0;
    }
}

void TimingLog::write() {
    // Smoothing runs even when the file never opened, so buckets() shows the smoothed values
    // either way.
    smoothTimingBuckets(&buckets_);
    if (!stream_.is_open()) return;
    stream_ << buckets_.size() << "\n";
    for (const TimingBucket& bucket : buckets_) {
        stream_ << bucket.time << "\n" << bucket.value << "\n" << bucket.tag << "\n";
    }
    stream_.close();
}

void EngineContext::openTimingLog(const char* path, const double* duration) {
    const std::filesystem::path file = dataFilePath(path != nullptr ? path : "");
    if (file.empty()) return;
    // The duration is read through the pointer unchecked, so callers must pass a valid one.
    timingLog.open(file.string(), *duration);
}

void EngineContext::recordFrameTiming(const double* fps, const double* time, int32_t tag) {
    timingLog.record(*fps, *time, tag);
}

void EngineContext::writeTimingLog() {
    timingLog.write();
}
