#include "battle/btConfig/bt_config.h"
#include "battle/data/dungeon_run.h"
#include "battle/data/game_records.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/item_generation.h"
#include "battle/golden_text.h"
#include "battle/info/tables.h"
#include "battle/system/floor_load.h"
#include "battle/system/population_catalogue.h"
#include "battle/text/bt_text.h"
#include "battle/unit/appearance.h"
#include "battle/unit/logic.h"
#include "battle/unit/lower.h"
#include "battle/unit/npc.h"
#include "system_fixture.h"

#include <climits>
#include <map>

using namespace halvex::battle;
using halvex::info::floorinf_t;

namespace {

constexpr std::int32_t stop_base = 0x29000000;

bool disguised_now(const unit::unit_t& u)
{
    const auto held = u.held_conditions();
    return std::find(held.begin(), held.end(), halvex::battle::logic::disguise_condition) != held.end();
}

std::int32_t low_id(const unit::object_t& o)
{
    return o.current_race ? o.current_race->key() & 0xFFFFFF : 0;
}

} // namespace

class PopulationTest : public system_fixture {
protected:
    // The first floor of the sample dungeon with the player placed.
    void enter(std::int32_t serial = 11)
    {
        for (std::uint32_t i = 8; i < 12; ++i)
            halvex::data::set_signed_variable(i, std::int32_t(0x100 * i + 7));
        // The special items' chance states live in the game records, across battles.
        for (auto& roll : halvex::data::game_records().rdrp.edit())
            roll = halvex::data::roll_t{};
        ASSERT_TRUE(publish_floor_record(*halvex::info::find_floorinf(serial)));
        btl_initialize(true, false);
        b = current_battle();
        ASSERT_TRUE(b->load_stratum(false));
        ASSERT_TRUE(b->set_player(10, {INT_MIN, INT_MIN}, -1).ok);
    }
    // The place of the next object made: objects are told apart by the order of their ids.
    std::int32_t mark() const { return b->unit_id_counter; }
    // The floor objects made since `from`, in the order they were made.
    std::vector<std::shared_ptr<unit::lower_t>> made_since(std::int32_t from) const
    {
        std::vector<std::shared_ptr<unit::lower_t>> made;
        for (const lower_entry_t& e : b->lowers.entries)
            if ((e.object->id & 0xFFFFFF) >= from) made.push_back(e.object);
        std::sort(made.begin(), made.end(), [](const auto& x, const auto& y) { return x->id < y->id; });
        return made;
    }
    std::vector<std::int32_t> object_ids(std::int32_t from) const
    {
        std::vector<std::int32_t> ids;
        for (const auto& o : made_since(from))
            ids.push_back(low_id(*o));
        return ids;
    }
    std::vector<std::int32_t> item_ids(std::int32_t from) const
    {
        std::vector<std::int32_t> ids;
        for (const auto& o : made_since(from))
            if (const auto* item = dynamic_cast<const unit::litem_t*>(o.get())) ids.push_back(item->item.id);
        return ids;
    }
    unit::cell_t player_cell() const
    {
        const auto area = b->get_player_unit()->area();
        return {area[0], area[1]};
    }
    // A copy of the current floor record that the battle reads instead.
    floorinf_t& own_record()
    {
        record = *b->floor_state.record;
        b->floor_state.record = &record;
        b->population().picks = {};
        return record;
    }
    std::shared_ptr<system_t> b;
    floorinf_t record{};
};

// The same seed and tables give the same floors, line for line, run after run; the committed
// listing and the catalogue's digests (also checked by the clang build) pin them.
TEST_F(PopulationTest, TheSampleDungeonIsPopulatedAsCommitted)
{
    const std::string listing = population_listing(sample_dungeon);
    EXPECT_EQ(population_listing(sample_dungeon), listing) << "a second population of the same seed differs";
    for (const char* phase : {" enemy ", " stop ", " trap ", " item ", " reward "})
        EXPECT_NE(listing.find(phase), std::string::npos) << "nothing placed in phase" << phase;
    EXPECT_EQ(listing.find("failed"), std::string::npos) << listing;
    expect_golden_text("population_golden.txt", listing, "the population");
    expect_golden_text("population_catalogue.txt", population_digests(sample_dungeon), "the population");
}

