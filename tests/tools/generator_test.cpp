// Generating trees: the same bytes whatever the thread count, the stamp that skips an
// up-to-date tree, and the JPEG forms the tree uses.

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <set>
#include <utility>

#include "tests/tools/reference_readers.h"
#include "tools/assetgen/asset_table.h"
#include "tools/assetgen/generator.h"

namespace fs = std::filesystem;

namespace {

// Every producer except the soundtrack (which has tests of its own): the fast part of the tree.
ProducerList imageProducers() {
    // Moves out each producer whose group is not "music", leaving the source list behind.
    ProducerList all = assetProducers(), images;
    for (AssetProducer& p : all)
        if (p.group != "music") images.push_back(std::move(p));
    return images;
}

// Joins the outputs of all producers, keeping the list's order.
std::vector<std::string> outputsOf(const ProducerList& list) {
    std::vector<std::string> out;
    for (const AssetProducer& p : list) out.insert(out.end(), p.outputs.begin(), p.outputs.end());
    return out;
}

TEST(Generator, SameBytesWhateverTheThreadCount) {
    // The same producers run with 4 threads into one folder and 1 thread into another. Each output
    // must be non-empty and byte-for-byte equal in both folders.
    const ProducerList producers = imageProducers();
    TempFolder a("det-a"), b("det-b");
    GenerateOptions options;
    options.root = a.path();
    options.threads = 4;
    GenerateResult r = generateTree(producers, options);
    // On failure the first reported error is printed, if there is one.
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors.front());
    options.root = b.path();
    options.threads = 1;
    r = generateTree(producers, options);
    ASSERT_TRUE(r.ok);
    for (const std::string& o : outputsOf(producers)) {
        const auto bytes = readFileBytes(a.path() / o);
        ASSERT_FALSE(bytes.empty()) << o;
        EXPECT_EQ(bytes, readFileBytes(b.path() / o)) << o;
    }
}

TEST(Generator, TheTreeUsesEveryJpegFormTheDecoderTakes) {
    TempFolder dir("forms");
    GenerateOptions options;
    options.root = dir.path();
    // The only filter limits the run to producers matching ".jpg"; the loop below then probes each
    // such output.
    options.only = ".jpg";
    ASSERT_TRUE(generateTree(assetProducers(), options).ok);
    std::set<std::pair<int, int>> samplings;
    std::set<bool> progressive;
    int files = 0;
    for (const std::string& o : outputsOf(assetProducers())) {
        // Names shorter than 4 characters or not ending in ".jpg" are skipped before substr.
        if (o.size() < 4 || o.substr(o.size() - 4) != ".jpg") continue;
        const JpegProbe p = probeJpegFile(dir.path() / o);
        ASSERT_TRUE(p.ok) << o << ": " << p.error;
        // Each JPEG must have three YCbCr components and Huffman coding rather than arithmetic
        // coding.
        EXPECT_EQ(p.components, 3) << o;
        EXPECT_TRUE(p.ycbcr) << o;
        EXPECT_FALSE(p.arithmetic) << o;
        // The product of the four chroma factors is 1 only when each factor is 1. So both chroma
        // components must be 1×1, and only luma varies.
        EXPECT_EQ(p.hSampling[1] * p.vSampling[1] * p.hSampling[2] * p.vSampling[2], 1) << o;
        samplings.insert({p.hSampling[0], p.vSampling[0]});
        progressive.insert(p.progressive);
        ++files;
    }
    EXPECT_GT(files, 10);
    const std::set<std::pair<int, int>> all{{1, 1}, {2, 1}, {1, 2}, {2, 2}};
    // All four luma forms (1×1, 2×1, 1×2, 2×2) must appear across the tree, as must both baseline
    // and progressive files.
    EXPECT_EQ(samplings, all);
    EXPECT_EQ(progressive.size(), 2u);
}

// A tree of two tiny files whose producers count their runs.
struct CountingTree {
    // The counter is held by a shared pointer, so each make lambda's copy adds to one shared
    // count. It is atomic so producers running on separate threads can each add to it.
    std::shared_ptr<std::atomic<int>> runs = std::make_shared<std::atomic<int>>(0);
    ProducerList producers;
    CountingTree() {
        for (const char* name : {"a/one.txt", "b/two.txt"}) {
            AssetProducer p;
            p.group = "test";
            p.outputs = {name};
            // Each make creates its parent folder, writes its own path as the file's text and
            // reports success.
            p.make = [runs = runs, name](const fs::path& root, std::string*) {
                ++*runs;
                fs::create_directories((root / name).parent_path());
                std::ofstream(root / name) << name;
                return true;
            };
            producers.push_back(std::move(p));
        }
    }
};

