// The faces scene's videos and the still that stands in for them: a pale face lit from the dark,
// breathing, blinking and speaking under a wandering light.
//
// The scene uploads a video frame's bytes as they are stored: the top row first, into the
// texture's bottom row, and the blue-green-red of the frame into red-green-blue. Its pictures
// are therefore written upside down with red and blue exchanged, so that they show upright and
// in their own colours. The still is a JPEG read the usual way and is written as it shows.
//
// "textures/face2.avi" (220 frames, played at 27 frames a second from 25.5 s): the face close,
//     lit from below in a cold light, blood running from the eyes frame by frame.
// "textures/face1.avi" (470 frames, played at 30 frames a second from 50 s): the face further
//     off, turning its head from side to side, a warm light circling it, the mouth speaking.

#include <algorithm>
#include <cmath>
#include <vector>

#include "scenes/faces_video/faces_video_assets.h"
#include "tools/assetgen/asset_table.h"
#include "tools/assetgen/avi_writer.h"
#include "tools/assetgen/content/faces_video/faces_video_content.h"
#include "tools/assetgen/noise.h"

namespace {

constexpr int kSide = 256;    // the video frame, pixels
constexpr int kRelief = 384;  // the face's relief map, pixels
constexpr int kFace2Frames = 220;
constexpr int kFace1Frames = 470;

float gauss(float x, float y, float cx, float cy, float sx, float sy) {
    const float dx = (x - cx) / sx, dy = (y - cy) / sy;
    return std::exp(-(dx * dx + dy * dy));
}

// The face as a height field over [−1, 1]² (x right, y up), with its albedo: made once, then
// lit per frame.
struct FaceRelief {
    std::vector<float> height;  // 0 outside the head
    std::vector<float> nx, ny, nz;
    std::vector<Rgb> albedo;
    std::vector<float> inside;  // 0..1 coverage of the head
    std::vector<float> rim;     // how much light the surface catches at the silhouette, 0..1

