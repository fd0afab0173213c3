// Forgetting the floor map: what the detection words keep, which traps hide again, and when a
// trap's use or a floor that keeps its map leaves everything as it was.
#include "battle/data/party_record.h"
#include "battle/logic/knowledge_actions.h"
#include "battle/unit/lower.h"
#include "item_effects_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace item_effects;
namespace logic = halvex::battle::logic;

// A kind known on sight is placed hidden as a trap; a herb is a trap always shown.
constexpr std::int32_t hidden_trap = scroll, shown_trap = herb;

class forget_map_test : public item_effects_fixture {
protected:
    void SetUp() override
    {
        item_effects_fixture::SetUp();
        for (int id : {147, 148})
            texts.set(2, id, {"L" + std::to_string(id)});
        logic::set_map_memory_hooks(
            {[this] { return keeps_map; }, [this] { return map_state; }, [this](std::uint8_t v) { map_state = v; }});
        known_map();
    }
    void TearDown() override
    {
        logic::set_map_memory_hooks({});
        item_effects_fixture::TearDown();
    }
    void known_map()
    {
        auto& fx = battle->field_effects;
        fx.bits[logic::map_detect_word] = 0x7F; // the whole map known
        fx.bits[3] = 0x100;
        fx.bit_entries = {{1, 0x200}};
        fx.sight = 2;
        fx.refresh();
        halvex::data::party_record()->ensure_decoded().sight_cache[0] = 5;
    }
    std::shared_ptr<units::ltrap_t> trap(std::int32_t kind_id, units::cell_t cell, bool hidden)
    {
        units::ltrap_spawn_args_t args(battle.get(), counter, kind(kind_id), cell);
        args.ext = hidden;
        auto t = units::make_ltrap(args);
        battle->lowers.add(t);
        return t;
    }
    bool forget()
    {
        auto& a = action<logic::forget_map_t>(row(27, 0, no_rate), hero);
        return a.before_compute({});
    }
    template <class So> std::vector<const So*> suborders() const
    {
        std::vector<const So*> out;
        for (const auto& so : use_act->suborders)
            if (const auto* s = dynamic_cast<const So*>(so.get())) out.push_back(s);
        return out;
    }

    bool keeps_map = false;
    std::uint8_t map_state = 0x31;
};

TEST_F(forget_map_test, ForgettingClearsTheMapBitsAndHidesTrapsAgain)
{
    const auto seen = trap(hidden_trap, {2, 2}, false);
    const auto plain = trap(shown_trap, {3, 3}, false);
    const auto fixed = foe(exempt_kind);
    battle->units[fixed->id] = fixed;
    EXPECT_TRUE(forget());

    const auto& fx = battle->field_effects;
    EXPECT_EQ(fx.bits[logic::map_detect_word], 0x40) << "only the low six bits of the map word are cleared";
    EXPECT_TRUE(fx.bit_entries.empty()) << "timed detection ends";
    EXPECT_EQ(fx.bits[0], 0x140) << "the combined word keeps the other sources";
    EXPECT_EQ(fx.sight, 0);
    EXPECT_EQ(halvex::data::party_record()->ensure_decoded().sight_cache[0], 0);
    EXPECT_EQ(map_state, 0x30) << "the low four bits of the map-state byte are cleared";

    EXPECT_TRUE(seen->ext) << "a trap hidden by its kind hides again";
    EXPECT_FALSE(plain->ext);
    const auto resets = suborders<act::reset_marker_t>();
    ASSERT_EQ(resets.size(), 1u);
    EXPECT_EQ(resets[0]->value, 0x140);
    EXPECT_EQ(resets[0]->ids, (std::set<std::int32_t>{seen->id, plain->id, fixed->id}))
        << "every floor object and every immovable unit";
    const auto ignites = suborders<act::ignite_actor_t>();
    ASSERT_EQ(ignites.size(), 1u);
    EXPECT_EQ(ignites[0]->unit_id, act::unit_id_t(seen->id));
    EXPECT_FALSE(ignites[0]->flag);
    EXPECT_EQ(lines(), (std::vector<std::string>{"L147", "L148"})) << "the whole map was known before";
}

TEST_F(forget_map_test, WithNothingToMarkOnlyTheDetectionIsUpdated)
{
    battle->field_effects.bits[logic::map_detect_word] = 0x02;
    battle->field_effects.refresh();
    EXPECT_TRUE(forget());
    EXPECT_TRUE(suborders<act::reset_marker_t>().empty());
    const auto detects = suborders<act::update_detect_so>();
    ASSERT_EQ(detects.size(), 1u);
    EXPECT_EQ(detects[0]->value, 0x100);
    EXPECT_EQ(lines(), std::vector<std::string>{"L147"}) << "the whole map was not known before";
}

TEST_F(forget_map_test, TrapUses)
{
    struct case_t {
        const char* name;
        bool keeps_map, stays, by_id;
        bool result;
        std::vector<std::int32_t> codes;
    };
    for (const case_t& c : {case_t{"a trap that does not stay does nothing", false, false, false, false, {}},
                            case_t{"a floor that keeps its map logs nothing", true, true, false, false, {14}},
                            case_t{"the trap under the player stays shown", false, true, false, true, {13}},
                            case_t{"the trap named by id stays shown", false, true, true, true, {13}}}) {
        SCOPED_TRACE(c.name);
        keeps_map = c.keeps_map;
        const auto causing = trap(hidden_trap, {5, 5}, false);
        const auto other = trap(hidden_trap, {7, 7}, false);
        use.flag_a = kind(hidden_trap);
        use.flag_b = c.stays;
        use.value_a = c.by_id ? causing->id : 0;
        const std::int32_t before = battle->field_effects.bits[0];

        EXPECT_EQ(forget(), c.result);
        EXPECT_EQ(use_act->user.ids, c.codes);
        EXPECT_FALSE(causing->ext);
        if (c.result) {
            EXPECT_TRUE(other->ext);
            EXPECT_NE(battle->field_effects.bits[0], before);
        } else {
            EXPECT_FALSE(other->ext);
            EXPECT_EQ(battle->field_effects.bits[0], before);
            EXPECT_TRUE(lines().empty());
        }
        battle->lowers.remove(causing->id);
        battle->lowers.remove(other->id);
        known_map();
        use_act.reset();
    }
}

} // namespace