// On the first run both producers run and a stamp file appears. On an immediate second run the
// tree is up to date and the count stays at 2.
TEST(Generator, StampSkipsAnUpToDateTreeAndNotices) {
    TempFolder dir("stamp");
    CountingTree tree;
    GenerateOptions options;
    options.root = dir.path();
    GenerateResult r = generateTree(tree.producers, options);
    ASSERT_TRUE(r.ok);
    EXPECT_FALSE(r.upToDate);
    EXPECT_EQ(*tree.runs, 2);
    EXPECT_TRUE(fs::exists(dir.path() / kStampName));

    r = generateTree(tree.producers, options);  // nothing changed
    EXPECT_TRUE(r.upToDate);
    EXPECT_EQ(*tree.runs, 2);

    // Deleting one output reruns only its producer: produced is 1 and the count goes from 2 to 3.
    fs::remove(dir.path() / "b/two.txt");  // a missing file: only its producer runs
    r = generateTree(tree.producers, options);
    EXPECT_FALSE(r.upToDate);
    EXPECT_EQ(r.produced, 1);
    EXPECT_EQ(*tree.runs, 3);

    {  // a stamp from another generator
        // A stamp whose source line differs makes both producers run again, taking the count from
        // 3 to 5.
        std::ofstream(dir.path() / kStampName) << "assetgen stamp 1\nsource other\n";
    }
    r = generateTree(tree.producers, options);
    EXPECT_FALSE(r.upToDate);
    EXPECT_EQ(*tree.runs, 5);

    // With force set, both run again despite a matching stamp, so the count goes from 5 to 7.
    options.force = true;
    r = generateTree(tree.producers, options);
    EXPECT_FALSE(r.upToDate);
    EXPECT_EQ(*tree.runs, 7);
}

TEST(Generator, AChangedContentFolderRewritesOnlyItsOwnFiles) {
    TempFolder dir("content");
    CountingTree tree;
    // Each producer is tied to its own content folder, which feeds that producer's stamp line.
    tree.producers[0].content = "music";
    tree.producers[1].content = "desert";
    GenerateOptions options;
    options.root = dir.path();
    ASSERT_TRUE(generateTree(tree.producers, options).ok);
    EXPECT_EQ(*tree.runs, 2);
    // The second producer now comes from a folder whose sources hash differently: its stamp
    // line no longer matches, the first one's still does.
    tree.producers[1].content = "shared";
    // Only the producer whose folder changed reruns, so the count goes from 2 to 3. A third run
    // must then report up to date.
    const GenerateResult r = generateTree(tree.producers, options);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.produced, 1);
    EXPECT_EQ(*tree.runs, 3);
    EXPECT_TRUE(generateTree(tree.producers, options).upToDate);
}

TEST(Generator, OnlyRunsTheMatchingProducersAndLeavesTheStampAlone) {
    TempFolder dir("only");
    CountingTree tree;
    GenerateOptions options;
    options.root = dir.path();
    // The filter "two" matches only the b/two.txt producer. The other output is never written, and
    // a filtered run writes no stamp.
    options.only = "two";
    const GenerateResult r = generateTree(tree.producers, options);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(*tree.runs, 1);
    EXPECT_TRUE(fs::exists(dir.path() / "b/two.txt"));
    EXPECT_FALSE(fs::exists(dir.path() / "a/one.txt"));
    EXPECT_FALSE(fs::exists(dir.path() / kStampName));
}

TEST(Generator, AFailedProducerIsReportedAndRunsAgainNextTime) {
    TempFolder dir("fail");
    CountingTree tree;
    auto failures = std::make_shared<int>(0);
    AssetProducer bad;
    bad.group = "test";
    bad.outputs = {"c/bad.txt"};
    // This producer always fails and sets the error text that generateTree must pass on unchanged.
    bad.make = [failures](const fs::path&, std::string* error) {
        ++*failures;
        *error = "c/bad.txt: refused";
        return false;
    };
    tree.producers.push_back(bad);
    GenerateOptions options;
    options.root = dir.path();
    GenerateResult r = generateTree(tree.producers, options);
    // The run fails with exactly that one error, yet both good producers still ran.
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0], "c/bad.txt: refused");
    EXPECT_EQ(*tree.runs, 2);
    // The stamp names the two good producers only: the next run tries the failed one alone.
    r = generateTree(tree.producers, options);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(*tree.runs, 2);
    EXPECT_EQ(*failures, 2);
}

