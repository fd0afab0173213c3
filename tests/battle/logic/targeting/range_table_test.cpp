// The range table: keys, definitions, aliases, lookups with their valet and bonus redirections,
// turned and mirrored facings, line sets, and what a missing or damaged file leaves.
#include "battle/battle_fixture.h"
#include "battle/data/game_records.h"
#include "battle/info/records.h"
#include "battle/logic/targeting/reach.h"
#include "testing/hvdl_json.h"

#include <climits>

namespace {

using halvex::battle::logic::cell_list_t;
using halvex::battle::logic::load_range_table;
using halvex::battle::logic::no_offset_marker;
using halvex::battle::logic::offset_list_t;
using halvex::battle::logic::range_request_t;
using halvex::battle::logic::rangeinf_t;
using halvex::battle::logic::unload_range_table;
using halvex::battle::logic::unset_coordinate;
using halvex::stratum::grid_offset_t;

class range_table : public battle_fixture {
protected:
    void SetUp() override
    {
        battle_fixture::SetUp();
        unload_range_table();
    }
    void TearDown() override
    {
        unload_range_table();
        battle_fixture::TearDown();
    }
    void use(const std::string& json)
    {
        write_data("btRange", hvdl_json::from_json(json));
        unload_range_table();
    }
    static const rangeinf_t* find(std::int32_t id, std::int32_t volume)
    {
        range_request_t r;
        r.id = id;
        return range_offsets(r, volume);
    }
    static offset_list_t facing(std::int32_t id, std::int32_t volume, std::int32_t dir, bool line = false)
    {
        return sorted_range_offsets(find(id, volume), line, dir);
    }
};

using offsets = offset_list_t;

TEST_F(range_table, DocumentsMakeTheirRecords)
{
    struct case_t {
        const char* name;
        const char* doc;
        std::int32_t id, volume;
        bool found;
        std::uint32_t option;
        offsets north;
    };
    const case_t cases[] = {
        {"a key with leading zeros", R"({"007": {"1": [0, [0, -1]]}})", 7, 1, true, 0, {{0, -1}}},
        {"a key without digits is 0", R"({"abc": {"1": [0, [0, -1]]}})", 0, 1, true, 0, {{0, -1}}},
        {"an option alone", R"({"1": {"1": [5]}})", 1, 1, true, 5, {}},
        {"an empty definition", R"({"1": {"1": []}})", 1, 1, true, 0, {}},
        {"an odd last element is dropped", R"({"1": {"1": [0, [1, 0, 2]]}})", 1, 1, true, 0, {{1, 0}}},
        {"a higher volume finds the volume 1 record", R"({"1": {"1": [0, [0, -1]]}})", 1, 3, true, 0, {{0, -1}}},
        {"a volume 2 record is not found at volume 1", R"({"1": {"2": [0, [0, -1]]}})", 1, 1, false, 0, {}},
        {"an inner value that is no array or object is skipped", R"({"1": {"1": 4, "2": [3]}})", 1, 1, false, 0, {}},
        {"a root member that is no object is skipped", R"({"1": [0, [0, -1]], "2": {"1": [9]}})", 1, 1, false, 0, {}},
        {"an alias defaults to volume 1",
         R"({"3": {"1": [768, [0, -2]]}, "5": {"2": {"id": 3}}})",
         5,
         2,
         true,
         0x300,
         {{0, -2}}},
        {"an alias keeps bits 8 up and adds bit 1",
         R"({"3": {"1": [511, [0, -2]]}, "5": {"1": {"id": 3, "option": 2}}})",
         5,
         1,
         true,
         0x102,
         {{0, -2}}},
        {"an alias with bit 0 loses the target's square",
         R"({"3": {"2": [0, [0, 0, 1, 0, 0, 1, 1, 1, 2, 0, 0, -1]]}, "5": {"2": {"id": 3, "volume": 2, "option": 1}}})",
         5,
         2,
         true,
         0,
         {{0, -1}, {2, 0}}},
        {"aliases naming each other leave nothing",
         R"({"5": {"1": {"id": 6}}, "6": {"1": {"id": 5}}})",
         5,
         1,
         false,
         0,
         {}},
        {"an alias of a missing range leaves nothing", R"({"5": {"1": {"id": 9}}})", 5, 1, false, 0, {}},
        {"an alias of an alias resolves in a later pass",
         R"({"1": {"1": {"id": 2}}, "2": {"1": {"id": 3}},
           "3": {"1": [0, [4, 4]]}})",
         1,
         1,
         true,
         0,
         {{4, 4}}},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        use(c.doc);
        const rangeinf_t* r = find(c.id, c.volume);
        ASSERT_EQ(r != nullptr, c.found);
        if (!r) continue;
        EXPECT_EQ(r->option, c.option);
        EXPECT_EQ(sorted_range_offsets(r, false, 0), c.north);
    }
}

