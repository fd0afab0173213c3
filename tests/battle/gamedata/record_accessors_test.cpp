// The named accessors of the info records answer from the byte and bit the data files use:
// each row sets one byte of an empty record and reads one accessor.
#include "battle/info/records.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

using namespace halvex::info;

namespace {

constexpr std::size_t no_byte = std::numeric_limits<std::size_t>::max();

using record_read_t = std::function<std::int64_t(std::size_t at, std::uint8_t value)>;

// Reads `read` of a record of type R whose byte `at` holds `value` and every other byte 0.
template <class R, class F> record_read_t on(F read)
{
    return [read](std::size_t at, std::uint8_t value) -> std::int64_t {
        R r{};
        if (at < sizeof r.raw) r.raw[at] = value;
        return std::int64_t(read(r));
    };
}

struct accessor_case_t {
    const char* name;
    std::size_t at;
    std::uint8_t value;
    record_read_t read;
    std::int64_t expected;
    bool is_bit;
};

// A flag: set by its bit alone, not by the other bits of its byte nor by its neighbours.
accessor_case_t bit(const char* name, std::size_t at, std::uint8_t mask, record_read_t read)
{
    return {name, at, mask, std::move(read), 0, true};
}
// A field whose lowest byte is `at`: it answers `expected` when that byte holds `value`.
accessor_case_t field(const char* name, std::size_t at, std::uint8_t value, record_read_t read, std::int64_t expected)
{
    return {name, at, value, std::move(read), expected, false};
}

bool skill_flag(const skillinf_t& r, int b)
{
    return r.flag(b);
}
bool skill_flag2(const skillinf_t& r, int b)
{
    return r.flag2(b);
}

} // namespace

