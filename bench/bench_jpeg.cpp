// Decoding speed of the program's JPEG decoder beside libjpeg-turbo on the same files:
// 2x2-sampled baseline images of 1024 x 1024 and 2048 x 2048 and a progressive one.
// BM_JpegVersusTurbo reports speed_vs_turbo = libjpeg-turbo's time / ours (1 = equal speed).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "resources/jpeg/jpeg_decoder.h"
#include "tests/support/jpeg_reference.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A photograph-like test card: smooth shading, edges and a little noise.
Bytes encodeCard(int size, bool progressive) {
    // Rows are tightly packed, top row first, three bytes per pixel; the stride passed to the
    // encoder below is size * 3 to match.
    std::vector<uint8_t> rgb(static_cast<size_t>(size) * size * 3);
    // The generator has a fixed seed, so every run encodes the same card and the timings compare
    // like with like.
    uint32_t noise = 12345;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // This is a linear congruential step; the product wraps modulo 2^32 in the uint32_t.
            noise = noise * 1664525u + 1013904223u;
            // The top four bits give 0..15, so the noise n lies in -8..7.
            int n = static_cast<int>(noise >> 28) - 8;
            // s lies in -1..1. For example, s = 0.5 and n = 3 give red 128 + 50 + 3 = 181.
            double s = std::sin(x * 0.013) * std::cos(y * 0.021);
            uint8_t* p = &rgb[(static_cast<size_t>(y) * size + x) * 3];
            p[0] = static_cast<uint8_t>(std::clamp(128 + static_cast<int>(100 * s) + n, 0, 255));
            // (x ^ y) % 256 / 2 lies in 0..127, so green spans 64..191 before the noise; the clamp
            // is there only as a guard.
            p[1] = static_cast<uint8_t>(std::clamp((x ^ y) % 256 / 2 + 64 + n, 0, 255));
            // This draws a checkerboard of 64-pixel squares at 200 or 40. With n in -8..7 the
            // value stays within 32..207, so it needs no clamp.
            p[2] = static_cast<uint8_t>(((x / 64 + y / 64) % 2) != 0 ? 200 + n : 40 + n);
        }
    }
    ReferenceEncodeSettings settings;
    // Both sampling factors are 2, which gives 2x2 chroma subsampling.
    settings.h = settings.v = 2;
    settings.progressive = progressive;
    Bytes out;
    std::string error;
    // Without a file there is nothing to time, so a failed encode ends the run.
    if (!encodeReferenceJpeg(rgb.data(), size, size, 3, static_cast<size_t>(size) * 3, settings,
                             &out, &error)) {
        std::fprintf(stderr, "bench_jpeg: libjpeg-turbo cannot encode the card: %s\n",
                     error.c_str());
        std::abort();
    }
    return out;
}

// Each card is encoded on first use and then cached, which keeps the encoding cost out of every
// timed loop. Any size other than 1024 shares the second row, for example 2048.
const Bytes& card(int size, bool progressive) {
    static Bytes cards[2][2];
    Bytes& b = cards[size == 1024 ? 0 : 1][progressive ? 1 : 0];
    if (b.empty()) b = encodeCard(size, progressive);
    return b;
}

// Adding up the first byte of each scanline gives the optimiser a result it cannot drop. The loop
// ends at the first nonzero return from decodeScanline.
unsigned decodeOurs(const Bytes& file, bool useMmx) {
    JpegMemoryStream stream(file.data(), file.size());
    JpegDecoder decoder(&stream, useMmx);
    // A file whose header fails to start ends the benchmark, because the timing would be
    // meaningless.
    if (decoder.startImage() != 0) std::abort();
    const uint8_t* line = nullptr;
    unsigned length = 0;
    unsigned sum = 0;
    while (decoder.decodeScanline(&line, &length) == 0) sum += line[0];
    return sum;
}

