// The controller records: their turn flags, cell memories and saved arrays, read back as
// outside input with an injected clock.
#include "base/log.h"
#include "battle/floor/geometry.h"
#include "battle/unit/logic.h"
#include "hvlib/hvdl/document.h"
#include "hvlib/hvdl/read.h"
#include "testing/temp_env.h"

#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace halvex::battle::logic;
using bytes_t = std::vector<std::uint8_t>;
using cells_t = std::deque<std::int32_t>;

namespace {

// The current floor's size for one test.
struct floor_size_t {
    floor_size_t(std::uint32_t width, std::uint32_t height) { halvex::stratum::set_dimensions(width, height); }
    ~floor_size_t() { halvex::stratum::set_dimensions(0, 0); }
};

struct log_capture_t {
    std::string path;
    log_capture_t() : path(testing_env::make_temp_dir("logic_records") + "/logic.log")
    {
        set_log_file_path(std::wstring(path.begin(), path.end()));
        log_enabled = true;
    }
    ~log_capture_t() { set_log_file_path(L""); }
    std::string text() const { return testing_env::read_file_bytes(path); }
};

std::uint64_t generator_state(const xorshift64_t& g)
{
    return std::uint64_t(g.words[0]) | (std::uint64_t(g.words[1]) << 32);
}

xorshift64_t generator(std::uint64_t state, std::uint64_t steps = 0)
{
    xorshift64_t g;
    g.words[0] = std::uint32_t(state);
    g.words[1] = std::uint32_t(state >> 32);
    g.discard(steps);
    return g;
}

bytes_t saved_array(const std::function<void(hvdl_writer_t::scope_t&)>& write)
{
    auto root = hvdl_writer_t::open_root_array();
    write(root);
    return root.finish();
}

std::shared_ptr<ai_t> load_ai(const bytes_t& bytes, double seconds = 0.0)
{
    return ai_t::from_saved(hvdl_deserialize(bytes).root, seconds);
}

// An AI record with every saved field away from its fresh value.
std::shared_ptr<ai_t> busy_ai()
{
    auto a = std::make_shared<ai_t>(0x1234567890ABCDEFull, 6, 7);
    a->moved = true;
    a->state = -3;
    a->acted = a->stalled = a->stalled_keep = a->held = a->interrupted = true;
    a->target_index = 4;
    a->room_memory = {40, 41, 42};
    a->history = {12, -1, 13};
    a->extra_random = std::make_unique<xorshift64_t>(generator(77));
    a->turn_flag = true;
    a->alert_turns = 1, a->patrol_turns = -2, a->pursuit_turns = 300, a->circling = 70000, a->value_e = -80000;
    a->alerted = a->flag_f = a->placed = a->hidden = a->mark_flag = true;
    a->merge_count = 2, a->count_a = 5, a->mark = -1;
    a->appearance = appearance_t{generator(99), 0x66};
    a->enemy_mark = 3, a->combine_count = -1, a->combine_turn = 0xFFFFFFFFu;
    a->own_random = std::make_shared<xorshift64_t>(generator(55));
    a->hidden_turn = 12, a->cell_list = {7, 8, 9};
    a->stamp_turn = 21, a->history_turn = -32768, a->leader_cell = -1, a->value_g = 4, a->summon_count = 6;
    a->mark_ids = {3, 0x20000001};
    a->attack_bits = 0x80000001u;
    return a;
}

void expect_same_saved_fields(const ai_t& a, const ai_t& b)
{
    // The saved form holds every saved field, so equal forms mean equal records.
    EXPECT_EQ(saved_array([&](auto& r) { save_ai_logic(a, r); }), saved_array([&](auto& r) { save_ai_logic(b, r); }));
}

} // namespace