    FaceRelief() {
        const size_t n = size_t(kRelief) * kRelief;
        height.resize(n);
        nx.resize(n);
        ny.resize(n);
        nz.resize(n);
        albedo.resize(n);
        inside.resize(n);
        rim.resize(n);
        for (int j = 0; j < kRelief; ++j)
            for (int i = 0; i < kRelief; ++i) {
                const float x = (i + 0.5f) / kRelief * 2.0f - 1.0f;
                const float y = 1.0f - (j + 0.5f) / kRelief * 2.0f;
                const float ex = x / 0.58f, ey = (y - 0.05f) / 0.8f;
                const float d2 = ex * ex + ey * ey;
                const float dome = std::sqrt(std::max(0.0f, 1.0f - d2));
                float h = dome;
                h += 0.22f * gauss(x, y, 0.0f, -0.05f, 0.06f, 0.2f);             // nose
                h += 0.10f * gauss(x, y, 0.0f, -0.2f, 0.1f, 0.06f);              // nose tip
                h -= 0.16f * gauss(std::abs(x), y, 0.22f, 0.16f, 0.11f, 0.07f);  // sockets
                h += 0.08f * gauss(x, y, 0.0f, 0.3f, 0.35f, 0.06f);              // brow
                h += 0.07f * gauss(std::abs(x), y, 0.3f, -0.1f, 0.12f, 0.1f);    // cheeks
                h += 0.06f * gauss(x, y, 0.0f, -0.4f, 0.16f, 0.05f);             // lips
                h += 0.07f * gauss(x, y, 0.0f, -0.62f, 0.14f, 0.08f);            // chin
                const size_t k = size_t(j) * kRelief + i;
                height[k] = h * std::clamp((1.0f - d2) * 12.0f, 0.0f, 1.0f);
                inside[k] = std::clamp((1.0f - std::sqrt(d2)) * 40.0f, 0.0f, 1.0f);
                Rgb skin{0.86f, 0.78f, 0.74f};
                skin = mix(skin, Rgb{0.75f, 0.35f, 0.38f}, gauss(x, y, 0.0f, -0.4f, 0.13f, 0.04f));
                skin = skin * (0.92f + 0.08f * valueNoise(x * 40.0f, y * 40.0f, 0xFACEu));
                albedo[k] = skin;
            }
        for (int j = 0; j < kRelief; ++j)
            for (int i = 0; i < kRelief; ++i) {
                const auto at = [&](int a, int b) {
                    return height[size_t(std::clamp(b, 0, kRelief - 1)) * kRelief +
                                  std::clamp(a, 0, kRelief - 1)];
                };
                const float gx = (at(i + 1, j) - at(i - 1, j)) * kRelief * 0.25f;
                const float gy = (at(i, j - 1) - at(i, j + 1)) * kRelief * 0.25f;
                const float len = std::sqrt(gx * gx + gy * gy + 1.0f);
                const size_t k = size_t(j) * kRelief + i;
                nx[k] = -gx / len;
                ny[k] = -gy / len;
                nz[k] = 1.0f / len;
                const float edge = 1.0f - nz[k];
                rim[k] = edge * edge * edge;
            }
    }
};

const FaceRelief& faceRelief() {
    static const FaceRelief relief;
    return relief;
}

// How much each pixel of a frame keeps toward the frame's edges.
const std::vector<float>& frameVignette() {
    static const std::vector<float> vignette = [] {
        std::vector<float> v(size_t(kSide) * kSide);
        for (int py = 0; py < kSide; ++py)
            for (int px = 0; px < kSide; ++px) {
                const float fx = (px + 0.5f) / kSide * 2.0f - 1.0f;
                const float fy = 1.0f - (py + 0.5f) / kSide * 2.0f;
                v[size_t(py) * kSide + px] =
                    std::clamp(1.6f - 1.1f * std::sqrt(fx * fx + fy * fy), 0.0f, 1.0f);
            }
        return v;
    }();
    return vignette;
}

// How one frame of the face looks.
struct FacePose {
    float centreX = 0.0f, centreY = 0.0f;  // where the face sits in the frame, [−1, 1]
    float scale = 1.0f;                    // the face's size in the frame
    float turn = 0.0f;                     // the head turned, −1..1 (a sideways squeeze)
    float light[3] = {0.3f, 0.5f, 0.8f};   // toward the light
    Rgb lightColour{1.0f, 1.0f, 1.0f};
    float ambient = 0.05f;
    float blink = 0.0f;  // 0 open .. 1 closed
    float mouth = 0.0f;  // 0 closed .. 1 open
    float gazeX = 0.0f;  // the irises, −1..1
    float bleed = 0.0f;  // how far blood has run from the eyes, 0..1
    float rim = 0.35f;   // light caught at the face's edge
    float gain = 1.0f;   // the whole picture's brightness
    uint32_t grain = 0;  // the frame's film grain seed
};

// The face of `pose` as the viewer should see it (rows top first).
Canvas paintFace(const FacePose& pose) {
    const FaceRelief& r = faceRelief();
    const std::vector<float>& vignette = frameVignette();
    Canvas c(kSide, kSide);
    const float squeeze = 1.0f / (1.0f - 0.25f * std::abs(pose.turn));
    const float open = 0.055f * (1.0f - pose.blink);
    const float run = pose.bleed * 0.7f;
    const float len = std::sqrt(pose.light[0] * pose.light[0] + pose.light[1] * pose.light[1] +
                                pose.light[2] * pose.light[2]);
    const float lx = pose.light[0] / len, ly = pose.light[1] / len, lz = pose.light[2] / len;
    for (int py = 0; py < kSide; ++py)
        for (int px = 0; px < kSide; ++px) {
            const float fx = (px + 0.5f) / kSide * 2.0f - 1.0f;
            const float fy = 1.0f - (py + 0.5f) / kSide * 2.0f;
            // Frame to face coordinates: placed, scaled, squeezed sideways as the head turns.
            float x = (fx - pose.centreX) / pose.scale;
            const float y = (fy - pose.centreY) / pose.scale;
            x = x * squeeze - 0.3f * pose.turn * (1.0f - y * y);
            const int i = int((x + 1.0f) * 0.5f * kRelief);
            const int j = int((1.0f - y) * 0.5f * kRelief);
            const float grain = 0.025f * (hashUnit(px, py, pose.grain) - 0.5f);
            const size_t k = size_t(j) * kRelief + i;
            if (i < 0 || j < 0 || i >= kRelief || j >= kRelief || r.inside[k] <= 0.0f) {
                c.at(px, py) = Rgb{grain, grain, grain} * 0.5f;
                continue;
            }
            const float lambert = std::max(0.0f, r.nx[k] * lx + r.ny[k] * ly + r.nz[k] * lz);
            Rgb colour = r.albedo[k] * (pose.ambient + lambert) * pose.lightColour +
                         pose.lightColour * (r.rim[k] * pose.rim);
            // The eyes: dark openings with the irises, closed by the lids when blinking.
            for (int side = -1; side <= 1; side += 2) {
                const float ex = x - side * 0.22f, ey = y - 0.15f;
                if (std::abs(ex) > 0.1f) continue;
                const float e =
                    (ex * ex) / (0.1f * 0.1f) + (ey * ey) / std::max(open * open, 1e-6f);
                if (e < 1.0f && open > 0.002f) {
                    const float ix = ex - 0.05f * pose.gazeX;
                    const float iris = ix * ix + ey * ey < 0.045f * 0.045f ? 0.15f : 0.8f;
                    colour = Rgb{0.9f, 0.9f, 0.88f} * (iris * (pose.ambient + 0.6f * lambert));
                }
                // Blood running down from each eye.
                if (ey < 0.0f && -ey < run && std::abs(ex) < 0.04f &&
                    std::abs(ex + 0.01f * std::sin(ey * 30.0f)) <
                        0.018f + 0.01f * (1.0f + ey / std::max(run, 0.01f)))
                    colour = Rgb{0.45f, 0.02f, 0.03f} * (0.4f + lambert);
            }
            // The mouth opening while speaking.
            const float mx = x / 0.13f, my = (y + 0.41f) / (0.012f + 0.05f * pose.mouth);
            if (mx * mx + my * my < 1.0f) colour = colour * 0.12f;
            // The frame darkens toward its edges, so that the picture added over the scene has
            // no hard border.
            const float edge = vignette[size_t(py) * kSide + px];
            colour = colour * (r.inside[k] * pose.gain * edge) + Rgb{grain, grain, grain};
            c.at(px, py) = colour;
        }
    return c;
}

// The frame as the scene shows it: upside down, red and blue exchanged (see the file comment).
Image videoFrame(const Canvas& shown) {
    Image out(kSide, kSide, 3);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const Rgb& p = shown.at(x, kSide - 1 - y);
            uint8_t* o = out.at(x, y);
            o[0] = uint8_t(std::lround(std::clamp(p.b, 0.0f, 1.0f) * 255.0f));
            o[1] = uint8_t(std::lround(std::clamp(p.g, 0.0f, 1.0f) * 255.0f));
            o[2] = uint8_t(std::lround(std::clamp(p.r, 0.0f, 1.0f) * 255.0f));
        }
    return out;
}