TEST(RecordAccessors, EachNamedFieldAnswersFromItsOwnByteAndBit)
{
    using s = skillinf_t;
    const accessor_case_t cases[] = {
        // Unit kinds.
        bit("an item kind known on sight", 68, 0x01, on<unitinf_t>([](auto& r) { return r.known_on_sight(); })),
        bit("a fixed-HP kind", 69, 0x40, on<unitinf_t>([](auto& r) { return r.fixed_hp(); })),
        bit("an inert kind", 70, 0x02, on<unitinf_t>([](auto& r) { return r.inert(); })),
        bit("a kind whose skills reach further", 70, 0x08, on<unitinf_t>([](auto& r) { return r.reaches_further(); })),
        bit("a kind that speaks reactions", 70, 0x20, on<unitinf_t>([](auto& r) { return r.speaks_reactions(); })),
        bit("a kind that passes through", 70, 0x40, on<unitinf_t>([](auto& r) { return r.passes_through(); })),
        bit("a thief of money only", 72, 0x02, on<unitinf_t>([](auto& r) { return r.steals_money_only(); })),
        bit("a kind of the plain-attack rule", 72, 0x40, on<unitinf_t>([](auto& r) { return r.plain_rule(); })),
        bit("a defeat without the bonus pass", 73, 0x40, on<unitinf_t>([](auto& r) { return r.no_bonus_pass(); })),
        bit("a kind that wakes what it steps on", 74, 0x01,
            on<unitinf_t>([](auto& r) { return r.wakes_stepped_over(); })),
        bit("a cautious kind", 75, 0x02, on<unitinf_t>([](auto& r) { return r.cautious(); })),
        bit("a short circler", 75, 0x04, on<unitinf_t>([](auto& r) { return r.short_circling(); })),
        bit("a selecting kind", 75, 0x08, on<unitinf_t>([](auto& r) { return r.selecting(); })),
        bit("a special kind", 75, 0x10, on<unitinf_t>([](auto& r) { return r.special(); })),
        field("a kind's attack element", 4, 2, on<unitinf_t>([](auto& r) { return r.attack_element(); }), 2),
        field("a trap's effect", 20, 3, on<unitinf_t>([](auto& r) { return r.trap_effect(); }), 3),
        field("a trap's hit effect", 24, 9, on<unitinf_t>([](auto& r) { return r.trap_hit_effect(); }), 9),
        field("a trap's place effect", 28, 1, on<unitinf_t>([](auto& r) { return r.trap_place_effect(); }), 1),
        field("a kind's race", 28, 7, on<unitinf_t>([](auto& r) { return r.race(); }), 7),
        // Skill rows: `flags` from byte 84, `flags2` from 80, `flags1` from 76, the target
        // filter from 72.
        bit("aims at the user's side", 84, 0x10, on<s>([](auto& r) { return skill_flag(r, s::own_side_bit); })),
        bit("aims at the other side", 84, 0x20, on<s>([](auto& r) { return skill_flag(r, s::other_side_bit); })),
        bit("checks its line", 84, 0x40, on<s>([](auto& r) { return skill_flag(r, s::line_check_bit); })),
        bit("a plain use", 84, 0x80, on<s>([](auto& r) { return skill_flag(r, s::plain_use_bit); })),
        bit("a chant", 85, 0x01, on<s>([](auto& r) { return skill_flag(r, s::chant_bit); })),
        bit("an item's use", 85, 0x04, on<s>([](auto& r) { return skill_flag(r, s::item_use_bit); })),
        bit("a restricted use", 85, 0x08, on<s>([](auto& r) { return skill_flag(r, s::restricted_bit); })),
        bit("a hit-tested row", 85, 0x10, on<s>([](auto& r) { return skill_flag(r, s::hit_test_bit); })),
        bit("a row before the skill's own", 85, 0x20, on<s>([](auto& r) { return skill_flag(r, s::pre_bit); })),
        bit("usable only with the swap", 85, 0x80, on<s>([](auto& r) { return skill_flag(r, s::needs_swap_bit); })),
        bit("swapped out by the swap", 86, 0x01, on<s>([](auto& r) { return skill_flag(r, s::swapped_out_bit); })),
        bit("left out of the AI's tests", 86, 0x20, on<s>([](auto& r) { return skill_flag(r, s::ai_untested_bit); })),
        bit("needs a free user", 87, 0x04, on<s>([](auto& r) { return skill_flag(r, s::needs_free_bit); })),
        bit("doubles in a hug", 87, 0x10, on<s>([](auto& r) { return skill_flag(r, s::doubles_in_hug_bit); })),
        bit("keeps empty groups", 87, 0x40, on<s>([](auto& r) { return skill_flag(r, s::keeps_empty_bit); })),
        bit("spares valets", 80, 0x01, on<s>([](auto& r) { return skill_flag2(r, s::no_valet_bit); })),
        bit("chains a follow-up", 80, 0x02, on<s>([](auto& r) { return skill_flag2(r, s::chains_bit); })),
        bit("never along lines", 80, 0x04, on<s>([](auto& r) { return skill_flag2(r, s::never_line_bit); })),
        bit("always along lines", 80, 0x08, on<s>([](auto& r) { return skill_flag2(r, s::always_line_bit); })),
        bit("gives way near an opponent", 80, 0x10,
            on<s>([](auto& r) { return skill_flag2(r, s::near_fallback_bit); })),
        bit("a hug reach", 80, 0x40, on<s>([](auto& r) { return skill_flag2(r, s::hug_reach_bit); })),
        bit("no use while warping", 81, 0x02, on<s>([](auto& r) { return skill_flag2(r, s::no_warp_use_bit); })),
        bit("quiet cues", 81, 0x20, on<s>([](auto& r) { return skill_flag2(r, s::no_cue_bit); })),
        bit("a valet's use spares the player", 81, 0x40,
            on<s>([](auto& r) { return skill_flag2(r, s::valet_spares_player_bit); })),
        bit("spares its user", 81, 0x80, on<s>([](auto& r) { return skill_flag2(r, s::spares_user_bit); })),
        bit("earns no DP", 82, 0x01, on<s>([](auto& r) { return skill_flag2(r, s::no_dp_bit); })),
        bit("may keep its user alone", 82, 0x10, on<s>([](auto& r) { return skill_flag2(r, s::self_chance_bit); })),
        bit("a quiet preview", 82, 0x20, on<s>([](auto& r) { return skill_flag2(r, s::quiet_bit); })),
        bit("needs full HP", 82, 0x40, on<s>([](auto& r) { return skill_flag2(r, s::full_hp_bit); })),
        bit("never repelled", 83, 0x01, on<s>([](auto& r) { return skill_flag2(r, s::never_repelled_bit); })),
        bit("a preview without range", 83, 0x08, on<s>([](auto& r) { return skill_flag2(r, s::passive_bit); })),
        bit("not remembered", 76, 0x01, on<s>([](auto& r) { return r.flag1(s::not_remembered_bit); })),
        bit("an area that spares the player", 72, 0x02, on<s>([](auto& r) { return r.area_spares_player(); })),
        field("the side mode", 84, 0x30, on<s>([](auto& r) { return r.side_mode(); }), 3),
        field("an attack's first flags", 32, 0x81, on<s>([](auto& r) { return r.attack_flags_a(); }), 0x81),
        field("an attack's second flags", 33, 0x08, on<s>([](auto& r) { return r.attack_flags_b(); }), 0x08),
        field("an attack's third flags", 34, 0x04, on<s>([](auto& r) { return r.attack_flags_c(); }), 0x04),
        field("an attack's race", 36, 5, on<s>([](auto& r) { return r.attack_race(); }), 5),
        field("an attack's critical share", 40, 30, on<s>([](auto& r) { return r.critical_percent(); }), 30),
        field("an attack's miss share", 41, 50, on<s>([](auto& r) { return r.miss_percent(); }), 50),
        field("an attack's instant-death share", 42, 40, on<s>([](auto& r) { return r.instant_death_percent(); }), 40),
        field("an attack's element", 68, 1, on<s>([](auto& r) { return r.attack_element(); }), 1),
        // Conditions.
        bit("re-tested on the player", 50, 0x08,
            on<conditioninf_t>([](auto& r) { return r.flags50() & conditioninf_t::retest_player_a_bit; })),
        bit("a marked condition", 51, 0x10,
            on<conditioninf_t>([](auto& r) { return r.flags51() & conditioninf_t::marked_bit; })),
        bit("a condition that keeps units in place", 51, 0x80,
            on<conditioninf_t>([](auto& r) { return r.flags51() & conditioninf_t::no_displacing_bit; })),
        bit("blocked by passive 38", 52, 0x02,
            on<conditioninf_t>([](auto& r) { return r.flags52() & conditioninf_t::blocked_by_38_bit; })),
        field("the third removed condition", 12, 4, on<conditioninf_t>([](auto& r) { return r.removed_condition(2); }),
              4),
        field("the second repelled alternative", 20, 6,
              on<conditioninf_t>([](auto& r) { return r.repelled_alternative(1); }), 6),
        field("the least turns of row 1 on a boss", 44, 3,
              on<conditioninf_t>([](auto& r) { return r.duration_least(1, 2); }), 3),
        field("the most turns of row 0 on another side", 30, 8,
              on<conditioninf_t>([](auto& r) { return r.duration_most(0, 1); }), 8),
        field("the bonus on the giver's kind", 48, 0xFE,
              on<conditioninf_t>([](auto& r) { return r.duration_bonus(true); }), -2),
        field("the bonus on another kind", 49, 2, on<conditioninf_t>([](auto& r) { return r.duration_bonus(false); }),
              2),
        // Passives, difficulties and the smaller tables.
        field("a counter that logs", 28, 1, on<passiveinf_t>([](auto& r) { return r.counter_logs(); }), 1),
        field("a counter that claims the kill", 29, 1,
              on<passiveinf_t>([](auto& r) { return r.counter_claims_kill(); }), 1),
        field("a counter without damage", 30, 1, on<passiveinf_t>([](auto& r) { return r.counter_without_damage(); }),
              1),
        bit("a difficulty of single damage", 0xD0, 0x10,
            on<difficultyinf_t>([](auto& r) { return r.flags_d0() & difficultyinf_t::one_damage_bit; })),
        bit("a difficulty that guards from drains", 0xD0, 0x20,
            on<difficultyinf_t>([](auto& r) { return r.flags_d0() & difficultyinf_t::drain_guard_bit; })),
        field("a shop row's third item", 12, 9, on<shopinf_t>([](auto& r) { return r.item_id(2); }), 9),
        field("an exchange row's first item", 4, 9, on<exchangeinf_t>([](auto& r) { return r.item_id(0); }), 9),
        field("a deviltry row's note number", 8, 3, on<deviltryinf_t>([](auto& r) { return r.note_number(); }), 3),
        field("a capture's attempts", 8, 4, on<captureinf_t>([](auto& r) { return r.attempts(); }), 4),
    };
    for (const accessor_case_t& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.read(no_byte, 0), 0) << "an empty record answers 0";
        if (c.is_bit) {
            EXPECT_NE(c.read(c.at, c.value), 0) << "unset with byte " << c.at << " set to " << int(c.value);
            EXPECT_EQ(c.read(c.at, std::uint8_t(~c.value)), 0) << "set by the other bits of byte " << c.at;
            EXPECT_EQ(c.read(c.at - 1, c.value), 0) << "set by the same bit of byte " << c.at - 1;
            EXPECT_EQ(c.read(c.at + 1, c.value), 0) << "set by the same bit of byte " << c.at + 1;
        } else {
            EXPECT_EQ(c.read(c.at, c.value), c.expected) << "with byte " << c.at << " set to " << int(c.value);
            EXPECT_NE(c.read(c.at - 1, c.value), c.expected) << "the same answer from byte " << c.at - 1;
        }
    }
}