TEST(LogicRecords, RememberCellKeepsTheMostRecentCellsInFront)
{
    const struct {
        const char* name;
        cells_t queue;
        std::int32_t cell;
        std::size_t limit;
        cells_t expected;
    } cases[] = {
        {"an empty queue takes the cell", {}, 5, 8, {5}},
        {"an empty queue takes even -1", {}, -1, 8, {-1}},
        {"a repeat of the front changes nothing", {5, 6}, 5, 8, {5, 6}},
        {"-1 is ignored", {5, 6}, -1, 8, {5, 6}},
        {"a -1 in front gives way", {-1, 6}, 7, 8, {7, 6}},
        {"an older copy moves to the front", {1, 2, 3}, 3, 8, {3, 1, 2}},
        {"a full queue whose last entry is the cell keeps 8", {1, 2, 3, 4, 5, 6, 7, 8}, 8, 8, {8, 1, 2, 3, 4, 5, 6, 7}},
        {"a full queue drops its oldest", {1, 2, 3, 4, 5}, 9, 5, {9, 1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cells_t q = c.queue;
        remember_cell(q, c.cell, c.limit);
        EXPECT_EQ(q, c.expected);
    }
}

TEST(LogicRecords, ResetTurnClearsTheTurnFlagsButNeverTheFirstUpkeep)
{
    ai_t a(1, 0, 0);
    a.moved = a.turn_flag = a.acted = a.stalled = a.stalled_keep = a.held = a.interrupted = true;
    a.alerted = true;
    static_cast<log_t&>(a).reset_turn();
    EXPECT_FALSE(a.moved || a.acted || a.stalled || a.stalled_keep || a.held || a.interrupted);
    EXPECT_TRUE(a.turn_flag) << "the first upkeep stays recorded";
    EXPECT_TRUE(a.alerted) << "only the per-turn flags are cleared";

    pc_t p;
    p.moved = p.turn_flag = p.input_flag = true;
    p.reset_turn();
    EXPECT_FALSE(p.moved);
    EXPECT_TRUE(p.turn_flag && p.input_flag);
}

TEST(LogicRecords, AFreshAiRecordSeedsItsFourGeneratorsFromTheUnit)
{
    const std::uint64_t seed = 0x0000000100000002ull;
    const ai_t a(seed, -1, 4);
    EXPECT_EQ(generator_state(a.random_a), seed);
    EXPECT_EQ(generator_state(a.random_b), generator_state(generator(seed, 1)));
    EXPECT_EQ(generator_state(a.random_c), generator_state(generator(seed, 2)));
    EXPECT_EQ(generator_state(a.random_d), generator_state(generator(seed, 3)));
    EXPECT_EQ(a.target_index, -1);
    EXPECT_EQ(a.history_turn, -32768);
    EXPECT_EQ(a.stamp_turn, -1);
    EXPECT_EQ(a.party_mark_a, -1);
    EXPECT_EQ(a.party_mark_b, 4);
    EXPECT_FALSE(a.extra_random || a.own_random || a.appearance);
}

// A 5 × 4 floor with one 2 × 2 room at (1, 1); the unit stands at its corner (0, 0).
TEST(LogicRecords, InvertingTheMemoryRemembersWhatWasNotSeen)
{
    ai_t a(1, 0, 0);
    a.history = {1, 5};  // (1, 0) and (0, 1)
    a.room_memory = {7}; // (2, 1)
    a.target_index = 3;
    const std::vector<halvex::stratum::grid_rect_t> rooms = {{1, 1, 3, 3}};
    invert_cell_memory(a, 0, 0, 5, 4, rooms);
    // Directions 0-7 from (0, 0): N, NE, E (1 remembered), SE (6), S (5 remembered), SW, W, NW.
    EXPECT_EQ(a.history, (cells_t{-1, -1, 6, -1, -1, -1}));
    EXPECT_EQ(a.room_memory, (cells_t{6, 11, 12})) << "the room's cells but (2, 1), row by row";
    EXPECT_EQ(a.target_index, -1);
}

TEST(LogicRecords, APlayerRecordComesBackFromItsArray)
{
    pc_t p;
    p.moved = true;
    p.state = 9;
    p.input_flag = true;
    p.history = {3, -1, 4};
    p.turn_flag = true;
    p.move_value = -1;
    p.own_random = std::make_shared<xorshift64_t>(generator(5));
    p.stamp_turn = 2;
    p.history_turn = -32768;
    p.mark = 1;
    p.pair_ids = {4};
    p.command_id = 0x10000082;
    const bytes_t saved = saved_array([&](auto& r) { save_pc_logic(p, r); });
    const pc_t back(hvdl_deserialize(saved).root);
    EXPECT_TRUE(back.moved && back.input_flag && back.turn_flag);
    EXPECT_EQ(back.state, 9);
    EXPECT_EQ(back.history, p.history);
    EXPECT_EQ(back.move_value, -1);
    ASSERT_TRUE(back.own_random);
    EXPECT_EQ(generator_state(*back.own_random), 5u);
    EXPECT_EQ(back.stamp_turn, 2);
    EXPECT_EQ(back.history_turn, -32768);
    EXPECT_EQ(back.mark, 1) << "the aura state is kept";
    EXPECT_TRUE(back.pair_ids.empty()) << "the markers are not saved";
    EXPECT_EQ(back.command_id, 0);
    EXPECT_EQ(hvdl_deserialize(saved).root.size(), 11u);
}

TEST(LogicRecords, AnAiRecordComesBackFromItsArrayWithItsGeneratorsMovedByTheClock)
{
    const auto a = busy_ai();
    a->rank = 4;
    a->chance_decisions[1] = true;
    const bytes_t saved = saved_array([&](auto& r) { save_ai_logic(*a, r); });
    EXPECT_EQ(hvdl_deserialize(saved).root.size(), 46u);

    const auto at_start = load_ai(saved, 0.09);
    ASSERT_TRUE(at_start);
    expect_same_saved_fields(*a, *at_start);
    EXPECT_EQ(at_start->rank, 0) << "not saved";
    EXPECT_TRUE(at_start->chance_decisions.empty());

    // 1.7 s: 17 tenths move a, b, c, d and the extra generator by 4, 17, 17, 17 and 6 steps.
    const auto later = load_ai(saved, 1.7);
    ASSERT_TRUE(later);
    EXPECT_EQ(generator_state(later->random_a), generator_state(generator(generator_state(a->random_a), 4)));
    EXPECT_EQ(generator_state(later->random_b), generator_state(generator(generator_state(a->random_b), 17)));
    EXPECT_EQ(generator_state(later->random_c), generator_state(generator(generator_state(a->random_c), 17)));
    EXPECT_EQ(generator_state(later->random_d), generator_state(generator(generator_state(a->random_d), 17)));
    EXPECT_EQ(generator_state(*later->extra_random), generator_state(generator(77, 6)));
    EXPECT_EQ(generator_state(*later->own_random), 55u) << "the unit's own stream is not moved";
    EXPECT_EQ(later->mark_ids, a->mark_ids);
}

TEST(LogicRecords, SavedArraysOfAnotherVersionOrShortOnesKeepFreshValues)
{
    EXPECT_FALSE(load_ai(saved_array([](auto&) {}))) << "an empty array";
    EXPECT_FALSE(load_ai(saved_array([](auto& r) { r.put_int(2).put_bool(true); }))) << "version 2";
    EXPECT_FALSE(load_ai(saved_array([](auto& r) { r.put_string("1"); }))) << "a text for the version";

    const pc_t wrong(hvdl_deserialize(saved_array([](auto& r) { r.put_int(0).put_bool(true).put_int(5); })).root);
    EXPECT_FALSE(wrong.moved);
    EXPECT_EQ(wrong.state, 0);
    EXPECT_EQ(wrong.move_value, -1);

    // Cut after random_a: the fields after it keep their fresh values, the generators the
    // fixed state.
    const auto a = busy_ai();
    const bytes_t full = saved_array([&](auto& r) { save_ai_logic(*a, r); });
    const hvdl_result_t parsed = hvdl_deserialize(full);
    const hvdl_node_t root = parsed.root;
    const bytes_t cut = saved_array([&](auto& r) {
        for (std::size_t i = 0; i < 7; ++i)
            if (const auto v = hvdl_read_u64(root[i]); i >= 5 && v)
                r.put_uint64(*v);
            else if (i == 0 || i == 2 || i == 5)
                r.put_int(hvdl_node_to_int_or(root[i], 0));
            else
                r.put_bool(hvdl_node_to_bool(root[i]).value);
    });
    const auto back = load_ai(cut);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->acted);
    EXPECT_EQ(back->target_index, 4);
    EXPECT_EQ(generator_state(back->random_a), generator_state(a->random_a));
    EXPECT_EQ(generator_state(back->random_b), fixed_random_state);
    EXPECT_EQ(generator_state(back->random_c), fixed_random_state);
    EXPECT_EQ(generator_state(back->random_d), fixed_random_state);
    EXPECT_FALSE(back->extra_random || back->own_random || back->appearance) << "missing optionals stay absent";
    EXPECT_TRUE(back->room_memory.empty());
    EXPECT_EQ(back->history_turn, -32768);
}

TEST(LogicRecords, DamagedElementsAreCheckedAndLogged)
{
    log_capture_t log;
    const floor_size_t size(10, 10);
    const bytes_t saved = saved_array([](auto& r) {
        r.put_int(1).put_string("moved").put_int(4).put_bool(true).put_bool(false).put_uint(2);
        r.put_string("a"); // random_a: no integer
        r.put_uint64(0);   // random_b: a state that never moves
        r.open_array().put_int(1).put_int(2).put_int(3).put_int(4).put_int(5).put_int(6).put_int(-1);
        r.open_array()
            .put_int(1)
            .put_int(-5)
            .put_int(100)
            .put_string("x")
            .put_int(2)
            .put_int(3)
            .put_int(4)
            .put_int(5)
            .put_int(6)
            .put_int(7)
            .put_int(8)
            .put_int(9)
            .put_int(10);
        r.put_uint64(3);       // random_c
        r.put_string("extra"); // extra_random: not null, so made with the fixed state
        r.put_int(1);          // held: a number is no bool, ignored
    });
    const auto a = load_ai(saved);
    ASSERT_TRUE(a);
    EXPECT_FALSE(a->moved) << "a text is no bool";
    EXPECT_EQ(a->state, 4);
    EXPECT_EQ(a->target_index, 2);
    EXPECT_EQ(generator_state(a->random_a), fixed_random_state);
    EXPECT_EQ(generator_state(a->random_b), fixed_random_state);
    EXPECT_EQ(a->room_memory.size(), 7u) << "within the floor's 100 cells a room memory may be long";
    EXPECT_EQ(a->history, (cells_t{1, 2, 3, 4, 5, 6, 7, 8})) << "-5, 100 and the text left out, cut to 8";
    EXPECT_EQ(generator_state(a->random_c), 3u);
    ASSERT_TRUE(a->extra_random);
    EXPECT_EQ(generator_state(*a->extra_random), fixed_random_state);
    EXPECT_FALSE(a->held);
    const std::string text = log.text();
    EXPECT_NE(text.find("history holds 3 entries that are no cells"), std::string::npos) << text;
    EXPECT_NE(text.find("history holds 10 cells, more than 8; it is cut"), std::string::npos) << text;
    EXPECT_NE(text.find("takes the fixed state"), std::string::npos) << text;
    EXPECT_NE(text.find("element 1 of the saved AI record is no bool"), std::string::npos) << text;
    EXPECT_NE(text.find("holds 13 of 46 elements"), std::string::npos) << text;
}

TEST(LogicRecords, ARoomMemoryLongerThanTheFloorIsCut)
{
    const floor_size_t size(2, 3);
    const bytes_t saved = saved_array([](auto& r) {
        r.put_int(1).put_bool(false).put_int(0).put_bool(false).put_bool(false).put_uint(0).put_uint64(1).put_uint64(2);
        auto cells = r.open_array();
        for (int i = 0; i < 8; ++i)
            cells.put_int(i % 6);
    });
    const auto a = load_ai(saved);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->room_memory, (cells_t{0, 1, 2, 3, 4, 5}));
}

// The player's command holds the record in use by address: an address above 4 GiB must come
// back whole (a 32-bit field would cut it), and "set" is a test of the pointer.
TEST(LogicRecords, TheCommandRecordIsHeldWhole)
{
    pc_t p;
    EXPECT_EQ(p.command_arg, nullptr) << "no command record yet";
    const std::uintptr_t high = std::uintptr_t(0x7FFF12345678ull);
    p.command_arg = reinterpret_cast<const halvex::info::skillinf_t*>(high);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p.command_arg), high);
    static_assert(sizeof(p.command_arg) == sizeof(void*));
}
