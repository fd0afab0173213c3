#pragma once
// logic/damage: the attack, damage and its application, the counter-attack, recovery and HP effects.

// The damage of one attacker against one defender for one attack row, with the instant-death
// roll and the critical hit, which it records on the defender's subject. Each kind of roll
// draws on its own stream.
#include "battle/data/passives.h"
#include "battle/logic/core/fighter.h"

#include <cstdint>
#include <memory>

namespace halvex::info {
struct skillinf_t;
struct unitinf_t;
} // namespace halvex::info
namespace halvex::data {
struct item_t;
}
namespace halvex::battle::act {
struct subject_t;
}

namespace halvex::battle::logic {

class action_t;

// The attack block of a row (offsets from the row's start).
struct attack_params_t {
    explicit attack_params_t(const info::skillinf_t& row);

    std::int32_t skill_id = 0;
    std::uint8_t flags_a = 0, flags_b = 0, flags_c = 0;
    std::int32_t race_id = 0;
    std::int8_t crit_pct = 0, miss_pct = 0, death_pct = 0;
    float scale = 0.0f, base_value = 0.0f, power = 0.0f;
    std::int32_t element = 0;
    bool quiet_cues = false;     // the defender's damage cues stay quiet
    bool shot_flag = false;      // the row's shot flag
    bool param1_entries = false; // the power passives' entries of param 1 count

    bool shot() const { return shot_flag; }
    // Category A as the attacker reads it: a kind with the category swap reads bit 1.
    bool category_a(const unit::unit_t* attacker) const;
    // flags_a
    static constexpr std::uint8_t cat_a = 0x01, cat_b = 0x02, base_max_hp = 0x04, base_hp = 0x08, fixed = 0x10,
                                  no_damage = 0x20, gated_without_37 = 0x40, ignore_defence = 0x80;
    // flags_b
    static constexpr std::uint8_t death_by_race = 0x01, no_counter = 0x02, halve = 0x04, certain_kill = 0x08,
                                  joint_strike = 0x10, item_damage = 0x20, one_damage = 0x40, death_by_config = 0x80;
    // flags_c
    static constexpr std::uint8_t non_lethal = 0x01, double_by_condition = 0x02, times_mp = 0x04, keeps_sleep = 0x10,
                                  race_bonus = 0x20;
    // flags_c: a companion may aim it at a sleeping target (0x24000002).
    static constexpr std::uint8_t sleeping_target = 0x08;
};

// The attacker's passives for one damage computation: its unit's, or an item's set in their
// place.
struct passive_view_t {
    std::unique_ptr<data::passive_set_t> set;
    const unit::unit_t* unit = nullptr;

    bool has(std::int32_t kind) const;
    data::passive_counts_t entries(std::int32_t kind) const;
};

struct damage_args_t {
    fighter_t& attacker;
    passive_view_t& view;
    fighter_t& defender;
    const info::skillinf_t& effect;
    double target_hp = 0.0; // the defender's HP as the logic sees it
    const info::skillinf_t* carrier = nullptr;
    const data::item_t* item = nullptr;
    const info::unitinf_t* suppress = nullptr; // the trap whose use this is
    const action_t* attack = nullptr;
    act::subject_t* subject = nullptr; // with it come the instant-death roll and the critical
    bool reduced = false;
    bool reflected = false;
};

// `shot_flag` receives the row's shot flag (1 for item damage); `instant_death`, when given,
// the instant-death verdict.
double compute_damage(const damage_args_t& args, std::uint8_t& shot_flag, std::uint8_t* instant_death = nullptr);

bool critical_test(const action_t& attack, const fighter_t& defender, std::uint8_t shot_flag);

// Enemy-side bit 2, or ally-side bit 2 or 3.
bool special_unit(const unit::unit_t& unit);
// Unit info +0x1c; 0 none.
std::int32_t race_of(const unit::unit_t& unit);

} // namespace halvex::battle::logic
