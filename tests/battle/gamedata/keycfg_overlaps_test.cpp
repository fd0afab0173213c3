// The key configuration's overlap records: which bindings share a record, the target pairs'
// clearing, the commands of a key, the ordered walk, the loader's fill and the record moves.
#include "battle/keycfg/keycfg.h"
#include "graphics/input/di_application.h"

#include <gtest/gtest.h>

using namespace halvex::data;
using binding_t = KEYCFG::binding_t;

namespace {

constexpr int kb = KEYCFG::keyboard_device;
constexpr int pad = KEYCFG::pad_device;

// Code `code`'s binding `index`; `second` picks code 5's second pair.
binding_t& slot(KEYCFG& c, int code, int index = 0, bool second = false)
{
    if (code == 1) return c.command1;
    if (code >= 100) return c.numbered[std::size_t(code - 100)];
    return c.pair_of(code, second)->at(std::size_t(index));
}

std::size_t overlap_record_count(const KEYCFG& c)
{
    std::size_t n = 0;
    c.for_each_slot(
        [&](int, int, bool, const binding_t& b) { n += b.keyboard_overlaps.size() + b.pad_overlaps.size(); });
    return n;
}

// One record shared by exactly the bindings a and b for the device.
void expect_linked(const binding_t& a, const binding_t& b, const KEYCFG::overlap_list_t& (*list)(const binding_t&))
{
    ASSERT_EQ(list(a).size(), 1u);
    ASSERT_EQ(list(b).size(), 1u);
    EXPECT_EQ(list(a)[0], list(b)[0]) << "one record held by both bindings";
    EXPECT_EQ(list(a)[0].use_count(), 2);
    EXPECT_EQ(list(a)[0]->state, 0);
}
const KEYCFG::overlap_list_t& keys(const binding_t& b)
{
    return b.keyboard_overlaps;
}
const KEYCFG::overlap_list_t& pads(const binding_t& b)
{
    return b.pad_overlaps;
}

} // namespace

TEST(KeyOverlapsTest, RecordsLinkOnlyFirstGroupBindingsWithSecondGroupBindingsOfAnotherCode)
{
    struct case_t {
        const char* name;
        std::function<void(KEYCFG&)> bind;
        std::function<void(KEYCFG&)> expect;
        std::size_t total;
    } cases[] = {
        {"no shared key and no pad codes: no record", [](KEYCFG& c) { slot(c, 3) = binding_t::make(DIK_A, -1); },
         [](KEYCFG&) {}, 0},
        {"a key of code 3 and of two numbered bindings",
         [](KEYCFG& c) { slot(c, 3) = slot(c, 100) = slot(c, 105) = binding_t::make(DIK_A, -1); },
         [](KEYCFG& c) {
             ASSERT_EQ(slot(c, 3).keyboard_overlaps.size(), 2u);
             EXPECT_EQ(slot(c, 3).keyboard_overlaps[0], slot(c, 100).keyboard_overlaps.at(0));
             EXPECT_EQ(slot(c, 3).keyboard_overlaps[1], slot(c, 105).keyboard_overlaps.at(0));
             EXPECT_EQ(slot(c, 3).keyboard_overlaps[0]->code, DIK_A);
         },
         4},
        {"a pad button links apart from the keys",
         [](KEYCFG& c) {
             slot(c, 2, 1) = binding_t::make(DIK_A, 4);
             slot(c, 9, 0) = binding_t::make(DIK_B, 4);
         },
         [](KEYCFG& c) {
             expect_linked(slot(c, 2, 1), slot(c, 9, 0), pads);
             EXPECT_EQ(slot(c, 2, 1).pad_overlaps[0]->code, 5) << "pad code = button + 1";
             EXPECT_TRUE(slot(c, 2, 1).keyboard_overlaps.empty());
         },
         2},
        {"code 5's two pairs are one command; code 5 and code 6 are not",
         [](KEYCFG& c) { slot(c, 5, 0, false) = slot(c, 5, 1, true) = slot(c, 6, 1) = binding_t::make(DIK_Q, -1); },
         [](KEYCFG& c) {
             expect_linked(slot(c, 5, 0, false), slot(c, 6, 1), keys);
             EXPECT_TRUE(slot(c, 5, 1, true).keyboard_overlaps.empty());
         },
         2},
        {"bindings of one group never link",
         [](KEYCFG& c) {
             slot(c, 1) = slot(c, 2) = binding_t::make(DIK_A, 0);
             slot(c, 8) = slot(c, 101) = binding_t::make(DIK_B, 1);
         },
         [](KEYCFG&) {}, 0},
        {"a right-hand modifier from a file shares its left twin's key",
         [](KEYCFG& c) {
             slot(c, 4).set_value(DIK_RSHIFT);
             slot(c, 102) = binding_t::make(DIK_LSHIFT, -1);
         },
         [](KEYCFG& c) {
             expect_linked(slot(c, 4), slot(c, 102), keys);
             EXPECT_EQ(slot(c, 4).keyboard_overlaps[0]->code, DIK_LSHIFT);
         },
         2},
        {"an unbound pad code (255) links like any other",
         [](KEYCFG& c) {
             slot(c, 3).set_value(0xFF00);
             slot(c, 14).set_value(0xFF00);
         },
         [](KEYCFG& c) { expect_linked(slot(c, 3), slot(c, 14), pads); }, 2},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        KEYCFG c = KEYCFG::make_empty();
        test.bind(c);
        c.reset_bindings();
        test.expect(c);
        EXPECT_EQ(overlap_record_count(c), test.total);
        // Rebuilding starts over rather than adding to what was there.
        c.reset_bindings();
        EXPECT_EQ(overlap_record_count(c), test.total);
    }
}