TEST_F(range_table, FacingsTurnOrMirrorTheBaseLists)
{
    use(R"({"1": {"1": [0, [0, -1], [1, -1]], "2": [0, [0, -1], [1, -1]]},
            "2": {"1": [131072, [0, -1], [1, -1]]}})");
    struct case_t {
        std::int32_t id, volume, dir;
        offsets want;
    };
    const case_t cases[] = {
        {1, 1, 2, {{1, 0}}},  {1, 1, 4, {{0, 1}}},   {1, 1, 6, {{-1, 0}}}, {1, 1, 3, {{1, 1}}},
        {1, 2, 2, {{2, 0}}},  {1, 2, 4, {{1, 2}}},   {1, 2, 6, {{-1, 1}}}, {2, 1, 3, {{1, 1}}},
        {2, 1, 5, {{-1, 1}}}, {2, 1, 7, {{-1, -1}}}, {2, 1, 4, {{0, 1}}},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(testing::Message() << "range " << c.id << " volume " << c.volume << " facing " << c.dir);
        EXPECT_EQ(facing(c.id, c.volume, c.dir), c.want);
    }
    EXPECT_TRUE(facing(1, 1, 8).empty()) << "a set with facings has none past 7";
    EXPECT_EQ(all_direction_offsets(find(1, 1), false),
              (offsets{{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}}));
}

TEST_F(range_table, LineSetsKeepAxesAndDiagonals)
{
    use(R"({"1": {"1": [0, [1, 0, 2, 1, 2, 2]]}, "2": {"1": [0, [2, 1]]},
            "3": {"1": [0, [2, 1], [1, -1]]}})");
    EXPECT_EQ(facing(1, 1, 0, true), (offsets{{1, 0}, {2, 2}}));
    EXPECT_EQ(facing(2, 1, 0, true), (offsets{no_offset_marker})) << "a list B that keeps nothing holds the marker";
    EXPECT_TRUE(facing(3, 1, 0, true).empty()) << "a direction list that keeps nothing stays empty";
    EXPECT_EQ(facing(3, 1, 0, false), (offsets{{2, 1}})) << "the record's own set keeps every offset";
    EXPECT_EQ(all_direction_offsets(find(1, 1), true), (offsets{{1, 0}, {2, 1}, {2, 2}}))
        << "the all-direction cache answers list B as the file gives it";
    EXPECT_TRUE(all_direction_offsets(find(9, 1), false).empty());
}

TEST_F(range_table, ValetCountAndBonusRedirect)
{
    use(R"({"100": {"1": [65536, [0, -1]]}, "101": {"1": [0, [0, -2]]}, "102": {"1": [0, [0, -3]]},
            "200": {"1": [4096, [0, -1]]}, "202": {"1": [0, [0, -3]]}})");
    auto& valets = halvex::data::game_records().avalet;
    const std::pair<std::set<std::int32_t>, std::int32_t> valet_cases[] = {
        {{}, 101}, {{7}, 100}, {{7, 8}, 101}, {{7, 8, 9}, 102}, {{7, 8, 9, 10}, 100}};
    for (const auto& [active, want] : valet_cases) {
        SCOPED_TRACE(testing::Message() << active.size() << " active valets");
        valets.edit() = active;
        ASSERT_NE(find(100, 1), nullptr);
        EXPECT_EQ(find(100, 1)->id, want);
    }
    halvex::info::passiveinf_t passive{};
    const std::pair<std::int32_t, unsigned> bonus_cases[][2] = {
        {{1, 1}, {0, 0}}, {{1, 2}, {0, 0}}, {{2, 2}, {0, 0}}, {{0, 1}, {0, 0}}, {{-3, 1}, {0, 0}}};
    const std::int32_t want[] = {200, 202, 202, 200, 200};
    for (std::size_t i = 0; i < std::size(bonus_cases); ++i) {
        passive.set<std::int32_t>(16, bonus_cases[i][0].first);
        range_request_t request;
        request.id = 200;
        request.bonus[&passive] = bonus_cases[i][0].second;
        SCOPED_TRACE(testing::Message() << "bonus " << bonus_cases[i][0].first << " x " << bonus_cases[i][0].second);
        EXPECT_EQ(range_offsets(request, 1)->id, want[i]);
    }
}