// Blinks now and then: closed for a few frames around each blink time.
float blinkAt(int frame, int every, int offset) {
    const int phase = (frame + offset) % every;
    return phase < 4 ? 1.0f - std::abs(phase - 1.5f) / 2.5f : 0.0f;
}

FacePose closeFace(int frame) {
    const float s = float(frame) / kFace2Frames;
    FacePose p;
    p.scale = 1.05f + 0.1f * s;
    p.centreY = -0.05f + 0.02f * std::sin(frame * 0.11f);
    p.centreX = 0.02f * std::sin(frame * 0.07f);
    const float a = -1.2f + 0.9f * std::sin(frame * 0.035f);
    p.light[0] = 0.6f * std::sin(a);
    p.light[1] = -0.7f;
    p.light[2] = 0.5f + 0.3f * std::cos(a);
    p.lightColour = Rgb{0.55f, 0.75f, 1.0f};
    p.ambient = 0.04f;
    p.blink = blinkAt(frame, 57, 20);
    p.mouth = 0.3f * std::max(0.0f, std::sin(frame * 0.21f));
    p.gazeX = std::sin(frame * 0.05f);
    p.bleed = std::clamp((s - 0.15f) * 1.3f, 0.0f, 1.0f);
    p.gain = 0.5f;
    p.grain = 0xF2000u + uint32_t(frame);
    return p;
}

FacePose turningFace(int frame) {
    const float s = float(frame) / kFace1Frames;
    FacePose p;
    p.scale = 0.8f + 0.15f * s;
    p.centreY = 0.05f;
    p.turn = 0.6f * std::sin(frame * 0.028f);
    const float a = frame * 0.05f;
    p.light[0] = std::sin(a);
    p.light[1] = 0.3f;
    p.light[2] = 0.6f + 0.4f * std::cos(a);
    p.lightColour = Rgb{1.0f, 0.82f, 0.62f};
    p.ambient = 0.06f;
    p.blink = blinkAt(frame, 83, 10);
    p.mouth = std::max(0.0f, std::sin(frame * 0.33f) * std::sin(frame * 0.07f));
    p.gazeX = -p.turn;
    p.gain = 0.45f;
    p.grain = 0xF1000u + uint32_t(frame);
    return p;
}

// The still: the close face at rest, dim, in a cold light: a ghost over the heads.
Canvas drawStill() {
    FacePose p = closeFace(0);
    p.bleed = 0.0f;
    p.rim = 0.0f;
    p.gain = 0.3f;
    p.lightColour = Rgb{0.55f, 0.7f, 0.95f};
    return paintFace(p);
}

AssetProducer clipAsset(const char* path, int frames, FacePose (*poseAt)(int)) {
    const int cost = 6;
    return fileAsset(
        "faces video", path,
        [frames, poseAt](const std::filesystem::path& file, std::string* error) {
            return writeAvi(
                file, frames, [poseAt](int i) { return videoFrame(paintFace(poseAt(i))); },
                AviOptions{}, error);
        },
        cost);
}

}  // namespace

void addFacesVideoClipAssets(ProducerList* list) {
    using namespace faces_video_assets;
    list->push_back(clipAsset(kFaceVideo1, kFace1Frames, turningFace));
    list->push_back(clipAsset(kFaceVideo2, kFace2Frames, closeFace));
    list->push_back(
        jpegAsset("faces video", kFaceStill, {92, JpegSampling::H2V1, false, 0}, drawStill));
}
