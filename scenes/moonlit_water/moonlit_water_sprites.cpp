// The moonlit water's two sprite layers: the swirl of moonlit discs rising over the far water
// with its glows and smoke, sorted back to front, and the smoke that rises from below and sweeps
// toward the camera. Both run on the shifted clock (scene time − 13 s); every sprite is a
// billboard of its own, multisampled as the rest of the pass.

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "math/easing.h"
#include "math/matrix4d.h"
#include "math/random.h"
#include "resources/engine_context.h"
#include "scenes/moonlit_water/moonlit_water_scene.h"
#include "toolkit/draw/blend_levels.h"
#include "toolkit/draw/draw_helpers.h"
#include "toolkit/render/program_helpers.h"

namespace {

constexpr uint32_t kFirstLayerSeed = 2342342;
constexpr uint32_t kSecondLayerSeed = 23423;
constexpr int kRecords = 900;          // the swirl's records in the direct view
constexpr int kMirroredRecords = 270;  // and in the reflection
constexpr int kGroups = 20;            // the sorted records are drawn in this many groups

constexpr double kPi = std::numbers::pi;

// A value the depth comparison can truncate to a whole number safely: y × 10^7, limited to
// what an int64 holds (a NaN compares as 0).
int64_t depthKey(float y) {
    const double key = double(y) * 1e7;
    if (!(key == key)) return 0;
    return int64_t(std::clamp(key, -9.0e18, 9.0e18));
}

// The colour of a swirl record: a cold moonlight scaled by its tint, with its alpha.
struct SpriteColour {
    float r, g, b, a;
};
SpriteColour recordColour(const MoonlitWaterScene::Billboard& record) {
    const double k = record.tint;
    return {float(0.0085 * k), float(0.009 * k), float(0.011 * k), float(record.alpha)};
}

}  // namespace

int MoonlitWaterScene::compareByDepth(const Billboard& a, const Billboard& b) {
    const int64_t ya = depthKey(a.position.y), yb = depthKey(b.position.y);
    return ya > yb ? -1 : (ya < yb ? 1 : 0);
}

void MoonlitWaterScene::sortByDepth(Billboard* records, int count) {
    std::stable_sort(
        records, records + std::max(0, count),
        [](const Billboard& a, const Billboard& b) { return compareByDepth(a, b) < 0; });
}

int MoonlitWaterScene::fillSortedBillboards(double t, bool mirrored) {
    const int count = mirrored ? kMirroredRecords : kRecords;
    const int first = count / 8;  // the first layer's records
    seedRandom(kFirstLayerSeed);
    const double fadeIn = ramp(t, 1.0, 0.5);

    // The first layer: sprites rising off the water from a wide ring, closing in as they rise.
    for (int k = 0; k < first; ++k) {
        Billboard& record = billboards[k];
        const double a = 2.0 * kPi * randomUnit();
        const double h = std::max(0.0, 2.0 * randomUnit() * (t - 0.02 * k));
        const double closing = std::max(0.0, 1.0 - 0.4 * h);
        const double radius = 1.2 * randomUnit() + 10.0 * easedRamp(closing);
        record.position = TaggedVec4{1, float(radius * std::sin(a)),
                                     float(radius * std::cos(a) - 12.0), float(h)};
        record.size = 10.0 * std::pow(randomUnit(), 10.0) + 4.0;
        const double spin = randomUnit() - 0.5;
        record.angle = spin * t * 40.0 + 20.0 * randomUnit() - 10.0;
        record.alpha = 0.4 * fadeIn;
        record.tint = 1.0 + 0.15 * h;
    }

    // The second layer: a tilted ring of sprites circling and rising, lighting up in turn.
    seedRandom(kSecondLayerSeed);
    randomUnit();
    const double c = 3.0 * ramp(t, 3.6, 0.13);
    for (int k = first; k < count; ++k) {
        Billboard& record = billboards[k];
        const double start = 3.0 * kPi * randomUnit();
        const double v = start + (randomUnit() + 1.0) * t * 0.3;
        record.alpha = 1.0 + (clamp01(std::sin(v - c)) - 1.0) * std::min(c, 1.0);
        record.tint = 4.5 - 2.1 * (1.0 + std::sin(v));
        TaggedVec4 p{1, float(6.0 + 5.2 * std::sin(v)), 0.0f, float(4.0 * std::cos(v))};
        const double turn = 2.0 * kPi * randomUnit(), none = 0.0, tilt = -0.3;
        rotateByEulerAngles(&p, &none, &none, &turn);
        rotateByEulerAngles(&p, &tilt, &none, &none);
        record.size = 10.0 * std::pow(randomUnit(), 10.0) + 7.6;
        p.z = float(p.z + 2.0 * t + 10.0);
        record.position = p;
        const double spin = randomUnit() - 0.5;
        record.angle = spin * t * 40.0 + 20.0 * randomUnit() - 10.0;
        record.alpha *= fadeIn;
    }

    sortByDepth(billboards, count);
    return count;
}