TEST(KeyOverlapsTest, ClearingTheTargetPairsKeepsTheirKeysAndTheOtherLists)
{
    struct seen_t {
        int code, index;
        bool first_group;
        std::int32_t value;
        std::size_t keyboard, pad;
    };
    const auto snapshot = [](const KEYCFG& c) {
        std::vector<seen_t> out;
        c.for_each_slot([&](int code, int index, bool first, const binding_t& b) {
            out.push_back({code, index, first, b.value(), b.keyboard_overlaps.size(), b.pad_overlaps.size()});
        });
        return out;
    };
    KEYCFG c = KEYCFG::make_defaults();
    slot(c, 1) = slot(c, 100) = slot(c, 7, 1) = binding_t::make(DIK_A, 9);
    c.reset_bindings();
    const std::vector<seen_t> before = snapshot(c);

    c.clear_target_entries();
    const std::vector<seen_t> after = snapshot(c);
    ASSERT_EQ(after.size(), before.size());
    int cleared = 0;
    for (std::size_t i = 0; i < after.size(); ++i) {
        const seen_t &b = before[i], &a = after[i];
        SCOPED_TRACE(testing::Message() << "code " << a.code << " binding " << a.index);
        EXPECT_EQ(a.value, b.value);
        if (!a.first_group && KEYCFG::is_target_command(a.code)) {
            cleared += int(b.keyboard + b.pad);
            EXPECT_EQ(a.keyboard + a.pad, 0u);
        } else {
            EXPECT_EQ(a.keyboard, b.keyboard);
            EXPECT_EQ(a.pad, b.pad);
        }
    }
    EXPECT_EQ(cleared, 4) << "code 6's SPACE and pad 3, code 7's key A and pad 10";
    EXPECT_EQ(c.command1.keyboard_overlaps.size(), 2u) << "with code 7 and with number 100";
    EXPECT_EQ(c.numbered[0].keyboard_overlaps.size(), 1u);
}

TEST(KeyOverlapsTest, CommandsOfAKeyComeInSlotOrderOncePerBinding)
{
    KEYCFG c = KEYCFG::make_empty();
    slot(c, 7, 0) = slot(c, 7, 1) = binding_t::make(DIK_A, 2);
    slot(c, 5, 1, false) = slot(c, 5, 0, true) = slot(c, 103) = slot(c, 1) = binding_t::make(DIK_B, 2);
    slot(c, 2, 1).set_value(DIK_RSHIFT);
    const auto commands = [&](int device, int key) {
        std::vector<int> codes{-7}; // appended to, not replaced
        c.commands_for_key(device, key, codes);
        return codes;
    };
    EXPECT_EQ(commands(kb, DIK_A), (std::vector<int>{-7, 7, 7}));
    EXPECT_EQ(commands(kb, DIK_B), (std::vector<int>{-7, 1, 5, 5, 103}));
    EXPECT_EQ(commands(pad, 3), (std::vector<int>{-7, 1, 5, 5, 7, 7, 103}));
    EXPECT_EQ(commands(kb, DIK_RSHIFT), (std::vector<int>{-7, 2}));
    EXPECT_EQ(commands(kb, 0), (std::vector<int>{-7})) << "no key: not every unbound binding";
    EXPECT_EQ(commands(3, DIK_A), (std::vector<int>{-7})) << "no such device";

    for (int code : {5, 9, 14})
        EXPECT_TRUE(KEYCFG::is_target_command(code)) << code;
    for (int code : {1, 4, 15, 100, 109})
        EXPECT_FALSE(KEYCFG::is_target_command(code)) << code;
}

