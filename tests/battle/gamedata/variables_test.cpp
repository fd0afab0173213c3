#include "battle/battle_fixture.h"
#include "battle/data/game_records.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/inventory_limits.h"

using namespace halvex::data;
using IndexedVariablesTest = battle_fixture;

namespace {
// The signed vector after the reset's own entries (5, 13, 14) are cleared.
void clear_reset_entries()
{
    for (std::uint32_t i : {14u, 13u, 5u})
        set_signed_variable(i, 0);
}
} // namespace

TEST_F(IndexedVariablesTest, TheResetSetsItsEntries)
{
    EXPECT_EQ(signed_variable_at(13), 1);
    EXPECT_EQ(signed_variable_at(5), 2);
    EXPECT_EQ(signed_variable_at(14), 1) << "maximum MP from setting 2, default 1 without a file";
}

TEST_F(IndexedVariablesTest, VectorsGrowToTheLastNonZeroAndTrimBehindIt)
{
    clear_reset_entries();
    EXPECT_TRUE(signed_variables().empty());
    set_signed_variable(5, 7);
    EXPECT_EQ(signed_variables(), (std::vector<std::int32_t>{0, 0, 0, 0, 0, 7}));
    set_signed_variable(5, 0);
    EXPECT_TRUE(signed_variables().empty());

    for (auto [i, v] : {std::pair{0u, 1}, {2u, 3}})
        set_signed_variable(i, v);
    set_signed_variable(2, 0);
    EXPECT_EQ(signed_variables(), (std::vector<std::int32_t>{1}));
    for (auto [i, v] : {std::pair{1u, 5}, {2u, 3}})
        set_signed_variable(i, v);
    set_signed_variable(1, 0);
    EXPECT_EQ(signed_variables(), (std::vector<std::int32_t>{1, 0, 3}));

    set_signed_variable(4, -1);
    EXPECT_EQ(static_cast<std::uint32_t>(signed_variable_at(4)), 4294967295u);
    EXPECT_EQ(signed_variable_at(1000), 0);
}

TEST_F(IndexedVariablesTest, AnUnchangedValueKeepsTheStoredBytesValid)
{
    auto& holder = game_records().ivalue;
    holder.ensure_encoded();
    ASSERT_TRUE(holder.stored_valid());
    set_signed_variable(13, 1);
    EXPECT_TRUE(holder.stored_valid());
    set_signed_variable(13, 2);
    EXPECT_FALSE(holder.stored_valid());

    auto& strings = game_records().svalue;
    strings.ensure_encoded();
    set_string_variable(3, "");
    set_string_variable(3, nullptr);
    EXPECT_TRUE(strings.stored_valid()) << "clearing an unset string changes nothing";
    set_string_variable(3, "name");
    EXPECT_EQ(std::string(string_variable_at(3).data()), "name");
    EXPECT_EQ(string_variables().size(), 4u);
    set_string_variable(3, "");
    EXPECT_TRUE(string_variables().empty());

    set_real_variable(2, 2.5);
    EXPECT_EQ(real_variable_at(2), 2.5);
    set_real_variable(2, 0.0);
    EXPECT_TRUE(real_variables().empty());
}

TEST_F(IndexedVariablesTest, TheActivePlayerAndTheMemberIdsInvalidateTheInventoryView)
{
    struct {
        std::uint32_t index;
        bool invalidates;
    } cases[] = {{0, true}, {1, false}, {15, true}, {16, true}, {17, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        const std::uint32_t before = inventory_change_count();
        set_signed_variable(c.index, 42);
        EXPECT_EQ(inventory_change_count() != before, c.invalidates);
    }
}