// libjpeg-turbo to RGBX with plain upsampling; fast selects its fast integer DCT.
unsigned decodeTurbo(const Bytes& file, bool fast) {
    ReferenceDecodeSettings settings;
    settings.colours = ReferenceColours::Rgbx;
    settings.dct = fast ? ReferenceDct::Fast : ReferenceDct::Accurate;
    settings.fancyUpsampling = false;
    ReferenceJpegReader reader(file, settings);
    // Each RGBX row takes four bytes per pixel.
    std::vector<uint8_t> row(static_cast<size_t>(reader.header().width) * 4);
    unsigned sum = 0;
    while (reader.readRow(row.data())) sum += row[0];
    // A decode that fails to finish cleanly aborts, as with our decoder.
    if (!reader.finish()) std::abort();
    return sum;
}

void BM_OursFast(benchmark::State& state) {
    const Bytes& file = card(static_cast<int>(state.range(0)), state.range(1) != 0);
    for (auto _ : state) benchmark::DoNotOptimize(decodeOurs(file, true));
    // Every iteration decodes side * side pixels, so the items-per-second rate reads as pixels per
    // second.
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(0));
}

void BM_OursAccurate(benchmark::State& state) {
    const Bytes& file = card(static_cast<int>(state.range(0)), state.range(1) != 0);
    for (auto _ : state) benchmark::DoNotOptimize(decodeOurs(file, false));
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(0));
}

void BM_TurboFast(benchmark::State& state) {
    const Bytes& file = card(static_cast<int>(state.range(0)), state.range(1) != 0);
    for (auto _ : state) benchmark::DoNotOptimize(decodeTurbo(file, true));
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(0));
}

void BM_TurboAccurate(benchmark::State& state) {
    const Bytes& file = card(static_cast<int>(state.range(0)), state.range(1) != 0);
    for (auto _ : state) benchmark::DoNotOptimize(decodeTurbo(file, false));
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(0));
}

// Both decoders on the same file in one run, their matching variants side by side.
void BM_JpegVersusTurbo(benchmark::State& state) {
    const Bytes& file = card(static_cast<int>(state.range(0)), state.range(1) != 0);
    using Clock = std::chrono::steady_clock;
    double ours = 0, turbo = 0, oursAccurate = 0, turboAccurate = 0;
    // The four decodes run back to back within each iteration, so both decoders see the same cache
    // and clock conditions.
    for (auto _ : state) {
        auto t0 = Clock::now();
        benchmark::DoNotOptimize(decodeOurs(file, true));
        auto t1 = Clock::now();
        benchmark::DoNotOptimize(decodeTurbo(file, true));
        auto t2 = Clock::now();
        benchmark::DoNotOptimize(decodeOurs(file, false));
        auto t3 = Clock::now();
        benchmark::DoNotOptimize(decodeTurbo(file, false));
        auto t4 = Clock::now();
        ours += std::chrono::duration<double>(t1 - t0).count();
        turbo += std::chrono::duration<double>(t2 - t1).count();
        oursAccurate += std::chrono::duration<double>(t3 - t2).count();
        turboAccurate += std::chrono::duration<double>(t4 - t3).count();
    }
    // This ratio is above 1 when ours is faster. For example, turbo 8 ms against ours 10 ms gives
    // 0.8.
    state.counters["speed_vs_turbo"] = turbo / ours;
    state.counters["accurate_speed_vs_turbo"] = turboAccurate / oursAccurate;
}

}  // namespace

// Arguments: image side in pixels, progressive (0/1).
BENCHMARK(BM_OursFast)
    ->Args({1024, 0})
    ->Args({2048, 0})
    ->Args({1024, 1})
    ->Unit(benchmark::kMillisecond);
// The accurate-DCT variants run only on the 1024 baseline card.
BENCHMARK(BM_OursAccurate)->Args({1024, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TurboFast)
    ->Args({1024, 0})
    ->Args({2048, 0})
    ->Args({1024, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TurboAccurate)->Args({1024, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegVersusTurbo)
    ->Args({1024, 0})
    ->Args({2048, 0})
    ->Args({1024, 1})
    ->Unit(benchmark::kMillisecond);
