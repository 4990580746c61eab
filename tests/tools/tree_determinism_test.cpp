// Two full generations, soundtrack included, give the same bytes.

#include <gtest/gtest.h>

#include "tests/tools/reference_readers.h"
#include "tools/assetgen/asset_table.h"
#include "tools/assetgen/generator.h"

namespace {

// Generates the full tree twice, into separate temporary folders, with the same producers and
// default options apart from the root. Then it compares every producer output and the stamp file
// byte for byte.
TEST(AssetTree, TwoRunsGiveTheSameBytes) {
    TempFolder a("tree-a"), b("tree-b");
    const ProducerList producers = assetProducers();
    for (const auto* dir : {&a, &b}) {
        GenerateOptions options;
        options.root = dir->path();
        const GenerateResult r = generateTree(producers, options);
        ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors.front());
    }
    for (const AssetProducer& p : producers)
        for (const std::string& o : p.outputs) {
            const auto bytes = readFileBytes(a.path() / o);
            // readFileBytes gives an empty vector for a missing file. Without this check, two
            // missing outputs would compare equal.
            ASSERT_FALSE(bytes.empty()) << o;
            EXPECT_EQ(bytes, readFileBytes(b.path() / o)) << o;
        }
    EXPECT_EQ(readFileBytes(a.path() / kStampName), readFileBytes(b.path() / kStampName));
}

}  // namespace
