/*
 * Works on a MassSpringSystem that buildClothGrid builds once. Each frame, computeClothNormals,
 * pinClothEdge and blowClothWind update it before drawClothSheet emits it. Every per-frame step
 * returns at once for a system with fewer than 34 × 34 particles. The wind reaches the simulation
 * through the gravity vector of a particle's two springs. buildClothGrid and blowClothWind index
 * particles as 34 i + j, while particleIndex(r, c) is r + 34 c, so r there is the grid's j and c
 * its i.
 */
#include "scenes/bath_mirror/bath_cloth.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "math/easing.h"
#include "math/matrix4d.h"
#include "math/random.h"

namespace {

constexpr int N = kClothSide;

int particleIndex(int r, int c) {
    return r + N * c;
}

// The direction from particle a to particle b.
TaggedVec4 direction(const MassSpringSystem& cloth, int a, int b) {
    TaggedVec4 d = cloth.particles[b].position - cloth.particles[a].position;
    return d.normalize();
}

// How many of the N rows (or of `limit` rows) are shown: those below limit × rowsShown.
int rowsBelow(double limit, double rowsShown) {
    // With 34 rows, a rowsShown of 0.5 gives 17 rows and 0.51 gives 18 (17.34 rounded up); zero,
    // negative or NaN gives none.
    const double rows = limit * rowsShown;
    if (!(rows > 0.0)) return 0;
    return std::min(int(std::ceil(rows)), int(limit));
}

}  // namespace

void buildClothGrid(MassSpringSystem* cloth) {
    cloth->init(kClothParticles, kClothSprings);
    const double mass = kClothMass, rest = kClothSpacing;
    const double stiffness = kClothStiffness, damping = kClothDamping;
    for (int i = 0; i < N; ++i) {
        for (int j = 0; j < N; ++j) {
            const int k = N * i + j;
            const TaggedVec4 p = makeVec(float(0.1 * (j - 17)), float(0.1 * (i - 17)), 0.0f);
            cloth->placeParticle(k, &mass, &p);
            cloth->setSpring(2 * k, k, N * i + std::min(j + 1, N - 1), &rest, &stiffness, &damping);
            cloth->setSpring(2 * k + 1, k, N * std::min(i + 1, N - 1) + j, &rest, &stiffness,
                             &damping);
            cloth->springs[2 * k].gravity = TaggedVec4{1, 0.0f, 0.0f, 0.0f};
            cloth->springs[2 * k + 1].gravity = TaggedVec4{1, 0.0f, 0.0f, 0.0f};
        }
    }
}

double clothRowsShown(double t) {
    // Falls linearly in between: t = 2.4 gives 0.6.
    return 1.0 - std::clamp(t - 2.0, 0.0, 1.0);
}

void computeClothNormals(MassSpringSystem* cloth, double rowsShown, ClothSide side) {
    if (cloth->particleCount < kClothParticles) return;
    const int rows = rowsBelow(N, rowsShown);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < N; ++c) {
            const int here = particleIndex(r, c);
            const TaggedVec4 d1 = direction(*cloth, here, c * N + std::min(N - 1, r + 1));
            const TaggedVec4 d2 = direction(*cloth, here, particleIndex(r, std::min(N - 1, c + 1)));
            cloth->particles[here].spare = d1.cross(d2);
        }
    }
    // Nothing is smoothed when no row shows; otherwise the pass covers every inner particle,
    // whatever the share. Each neighbour read (one step up in r, in c, and in both) comes later in
    // the loop, so every average uses unsmoothed cross products, and border particles keep theirs.
    if (!(rowsShown > 0.0)) return;
    const float factor = side == ClothSide::B ? -0.25f : 0.25f;
    for (int r = 1; r <= N - 2; ++r) {
        for (int c = 1; c <= N - 2; ++c) {
            const int i = particleIndex(r, c);
            std::vector<MassParticle>& p = cloth->particles;
            p[i].spare =
                (p[i].spare + p[i + 1].spare + p[i + N + 1].spare + p[i + N].spare) * factor;
        }
    }
}