TEST(KeyOverlapsTest, TheWalkGoesInSlotOrderAndStopsAtTheFirstTrue)
{
    KEYCFG c = KEYCFG::make_empty();
    std::vector<std::pair<int, int>> order;
    EXPECT_FALSE(c.for_each_binding([&](int code, int index, binding_t&) {
        order.emplace_back(code, index);
        return false;
    }));
    std::vector<std::pair<int, int>> expected{{1, 0}};
    for (int code = 2; code <= 5; ++code)
        expected.insert(expected.end(), {{code, 0}, {code, 1}});
    for (int code = 5; code <= 14; ++code)
        expected.insert(expected.end(), {{code, 0}, {code, 1}});
    for (int code = 100; code <= 109; ++code)
        expected.emplace_back(code, 0);
    EXPECT_EQ(order, expected);

    int calls = 0;
    const KEYCFG& constant = c;
    EXPECT_TRUE(constant.for_each_binding([&](int code, int index, const binding_t&) {
        ++calls;
        return code == 5 && index == 1;
    }));
    EXPECT_EQ(calls, 9) << "stopped at the first pair of code 5's second binding";
}

TEST(KeyOverlapsTest, TheLoaderFillsEachGroupFromItsOwnRows)
{
    const KEYCFG defaults = KEYCFG::make_defaults();
    const auto value_of = [](KEYCFG c, int code, int index, bool second = false) {
        return slot(c, code, index, second).value();
    };
    const KEYCFG::rows_t rows{{{7, 1}, 0x0201}, {{5, 0}, 0x0302}, {{1, 0}, 0x0403}, {{100, 0}, 0x0504}};

    KEYCFG first = defaults;
    first.fill_defaults(rows);
    EXPECT_EQ(value_of(first, 1, 0), 0x0403);
    EXPECT_EQ(value_of(first, 5, 0, false), 0x0302);
    EXPECT_EQ(value_of(first, 5, 0, true), value_of(defaults, 5, 0, true)) << "code 5's second pair is the target's";
    EXPECT_EQ(value_of(first, 7, 1), value_of(defaults, 7, 1));
    EXPECT_EQ(value_of(first, 100, 0), value_of(defaults, 100, 0)) << "numbered bindings are filled elsewhere";

    KEYCFG second = defaults;
    second.fill_target_defaults(rows);
    EXPECT_EQ(value_of(second, 5, 0, true), 0x0302);
    EXPECT_EQ(value_of(second, 5, 0, false), value_of(defaults, 5, 0, false));
    EXPECT_EQ(value_of(second, 7, 1), 0x0201);
    EXPECT_EQ(value_of(second, 7, 0), value_of(defaults, 7, 0)) << "row {7, 0} is missing: binding 0 keeps its keys";
    EXPECT_EQ(value_of(second, 1, 0), value_of(defaults, 1, 0));
}

TEST(KeyOverlapsTest, MovedRecordsTakeTheListsAndCopiedOnesShareThem)
{
    KEYCFG c = KEYCFG::make_defaults();
    c.reset_bindings();
    binding_t& three = slot(c, 3);
    const auto record = three.keyboard_overlaps.at(0);

    binding_t moved;
    KEYCFG::move_record(moved, three);
    EXPECT_EQ(moved.key, DIK_SPACE);
    EXPECT_EQ(three.key, DIK_SPACE) << "the keys are copied";
    ASSERT_EQ(moved.keyboard_overlaps.size(), 1u);
    EXPECT_EQ(moved.keyboard_overlaps[0], record);
    EXPECT_TRUE(three.keyboard_overlaps.empty());
    EXPECT_TRUE(three.pad_overlaps.empty());
    KEYCFG::move_record(moved, moved);
    EXPECT_EQ(moved.keyboard_overlaps.size(), 1u) << "a move onto itself keeps the lists";

    KEYCFG::copy_records(c.numbered, moved);
    for (const binding_t& b : c.numbered) {
        EXPECT_EQ(b.value(), moved.value());
        ASSERT_EQ(b.keyboard_overlaps.size(), 1u);
        EXPECT_EQ(b.keyboard_overlaps[0], record);
    }
    EXPECT_EQ(moved.keyboard_overlaps.size(), 1u);
}
