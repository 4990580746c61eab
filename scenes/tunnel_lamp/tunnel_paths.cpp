#include "scenes/tunnel_lamp/tunnel_paths.h"

#include <algorithm>
#include <numbers>

#include "math/matrix4d.h"
#include "math/random.h"

namespace {

constexpr double kPi = std::numbers::pi;

// A random walk: position p and heading d, appending to one path.
struct Walk {
    SplinePath* path;
    TaggedVec4 p{1, 0.0f, 0.0f, 0.0f};
    TaggedVec4 d{1, 0.0f, 0.0f, 0.0f};

    // p moves by d and is appended.
    void step() {
        p = p + d;
        append();
    }
    void append() {
        path->points.push_back(p);
        path->count += 1;
    }
    // d turned by Rx(a) Ry(b) Rz(c), radians.
    void turn(double a, double b, double c) { rotateByEulerAngles(&d, &a, &b, &c); }
    // `times` turns, each followed by a step.
    void turnAndStep(int times, double a, double b, double c) {
        for (int n = 0; n < times; ++n) {
            turn(a, b, c);
            step();
        }
    }
};

TaggedVec4 unit(float x, float y, float z) {
    TaggedVec4 v = makeVec(x, y, z);
    v.normalize();
    return v;
}

TaggedVec4 unit(TaggedVec4 v) {
    v.normalize();
    return v;
}

// A chance of q: one draw of the generator.
bool chance(double q) {
    return randomUnit() < q;
}

// After a chance came up, the side of the turn: left unless a second draw is below one half.
bool drawLeft() {
    return !(randomUnit() < 0.5);
}

// Every path is finished alike: opened, resampled to 0.9 of its points at equal arc length, its
// attributes set to the radius of each point (radiusOf(j) draws in point order), its points
// moved by the offset.
template <typename RadiusOf>
void finishPath(SplinePath* path, RadiusOf radiusOf, const TaggedVec4& offset) {
    path->closed = false;
    path->resampleByArcLength(static_cast<int>(0.9 * path->count), 3);
    for (std::size_t j = 0; j < path->attributes.size(); ++j)
        path->attributes[j] =
            TaggedVec4{1, static_cast<float>(radiusOf(static_cast<int>(j))), 0.0f, 0.0f};
    for (TaggedVec4& point : path->points) point = point + offset;
}

// With chance q: `steps` turns about x by +turn (left) or -turn (right, when a second draw is
// below one half), each followed by a step.
void maybeTurnAboutX(Walk* w, double q, int steps, double turn) {
    if (!chance(q)) return;
    const double sign = drawLeft() ? 1.0 : -1.0;
    w->turnAndStep(steps, sign * turn, 0.0, 0.0);
}

// The wall sets' walks head along +z, tilted a little by their number k, turned up by 0.16.
void headAlongWall(Walk* w, int k, float speed) {
    w->d = unit(0.0f, static_cast<float>((0.05 * k - 0.5) * 0.005), 0.1f);
    w->turn(0.16, 0.0, 0.0);
    w->d = w->d * speed;
}

Walk startWalk(SplinePath* path) {
    path->clear();
    Walk w{path};
    return w;
}

}  // namespace