TaggedVec4 clothPinTarget(int c, double time, ClothSide side) {
    // slide rises from 0 at time 3 to 1 near time 19.7. The 28th power makes the move fast at
    // first (slide 0.1 already leaves 0.9^28 ≈ 0.05), taking v from 4 to −2 for A and from −2 to 4
    // for B.
    const double slide = std::clamp((time - 3.0) * 0.06, 0.0, 1.0);
    const double v = side == ClothSide::A ? 4.0 - (1.0 - std::pow(1.0 - slide, 28.0)) * 6.0
                                          : 4.0 - std::pow(1.0 - slide, 28.0) * 6.0;
    TaggedVec4 p =
        makeVec(float(0.1 * (-N / 2)), float(0.1 * (c - N / 2)), 0.0f) + makeVec(0.0f, 5.0f, 0.0f);
    // Before the rotation the target sits at x = v − 1.7, y = 0.1 (c − 17) + 3, z = 0; the third
    // Euler angle of the turn is −0.1 v.
    p = p + makeVec(float(v), -2.0f, 0.0f);
    const double zero = 0.0, turn = -0.1 * v;
    rotateByEulerAngles(&p, &zero, &zero, &turn);
    return p;
}

void pinClothEdge(MassSpringSystem* cloth, double rowsShown, double time, ClothSide side) {
    if (cloth->particleCount < kClothParticles) return;
    const int rows = rowsBelow(N, rowsShown);
    // keep falls from 1 at time 0 to 0 at time 10. At time 4 the particle moves 40% of the way to
    // its target, and from time 10 on it sits on the target.
    const float keep = float(1.0 - std::clamp(time * 0.1, 0.0, 1.0));
    const double mass = kClothPinnedMass;
    // Here the share limits c, pinning particles c × 34, the j = 0 end of grid rows 0 to rows − 1.
    for (int c = 0; c < rows; ++c) {
        const TaggedVec4 target = clothPinTarget(c, time, side);
        const TaggedVec4 old = cloth->particles[c * N].position;
        const TaggedVec4 p = target + (old - target) * keep;
        cloth->placeParticle(c * N, &mass, &p);
    }
}

TaggedVec4 clothWind(int i, int j, const double* r, double time) {
    const double u = 0.1 * i, tj = 0.03 * j;
    // reach is 1 at j = 0 and 1/34 at j = 33 and enters squared, so both sideways components
    // shrink toward large j. The gust term is at most 1.2^14 ≈ 12.8 and near 0 most of the time.
    const double reach = 1.0 - double(j) / N;
    const double a1 = std::sin((0.1 * r[0] + 1.0) * time * 3.4499999999999997 + u) * 5.3 + 1.0;
    const double a2 = (std::sin(r[1] * time * 2.2 + tj) * 5.3 + 1.0) * a1;
    const double gust = std::pow(std::sin(r[2] * time * 2.2 + tj) * 1.2, 14.0);
    const double v = std::sin((0.1 * r[3] + 1.0) * time * 3.4499999999999997 + u) * 5.3;
    const double gx = reach * reach * (gust + 1.0) * a2 * 0.8 + 0.2;
    const double gz =
        std::sin((0.1 * r[4] + 1.0) * time * 2.2 + tj) * v * 5.3 * 0.8 * reach * reach;
    return makeVec(float(gx), -2.8f, float(gz));
}

void blowClothWind(MassSpringSystem* cloth, double rowsShown, double time) {
    if (cloth->particleCount < kClothParticles || cloth->springs.size() < size_t(kClothSprings))
        return;
    // Reseeding on each call restarts the sequence, so a particle, taken in the same order, gets
    // the same five draws every frame and in both cloths; its wind changes only with time.
    seedRandom(kClothWindSeed);
    // Here the share limits i, the first index of 34 i + j.
    const int rows = rowsBelow(N, rowsShown);
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < N; ++j) {
            double r[5];
            for (double& value : r) value = randomUnit();
            const TaggedVec4 g = clothWind(i, j, r, time);
            const int n = i * N + j;
            cloth->springs[2 * n].gravity = g;
            cloth->springs[2 * n + 1].gravity = g;
        }
    }
}

void drawClothSheet(const MassSpringSystem& cloth, double rowsShown, const TaggedVec4& offset) {
    if (cloth.particleCount < kClothParticles) return;
    // Strip m joins the particles with c = m and c = m + 1, stepping r from 0 to 32, so r = 33 is
    // never drawn; there are at most 33 strips.
    const int strips = rowsBelow(N - 1, rowsShown);
    for (int m = 0; m < strips; ++m) {
        glBegin(GL_QUAD_STRIP);
        for (int j = 0; j <= N - 2; ++j) {
            for (const int index : {j + N * m, j + N * std::min(N - 1, m + 1)}) {
                const MassParticle& p = cloth.particles[index];
                glNormal3f(p.spare.x, p.spare.y, p.spare.z);
                glVertex3f(p.position.x + offset.x, p.position.y + offset.y,
                           p.position.z + offset.z);
            }
        }
        glEnd();
    }
}
