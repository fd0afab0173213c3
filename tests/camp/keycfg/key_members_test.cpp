// The member visitors of the key configuration: the walk in stored order, each mode's key
// byte, the loads, the assigned flags, and the right-hand modifiers kept as their twins.
#include "camp/keycfg/key_members.h"
#include "platform/input/dinput.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace halvex;
using namespace halvex::camp;
using data::KEYCFG;

std::string name_of(key_block_t block)
{
    switch (block) {
    case key_block_t::first: return "first block";
    case key_block_t::option: return "option byte";
    case key_block_t::second: return "second block";
    case key_block_t::numbered: return "numbered";
    }
    return "?";
}

// Where each member lies in the stored 1100-byte record of the 32-bit program (28-byte entries,
// one byte per option), and how long it is.
std::pair<int, int> stored_place(key_block_t block, key_member_id_t id)
{
    const int s = id.slot;
    switch (block) {
    case key_block_t::option: return {84 + (id.input - 50), 1};
    case key_block_t::second: return {260 + 56 * (id.input - 5) + 28 * s, 28};
    case key_block_t::numbered: return {820 + 28 * (id.input - 100), 28};
    case key_block_t::first:
        if (id.input == 1) return {0, 28};
        if (id.input == 2) return {28 + 28 * s, 28};
        return {92 + 56 * (id.input - 3) + 28 * s, 28};
    }
    return {-1, 0};
}

TEST(KeyMembers, TheWalkFollowsTheStoredRecordWithoutGapsToItsEnd)
{
    KEYCFG config;
    int next = 0, members = 0;
    visit_key_members(config, [&](const key_member_t<KEYCFG>& m) {
        const auto [offset, size] = stored_place(m.block, m.id);
        EXPECT_EQ(offset, next) << "input id " << m.id.input << " slot " << m.id.slot << " (" << name_of(m.block)
                                << ") is not where the record stores the next member";
        EXPECT_EQ(m.block == key_block_t::option, m.option != nullptr);
        EXPECT_EQ(m.block == key_block_t::option, m.entry == nullptr);
        next = offset + size;
        ++members;
        return false;
    });
    EXPECT_EQ(next, 1100) << "the walk ends where the record does";
    EXPECT_EQ(members, 1 + 2 + 8 + 6 + 20 + 10);
}

TEST(KeyMembers, EachBlocksWalkMeetsItsMembersAsTheWholeWalkDoes)
{
    KEYCFG config;
    for (const key_block_t block :
         {key_block_t::first, key_block_t::option, key_block_t::second, key_block_t::numbered}) {
        SCOPED_TRACE(name_of(block));
        std::vector<std::pair<key_member_id_t, const void*>> whole, own;
        visit_key_members(config, [&](const key_member_t<KEYCFG>& m) {
            if (m.block == block) whole.push_back({m.id, m.option ? (const void*)m.option : m.entry});
            return false;
        });
        visit_key_block(config, block, [&](const key_member_t<KEYCFG>& m) {
            EXPECT_EQ(m.block, block);
            EXPECT_TRUE(key_block_holds(block, m.id.input));
            own.push_back({m.id, m.option ? (const void*)m.option : m.entry});
            return false;
        });
        EXPECT_EQ(own, whole);
    }
}

TEST(KeyMembers, AWalkStopsAtTheFirstMemberItsVisitorAnswersTrueFor)
{
    const KEYCFG config = KEYCFG::make_defaults();
    std::vector<key_member_id_t> seen;
    const bool stopped = visit_key_members(config, [&](const key_member_t<const KEYCFG>& m) {
        seen.push_back(m.id);
        return m.id.input == 50;
    });
    EXPECT_TRUE(stopped);
    const std::vector<key_member_id_t> expected = {{1, 0}, {2, 0}, {2, 1}, {50, 0}};
    EXPECT_EQ(seen, expected);
}