void generatePathSetA(SplinePath* paths) {
    seedRandom(kPathSeedABC);
    const TaggedVec4 westward = makeVec(-0.07f, 0.0f, 0.0f);
    for (int k = 0; k < kPathSetACount; ++k) {
        Walk w = startWalk(&paths[k]);
        // Kind 1 (even paths) leaves the hand's fingers, kind 0 its wrist.
        const int kind = k % 2 == 0 ? 1 : 0;
        w.d = kind == 1 ? unit(0.6f, 0.0f, 1.0f) * 0.1f : unit(-0.2f, 0.0f, 1.0f) * 0.1f;
        const double r1 = randomUnit();
        const double r2 = randomUnit();
        const TaggedVec4 jitter = makeVec(static_cast<float>(0.02 * (2.0 * r2 - 1.0)), 0.0f,
                                          static_cast<float>(0.02 * (2.0 * r1 - 1.0)));
        w.d = unit(w.d + jitter) * 0.1f;
        double q = 0.015;
        bool turned = false, blended = false;
        for (int i = 0; i < 400; ++i) {
            w.step();
            if (kind == 0 && i < 45) w.turn(0.0, -0.03, 0.0);
            if (kind == 1 && i < 43) w.turn(0.0, -0.045, 0.0);
            bool fall = true;  // whether the test for the turn down is made this step
            if (i >= 61 && !turned) {
                // Heading west along the hall, blended in over ten steps the first time.
                if (blended) {
                    w.d = westward;
                } else {
                    const TaggedVec4 d0 = w.d;
                    for (int s = 0; s < 10; ++s) {
                        w.d = d0 + (westward - d0) * static_cast<float>(0.1 * s);
                        w.step();
                    }
                }
                blended = true;
                q = i >= 80 ? 0.0 : 0.12;
            } else {
                if (i >= 61 && turned && i > 100) q = 0.03;
                if (turned) fall = false;
            }
            // At the hall's west end the walk turns down the shaft.
            if (fall) {
                const bool atEnd =
                    (kind == 1 && w.p.x - 13.55 < -24.82) || (kind == 0 && w.p.x - 12.05 < -24.82);
                if (atEnd) {
                    w.turnAndStep(9, 0.0, 0.0, 0.17550796947429012);
                    turned = true;
                }
            }
            if (chance(q)) {
                const double sign = drawLeft() ? 1.0 : -1.0;
                const double angle = i > 180 ? kPi : kPi / 2.0;
                w.turnAndStep(8, 0.0, sign * angle * 0.05, 0.0);
            }
        }
        const TaggedVec4 offset =
            kind == 0 ? makeVec(13.55f, 0.5f, -4.9f) : makeVec(12.05f, 0.5f, -4.3f);
        finishPath(
            &paths[k], [](int) { return randomUnit() < 0.5 ? 0.03 : 0.015; }, offset);
    }
}

void generatePathSetB(SplinePath* paths) {
    seedRandom(kPathSeedABC);
    for (int k = 0; k < kPathSetBCount; ++k) {
        Walk w = startWalk(&paths[k]);
        w.p = makeVec(0.0f, 0.0f, static_cast<float>(4.0 * randomUnit() - 1.0));
        w.d = unit(0.2f, 0.0f, 0.0f) * 0.05f;
        double q = 0.005;
        bool right = false, down = false, back = false;
        for (int i = 0; i < 950; ++i) {
            w.p = w.p + w.d;
            // East to the shaft, down it, west along the last corridor, then curling.
            if (!right && w.p.x > 4.85) {
                w.turnAndStep(9, 0.0, 0.0, -0.1735686548944637);
                right = true;
            }
            if (!down && w.p.y < -12.7) {
                w.turnAndStep(9, 0.0, 0.0, -0.1735686548944637);
                down = true;
            }
            if (!back && w.p.x < -4.2) {
                q = 0.1;
                w.turnAndStep(9, 0.0, 0.0, 0.11180045030568658);
                back = true;
            }
            if (back && w.p.x < -5.5) w.turn(0.0, 0.0, -0.09786893001837361);
            w.append();
            if (chance(q)) {
                const bool left = drawLeft();
                const double angle = i > 180 ? kPi : kPi / 2.0;
                for (int n = 0; n < 13; ++n) {
                    w.turn(0.0, (left ? 0.01 : -0.01) * angle, 0.0);
                    if (back) w.turn(0.0, 0.0, (left ? -0.005 : 0.001) * angle);
                    w.step();
                }
            }
        }
        const double radius = 0.015 * (k % 2 + 1);
        finishPath(
            &paths[k], [radius](int) { return radius; }, makeVec(-5.55f, 1.4f, -1.9f));
    }
}

void generatePathSetC(SplinePath* paths) {
    seedRandom(kPathSeedABC);
    for (int k = 0; k < kPathSetCCount; ++k) {
        const int n = 130 + 2 * k;
        Walk w = startWalk(&paths[k]);
        headAlongWall(&w, k, 0.11f);
        for (int i = 0; i < 550; ++i) {
            w.step();
            double q = i == 0 ? 0.0 : (k / 30.0 + 1.0) * 0.02;
            w.turn(0.02, 0.0, 0.0);
            if (i >= 21 && i < 70) w.turn(-0.04, 0.0, 0.0);
            if (n >= 171) {
                // The last paths straighten out and then fall.
                q = 0.001;
                if (i >= 141) w.turn(-0.02, 0.0, 0.0);
                if (i > n) w.d = makeVec(0.0f, static_cast<float>(-0.002 * (k - 20) - 0.12), 0.0f);
            }
            maybeTurnAboutX(&w, q, 31, 0.055 * kPi / (5.0 - 0.1 * k));
        }
        finishPath(
            &paths[k],
            [n](int j) {
                double radius = 0.045 * randomUnit();
                if (n >= 171) {
                    const double swell = 0.02 * std::max(0, j - 190);
                    radius = 0.045 * randomUnit() + std::min(0.295, swell * swell);
                }
                return radius;
            },
            makeVec(-14.9f, -18.35f, 1.8f));
    }
}