// Items found during a run have their names decided: with the identification chance of
// equipment at 0, every piece whose kind is not known by default lies with its name hidden,
// and every kind laid gets its state in the run's record.
TEST_F(PopulationTest, ItemsLaidDuringARunHaveTheirNamesDecided)
{
    set_config({{38, 0.0}});
    enter();
    EXPECT_TRUE(halvex::data::dungeon_run_active());
    EXPECT_EQ(&halvex::data::item_generators(), &b->randoms.reward_randoms) << "the battle lends its generators";
    const std::int32_t from = mark();
    ASSERT_TRUE(b->population().add_initial_item(true));
    std::size_t hidden_pieces = 0;
    for (const auto& o : made_since(from)) {
        const auto* laid = dynamic_cast<const unit::litem_t*>(o.get());
        if (!laid) continue;
        const halvex::data::item_t& item = laid->item;
        SCOPED_TRACE(::testing::Message() << std::hex << item.id);
        const std::uint8_t state = halvex::data::item_state_of(item.id).state;
        EXPECT_NE(state, 0) << "the kind's state is decided";
        if (!item.is_equipment() || (item.info->item_flags() & 0x01)) continue;
        EXPECT_FALSE(item.is_name_known());
        EXPECT_EQ(state, 1) << "hidden";
        ++hidden_pieces;
    }
    EXPECT_GT(hidden_pieces, 0u) << "the floor laid no piece of an unknown kind";
    btl_release();
    EXPECT_FALSE(halvex::data::dungeon_run_active()) << "the run ends with the battle";
    EXPECT_EQ(&halvex::data::item_generators(), &halvex::data::static_item_generators());
    bt_config_unload();
}

// Draws from lists that hold nothing (no entry weighs anything on this floor) are skipped:
// counts above zero place only what the fixed entries name.
TEST_F(PopulationTest, DrawsFromEmptyListsPlaceNothing)
{
    enter();
    b->floor_state.level = 60; // beyond every weight segment and fixed window of the tables
    floorinf_t& r = own_record();
    for (std::size_t at : {halvex::info::floorinf_t::room_stops_at, halvex::info::floorinf_t::passage_stops_at,
                           halvex::info::floorinf_t::trap_range_at})
        r.set<std::uint16_t>(at, 0x0404);
    for (std::size_t c = 0; c < 13; ++c)
        r.set<std::uint16_t>(halvex::info::floorinf_t::item_ranges_at + 2 * c, 0x0303);
    halvex::info::difficultyinf_t plain = *b->difficulty;
    plain.set(0x8C, 0.0f); // no special items
    plain.set(0x9C, 0.0f);
    const halvex::info::difficultyinf_t* table_record = b->difficulty;
    b->difficulty = &plain;
    const std::size_t before = b->lowers.entries.size(), units = b->units.size();
    EXPECT_FALSE(b->population().add_initial_stops());
    EXPECT_FALSE(b->population().add_initial_traps(false, false));
    EXPECT_FALSE(b->population().add_initial_item(false));
    EXPECT_EQ(b->population().add_initial_trap(nullptr, 5, false, false, true, nullptr), 0);
    EXPECT_EQ(b->lowers.entries.size(), before);
    EXPECT_EQ(b->units.size(), units);
    b->difficulty = table_record;
}