// Two paths that a file system ignoring case would hold as one (the files themselves, or a folder
// on their way), or one path written by two producers: the tree is refused before anything is
// written, and the error names both paths.
TEST(Generator, RefusesPathsThatDifferOnlyByCase) {
    // Each case gives a label, one output list per producer, and the text the collision error must
    // start with.
    struct Case {
        const char* what;
        std::vector<std::vector<std::string>> producers;  // the outputs of each
        std::string named;  // the error starts with it; empty: accepted
    };
    // Outputs repeated with the very same spelling are refused just like a difference in case, as
    // the "one path twice" case shows.
    const Case cases[] = {
        {"file names",
         {{"meshes/skin.jpg"}, {"meshes/SKIN.JPG"}},
         "meshes/skin.jpg and meshes/SKIN.JPG"},
        {"folders", {{"Meshes/a.3ds"}, {"meshes/b.jpg"}}, "Meshes and meshes"},
        {"one producer's outputs",
         {{"textures/a.jpg", "textures/b.jpg", "textures/A.jpg"}},
         "textures/a.jpg and textures/A.jpg"},
        {"one path twice",
         {{"textures/a.jpg"}, {"textures/a.jpg"}},
         "textures/a.jpg and textures/a.jpg"},
        {"distinct names", {{"meshes/skin.jpg", "meshes/skin2.jpg"}, {"textures/skin.jpg"}}, ""},
    };
    // Each case gets a fresh folder and its own run counter, and caseCollision must return the
    // expected text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir("case");
        auto runs = std::make_shared<int>(0);
        ProducerList producers;
        for (const std::vector<std::string>& outputs : c.producers) {
            AssetProducer p;
            p.group = "test";
            p.outputs = outputs;
            p.make = [runs, outputs](const fs::path& root, std::string*) {
                ++*runs;
                for (const std::string& o : outputs) {
                    fs::create_directories((root / o).parent_path());
                    std::ofstream(root / o) << o;
                }
                return true;
            };
            producers.push_back(std::move(p));
        }
        EXPECT_EQ(caseCollision(producers), c.named);
        GenerateOptions options;
        options.root = dir.path();
        const GenerateResult r = generateTree(producers, options);
        // An accepted tree runs each of its producers once.
        if (c.named.empty()) {
            EXPECT_TRUE(r.ok);
            EXPECT_EQ(*runs, int(c.producers.size()));
            continue;
        }
        EXPECT_FALSE(r.ok);
        ASSERT_EQ(r.errors.size(), 1u);
        // rfind with start position 0 can only match at the front, so this is a starts-with test.
        EXPECT_EQ(r.errors[0].rfind(c.named, 0), 0u) << r.errors[0];
        // A refused tree runs no producer and leaves the folder empty.
        EXPECT_EQ(*runs, 0);
        EXPECT_TRUE(fs::is_empty(dir.path()));
    }
}

TEST(Generator, EffectProgramsAreCopiedWhenTheyDiffer) {
    // syncFolder copies a source file into a destination folder that does not exist yet.
    TempFolder src("fx-src"), dst("fx-dst");
    std::ofstream(src.path() / "fragment_x.cpp") << "void main() {}\n";
    std::string error;
    ASSERT_TRUE(syncFolder(src.path(), dst.path() / "cgeffects", &error)) << error;
    EXPECT_EQ(readFileBytes(dst.path() / "cgeffects/fragment_x.cpp"),
              readFileBytes(src.path() / "fragment_x.cpp"));
    // After the source changes, a second sync must bring the copy up to date again.
    std::ofstream(src.path() / "fragment_x.cpp") << "// changed\n";
    ASSERT_TRUE(syncFolder(src.path(), dst.path() / "cgeffects", &error));
    EXPECT_EQ(readFileBytes(dst.path() / "cgeffects/fragment_x.cpp"),
              readFileBytes(src.path() / "fragment_x.cpp"));
    // A source folder that does not exist still counts as success.
    EXPECT_TRUE(syncFolder(src.path() / "missing", dst.path() / "x", &error));
}

}  // namespace
