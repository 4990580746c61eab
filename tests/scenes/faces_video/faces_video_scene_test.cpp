// The faces scene's frame logic without GL: the guard, the hand-over at 65.2 s, the clock's
// slow-downs, scrubbing, the camera where its terms divide by a vanishing cube, the video fetch
// rule, the outline paths, the random table, and the generated files the scene's draw relies on
// (the head's parts and the face order of its glow shell, the line art that stays traceable).

#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/asset_files.h"
#include "platform/message_box.h"
#include "resources/model3ds/model3ds.h"
#include "scenes/faces_video/faces_video_assets.h"
#include "scenes/faces_video/faces_video_scene.h"
#include "scenes/faces_video/outline_generations.h"
#include "tests/support/reference_lcg.h"
#include "tests/support/temp_folder.h"
#include "tools/assetgen/asset_table.h"
#include "tools/assetgen/generator.h"

namespace fs = std::filesystem;

namespace {

FrameState playing(bool openingFinished = true) {
    FrameState fs;
    fs.started[0] = fs.started[1] = 1;
    fs.finished[0] = openingFinished ? 1 : 0;
    return fs;
}

bool finite(const CameraPose& p) {
    for (const TaggedVec4* v : {&p.eye, &p.centre, &p.up})
        if (!std::isfinite(v->x) || !std::isfinite(v->y) || !std::isfinite(v->z)) return false;
    return true;
}

SplinePath circlePath(int points, float radius) {
    SplinePath path;
    for (int i = 0; i < points; ++i) {
        const float a = 6.2831853f * float(i) / float(points);
        path.points.push_back(makeVec(radius * std::cos(a), radius * std::sin(a), 0.0f));
    }
    path.count = points;
    return path;
}

TEST(FacesVideoFrame, NotPlayingTouchesNothing) {
    struct Case {
        uint8_t started, finished;
    };
    for (const Case c : {Case{0, 0}, Case{0, 1}, Case{1, 1}}) {
        auto scene = std::make_unique<FacesVideoScene>();
        scene->localTime = 70.0;  // past the hand-over
        FrameState fs;
        fs.started[1] = c.started;
        fs.finished[1] = c.finished;
        double dt = 0.02;
        // The whole render returns before touching the contexts (null here) or the step.
        scene->render(&dt, nullptr, nullptr, &fs);
        EXPECT_EQ(dt, 0.02);
        EXPECT_EQ(scene->localTime, 70.0);
        EXPECT_EQ(scene->frameCounter, 0);
        EXPECT_EQ(fs.started[2], 0);
        EXPECT_EQ(fs.finished[1], c.finished);
        EXPECT_EQ(FacesVideoScene::current, nullptr);
    }
}

TEST(FacesVideoFrame, At65Point2ItStillDrawsAndTheFrameAfterHandsOver) {
    auto scene = std::make_unique<FacesVideoScene>();
    FrameState fs = playing();
    scene->localTime = 65.2;
    double dt = 0.02;
    EXPECT_EQ(scene->advanceFrame(&dt, &fs), FrameStep::Draw);
    EXPECT_EQ(fs.finished[1], 0);
    EXPECT_EQ(fs.started[2], 0);
    EXPECT_GT(scene->localTime, 65.2);

    dt = 0.02;
    EXPECT_EQ(scene->advanceFrame(&dt, &fs), FrameStep::HandedOver);
    EXPECT_EQ(fs.finished[1], 1);
    EXPECT_EQ(fs.started[2], 1);
    EXPECT_EQ(dt, 0.02);  // not shaped: nothing of this frame is the scene's
    EXPECT_EQ(scene->frameCounter, 1);
}

TEST(FacesVideoFrame, TheSharedStepSlowsDownWhereTheFactorsChange) {
    struct Case {
        double t;
        double factor;  // of the step
    };
    const double late = 0.94 + 0.098 * std::clamp((14.0 - 12.0) * 0.176, 0.0, 1.0);
    for (const Case c : {
             Case{0.0, 0.7},
             Case{7.99, 0.7},
             Case{8.0, 1.0},          // only the late factor, 1 before 30 s
             Case{8.01, 0.94 * 0.7},  // the 0.94 ramp and the 0.7 factor
             Case{11.99, 0.94 * 0.7},
             Case{12.0, 0.94},
             Case{14.0, late},
             Case{20.0, 0.94 + 0.098},  // the ramp at its top from 17.68 s
             Case{35.0, (0.94 + 0.098) * (1.0 - 0.11 * 0.5)},
             Case{60.0, (0.94 + 0.098) * 0.89},
         }) {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(FacesVideoScene::shapeStep(c.t, 0.05), 0.05 * c.factor, 1e-15);
        auto scene = std::make_unique<FacesVideoScene>();
        FrameState fs = playing();
        scene->localTime = c.t;
        double dt = 0.05;
        ASSERT_EQ(scene->advanceFrame(&dt, &fs), FrameStep::Draw);
        EXPECT_NEAR(dt, 0.05 * c.factor, 1e-15);
        EXPECT_NEAR(scene->localTime, c.t + 0.05 * c.factor, 1e-12);
    }
}

TEST(FacesVideoFrame, ScrubbingTakesTheClockFromDebugXAfterTheStepIsShaped) {
    auto scene = std::make_unique<FacesVideoScene>();
    FrameState fs = playing();
    fs.scrubMode = 1;
    fs.debugX = 2.5;
    fs.debugY = -1.0;
    scene->localTime = 5.0;
    double dt = 0.1;
    ASSERT_EQ(scene->advanceFrame(&dt, &fs), FrameStep::Draw);
    EXPECT_DOUBLE_EQ(scene->localTime, 30.0);
    EXPECT_DOUBLE_EQ(dt, 0.1 * 0.7);  // shaped by the time before the scrub
    EXPECT_EQ(scene->frameStateCopy.debugX, 2.5);
    EXPECT_EQ(scene->frameStateCopy.debugY, -1.0);
}

TEST(FacesVideoFrame, TheVideoFetchRule) {
    struct Case {
        double t;
        int count;
        int face2;  // index fetched from face2 at t, −1 for none
        int face1;  // index fetched from face1 at t2 = t − 30, −1 for none
    };
    for (const Case c : {
             Case{25.0, 220, -1, -1},  // face2's window is open at both ends
             Case{25.2, 220, 0, -1},   // index 0 of face2 is fetched
             Case{25.5, 220, 0, -1}, Case{26.0, 220, 13, -1},  // int(0.5 × 27)
             Case{32.85, 220, 198, -1}, Case{32.9, 220, -1, -1},
             Case{50.0, 470, -1, -1},  // index 0 of face1 is never fetched
             Case{50.04, 470, -1, 1}, Case{60.0, 470, -1, 300}, Case{65.0, 470, -1, 450},
             Case{29.5, 101, 8, -1},                 // int(4 × 27) = 108, modulo 100
             Case{50.0 + 10.01 / 30.0, 11, -1, -1},  // int(10.01) = 10, modulo 10: index 0
             Case{28.0, 1, -1, -1},                  // one frame: no index range
             Case{55.0, 1, -1, -1}, Case{28.0, 0, -1, -1},
             Case{1.0e12, 470, -1, -1},  // a clock scrubbed far away
         }) {
        SCOPED_TRACE(c.t);
        SCOPED_TRACE(c.count);
        EXPECT_EQ(FacesVideoScene::face2FrameIndex(c.t, c.count), c.face2);
        EXPECT_EQ(FacesVideoScene::face1FrameIndex(std::max(c.t - 30.0, 0.0), c.count), c.face1);
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(FacesVideoScene::face2FrameIndex(nan, 220), -1);
    EXPECT_EQ(FacesVideoScene::face1FrameIndex(nan, 470), -1);
}

TEST(FacesVideoFrame, TheCameraStaysFiniteWhereItsTermsDivideByAVanishingCube) {
    // (t − 6)³ + 1 vanishes at 5 s and (t − 7)³ + 1 at 6 s: reachable by scrubbing or a jump.
    std::vector<double> times = {5.0, 6.0, 10.0, std::nextafter(5.0, 0.0),
                                 std::nextafter(6.0, 9.0)};
    for (double t = -30.0; t <= 80.0; t += 0.01) times.push_back(t);
    for (double t : times) {
        for (bool finished : {false, true}) {
            const CameraPose camera = FacesVideoScene::cameraAt(t, finished);
            ASSERT_TRUE(finite(camera)) << t << " " << finished;
            ASSERT_TRUE(finite(FacesVideoScene::lightPoseAt(t, camera))) << t;
        }
        const double fov = 75.0 + FacesVideoScene::fieldOfViewChange(t);
        ASSERT_GT(fov, 0.0) << t;
        ASSERT_LT(fov, 180.0) << t;
        const CameraPose second = FacesVideoScene::secondCameraAt(std::max(t - 30.0, 0.0));
        ASSERT_TRUE(finite(second)) << t;
    }
    // Away from the vanishing points the camera is the path's own: at 8 s it circles at a
    // radius of 40 / 9 + 15 from the axis.
    const CameraPose at8 = FacesVideoScene::cameraAt(8.0, true);
    const double a = -3.3 - 4.0 / 2.0;
    EXPECT_NEAR(at8.eye.x, (40.0 / 9.0 + 15.0) * std::sin(a), 1e-4);
    EXPECT_NEAR(at8.eye.y, 15.0 * std::cos(a) + 1.0, 1e-4);
    EXPECT_NEAR(at8.eye.z, 0.1 - 4.9, 1e-5);
}

TEST(FacesVideoFrame, PictureLevelsAndTheGlowShell) {
    // Dark while the desert plays and until 8 s, back within 0.67 s; a dip to black at 12 s.
    EXPECT_EQ(FacesVideoScene::pictureLevel(7.9, 1), 0.0);
    EXPECT_DOUBLE_EQ(FacesVideoScene::pictureLevel(8.5, 1), 0.75);
    EXPECT_EQ(FacesVideoScene::pictureLevel(11.9, 1), 1.0);
    EXPECT_EQ(FacesVideoScene::pictureLevel(12.0, 1), 0.0);
    EXPECT_EQ(FacesVideoScene::pictureLevel(12.7, 1), 1.0);
    EXPECT_EQ(FacesVideoScene::pictureLevel(9.0, 0), 1.0);
    // The shell covers the whole head at 8 s, withdraws until about 13.9 s, is left out until
    // 25 s, then covers 0.4 of the faces.
    EXPECT_DOUBLE_EQ(FacesVideoScene::shellFraction(8.0), 1.0);
    EXPECT_TRUE(FacesVideoScene::shellDrawn(13.0));
    EXPECT_FALSE(FacesVideoScene::shellDrawn(14.0));
    EXPECT_FALSE(FacesVideoScene::shellDrawn(25.0));
    EXPECT_TRUE(FacesVideoScene::shellDrawn(25.01));
    EXPECT_EQ(FacesVideoScene::shellFraction(40.0), 0.4);
    for (double t = 0.0; t < 66.0; t += 0.37) {
        const FacesVideoScene::HeadTerms h = FacesVideoScene::headTerms(t);
        ASSERT_GE(h.noise, 0.0);
        ASSERT_LE(h.noise, 4.0);
        const FacesVideoScene::Lift lift = FacesVideoScene::partLift(t);
        ASSERT_GE(lift.shaped, 0.0);
        ASSERT_LE(lift.shaped, 0.3 + 1e-12);
    }
}

TEST(FacesVideoFrame, TheRandomTableFollowsItsSeed) {
    auto scene = std::make_unique<FacesVideoScene>();
    scene->fillRandomTable();
    ASSERT_EQ(scene->randomTable.size(), size_t(FacesVideoScene::kRandomCount));
    ReferenceLcg lcg(234234);
    for (int i = 0; i < 1000; ++i) lcg.unit();
    for (int i = 0; i < FacesVideoScene::kRandomCount; ++i)
        ASSERT_EQ(scene->randomTable[i], lcg.unit()) << i;
}

TEST(FacesVideoOutlines, ShortFigurePathsStayWithACountOfZeroAndTheFirstIsKept) {
    std::vector<SplinePath> paths = {circlePath(40, 0.5f), circlePath(20, 0.3f),
                                     circlePath(21, 0.2f), circlePath(3, 0.1f)};
    for (SplinePath& p : paths) p.closed = false;
    SplinePath first, second;
    FacesVideoScene::prepareFigurePaths(&paths, &first, &second);
    ASSERT_EQ(paths.size(), 4u);
    EXPECT_EQ(paths[0].count, 350);
    EXPECT_EQ(paths[1].count, 0);
    EXPECT_EQ(paths[2].count, 350);
    EXPECT_EQ(paths[3].count, 0);
    for (const SplinePath& p : paths) EXPECT_TRUE(p.closed);
    // The copies are of the first path as traced, before it was resampled.
    EXPECT_EQ(first.count, 40);
    EXPECT_EQ(second.count, 40);
    EXPECT_FLOAT_EQ(second.points[10].x, circlePath(40, 0.5f).points[10].x);

    std::vector<SplinePath> none;
    FacesVideoScene::prepareFigurePaths(&none, &first, &second);
    EXPECT_EQ(first.count, 40);

    std::vector<SplinePath> logo = {circlePath(30, 0.4f), circlePath(31, 0.4f),
                                    circlePath(5, 0.1f)};
    FacesVideoScene::prepareLogoPaths(&logo);
    EXPECT_EQ(logo[0].count, 30);
    EXPECT_EQ(logo[1].count, 100);
    EXPECT_EQ(logo[2].count, 5);
}

TEST(FacesVideoOutlines, EachRoundOutlinesTheShapeLeftByTheRoundBefore) {
    cv::Mat image(256, 256, CV_8UC1, cv::Scalar(0));
    cv::circle(image, cv::Point(128, 128), 80, cv::Scalar(255), cv::FILLED);
    cv::rectangle(image, cv::Rect(20, 20, 3, 3), cv::Scalar(255), cv::FILLED);  // a speck
    std::vector<SplinePath> paths;
    const int traced = traceOutlineGenerations(&image, 5, &paths);
    EXPECT_EQ(traced, int(paths.size()));
    // The speck is outlined in the first round and smoothed away after it; the disc stays.
    EXPECT_EQ(paths.size(), 6u);
    for (const SplinePath& p : paths) EXPECT_GT(p.count, 3);

    cv::Mat empty;
    EXPECT_EQ(traceOutlineGenerations(&empty, 30, &paths), 0);
    cv::Mat colour(64, 64, CV_8UC3, cv::Scalar(255, 255, 255));
    EXPECT_EQ(traceOutlineGenerations(&colour, 30, &paths), 0);
    EXPECT_EQ(paths.size(), 6u);
}

// The scene's own generated files, written once for the tests below.
class FacesVideoContent : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        folder_ = std::make_unique<TempFolder>("faces_content");
        root_ = folder_->path();
        GenerateOptions options;
        options.root = root_;
        options.force = true;
        ProducerList producers;
        for (AssetProducer& p : contentProducers("faces_video"))
            if (p.outputs[0].find(".avi") == std::string::npos) producers.push_back(std::move(p));
        const GenerateResult result = generateTree(producers, options);
        ok_ = result.ok;
        setAssetRoot(root_);
        setNonInteractive(true);
    }
    static void TearDownTestSuite() {
        setAssetRoot(".");
        folder_.reset();
    }
    void SetUp() override { ASSERT_TRUE(ok_); }
    static inline std::unique_ptr<TempFolder> folder_;
    static inline fs::path root_;
    static inline bool ok_ = false;
};

