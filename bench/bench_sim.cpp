#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "math/random.h"
#include "scenes/liquid_plants/liquid_plants_scene.h"
#include "scenes/liquid_plants/plant_geometry.h"
#include "toolkit/sim/fluid_grid.h"
#include "toolkit/sim/mass_spring.h"

// One solver step on the 160 x 80 grid with the viscosity the plants scene uses, stirred so
// the field is not zero.
static void BM_FluidStep160x80(benchmark::State& state) {
    FluidGrid grid;
    grid.init(160, 80);
    const double visc = 0.01, dt = 0.016;
    int frame = 0;
    for (auto _ : state) {
        const double u = 20.0 * std::sin(0.1 * frame), v = 20.0 * std::cos(0.13 * frame);
        grid.setVelocity(40 + frame % 80, 40, &u, &v);
        grid.step(&visc, &dt);
        ++frame;
        benchmark::DoNotOptimize(grid.u.data());
    }
}
BENCHMARK(BM_FluidStep160x80)->Unit(benchmark::kMicrosecond);

// One frame of the statue's light on the 128 x 128 grid: forty kicks along one row, a solver step
// with its viscosity, and the speed image.
static void BM_FluidFrame128x128(benchmark::State& state) {
    FluidGrid grid;
    grid.init(128, 128);
    const double visc = 0.000015, dt = 0.02, scale = 20.0;
    int frame = 0;
    for (auto _ : state) {
        for (int k = 0; k < 40; ++k) {
            const double a = 0.37 * (frame * 40 + k);
            const double u = 38.0 * std::sin(a), v = 38.0 * std::cos(a);
            grid.addVelocity((frame * 40 + k) * 13 % 128, 5, &u, &v);
        }
        grid.step(&visc, &dt);
        grid.renderSpeedImage(&scale);
        ++frame;
        benchmark::DoNotOptimize(grid.image.data());
    }
}
BENCHMARK(BM_FluidFrame128x128)->Unit(benchmark::kMicrosecond);

// One substep (one pass over all 2312 springs) of the 34 x 34 cloth sheet.
static void BM_ClothSubstep34x34(benchmark::State& state) {
    constexpr int kSide = 34;
    MassSpringSystem cloth;
    cloth.init(kSide * kSide, 2 * kSide * kSide);
    const double mass = 0.1, rest = 0.1, stiffness = 5000.0, damping = 0.001;
    for (int i = 0; i < kSide; ++i) {
        for (int j = 0; j < kSide; ++j) {
            const int k = kSide * i + j;
            const TaggedVec4 p = makeVec((j - 17) * 0.1f, (i - 17) * 0.1f, 0.0f);
            cloth.placeParticle(k, &mass, &p);
            cloth.setSpring(2 * k, k, kSide * i + std::min(j + 1, kSide - 1), &rest, &stiffness,
                            &damping);
            cloth.setSpring(2 * k + 1, k, kSide * std::min(i + 1, kSide - 1) + j, &rest, &stiffness,
                            &damping);
        }
    }
    const double h = 0.002;
    for (auto _ : state) {
        for (Spring& s : cloth.springs) s.step(&h);
        benchmark::DoNotOptimize(cloth.particles.data());
    }
}
BENCHMARK(BM_ClothSubstep34x34)->Unit(benchmark::kMicrosecond);

// The liquid plants scene's whole particle and fluid update of one frame at a 60 Hz step: the
// lattice, the drops, the emitters, the forces from the grid, the solver step and the emitters'
// stirring, on a grid warmed up by a few seconds of frames.
static void BM_LiquidPlantsSimulationFrame(benchmark::State& state) {
    auto scene = std::make_unique<LiquidPlantsScene>();
    scene->fluid.init(LiquidPlantsScene::kGridWidth, LiquidPlantsScene::kGridHeight);
    seedRandom(1);
    scene->seedParticles();
    const double dt = LiquidPlantsScene::kClockRate / 60.0;
    double t = 0.0;
    const auto frame = [&] {
        t += dt;
        if (t > 23.0) t = 8.0;  // stay where everything moves
        seedRandom(LiquidPlantsScene::kFrameSeed);
        scene->updateSimulation(t, dt);
        scene->stirByEmitters(t);
    };
    for (int i = 0; i < 8 * 60; ++i) frame();
    for (auto _ : state) {
        frame();
        benchmark::DoNotOptimize(scene->surfaceParticles.data());
    }
}
BENCHMARK(BM_LiquidPlantsSimulationFrame)->Unit(benchmark::kMicrosecond);

// The plants' geometry of one frame late in the scene, when all of them grow at once.
static void BM_LiquidPlantsPlantGeometry(benchmark::State& state) {
    PlantDrawing plants;
    const double t = 26.0;
    for (auto _ : state) {
        plants.clear();
        plants.liquidClock = t;
        plants.plantSway = LiquidPlantsScene::plantSwayAt(t);
        seedRandom(34232);
        growLeafyBranch(&plants, 0.2 * t + 18.0, makeVec(0.0f, 0.0f, 0.0f),
                        makeVec(-0.5f, 0.0f, 0.0f), 0, 1.0);
        plants.plantSway = 0.0;
        for (uint32_t seed : {23423u, 23421u, 23420u, 23427u, 23428u, 2909u, 9095u}) {
            seedRandom(seed);
            growFlowerBranch(&plants, 2.5, makeVec(0.0f, 0.0f, 0.0f), makeVec(0.2f, -0.5f, 0.0f), 0,
                             1.0);
        }
        benchmark::DoNotOptimize(plants.triangles.data());
    }
    state.counters["triangles"] = double(plants.triangles.size() / 3);
}
BENCHMARK(BM_LiquidPlantsPlantGeometry)->Unit(benchmark::kMicrosecond);