// Category counts above the total are lowered until they fit it, on early floors and later ones.
TEST_F(PopulationTest, CategoryCountsAreBalancedDownToTheTotal)
{
    for (const std::uint32_t number : {1u, 5u}) {
        SCOPED_TRACE(number);
        enter();
        b->floor_state.word = number; // floors 1 to 3 of a normal dungeon spare weapons and armour
        floorinf_t& r = own_record();
        for (std::size_t c = 0; c < 13; ++c)
            r.set<std::uint16_t>(halvex::info::floorinf_t::item_ranges_at + 2 * c, 0);
        const auto range = [&](std::size_t c, std::uint8_t n) {
            r.set<std::uint8_t>(halvex::info::floorinf_t::item_ranges_at + 2 * c, n);
            r.set<std::uint8_t>(halvex::info::floorinf_t::item_ranges_at + 2 * c + 1, n);
        };
        range(0, 5); // the total
        range(1, 3); // weapons
        range(6, 3); // potions
        range(7, 2); // armour
        const halvex::info::difficultyinf_t* table_record = b->difficulty;
        halvex::info::difficultyinf_t plain = *table_record;
        plain.set(0x8C, 0.0f);
        plain.set(0x9C, 0.0f);
        plain.set<std::int16_t>(0x4C, 99); // every floor draws its items from its own record
        plain.set<std::uint32_t>(0x4E, 0);
        b->difficulty = &plain;
        const std::int32_t from = mark();
        EXPECT_TRUE(b->population().add_initial_item(false));
        const auto ids = item_ids(from);
        EXPECT_EQ(ids.size(), 5u) << ::testing::PrintToString(ids);
        b->difficulty = table_record;
    }
}

// A reward call puts the generators back, so the items laid after it are the ones laid
// without it.
TEST_F(PopulationTest, ARewardCallLeavesTheGeneratorsAsItFoundThem)
{
    enter();
    const xorshift64_t item_before = b->randoms.item_random;
    const auto rewards_before = b->randoms.reward_randoms;
    b->population().add_reward_item(player_cell(), 4, 0, false, 1.0f);
    EXPECT_EQ(b->randoms.item_random.words[0], item_before.words[0]);
    EXPECT_EQ(b->randoms.item_random.words[1], item_before.words[1]);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(b->randoms.reward_randoms.streams[i].words[0], rewards_before.streams[i].words[0])
            << "reward generator " << i;
    const std::int32_t rewards = mark();
    ASSERT_GT(b->lowers.entries.size(), 0u);
    b->population().add_initial_item(false);
    const auto after_reward = item_ids(rewards);

    enter();
    const std::int32_t start = mark();
    b->population().add_initial_item(false);
    EXPECT_EQ(item_ids(start), after_reward);
}

// The party's size picks the slots and their order: three characters get two weapons of their
// own kind each, then two armours and one ring-like item, in the table's order.
TEST_F(PopulationTest, ARewardForAPartyOfThreeLaysNineItemsInTheTablesOrder)
{
    halvex::data::set_signed_variable(13, 3);
    enter();
    const std::int32_t from = mark();
    EXPECT_EQ(b->population().add_reward_item(player_cell(), 4, 0, false, 0.0f), 0) << "no boss, no award";
    const auto ids = item_ids(from);
    ASSERT_EQ(ids.size(), 9u);
    const auto slot_of = [](std::int32_t id) {
        const auto* info = info_table_find(id);
        if (info->type() == 8) return 3;
        if (info->type() == 9) return 4;
        const std::uint32_t kind = std::uint32_t(info->generic_id());
        return kind == 0x21000021u ? 1 : kind == 0x21000022u ? 2 : 0;
    };
    std::vector<int> slots;
    for (std::int32_t id : ids)
        slots.push_back(slot_of(id));
    EXPECT_EQ(slots, (std::vector<int>{4, 1, 1, 0, 0, 2, 2, 3, 3}));
    // Each is launched onto its cell and named in its footer.
    const auto commands = halvex::Interface::commands(b->interface->current_container);
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "subside"), 9);
}

// A whole-number bonus rate gives that many bonus items; its fraction one more by chance.
TEST_F(PopulationTest, TheBonusRateGivesWholeItemsAndAChanceOfOneMore)
{
    for (const float rate : {2.0f, 2.25f}) {
        SCOPED_TRACE(rate);
        enter();
        const halvex::info::difficultyinf_t* table_record = b->difficulty;
        halvex::info::difficultyinf_t d = *table_record;
        d.set(0x7C, rate);
        b->difficulty = &d;
        const std::int32_t from = mark();
        b->population().add_reward_item(player_cell(), 4, 0, false, 1.0f);
        std::size_t bonus = 0;
        for (std::int32_t id : item_ids(from))
            bonus += (id & 0xFFFFFFF0) == 0x06300000;
        if (rate == 2.0f)
            EXPECT_EQ(bonus, 2u);
        else
            EXPECT_TRUE(bonus == 2u || bonus == 3u) << bonus;
        b->difficulty = table_record;
    }
}