TEST_F(FacesVideoContent, TheFigureStaysTraceableThroughThirtyRounds) {
    cv::Mat figure = loadOutlineImage(faces_video_assets::kFigureOutline);
    ASSERT_FALSE(figure.empty());
    for (int round = 0; round < FacesVideoScene::kOutlinePasses; ++round) {
        std::vector<SplinePath> paths;
        const int outlines = traceOutlineGenerations(&figure, 1, &paths);
        EXPECT_GE(outlines, 1) << round;
        EXPECT_LE(outlines, 3) << round;
        // Every round, the last included, outlines the figure with many points.
        const auto most =
            std::max_element(paths.begin(), paths.end(),
                             [](const auto& a, const auto& b) { return a.count < b.count; });
        ASSERT_NE(most, paths.end());
        EXPECT_GT(most->count, 20) << round;
    }

    cv::Mat logo = loadOutlineImage(faces_video_assets::kLogoOutline);
    std::vector<SplinePath> glyphs;
    traceOutlineGenerations(&logo, 1, &glyphs);
    const auto large = std::count_if(glyphs.begin(), glyphs.end(),
                                     [](const SplinePath& p) { return p.count > 30; });
    EXPECT_GE(large, 2);
}

TEST_F(FacesVideoContent, AMissingLineArtGivesTheNoticeAndNoOutlines) {
    testing::internal::CaptureStderr();
    cv::Mat missing = loadOutlineImage("textures/nothing.png");
    const std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(missing.empty());
    EXPECT_NE(messages.find("Jpg !: textures/nothing.png"), std::string::npos) << messages;
    std::vector<SplinePath> paths;
    EXPECT_EQ(traceOutlineGenerations(&missing, 30, &paths), 0);
}