void MoonlitWaterScene::nearWaterSmoke(double t, SmokePuff* orange, SmokePuff* dark) {
    // Every draw in a statement of its own, in the order written (the turning rate's before the
    // starting angle's): the operands of one expression are evaluated in no fixed order.
    for (int k = 0; k < kNearSmokePuffs; ++k) {
        const int i = 52 + k;
        const double x = 10.0 * randomUnit() + 4.0 * (i - 50);
        const double y = 18.0 * randomUnit() - 62.0;
        const double rate = randomUnit();
        const double start = randomUnit();
        const double angle = (2.0 * rate - 1.0) * t * 40.0 + 60.0 * start - 30.0;
        orange[k] = SmokePuff{TaggedVec4{1, float(x), float(y), 0.6f}, angle};
    }
    for (int k = 0; k < kNearSmokePuffs; ++k) {
        const int i = 52 + k;
        const double x = 3.0 * randomUnit() + 2.5 * (i - 50) + 20.4;
        const double y = randomUnit() * 0.0 - 62.0;
        const double rate = randomUnit();
        const double start = randomUnit();
        const double angle = (2.0 * rate - 1.0) * t * 30.0 + 60.0 * start - 30.0;
        dark[k] = SmokePuff{TaggedVec4{1, float(x), float(y), 2.6f}, angle};
    }
}

void MoonlitWaterScene::drawSortedBillboards(EngineContext* ctx, int mirrored) {
    const double t = localTime;  // the shifted clock
    const int b = idBase;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    bindTableTexture(ctx, b + kGlowId);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const int count = fillSortedBillboards(t, mirrored != 0);
    const double centreHeight = 2.0 * t + 10.0;

    // Over the near water: orange smoke low down, and dark smoke drifting over it.
    if (mirrored == 0) {
        glPushMatrix();
        glTranslated(-36.0, 30.0, -1.8);
        glDepthMask(GL_FALSE);
        bindTableTexture(ctx, b + kSmokeId);
        SmokePuff orange[kNearSmokePuffs], dark[kNearSmokePuffs];
        nearWaterSmoke(t, orange, dark);
        glBlendFunc(GL_ONE, GL_ONE);
        glColor3f(0.13f, 0.07f, 0.0f);
        for (const SmokePuff& puff : orange) drawBillboardAt(puff.at, puff.angle, 5.0, 5.0);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4f(0.0f, 0.0f, 0.0f, 0.5f);
        for (const SmokePuff& puff : dark) drawBillboardAt(puff.at, puff.angle, 4.0, 4.0);
        glDepthMask(GL_TRUE);
        glPopMatrix();
    }

    // A white glow in the heart of the ring.
    glDisable(GL_DEPTH_TEST);
    bindTableTexture(ctx, b + kGlowId);
    glBlendFunc(GL_ONE, GL_ONE);
    glColor3f(0.4f, 0.4f, 0.4f);
    drawBillboardAt(0.0, 0.0, centreHeight, 0.0, 32.0, 32.0);

    // The records back to front in groups, warm glows placed among them along the depth order.
    const auto glowAfterGroup = [&](int group) {
        struct Glow {
            int after;
            float r, g, b;
            double size;
        };
        constexpr Glow kGlows[] = {{4, 0.12f, 0.06f, 0.04f, 26.0},
                                   {9, 0.2f, 0.1f, 0.1f, 30.0},
                                   {14, 0.15f, 0.09f, 0.07f, 22.0},
                                   {19, 0.4f, 0.3f, 0.3f, 18.0}};
        for (const Glow& glow : kGlows) {
            if (glow.after != group) continue;
            bindTableTexture(ctx, b + kOrangeGlowId);
            glBlendFunc(GL_ONE, GL_ONE);
            glColor3f(glow.r, glow.g, glow.b);
            drawBillboardAt(0.0, 0.0, centreHeight, 0.0, glow.size, glow.size);
        }
    };
    for (int group = 0; group < kGroups; ++group) {
        const int from = group * count / kGroups, to = (group + 1) * count / kGroups;
        bindTableTexture(ctx, b + kMoonId);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        for (int k = from; k < to; ++k) {
            const Billboard& record = billboards[k];
            const SpriteColour colour = recordColour(record);
            // Added with its alpha: a record whose brightest channel adds less than a step adds
            // nothing, and drawing it would change no pixel.
            if (additionAddsNothing(std::max({colour.r, colour.g, colour.b}), colour.a)) continue;
            glColor4f(colour.r, colour.g, colour.b, colour.a);
            drawBillboardAt(record.position, record.angle, record.size, record.size);
        }
        glowAfterGroup(group);
    }

    // A haze of smoke over the records, in their order.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    bindTableTexture(ctx, b + kSmokeId);
    seedRandom(kSecondLayerSeed);
    for (int k = 0; k < count; ++k) {
        const Billboard& record = billboards[k];
        const double grow = 1.0 + 0.15 * randomUnit();
        const double angle = 1.5 * record.angle + 360.0 * randomUnit();
        // Blended by its alpha: an alpha below half a step leaves the picture as it is.
        const float alpha = float(0.012 * record.alpha);
        if (alphaBlendsToNothing(alpha)) continue;
        glColor4f(0.1f, 0.11f, 0.15f, alpha);
        drawBillboardAt(record.position, angle, grow * record.size, grow * record.size);
    }
    // The swirl's steps push the attributes and never pop them: called twice a frame (mirrored
    // and direct), the stack would fill within a few frames and every push after it fail. The
    // pop puts back the attributes as the layer found them.
    glPopAttrib();
}