// Traps: the exclusion flag keeps the exit-like kind away, and a unique trap comes once a call.
TEST_F(PopulationTest, TrapsHonourTheExclusionAndTheUniqueBit)
{
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        halvex::data::set_signed_variable(9, 1000 + round);
        enter();
        const std::int32_t from = mark();
        b->population().add_initial_trap(nullptr, 30, true, false, false, nullptr);
        const auto ids = object_ids(from);
        EXPECT_EQ(std::count(ids.begin(), ids.end(), 2002), 0) << "an excluded trap was placed";
        EXPECT_LE(std::count(ids.begin(), ids.end(), 2003), 1) << "a unique trap came twice";
        EXPECT_GT(ids.size(), 5u);
    }
}

// The field's bits gate the special stops; 1012 is always allowed.
TEST_F(PopulationTest, AFieldWithoutStopBitsForbidsTheSpecialStopsBut1012)
{
    enter();
    floorinf_t& r = own_record();
    std::memset(r.raw + 20, 0, 24);
    std::memcpy(r.raw + 20, "ruins", 5); // a field without stop bits
    std::map<std::int32_t, int> seen;
    for (int round = 0; round < 10; ++round) {
        stop_context_t context{b.get(), 0, false};
        const std::int32_t from = mark();
        b->population().add_initial_stop(context, {6, 6}, false, true, false);
        for (std::int32_t id : object_ids(from))
            ++seen[id];
    }
    for (std::int32_t forbidden : {1011, 1013, 1014, 1015})
        EXPECT_EQ(seen[forbidden], 0) << forbidden;
    EXPECT_GT(seen[1012], 0);
    EXPECT_TRUE(stop_permissions_t::from_bits(0).forbids(stop_base + 1011));
    EXPECT_FALSE(stop_permissions_t::from_bits(0).forbids(stop_base + 1012));
    EXPECT_FALSE(stop_permissions_t::from_bits(0x0F).forbids(stop_base + 1013));
}