// The second pair of input id 5 differs from the first, so that a look-up shows which it met.
KEYCFG with_distinct_fifth_pairs()
{
    KEYCFG c = KEYCFG::make_defaults();
    c.pairs[2][0] = KEYCFG::binding_t::make(DIK_TAB, 3);
    c.pairs[3][0] = KEYCFG::binding_t::make(DIK_Q, 8);
    return c;
}

TEST(KeyMembers, PadLookUpsReadTheStoredByteLessOne)
{
    const KEYCFG config = with_distinct_fifth_pairs();
    struct case_t {
        const char* name;
        bool second;
        key_member_id_t id;
        bool matched;
        std::uint8_t out;
    };
    const case_t cases[] = {
        {"the confirm key's pad button", false, {2, 0}, true, 0},
        {"an unassigned member reads 255", false, {2, 1}, true, 255},
        {"input id 5 from the first block is the first pair", false, {5, 0}, true, 3},
        {"input id 5 from the second block is the second pair", true, {5, 0}, true, 8},
        {"input id 1 has no slot 1", false, {1, 1}, false, 77},
        {"input id 6 is not in the first block", false, {6, 0}, false, 77},
        {"input id 14's pad button", true, {14, 0}, true, 7},
        {"an option id is no pad member", true, {50, 0}, false, 77},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        std::uint8_t out = 77;
        const bool matched =
            c.second ? pad_members::look_up_second(config, c.id, out) : pad_members::look_up_first(config, c.id, out);
        EXPECT_EQ(matched, c.matched);
        EXPECT_EQ(int(out), int(c.out));
    }
}

TEST(KeyMembers, OnlyTheEightOptionIdsMatchOptionBytes)
{
    const KEYCFG config = KEYCFG::make_defaults();
    for (const std::int32_t input : {49, 50, 53, 54, 57, 58}) {
        SCOPED_TRACE("input id " + std::to_string(input));
        std::uint8_t out = 77;
        const bool matched = keyboard_members::look_up_option(config, {input, 0}, out);
        EXPECT_EQ(matched, input >= 50 && input <= 57);
        EXPECT_EQ(int(out), input == 50 ? DIK_LEFT : input == 53 ? DIK_DOWN : matched ? 0 : 77);
    }
    std::uint8_t out = 0;
    EXPECT_FALSE(keyboard_members::look_up_option(config, {50, 1}, out)) << "option bytes have slot 0 only";
}

TEST(KeyMembers, EachModeWritesOnlyItsOwnKeyByte)
{
    KEYCFG config = KEYCFG::make_defaults();
    bool found = false;
    pad_members::set_first(config, {3, 1}, 9, found);
    EXPECT_TRUE(found);
    EXPECT_EQ(int(config.pairs[0][1].pad), 10) << "stored as the button + 1";
    EXPECT_EQ(int(config.pairs[0][1].key), 0) << "the keyboard key of the same entry stays";

    keyboard_members::clear_first(config, {2, 0});
    EXPECT_EQ(int(config.command2[0].key), 0);
    EXPECT_EQ(int(config.command2[0].pad), 1) << "the pad button of the same entry stays";

    pad_members::clear_first(config, {3, 0});
    EXPECT_EQ(int(config.pairs[0][0].pad), 0);
    EXPECT_EQ(int(config.pairs[0][0].key), DIK_SPACE);

    found = false;
    keyboard_members::set(config, {57, 0}, DIK_END, found);
    EXPECT_TRUE(found);
    EXPECT_EQ(int(config.fixed_keys[7]), DIK_END);
    found = false;
    pad_members::set_first(config, {6, 0}, 1, found);
    EXPECT_FALSE(found) << "input id 6 lies in the second block";
}

TEST(KeyMembers, AKeyboardSetOfInputIdFiveKeepsBothOfItsPairsAlike)
{
    KEYCFG config = KEYCFG::make_defaults();
    bool found = false;
    keyboard_members::set(config, {5, 1}, DIK_R, found);
    EXPECT_TRUE(found);
    EXPECT_EQ(int(config.pairs[2][1].key), DIK_R);
    EXPECT_EQ(int(config.pairs[3][1].key), DIK_R);
}

