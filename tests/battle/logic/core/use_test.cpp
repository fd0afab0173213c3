// The use record: what each of its four forms holds, the rules for the skill in effect and
// the shown skill, the order in which a record lets go of what it owns, and the trap record
// a use carries.
#include "battle/data/item.h"
#include "battle/info/records.h"
#include "battle/logic/core/use.h"
#include "battle/unit/classes.h"
#include "battle/unit/lower.h"
#include "battle/unit/unit_fixture.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using halvex::battle::logic::use_t;
namespace info = halvex::info;
namespace unit = halvex::battle::unit;

info::skillinf_t use_skill_row(std::int32_t id)
{
    info::skillinf_t row{};
    row.set(0, id);
    return row;
}

class use_test : public unit_fixture {
protected:
    std::shared_ptr<unit::litem_t> floor_item(std::int32_t item_id)
    {
        halvex::data::item_t item;
        item.id = item_id;
        item.count = 3;
        return unit::make_litem(unit::litem_spawn_args_t(nullptr, counter, item, {2, 3}));
    }

    const info::skillinf_t attack = use_skill_row(0x22000001);
    const info::skillinf_t potion = use_skill_row(0x21000042);
    const info::skillinf_t thrown = use_skill_row(0x22000077);
};

TEST_F(use_test, EachFormSetsItsOwnFieldsAndLeavesTheRestEmpty)
{
    const auto source = std::make_shared<int>(7);
    const auto lying = floor_item(0x21000042);
    struct expected_t {
        const info::skillinf_t* skill;
        const info::skillinf_t* override_skill;
        std::int32_t item_id, bag_index, value;
        bool announce, has_origin, has_floor_item, has_item, has_taken;
    };
    struct case_t {
        std::string name;
        std::function<use_t()> make;
        expected_t expected;
    };
    const std::vector<case_t> cases = {
        {"skill form from the turn driver",
         [&] { return use_t(&attack, 5, source, true); },
         {&attack, nullptr, 0, use_t::not_carried, 5, true, true, false, false, false}},
        {"skill form with its defaults",
         [&] { return use_t(&attack); },
         {&attack, nullptr, 0, use_t::not_carried, 0, false, false, false, false, false}},
        {"carried item",
         [&] { return use_t(3, &potion, 9); },
         {&potion, nullptr, 0x21000042, 3, 9, false, false, false, false, false}},
        {"floor item",
         [&] { return use_t(lying, &potion, 2); },
         {&potion, nullptr, 0x21000042, use_t::not_carried, 2, false, false, true, false, false}},
        {"thrown floor item",
         [&] { return use_t(lying, &potion, &thrown, std::make_shared<int>(1)); },
         {&potion, &thrown, 0x21000042, use_t::not_carried, 0, false, false, true, true, true}},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        const use_t use = c.make();
        const expected_t& e = c.expected;
        EXPECT_EQ(use.skill, e.skill);
        EXPECT_EQ(use.override_skill, e.override_skill);
        EXPECT_EQ(use.shown_skill, nullptr);
        EXPECT_EQ(use.item_id, e.item_id);
        EXPECT_EQ(use.bag_index, e.bag_index);
        EXPECT_EQ(use.value, e.value);
        EXPECT_EQ(use.announce, e.announce);
        EXPECT_EQ(!use.origin.expired(), e.has_origin);
        EXPECT_EQ(use.floor_item.lock() == lying, e.has_floor_item);
        EXPECT_EQ(use.item != nullptr, e.has_item);
        EXPECT_EQ(use.taken != nullptr, e.has_taken);
        // What no form names.
        EXPECT_TRUE(use.owned_blocks.empty());
        EXPECT_EQ(use.value_a, 0);
        EXPECT_EQ(use.flag_a, nullptr);
        EXPECT_EQ(use.source_id, 0);
        EXPECT_TRUE(use.flag_b);
        EXPECT_FALSE(use.started);
        EXPECT_EQ(use.value_c, nullptr);
        EXPECT_EQ(use.held_a, nullptr);
        EXPECT_EQ(use.value_d, 0);
        EXPECT_EQ(use.value_e, 0);
        EXPECT_FALSE(use.on_result);
        EXPECT_EQ(use.text_id, use_t::default_line);
    }
}