TEST_F(range_table, AMissingOrDamagedFileGivesAnEmptyTableUntilTheNextGame)
{
    EXPECT_TRUE(load_range_table().empty()) << "no file";
    write_data("btRange", {0x08, 0x14});
    EXPECT_TRUE(load_range_table().empty()) << "a failed load is not tried again";
    unload_range_table();
    EXPECT_TRUE(load_range_table().empty()) << "a damaged file";
    write_data("btRange", hvdl_json::from_json(R"([1, 2])"));
    unload_range_table();
    EXPECT_TRUE(load_range_table().empty()) << "a root that is no object";
    write_data("btRange", hvdl_json::from_json(R"({"1": {"1": [0]}})"));
    halvex::data::reset_game_globals();
    EXPECT_EQ(load_range_table().size(), 1u) << "a new game reads the file again";
}

// Coordinates that are no integers are unset: they are kept in the lists but never moved onto
// the floor, and the extent of a range ignores them.
TEST_F(range_table, UnsetCoordinatesReachNoCell)
{
    use(R"({"1": {"1": [0, [0, -1, "x", 2, 1.5, 0, 2147483647, 0]]}})");
    const offsets north = facing(1, 1, 0);
    EXPECT_EQ(north, (offsets{{0, -1}, {unset_coordinate, 0}, {INT_MAX, 0}, {unset_coordinate, 2}}));
    EXPECT_EQ(facing(1, 1, 0, true), (offsets{{0, -1}, {unset_coordinate, 0}, {INT_MAX, 0}}))
        << "the line filter measures an unset coordinate without overflow";
    const cell_list_t cells = reach_search(north, find(1, 1), nullptr, nullptr, {5, 3, 6, 4}, false, false);
    EXPECT_EQ(cells, (cell_list_t{{5, 2}})) << "the unset offsets and the one past the int range are left out";
    EXPECT_TRUE(
        reach_search(north, find(1, 1), nullptr, nullptr, {INT_MIN, INT_MIN, INT_MIN + 1, INT_MIN + 1}, false, false)
            .empty());
}

// Records sharing one set at different volumes turn it each their own way, whichever asks first.
TEST_F(range_table, ASharedSetTurnsForEachVolume)
{
    const char* doc = R"({"1": {"1": [0, [0, -1], [1, -1]], "2": {"id": 1}}})";
    for (bool volume_2_first : {false, true}) {
        SCOPED_TRACE(volume_2_first ? "volume 2 asks first" : "volume 1 asks first");
        use(doc);
        ASSERT_EQ(find(1, 2)->offsets, find(1, 1)->offsets) << "an alias with a zero low byte shares its target's set";
        const offsets first = facing(1, volume_2_first ? 2 : 1, 2);
        const offsets second = facing(1, volume_2_first ? 1 : 2, 2);
        EXPECT_EQ(volume_2_first ? first : second, (offsets{{2, 0}}));
        EXPECT_EQ(volume_2_first ? second : first, (offsets{{1, 0}}));
        EXPECT_EQ(all_direction_offsets(find(1, 2), false).size(), 8u);
        EXPECT_EQ(all_direction_offsets(find(1, 2), false).front(), (grid_offset_t{0, -1}));
        EXPECT_EQ(all_direction_offsets(find(1, 1), false).front(), (grid_offset_t{-1, -1}));
    }
}

} // namespace