TEST(KeyMembers, KeyboardWritesKeepRightHandModifiersAsTheirTwinsWhereTheyWalk)
{
    // Every entry holds a right-hand modifier, as a hand-edited file may.
    const auto right_handed = [] {
        KEYCFG c;
        c.for_each_slot([](int, int, bool, KEYCFG::binding_t& b) { b.key = DIK_RSHIFT; });
        return c;
    };
    const auto keys_in = [](const KEYCFG& c, key_block_t block) {
        std::vector<int> keys;
        visit_key_members(c, [&](const key_member_t<const KEYCFG>& m) {
            if (m.block == block) keys.push_back(m.entry->key);
            return false;
        });
        return keys;
    };
    const auto all = [](const std::vector<int>& keys, int key) {
        return std::all_of(keys.begin(), keys.end(), [key](int k) { return k == key; });
    };
    {
        SCOPED_TRACE("the first block's assigned flags normalise that block only");
        KEYCFG c = right_handed();
        key_slot_flags_t flags;
        keyboard_members::assigned_first(c, 4, flags);
        EXPECT_EQ(flags, (key_slot_flags_t{{0, true}, {1, true}}));
        EXPECT_TRUE(all(keys_in(c, key_block_t::first), DIK_LSHIFT));
        EXPECT_TRUE(all(keys_in(c, key_block_t::second), DIK_RSHIFT));
    }
    {
        SCOPED_TRACE("a set normalises the second block and the shortcuts, not the first block");
        KEYCFG c = right_handed();
        bool found = false;
        keyboard_members::set(c, {2, 0}, DIK_RCONTROL, found);
        EXPECT_EQ(int(c.command2[0].key), DIK_RCONTROL) << "the key given is stored as given";
        EXPECT_EQ(int(c.command2[1].key), DIK_RSHIFT);
        EXPECT_TRUE(all(keys_in(c, key_block_t::second), DIK_LSHIFT));
        EXPECT_TRUE(all(keys_in(c, key_block_t::numbered), DIK_LSHIFT));
    }
    {
        SCOPED_TRACE("an assigned question normalises the shortcuts it passes");
        KEYCFG c = right_handed();
        EXPECT_TRUE(keyboard_members::is_assigned(c, {109, 0}));
        std::vector<int> passed = keys_in(c, key_block_t::numbered);
        passed.pop_back();
        EXPECT_TRUE(all(passed, DIK_LSHIFT)) << "input ids 100 to 108 were passed";
        EXPECT_EQ(int(c.numbered[9].key), DIK_RSHIFT) << "the matching one is answered, not rewritten";
        EXPECT_TRUE(all(keys_in(c, key_block_t::second), DIK_RSHIFT));
    }
    {
        SCOPED_TRACE("the grouped clearer normalises the first block and clears the member");
        KEYCFG c = right_handed();
        keyboard_members::clear_first(c, {1, 0});
        EXPECT_EQ(int(c.command1.key), 0);
        EXPECT_EQ(int(c.pairs[2][1].key), DIK_LSHIFT);
        EXPECT_EQ(int(c.pairs[3][1].key), DIK_RSHIFT) << "the second block is not the grouped clearer's";
    }
}

TEST(KeyMembers, AssignedQuestionsLookPastAnEmptyMatch)
{
    KEYCFG config = with_distinct_fifth_pairs();
    config.pairs[2][0].key = 0;
    config.pairs[2][0].pad = 0;
    EXPECT_TRUE(keyboard_members::is_assigned(config, {5, 0})) << "the second block's pair of input id 5 holds Q";
    EXPECT_FALSE(pad_members::is_assigned_first(config, {5, 0}));
    EXPECT_TRUE(pad_members::is_assigned_second(config, {5, 0}));
    EXPECT_FALSE(keyboard_members::is_assigned(config, {54, 0})) << "no diagonal key by default";
    EXPECT_TRUE(keyboard_members::is_assigned(config, {51, 0}));
    EXPECT_FALSE(keyboard_members::is_assigned(config, {58, 0}));
}

