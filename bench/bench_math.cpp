/*
 * Times two math routines: transforming one point in place by a fixed rotation, and drawing random
 * vectors after one seeding.
 */
#include <benchmark/benchmark.h>

#include "math/matrix4d.h"
#include "math/random.h"

static void BM_TransformPoint(benchmark::State& state) {
    Matrix4d m;
    m.setIdentity()->setEulerRotation(0.3, 0.2, 0.1);
    TaggedVec4 v{1, 1.0f, 2.0f, 3.0f};
    for (auto _ : state) {
        // The output overwrites the input, so each iteration works on the previous result.
        transformPoint(&m, &v, &v);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_TransformPoint);

static void BM_RandomVector(benchmark::State& state) {
    seedRandom(1);
    for (auto _ : state) benchmark::DoNotOptimize(randomVector());
}
BENCHMARK(BM_RandomVector);
