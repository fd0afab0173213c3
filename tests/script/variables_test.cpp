#include "script/variables/script_variables.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

std::vector<std::uint8_t> block(const std::vector<std::pair<std::string, std::uint32_t>>& entries, int total_adjust = 0)
{
    script_variable_map_t unused;
    std::vector<std::uint8_t> out = {'S', 'C', 'R', ' ', 1, 0, 0, 0, 0, 0, 0, 0};
    for (const auto& [name, value] : entries) {
        out.insert(out.end(), name.begin(), name.end());
        out.push_back(0);
        for (int i = 0; i < 8; ++i)
            out.push_back(i < 4 ? std::uint8_t(value >> (8 * i)) : 0);
    }
    const std::uint32_t total = std::uint32_t(int(out.size()) + total_adjust);
    for (int i = 0; i < 4; ++i)
        out[8 + i] = std::uint8_t(total >> (8 * i));
    return out;
}

struct VariablesTest : ::testing::Test {
    void SetUp() override { ClearScriptVariables(); }
    void TearDown() override { ClearScriptVariables(); }
};

} // namespace

TEST_F(VariablesTest, CellsReadAsIntegerDoubleOrTwoWords)
{
    set_script_variable("x", 5);
    double expected;
    const std::uint64_t bits = 5;
    std::memcpy(&expected, &bits, 8);
    EXPECT_EQ(get_script_variable_real("x"), expected) << "the bit pattern of 5, not 5.0";
    script_variables()["y"].set_real(2.5);
    EXPECT_EQ(get_script_variable_real("y"), 2.5);
    script_variables()["p"].set_words(1, 2);
    EXPECT_EQ(get_script_variable_pair("p"), (std::array<std::uint32_t, 2>{1, 2}));
    set_script_variable("p", 9);
    EXPECT_EQ(get_script_variable_pair("p"), (std::array<std::uint32_t, 2>{9, 0}));
    EXPECT_EQ(get_script_variable("absent"), 0u);
    EXPECT_EQ(get_script_variable_real("absent"), 0.0);
    EraseScriptVariable("x");
    EXPECT_EQ(script_variables().count("x"), 0u);
}

TEST_F(VariablesTest, MemoryNamesAreKeptOnce)
{
    RegisterMemoryVarName("SystemFlag");
    const std::size_t count = memory_var_names().size();
    RegisterMemoryVarName("SystemFlag");
    EXPECT_EQ(memory_var_names().size(), count);
}

TEST_F(VariablesTest, BlocksRoundTripAndKeepTheFirstOfEqualNames)
{
    set_script_variable("b", 2);
    set_script_variable("a", 1);
    set_script_variable("ab", 3);
    const auto bytes = WriteScriptVariables(script_variables());
    EXPECT_EQ(bytes, block({{"a", 1}, {"ab", 3}, {"b", 2}})) << "map order, shorter first";
    script_variable_map_t read;
    ASSERT_TRUE(ReadScriptVariables(read, bytes));
    EXPECT_EQ(read.size(), 3u);
    EXPECT_EQ(read["ab"].word(0), 3u);

    ASSERT_TRUE(ReadScriptVariables(read, block({{"a", 1}, {"a", 2}})));
    EXPECT_EQ(read.size(), 1u);
    EXPECT_EQ(read["a"].word(0), 1u);

    ASSERT_TRUE(ReadScriptVariables(read, block({})));
    EXPECT_TRUE(read.empty()) << "a block of 12 bytes is an empty set";
}

TEST_F(VariablesTest, MergingOverwritesOnlyTheCellsOfNamesInTheMap)
{
    auto bytes = block({{"a", 1}, {"b", 2}});
    const auto before = bytes;
    script_variable_map_t map;
    map["b"].set_words(7, 8);
    ASSERT_TRUE(MergeScriptVariables(bytes, map));
    ASSERT_EQ(bytes.size(), before.size());
    // "b" starts after the header and "a\0" + 8 bytes: its cell is at 12 + 10 + 2.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        SCOPED_TRACE(i);
        if (i >= 24 && i < 32) continue;
        EXPECT_EQ(bytes[i], before[i]);
    }
    EXPECT_EQ(bytes[24], 7);
    EXPECT_EQ(bytes[28], 8);
    EXPECT_FALSE(MergeScriptVariables(bytes, {})) << "an empty map merges nothing";
}

TEST_F(VariablesTest, DamagedBlocksAreRefusedWithoutReadingPastThem)
{
    const auto good = block({{"name", 1}, {"next", 2}});
    struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"wrong magic",
         [&] {
             auto b = good;
             b[0] = 'X';
             return b;
         }()},
        {"total beyond the buffer", block({{"name", 1}}, 1)},
        {"total below the header", block({}, -1)},
        {"short header", std::vector<std::uint8_t>(good.begin(), good.begin() + 8)},
        {"name without its end",
         [&] {
             auto b = block({{"name", 1}});
             b.resize(16);
             b[8] = 16;
             return b;
         }()},
        {"cell cut by the total", block({{"name", 1}}, -3)},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        script_variable_map_t map;
        map["stale"].set_words(1, 1);
        EXPECT_FALSE(ReadScriptVariables(map, c.bytes));
        EXPECT_TRUE(map.empty());
        script_variable_map_t source;
        source["name"].set_words(9, 9);
        const auto before = c.bytes;
        EXPECT_FALSE(MergeScriptVariables(c.bytes, source));
        EXPECT_EQ(c.bytes, before) << "a refused block is left as it was";
    }
}