TEST(KeyMembers, TheMenusGatherAssignedSlotsPerMode)
{
    KEYCFG config = KEYCFG::make_defaults();
    struct case_t {
        std::int32_t input;
        key_slot_flags_t keyboard, pad;
    };
    const case_t cases[] = {
        {1, {{0, true}}, {{0, true}}},
        {7, {{0, true}, {1, true}}, {{0, false}, {1, false}}},
        {13, {{0, false}, {1, false}}, {{0, false}, {1, false}}},
        {5, {{0, true}, {1, false}}, {{0, true}, {1, false}}},
        {52, {{0, true}}, {}},
        {55, {{0, false}}, {}},
        {104, {{0, true}}, {}},
        {58, {}, {}},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE("input id " + std::to_string(c.input));
        EXPECT_EQ(keyboard_members::assigned_slots(config, c.input), c.keyboard);
        EXPECT_EQ(pad_members::assigned_slots(config, c.input), c.pad);
    }
}

TEST(KeyMembers, APadLoadGivesBothPairsOfInputIdFiveTheSourcesFirstPair)
{
    const KEYCFG source = with_distinct_fifth_pairs();
    KEYCFG working;
    pad_members::load_first(working, source);
    pad_members::load_second(working, source);
    EXPECT_EQ(int(working.pairs[2][0].pad), 4);
    EXPECT_EQ(int(working.pairs[3][0].pad), 4) << "the second block's look-up starts at the first block";
    EXPECT_EQ(int(working.pairs[12][0].pad), 8) << "input id 14";
    EXPECT_EQ(int(working.pairs[0][1].pad), 0) << "an unassigned member stays unassigned";
}

// Every stored value of a configuration, in slot order, and the fixed keys.
std::vector<std::int32_t> stored(const KEYCFG& c)
{
    std::vector<std::int32_t> values(c.fixed_keys.begin(), c.fixed_keys.end());
    c.for_each_slot([&](int, int, bool, const KEYCFG::binding_t& b) { values.push_back(b.value()); });
    return values;
}

TEST(KeyMembers, TheDefaultConfigurationWalksThroughTheVisitorsAndBackUnchanged)
{
    const KEYCFG defaults = KEYCFG::make_defaults();
    KEYCFG working;
    // The loads the menus make their working copy with; then every other keyboard member is
    // read from the defaults and set as the reception node sets a key.
    keyboard_members::load_first(working, defaults);
    pad_members::load_first(working, defaults);
    pad_members::load_second(working, defaults);
    KEYCFG copy = defaults;
    visit_key_members(copy, [&](const key_member_t<KEYCFG>& m) {
        if (m.block == key_block_t::first) return false;
        const std::uint8_t key = m.option ? *m.option : m.entry->key;
        bool found = false;
        keyboard_members::set(working, m.id, key, found);
        EXPECT_TRUE(found) << "input id " << m.id.input << " slot " << m.id.slot;
        return false;
    });
    EXPECT_EQ(stored(working), stored(defaults));

    // And a copy asked and written member by member in place changes nothing either.
    KEYCFG again = defaults;
    visit_key_members(again, [&](const key_member_t<KEYCFG>& m) {
        std::uint8_t value = 0;
        bool found = false;
        if (m.block == key_block_t::first && pad_members::look_up_first(again, m.id, value))
            pad_members::set_first(again, m.id, value, found);
        if (keyboard_members::read_member(again, m.id, value)) keyboard_members::set(again, m.id, value, found);
        return false;
    });
    EXPECT_EQ(stored(again), stored(defaults));
    EXPECT_EQ(keyboard_members::assigned_slots(copy, 7), keyboard_members::assigned_slots(again, 7));
}

} // namespace
