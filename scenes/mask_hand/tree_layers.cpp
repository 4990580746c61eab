// The tree layers of the mask and hand scene: a black tree on the ground with white strands
// hanging from its tips and fish swimming off them, and a second tree close to the eye whose
// leaves come out at 17 s, with white threads from its tips.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "math/matrix4d.h"
#include "math/random.h"
#include "resources/engine_context.h"
#include "scenes/mask_hand/branch_tree.h"
#include "scenes/mask_hand/mask_hand_layers.h"
#include "scenes/mask_hand/mask_hand_scene.h"
#include "toolkit/render/program_helpers.h"

namespace mask_hand_layers {

namespace {

constexpr int kFish = 30;  // first of the fish's blurred frames, relative to the scene's base

void firstTreeTransform() {
    glTranslated(0.0, -3.2, -2.2);
    glRotated(90.0, 0.0, 1.0, 0.0);
    glScaled(0.7, 0.7, 0.7);
}

void secondTreeTransform() {
    glTranslated(0.0, -1.0, 4.4);
    glRotated(90.0, 0.0, 1.0, 0.0);
    glScaled(0.7, 0.7, 0.7);
}

// A trunk growing along `axis` (the tree's own frame; its y is up the picture, its z across to
// the right), leaning by `lean` radians about the tree's x and twisted by `twist` about its z.
TaggedVec4 trunkDirection(TaggedVec4 axis, double length, double lean, double twist) {
    axis.normalize();
    TaggedVec4 d = axis * float(length);
    d.tag = 1;
    const double zero = 0.0;
    rotateByEulerAngles(&d, &lean, &zero, &twist);
    return d;
}

void discard(int count) {
    for (int i = 0; i < count; ++i) randomUnit();
}

// 2r − 1 shaped toward the ends: 1 − (1 − r)² above 0, −(1 − (1 + r)²) below.
double shapedUnit() {
    const double r = 2.0 * randomUnit() - 1.0;
    return r > 0.0 ? 1.0 - (1.0 - r) * (1.0 - r) : -(1.0 - (1.0 + r) * (1.0 + r));
}

// One value per tip, drawn after the strands' and fish's seed and its first 1,000 values, inside
// the layer's window; none outside it.
std::vector<double> tipValues(double t, size_t tips, MaskHandScene::Layer layer, double (*draw)()) {
    seedRandom(13425);
    discard(1000);
    std::vector<double> values;
    if (!MaskHandScene::layerShown(layer, t)) return values;
    for (size_t j = 0; j < tips; ++j) values.push_back(draw());
    return values;
}

}  // namespace

bool growFirstTree(double t) {
    seedRandom(23423);
    branchTipPositions.clear();
    branchTipDirections.clear();
    if (!MaskHandScene::layerShown(MaskHandScene::Layer::FirstTree, t)) return false;
    branchShade = 1.0;
    const double lean = 0.35 * ease(c01((t - 4.0) * 0.08), 2.0) - 0.1;
    growBranchTree(0.6 * t, TaggedVec4{1, 0.0f, 0.0f, 0.0f},
                   trunkDirection(TaggedVec4{1, 0.0f, 1.0f, 0.0f}, 0.5, lean, 0.1), 0, 0.9);
    return true;
}

void drawFirstTree(const MaskHandFrame& f) {
    if (!growFirstTree(f.t)) return;
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glPushMatrix();
    firstTreeTransform();
    glDisable(GL_TEXTURE_2D);
    flushBranchTree();
    glPopMatrix();
}

std::vector<double> strandCurls(double t, size_t tips) {
    return tipValues(t, tips, MaskHandScene::Layer::FirstTree, shapedUnit);
}

std::vector<double> fishWanders(double t, size_t tips) {
    return tipValues(t, tips, MaskHandScene::Layer::Fish, randomUnit);
}

void drawStrandsAndFish(const MaskHandFrame& f) {
    const double t = f.t;
    seedRandom(23423);
    discard(100);
    glPushMatrix();
    firstTreeTransform();
    glColor3f(1.0f, 1.0f, 1.0f);
    glDisable(GL_TEXTURE_2D);
    const size_t tips = branchTipPositions.size() / 2;
    const std::vector<double> curls = strandCurls(t, tips);
    if (MaskHandScene::layerShown(MaskHandScene::Layer::FirstTree, t)) {
        // White strands hanging from the tips, growing one after another from 22 s.
        VertexBatch& batch = f.scene->batch;
        batch.clear();
        for (size_t j = 0; j < tips; ++j) {
            const double curl = curls[j];
            const int length = MaskHandScene::strandLength(int(j), t);
            const TaggedVec4 tip = branchTipPositions[j];
            for (int m = 0; m < length; ++m) {
                const double s = m / 150.0;
                const TaggedVec4 at{1, float(tip.x + 0.2 * curl * s * s), float(tip.y - 0.03 * m),
                                    float(tip.z + 0.2 * std::sin(4.0 * s + 0.5 * t + j) * s)};
                const float half = float(0.03 * (1.0 - 0.5 * s));
                batch.quad(at, TaggedVec4{1, 0.0f, 0.0f, half}, TaggedVec4{1, 0.0f, half, 0.0f});
            }
        }
        batch.draw(GL_QUADS, VertexBatch::kPositions);
    }
    const std::vector<double> wanders = fishWanders(t, tips);
    glEnable(GL_TEXTURE_2D);
    if (MaskHandScene::layerShown(MaskHandScene::Layer::Fish, t)) {
        // Fish leave the tips and swim off, blurring as they go: white, with blending as the
        // first tree left it (off). From 28 s the tree keeps no tips, so no fish is drawn.
        glDisable(GL_CULL_FACE);
        for (size_t j = 0; j < tips; ++j) {
            const double x = c01((t - 19.0 - 1.6 * double(j)) * 0.16);
            const double wander = wanders[j];
            const int frame = MaskHandScene::fishFrame(x);
            bindTableTexture(f.ctx, f.b + kFish + frame);
            TaggedVec4 a = branchTipDirections[j];
            a.normalize();
            TaggedVec4 b{1, 0.0f, 0.0f, 1.0f}, c{1, 0.0f, 1.0f, 0.0f};
            orthonormalizeFrame(&a, &b, &c);
            const double swim = 6.0 * x * x;
            const TaggedVec4 centre = branchTipPositions[j] + a * float(swim) +
                                      c * float(0.4 * std::sin(2.0 * t + 6.0 * wander) * x);
            const TaggedVec4 u = a * float(1.4 * 0.25), v = c * float(0.6 * 0.25);
            glBegin(GL_QUADS);
            glTexCoord2f(0.0f, 0.0f);
            glVertex3f(centre.x - u.x - v.x, centre.y - u.y - v.y, centre.z - u.z - v.z);
            glTexCoord2f(1.0f, 0.0f);
            glVertex3f(centre.x + u.x - v.x, centre.y + u.y - v.y, centre.z + u.z - v.z);
            glTexCoord2f(1.0f, 1.0f);
            glVertex3f(centre.x + u.x + v.x, centre.y + u.y + v.y, centre.z + u.z + v.z);
            glTexCoord2f(0.0f, 1.0f);
            glVertex3f(centre.x - u.x + v.x, centre.y - u.y + v.y, centre.z - u.z + v.z);
            glEnd();
        }
    }
    glPopMatrix();
}

bool growSecondTree(double t) {
    branchTipPositions.clear();
    if (!MaskHandScene::layerShown(MaskHandScene::Layer::SecondTree, t)) return false;
    seedRandom(13433);
    branchShade = MaskHandScene::leafShade(t);
    // Close to the eye, reaching down and to the left across the camera's way down.
    const double lean = 0.15 * std::sin(0.15 * t);
    growBranchTree(0.8 * t, TaggedVec4{1, 0.0f, 0.0f, 0.0f},
                   trunkDirection(TaggedVec4{1, 0.0f, -0.35f, -0.9f}, 0.22, lean, 0.0), 0, 0.3);
    return true;
}

void drawSecondTree(const MaskHandFrame& f) {
    if (!growSecondTree(f.t)) return;
    glPushMatrix();
    secondTreeTransform();
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    flushBranchTree();
    glPopMatrix();
}

std::vector<double> tipLineBends(double t, size_t lines) {
    seedRandom(13423);
    std::vector<double> bends;
    if (!MaskHandScene::layerShown(MaskHandScene::Layer::TipLines, t)) return bends;
    for (size_t i = 0; i < lines; ++i) bends.push_back(0.4 * (randomUnit() - 0.5));
    return bends;
}

void drawTipLines(const MaskHandFrame& f) {
    const double t = f.t;
    glPushMatrix();
    secondTreeTransform();
    glColor3f(1.0f, 1.0f, 1.0f);
    glDisable(GL_TEXTURE_2D);
    const size_t lines = std::min(branchTipPositions.size(), branchTipDirections.size());
    const std::vector<double> bends = tipLineBends(t, lines);
    glLineWidth(1.0f);
    if (MaskHandScene::layerShown(MaskHandScene::Layer::TipLines, t)) {
        const double reach = c01((t - 18.0) * 0.12);
        for (size_t i = 0; i < lines; ++i) {
            TaggedVec4 at = branchTipPositions[i];
            TaggedVec4 step = branchTipDirections[i];
            step.normalize();
            step = step * float(0.06);
            const double bend = bends[i];
            glBegin(GL_LINE_STRIP);
            const int points = int(60.0 * reach);
            for (int m = 0; m < points; ++m) {
                glVertex3f(at.x, at.y, at.z);
                at = at + step;
                const double zero = 0.0, turn = bend * 0.1 + 0.01 * std::sin(t + m * 0.2);
                rotateByEulerAngles(&step, &turn, &zero, &turn);
            }
            glEnd();
        }
    }
    glPopMatrix();
}

}  // namespace mask_hand_layers