MoonlitWaterScene::RisingSmoke MoonlitWaterScene::risingSmokeAt(double t) {
    RisingSmoke smoke;
    smoke.fade = std::clamp((t - 7.0) * 0.28, 0.0, 2.0);
    const double sweep = std::clamp((t - 8.0) * 0.28, 0.0, 2.0);
    smoke.distance = 10.0 - 50.0 * sweep * sweep * sweep;
    smoke.greyAlpha = float(0.12 * smoke.fade);
    smoke.shadowAlpha = float(0.32 * smoke.fade * ramp(t, 8.0, 0.2));
    return smoke;
}

void MoonlitWaterScene::drawRandomBillboards(EngineContext* ctx, int mirrored) {
    const double t = localTime;  // the shifted clock
    const int b = idBase;
    if (mirrored != 0) glTranslated(0.0, 0.0, -6.0);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    const RisingSmoke smoke = risingSmokeAt(t);
    const double fade = smoke.fade, distance = smoke.distance;
    const float greyAlpha = smoke.greyAlpha, shadowAlpha = smoke.shadowAlpha;

    const auto spin = [t]() {
        const double a = 2.0 * randomUnit() - 1.0;
        return a * t * 50.0 + 60.0 * randomUnit() - 30.0;
    };
    if (fade > 0.001) {
        for (int j = 0; j < 5; ++j) {
            // Dark smoke rising from below.
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            bindTableTexture(ctx, b + kSmokeId);
            if (mirrored == 0) {
                glColor4f(0.0f, 0.0f, 0.0f, shadowAlpha);
                for (int i = 45; i < 65; ++i) {
                    const double x = 36.0 * randomUnit() - (9.0 * j + 22.0) + distance;
                    const double y = 10.0 * randomUnit() + 4.0 * (i - 50) - 16.6;
                    const double angle = spin();
                    // Until 8 s of the shifted clock this smoke has no alpha yet.
                    if (!alphaBlendsToNothing(shadowAlpha))
                        drawBillboardAt(y, x + 4.4, 4.6, angle, 6.0, 6.0);
                }
            }
            // Once, a row of large orange puffs, added.
            glBlendFunc(GL_ONE, GL_ONE);
            if (j == 3) {
                glColor3f(float(0.13 * fade), float(0.07 * fade), 0.0f);
                for (int i = 45; i < 65; ++i) {
                    const double x = 18.0 * randomUnit() - 49.0 + distance;
                    const double y = 10.0 * randomUnit() + 7.0 * (i - 50);
                    const double lift = 2.0 * randomUnit() - 1.0;
                    const double angle = spin();
                    drawBillboardAt(y, x + lift, 0.6, angle, 21.0, 21.0);
                }
            }
            // Grey smoke over it.
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            if (mirrored == 0) {
                glColor4f(0.2f, 0.2f, 0.2f, greyAlpha);
                for (int i = 45; i < 65; ++i) {
                    const double x = 36.0 * randomUnit() - (9.0 * j + 22.0) + distance;
                    const double y = 10.0 * randomUnit() + 5.0 * (i - 50);
                    const double angle = spin();
                    drawBillboardAt(y, x, 4.6, angle, 9.0, 9.0);
                }
            }
        }
    }
    glDepthMask(GL_TRUE);
    glPopAttrib();
}