void generatePathSetD(SplinePath* paths) {
    seedRandom(kPathSeedDE);
    for (int k = 0; k < kPathSetDCount; ++k) {
        const int n = 80 + 3 * k;
        Walk w = startWalk(&paths[k]);
        headAlongWall(&w, k, n >= 140 ? 0.11f : 0.13f);
        for (int i = 0; i < 650; ++i) {
            w.step();
            w.turn(0.02, 0.0, 0.0);
            if (n >= 141 && i > n) w.d = makeVec(0.0f, -0.1f, 0.0f);
            maybeTurnAboutX(&w, n >= 141 ? 0.002 : 0.025, 20, 0.025 * kPi / (5.0 - 0.1 * k));
        }
        finishPath(
            &paths[k], [](int) { return 0.045 * randomUnit(); }, makeVec(-14.9f, -45.2f, 21.0f));
    }
}

TaggedVec4 pathSetEOffset(int k) {
    static constexpr TaggedVec4 kOffsets[5] = {{1, -34.2f, -79.0f, 24.0f},
                                               {1, -34.2f, -77.8f, 29.0f},
                                               {1, -34.2f, -71.0f, 35.0f},
                                               {1, -34.2f, -77.7f, 15.0f},
                                               {1, -34.2f, -63.0f, 10.0f}};
    return kOffsets[((k % 5) + 5) % 5];
}

void generatePathSetE(SplinePath* paths, TaggedVec4* cameraPoints, TaggedVec4* cameraSides) {
    seedRandom(kPathSeedDE);
    const TaggedVec4 alongX = makeVec(1.0f, 0.0f, 0.0f);
    for (int k = 0; k < kPathSetECount; ++k) {
        Walk w = startWalk(&paths[k]);
        w.d = unit(0.0f, -0.1f, 0.0f) * 0.11f;
        bool side = false;
        for (int i = 0; i < 950; ++i) {
            w.step();
            if (i == 349) {
                // The loop: a full turn about x in 190 half steps.
                w.turn(-kPi / 2.0, 0.0, 0.0);
                for (int s = 0; s < 190; ++s) {
                    w.turn(0.03306939635357677, 0.0, 0.0);
                    w.p = w.p + w.d * 0.5f;
                    w.append();
                    if (k == kLoopCameraPath) {
                        const int e = std::min(s / 19, kLoopCameraPoints - 1);
                        const TaggedVec4 heading = unit(w.d);
                        cameraSides[e] = heading.cross(alongX) * 1.0f;
                        cameraPoints[e] =
                            w.p + pathSetEOffset(k) + kPathSetEShift - cameraSides[e] * 0.5f;
                    }
                }
            }
            if (chance(0.05)) {
                side = true;
                if (randomUnit() < 0.5) side = false;
                const double a = i < 701 ? 0.020420352248333655 : 0.07853981633974483;
                w.turnAndStep(20, side ? a : -a, 0.0, 0.0);
            }
        }
        const TaggedVec4 offset = pathSetEOffset(k) + kPathSetEShift;
        finishPath(
            &paths[k],
            [](int j) {
                const double c = (0.245 * randomUnit() + 0.03) * 0.5;
                return c + (0.1 - c) * std::clamp(j / 700.0, 0.0, 1.0);
            },
            offset);
    }
}

void generatePathSetF(SplinePath* paths, const TaggedVec4* cameraPoints,
                      const TaggedVec4* cameraSides) {
    seedRandom(kPathSeedF);
    for (int j = 0; j < kPathSetFCount; ++j) {
        Walk w = startWalk(&paths[j]);
        w.p = cameraPoints[j];
        w.d = unit(cameraSides[j]) * 0.25f;
        for (int n = 0; n < 300; ++n) {
            w.step();
            maybeTurnAboutX(&w, 0.08, 20, 0.06283185307179587);
        }
        finishPath(
            &paths[j], [](int) { return 0.1; }, makeVec(0.0f, 0.0f, 0.0f));
    }
}