// The weighted stop list of a script: trunc(weight) copies of each id in id order, cycled over
// at most the asked share of the room cells.
TEST_F(PopulationTest, TheScriptsStopListCyclesItsIdsOverAShareOfTheRooms)
{
    enter();
    const std::size_t cells = b->cells().collect_candidate_cells(1, false, false, true, nullptr).size();
    const std::int32_t from = mark();
    b->population().add_initial_stop_sp(50.0, {{1011, 1.0}, {1012, 2.5}, {0, 3.0}, {1013, 0.5}});
    const auto ids = object_ids(from);
    ASSERT_FALSE(ids.empty());
    EXPECT_LE(ids.size(), cells / 2);
    for (std::size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(ids[i], i % 3 == 0 ? 1011 : 1012) << "object " << i;
    const std::int32_t again = mark();
    b->population().add_initial_stop_sp(10.0, {{1012, 1e300}}); // a script's absurd weight adds no more than fits
    EXPECT_LE(object_ids(again).size(), cells / 10);
    const std::int32_t last = mark();
    b->population().add_initial_stop_sp(0.0, {{1011, 5.0}});
    EXPECT_TRUE(object_ids(last).empty()) << "no share, nothing placed";
}

// Initial enemies: the count caps what is placed; mode 1 makes the first one a mutant.
TEST_F(PopulationTest, InitialEnemiesKeepToTheirCountAndModeOnesFirstIsAMutant)
{
    enter();
    const std::size_t units = b->units.size();
    EXPECT_TRUE(b->population().add_initial_enemy(0, 3));
    EXPECT_EQ(b->units.size(), units + 3);
    EXPECT_FALSE(b->population().add_initial_enemy(0, 0));
    EXPECT_TRUE(b->population().add_initial_enemy(0, 0x7FFFFFFF)) << "a count beyond the floor ends with the floor";

    enter();
    std::set<std::int32_t> before;
    for (const auto& [id, u] : b->units)
        before.insert(id);
    EXPECT_TRUE(b->population().add_initial_enemy(1, 2));
    std::vector<std::int32_t> flags;
    for (const auto& [id, u] : b->units)
        if (!before.count(id)) flags.push_back(u->flags);
    ASSERT_EQ(flags.size(), 2u);
    EXPECT_EQ(flags[0] & unit::enemy_mutant_flag, unit::enemy_mutant_flag) << "the first enemy is a mutant";
    EXPECT_EQ(flags[1] & unit::enemy_mutant_flag, 0) << "no further mutant without a reserve";
}

// When the candidate cells run out before the count is met, the remaining attempts still draw
// their races: the draws that follow do not depend on how crowded the floor was.
TEST_F(PopulationTest, InitialEnemiesUseEveryAttemptWhenTheCellsRunOut)
{
    enter();
    const std::size_t cells = b->cells().collect_candidate_cells(6, false, false, true, nullptr).size();
    ASSERT_GE(cells, 10u);
    const std::int32_t count = std::int32_t(cells) + 2;
    ASSERT_LE(count, b->floor_holder.floor->cell_count) << "an ordinary count, not cut to the floor";
    const std::size_t units = b->units.size();
    const xorshift64_t before = b->population().race_distributer().random;
    EXPECT_TRUE(b->population().add_initial_enemy(0, count));
    EXPECT_LT(b->units.size() - units, std::size_t(count));
    const std::int64_t attempts = 5 + std::int64_t(1.5 * count);
    xorshift64_t walk = before;
    std::int64_t draws = 0;
    while (walk.words[0] != b->population().race_distributer().random.words[0] ||
           walk.words[1] != b->population().race_distributer().random.words[1]) {
        walk();
        if (++draws > 4 * attempts) break;
    }
    EXPECT_EQ(draws, 2 * attempts) << "every attempt draws one race (two words)";
}

// An exit-like trap (trap types 2 to 4) named by a script never stands in the player's room.
TEST_F(PopulationTest, AnyExitLikeTrapKeepsOutOfThePlayersRoom)
{
    enter();
    const halvex::stratum::floor_t& f = *b->floor_holder.floor;
    ASSERT_GT(f.room_count, 1);
    const auto area = b->get_player_unit()->area();
    const std::int32_t player_room = f.area_at_index(halvex::stratum::cell_index({area[0], area[1]}));
    ASSERT_GE(player_room, 0) << "the player stands in a room";
    int made = 0;
    for (int i = 0; i < 30; ++i) {
        const std::int32_t id = b->population().add_any_unit(2002, INT_MIN, INT_MIN, 4, 0, 0);
        if (id == 0) continue;
        ++made;
        for (const lower_entry_t& e : b->lowers.entries)
            if (e.object->id == id)
                EXPECT_NE(f.area_at_index(halvex::stratum::cell_index({e.object->cell.x, e.object->cell.z})),
                          player_room)
                    << "trap " << i << " at " << e.object->cell.x << "," << e.object->cell.z;
    }
    EXPECT_GT(made, 0);
}

// Any unit: an enemy at a given cell (script coordinates), an unset cell by the candidate
// rules, and kinds that make nothing.
TEST_F(PopulationTest, AnyUnitPlacesByKind)
{
    enter();
    const std::int32_t boss = b->population().add_any_unit(101, INT_MIN, INT_MIN, 4, 3, 1);
    ASSERT_NE(boss, 0);
    EXPECT_EQ(b->units.at(boss)->flags & unit::boss_flag, unit::boss_flag);
    const std::int32_t trap = b->population().add_any_unit(2001, INT_MIN, INT_MIN, 4, 0, 0);
    EXPECT_NE(trap, 0);
    EXPECT_EQ(b->population().add_any_unit(30, 1, 1, 4, 0, 0), 0) << "a party kind (kind 0) makes nothing";
    EXPECT_EQ(b->population().add_any_unit(0x7777, 1, 1, 4, 0, 0), 0) << "no info";
    EXPECT_FALSE(b->population().add_select_item(INT_MIN, INT_MIN)) << "nothing selected";
}

// The turn limit over thresholds 100, 150 and 200 (the sample configuration).
TEST_F(PopulationTest, TheTurnLimitRaisesItsStagesInPlayAndQuietlyAfterARestore)
{
    enter();
    const auto count = [&](const char* name) {
        const auto c = commands(b->interface->primary_container);
        return std::count(c.begin(), c.end(), name);
    };
    struct step_t {
        std::int32_t elapsed;
        std::int32_t stage; // current stage afterwards
        long logs;          // warning lines so far
    } const play[] = {{1, -1, 0},  {99, -1, 0}, {100, 0, 1}, {101, 0, 1}, {150, 1, 2},
                      {160, 1, 2}, {200, 2, 3}, {201, 2, 3}, {999, 2, 3}};
    for (const step_t& s : play) {
        SCOPED_TRACE(s.elapsed);
        b->turns.ex = s.elapsed;
        b->turn_limit().check_turn_limit(false);
        EXPECT_EQ(b->turns.ex_snapshot, s.elapsed);
        EXPECT_EQ(b->turn_limit().miasma[miasma_current_stage], s.stage);
        EXPECT_EQ(count("dynamic_log"), s.logs);
    }
    EXPECT_TRUE(b->turn_limit().last_stage);
    EXPECT_EQ(b->turn_limit().miasma[miasma_next_threshold], no_further_stage) << "nothing further on this floor";
    const auto& nodes = calls(b->interface->primary_container);
    EXPECT_EQ(nodes[nodes.size() - 2]->text, "瘴気が満ちている。このフロアから離れよう！");

    // A restore at 160 (with 10 uncounted turns: 170 - 10) brings stage 1 back without a line.
    enter();
    b->turns.ex = 170;
    b->turns.tw = 10;
    b->turn_limit().restore_turn_limit();
    EXPECT_EQ(b->turn_limit().miasma[miasma_current_stage], 1);
    EXPECT_EQ(count("dynamic_log"), 0);
    EXPECT_EQ(count("show_miasma"), 1);
    EXPECT_EQ(b->turn_limit().miasma[miasma_next_threshold], 0) << "scanned again at the next check";
    b->turns.ex = 171;
    b->turn_limit().check_turn_limit(false);
    EXPECT_EQ(b->turn_limit().miasma[miasma_next_threshold], 200);
    EXPECT_EQ(b->turn_limit().miasma[miasma_next_stage], 2);

    // Without stages nothing ever rises, and the first check says so for good.
    write_config({});
    bt_config_unload();
    b->turn_limit().miasma = {0, 0, 0, -1};
    const auto shown = count("show_miasma");
    for (const std::int32_t elapsed : {1, 500}) {
        b->turns.ex = elapsed + b->turns.tw;
        b->turn_limit().check_turn_limit(false);
        EXPECT_EQ(b->turn_limit().miasma[miasma_next_threshold], no_further_stage);
    }
    EXPECT_EQ(count("show_miasma"), shown);
    bt_config_unload();

    // A rest floor only copies the count.
    b->floor_state.word = with_floor_type(b->floor_state.word, type_rest);
    b->turn_limit().miasma = {0, 0, 0, -1};
    b->turns.ex = 500;
    b->turn_limit().check_turn_limit(false);
    EXPECT_EQ(b->turns.ex_snapshot, 500);
    EXPECT_EQ(b->turn_limit().miasma[miasma_current_stage], -1);
    bt_config_unload();
}

// Enemy 102 has the disguise passive (kinds 101 to 101, chance 0.5): ordinary ones placed with
// an actor start disguised about half the time, show kind 101 and hold the condition; bosses,
// mutants, enemies without the passive or without an actor never do.
TEST_F(PopulationTest, OrdinaryEnemiesWithTheDisguisePassiveMayStartDisguised)
{
    enter();
    const auto* masked = halvex::info::unit_table().find(102);
    const auto* plain = halvex::info::unit_table().find(101);
    ASSERT_TRUE(masked && plain);
    struct case_t {
        const halvex::info::unitinf_t* info;
        bool boss, mutant, no_actor;
        const char* what;
    };
    const case_t never[] = {{masked, true, false, false, "a boss"},
                            {masked, false, true, false, "a mutant"},
                            {masked, false, false, true, "an enemy without an actor"},
                            {plain, false, false, false, "an enemy without the passive"}};
    for (const case_t& c : never)
        for (int x = 1; x <= 6; ++x) {
            const auto made = b->add_enemy_unit(
                {.info = c.info, .cell = {x, 1}, .dir = 4, .boss = c.boss, .mutant = c.mutant, .no_actor = c.no_actor});
            ASSERT_TRUE(made.unit) << c.what;
            const auto* race = made.unit->current_race;
            b->population().start_disguised(made);
            EXPECT_EQ(made.unit->current_race, race) << c.what;
            EXPECT_FALSE(disguised_now(*made.unit)) << c.what;
        }

    int disguised = 0, plain_ones = 0;
    for (int x = 1; x <= 12; ++x) {
        auto& primary = b->interface->primary_container;
        const auto made = b->add_enemy_unit({.info = masked, .cell = {x, 3}, .dir = 4});
        ASSERT_TRUE(made.unit && made.node);
        const std::size_t after_actor = calls(primary).size();
        b->population().start_disguised(made);
        auto& ai = static_cast<unit::enemy_unit_t&>(*made.unit).logic_ai();
        ASSERT_TRUE(ai.appearance) << "the appearance is made on first use";
        EXPECT_EQ(ai.appearance->kind_id, 101);
        if (!disguised_now(*made.unit)) {
            ++plain_ones;
            EXPECT_EQ(made.unit->current_race, masked);
            EXPECT_EQ(calls(primary).size(), after_actor) << "nothing shown for an enemy that stays as it is";
            continue;
        }
        ++disguised;
        EXPECT_EQ(made.unit->current_race, plain) << "the form becomes the current race";
        EXPECT_EQ(made.unit->race, masked) << "the kind itself stays";
        EXPECT_EQ(made.unit->flags & (unit::enemy_mutant_flag | unit::boss_flag), 0);
        ASSERT_EQ(calls(primary).size(), after_actor + 2);
        EXPECT_EQ(calls(primary)[after_actor - 1], halvex::Interface::call_of(made.node))
            << "the commands follow the actor node";
        const auto& reload = *calls(primary)[after_actor];
        EXPECT_EQ(reload.command, "reload_puppet");
        using reload_t = halvex::Interface::call_args_t<&halvex::Interface::interface_t::reload_puppet>;
        EXPECT_EQ(reload.args<&halvex::Interface::interface_t::reload_puppet>(),
                  (reload_t{made.unit->id, puppet_of(plain), 1.0f, 0}));
        const auto& footer = *calls(primary)[after_actor + 1];
        EXPECT_EQ(footer.command, "set_footer_text");
        EXPECT_EQ(footer.text, halvex::battle::bt_text_get(1, 101).str());
    }
    EXPECT_GT(disguised, 0);
    EXPECT_GT(plain_ones, 0);
}

// The appearance: a copy of the unit's seed moved one step picks among the kinds the
// passive's ranges name; a unit whose ranges name no kind picks none and draws nothing.
TEST_F(PopulationTest, TheAppearancePicksAKindFromTheSeedOnce)
{
    enter();
    const auto masked =
        b->add_enemy_unit({.info = halvex::info::unit_table().find(102), .cell = {2, 2}, .dir = 4, .no_actor = true})
            .unit;
    const auto plain =
        b->add_enemy_unit({.info = halvex::info::unit_table().find(101), .cell = {4, 2}, .dir = 4, .no_actor = true})
            .unit;
    const halvex::battle::logic::appearance_t shown = halvex::battle::logic::make_appearance(*masked);
    xorshift64_t expected;
    expected.words[0] = masked->seeds[0];
    expected.words[1] = masked->seeds[1];
    expected();
    EXPECT_EQ(shown.kind_id, 101);
    EXPECT_EQ(shown.random.words[0], expected.words[0]);
    EXPECT_EQ(shown.random.words[1], expected.words[1]);
    EXPECT_DOUBLE_EQ(halvex::battle::logic::disguise_chance(*masked), 0.5);

    const halvex::battle::logic::appearance_t none = halvex::battle::logic::make_appearance(*plain);
    EXPECT_EQ(none.kind_id, 0);
    EXPECT_EQ(none.random.words[0], plain->seeds[0]) << "no kind, no draw";
    EXPECT_EQ(none.random.words[1], plain->seeds[1]);
    EXPECT_EQ(halvex::battle::logic::disguise_chance(*plain), 0.0);
}