TEST_F(FacesVideoContent, TheHeadIsInPartsWhoseFacesBuildUpFromTheCrown) {
    Model3ds parts;
    ASSERT_TRUE(parts.load(faces_video_assets::kHeadParts)) << parts.lastError();
    ASSERT_GE(parts.objects.size(), 9u);
    for (const MeshObject3ds& object : parts.objects) {
        EXPECT_GT(object.faceCount(), 0);
        EXPECT_EQ(object.texCoords.size(), object.vertices.size());
    }
    // Object 1, the head: the first 40 % of its faces (the glow shell's share after 25 s) lie
    // above the rest.
    const MeshObject3ds& head = parts.objects[1];
    const int share = int(head.faceCount() * 0.4);
    const auto centreZ = [&](int f) {
        float z = 0.0f;
        for (uint16_t k : head.faces[f].index) z += head.vertices[k].z;
        return z / 3.0f;
    };
    float lowestOfShare = 1e9f, highestOfRest = -1e9f;
    for (int f = 0; f < head.faceCount(); ++f) {
        if (f < share) {
            lowestOfShare = std::min(lowestOfShare, centreZ(f));
        } else {
            highestOfRest = std::max(highestOfRest, centreZ(f));
        }
    }
    EXPECT_GE(lowestOfShare, highestOfRest - 0.3f);

    Model3ds whole;
    ASSERT_TRUE(whole.load(faces_video_assets::kWholeHead)) << whole.lastError();
    EXPECT_EQ(whole.objects.size(), 1u);
    Model3ds figure;
    ASSERT_TRUE(figure.load(faces_video_assets::kFigure)) << figure.lastError();
    EXPECT_FALSE(figure.objects.empty());
}

}  // namespace