TEST_F(use_test, FloorItemsAreHeldWeaklyAndAThrownItemIsCopied)
{
    auto lying = floor_item(0x21000042);
    const use_t plain(lying, &potion, 0);
    const use_t throw_use(lying, &potion, &thrown, nullptr);
    ASSERT_NE(throw_use.item, nullptr);
    EXPECT_EQ(throw_use.item->id, 0x21000042);
    EXPECT_EQ(throw_use.item->count, 3);
    lying->item.count = 1; // the copy does not follow the floor item
    EXPECT_EQ(throw_use.item->count, 3);

    lying.reset(); // the floor item is gone before the executor looks
    EXPECT_EQ(plain.floor_item.lock(), nullptr);
    EXPECT_EQ(throw_use.floor_item.lock(), nullptr);
    EXPECT_EQ(plain.item_id, 0x21000042);
}

TEST_F(use_test, MissingSkillOrFloorItemIsLoggedAndMarksNoItem)
{
    const use_t no_skill(4, nullptr, 0);
    EXPECT_EQ(no_skill.item_id, 0);
    EXPECT_EQ(no_skill.bag_index, 4);
    const use_t no_item(std::shared_ptr<unit::litem_t>(), &potion, 0);
    EXPECT_EQ(no_item.item_id, 0);
    const use_t no_throw(std::shared_ptr<unit::litem_t>(), &potion, &thrown, nullptr);
    EXPECT_EQ(no_throw.item, nullptr);
    const std::string log = log_text();
    EXPECT_NE(log.find("use_t::use_t: error: an item use without a skill record"), std::string::npos) << log;
    EXPECT_NE(log.find("use_t::use_t: error: a floor-item use without a floor item"), std::string::npos) << log;
}

TEST_F(use_test, OverrideRunsAndShownSkillIsPresented)
{
    struct case_t {
        const char* name;
        const info::skillinf_t *override_skill, *shown_skill, *in_effect, *shown;
    };
    const case_t cases[] = {
        {"neither", nullptr, nullptr, &attack, &attack},
        {"override only", &thrown, nullptr, &thrown, &thrown},
        {"shown only", nullptr, &potion, &attack, &potion},
        {"both", &thrown, &potion, &thrown, &potion},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        use_t use(&attack);
        use.override_skill = c.override_skill;
        use.shown_skill = c.shown_skill;
        EXPECT_EQ(use.skill_in_effect(), c.in_effect);
        EXPECT_EQ(use.skill_shown(), c.shown);
    }
}

TEST_F(use_test, ReleasesCallbackFirstAndOwnedBlocksLast)
{
    std::vector<std::string> order;
    const auto tracked = [&](const char* name) {
        return std::shared_ptr<void>(new int(0), [&order, name](void* p) {
            order.push_back(name);
            delete static_cast<int*>(p);
        });
    };
    {
        use_t use(&attack);
        use.owned_blocks.push_back(tracked("owned block"));
        use.item = std::shared_ptr<halvex::data::item_t>(new halvex::data::item_t, [&order](halvex::data::item_t* p) {
            order.push_back("item");
            delete p;
        });
        use.held_a = tracked("held_a");
        use.taken = tracked("taken");
        use.on_result = [keep = tracked("on_result")](halvex::battle::act::action_t&) {};
    }
    EXPECT_EQ(order, (std::vector<std::string>{"on_result", "taken", "held_a", "item", "owned block"}));
}

// The trap record and the alternate skill of a use are addresses: on a 64-bit system they do
// not fit 32 bits, and the use must hand back the very records it was given.
TEST_F(use_test, RecordsKeepTheirWholeAddresses)
{
    static_assert(std::is_pointer_v<decltype(use_t::flag_a)>);
    static_assert(std::is_pointer_v<decltype(use_t::value_c)>);
    auto records = std::make_unique<info::unitinf_t[]>(2);
    const info::unitinf_t* trap = &records[1];
    use_t use(&attack);
    EXPECT_EQ(use.flag_a, nullptr); // an ordinary use has none
    use.flag_a = trap;
    const use_t moved = std::move(use);
    EXPECT_EQ(moved.flag_a, trap);
    EXPECT_NE(moved.flag_a, nullptr);
    // A stack address lies above 4 GiB here; truncated to 32 bits it would name another place.
    const info::unitinf_t on_stack{};
    use_t high(&attack);
    high.flag_a = &on_stack;
    high.value_c = &thrown;
    ASSERT_GT(reinterpret_cast<std::uintptr_t>(&on_stack), std::uintptr_t(UINT32_MAX));
    EXPECT_EQ(high.flag_a, &on_stack);
    EXPECT_EQ(high.value_c, &thrown);
}

} // namespace
