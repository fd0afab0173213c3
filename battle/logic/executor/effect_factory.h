#pragma once
// Effect records and the effect factory: the rows of the skill table that make up one use, in
// the order their actions run, and the one action each row becomes.
#include "battle/logic/core/action.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace halvex::battle::logic {

// The effect kinds the executor itself tells apart; every kind's class is in `effect_kinds`.
namespace effect_kind {
inline constexpr std::int32_t object = 1; // carries the use's floor item; no action of its own
inline constexpr std::int32_t attack = 2;
inline constexpr std::int32_t repair = 3;
inline constexpr std::int32_t condition = 4;
inline constexpr std::int32_t refresh = 5;
inline constexpr std::int32_t capture = 11;
inline constexpr std::int32_t balloon = 6;
inline constexpr std::int32_t dash = 20;
inline constexpr std::int32_t knockback = 21;
inline constexpr std::int32_t swap = 49;
inline constexpr std::int32_t walk = 51;
inline constexpr std::int32_t repos_valet = 55;
inline constexpr std::int32_t curse = 9;
inline constexpr std::int32_t level = 8;
inline constexpr std::int32_t oust = 23;
inline constexpr std::int32_t combine = 22;
inline constexpr std::int32_t rev_log = 25;
inline constexpr std::int32_t forget_map = 27;
inline constexpr std::int32_t forget_item = 29;
inline constexpr std::int32_t hit = 30;
inline constexpr std::int32_t drop_items = 32;
inline constexpr std::int32_t drop_equip = 68;
inline constexpr std::int32_t unequip = 70;
inline constexpr std::int32_t warp = 7;
inline constexpr std::int32_t down_tp = 26;
inline constexpr std::int32_t inflict = 28;
inline constexpr std::int32_t sacrifice = 34;
inline constexpr std::int32_t add_zone = 35;
inline constexpr std::int32_t appraise = 36;
inline constexpr std::int32_t steal = 37;
inline constexpr std::int32_t req_step = 38;
inline constexpr std::int32_t greed = 47;
inline constexpr std::int32_t absorb = 42;
inline constexpr std::int32_t add_tp = 58;
inline constexpr std::int32_t bad_condition = 60;
inline constexpr std::int32_t copy_conditions = 61;
inline constexpr std::int32_t take = 62;
inline constexpr std::int32_t hug_condition = 64;
inline constexpr std::int32_t message = 69;
inline constexpr std::int32_t auto_capture = 74;
inline constexpr std::int32_t decurse = 79;
inline constexpr std::int32_t append_vital = 80;
inline constexpr std::int32_t reset_hunger = 83;
inline constexpr std::int32_t handover = 84;
inline constexpr std::int32_t refine = 14;
inline constexpr std::int32_t append = 15;
inline constexpr std::int32_t detector = 16;
inline constexpr std::int32_t retreat = 17;
inline constexpr std::int32_t cremation = 18;
inline constexpr std::int32_t remove = 19;
inline constexpr std::int32_t take_bomb = 45;
inline constexpr std::int32_t jamming = 67;
inline constexpr std::int32_t sweets = 78;
inline constexpr std::int32_t add_trap = 59;
inline constexpr std::int32_t add_trap_fr = 63;
inline constexpr std::int32_t usage_rate = 65;
inline constexpr std::int32_t add_trap_ex = 66;
inline constexpr std::int32_t summon = 12;
inline constexpr std::int32_t call = 13;
inline constexpr std::int32_t e_summon = 41;
inline constexpr std::int32_t r_summon = 71;
inline constexpr std::int32_t y_summon = 73;
inline constexpr std::int32_t s_summon = 75;
inline constexpr std::int32_t z_summon = 77;
inline constexpr std::int32_t last = 85;
} // namespace effect_kind

// The second bases an action class declares, in declaration order.
enum class second_base_t : std::uint8_t { none, is_hit, before_compute, after_compute };

// What the factory makes of one kind. A kind with no class (`name` null) makes nothing.
struct effect_class_t {
    std::int32_t kind = 0;
    const char* name = nullptr;
    second_base_t first = second_base_t::none, second = second_base_t::none;
    bool param_block = false; // keeps a view of the record's parameters from `param0` on
};
// Kinds 0 to 85, each at its own index.
std::span<const effect_class_t> effect_kinds();
// The entry of a kind, or null for a kind outside 0 to 85.
const effect_class_t* effect_class(std::int32_t kind);

// The rows of a use of `skill`: its sub-effect rows (id with bit 23 set) in file order, the
// `pre` ones first, then the skill's own row, then the other sub-effect rows.
std::vector<const info::skillinf_t*> collect_effect_records(const info::skillinf_t& skill);
// The same into `rows`, emptied first.
void collect_effect_records(const info::skillinf_t& skill, std::vector<const info::skillinf_t*>& rows);

// Fills a record that exists only in memory: all zero but `kind`, `param1` to `param4` unset
// (0x80000000), the real parameters a quiet NaN and `flags` side mode 2.
void make_default_effect_record(info::skillinf_t& record, std::int32_t kind);
// The synthetic record of kind 28, 60, 64 or 74, built once; null for any other kind.
const info::skillinf_t* synthetic_effect_record(std::int32_t kind);

// Whether the record's target filter lets it act on a unit with these side flags: all units
// while bits 1 to 6 are clear, else (bit 0 set) only the chosen kinds or (clear) all others.
bool applies_to_unit(const info::skillinf_t& record, std::uint32_t side_flags);
bool applies_to_unit(const info::skillinf_t& record, const unit::unit_t& unit);
// Whether a record that took hold turns its target towards the user.
bool turns_target(const info::skillinf_t& record);

// The action of a kind whose class is not built yet: it takes part in the phases its class
// will (the second bases of its table entry), hits nothing and changes nothing. The issue
// that builds the kind's class replaces it in the factory.
class pending_effect_t : public action_t {
public:
    pending_effect_t(const effect_class_t& of, act::action_t* order, fighter_t* user, use_set_t* known_ids, use_t* use,
                     const info::skillinf_t* effect, const info::skillinf_t* base_skill)
        : action_t(order, user, known_ids, use, effect, base_skill), of(of)
    {
    }
    const effect_class_t& of;
};

// The action of one effect row, or null for a kind without a class (an excluded kind, or 60,
// 64 and 74, which only the executor makes).
std::unique_ptr<action_t> make_logic_effect(act::action_t* order, fighter_t* user, use_set_t* known_ids, use_t* use,
                                            const info::skillinf_t* effect, const info::skillinf_t* base_skill);
// The effects the executor adds on its own. `make_inflict` uses the row it is given; the
// other three always their synthetic row.
std::unique_ptr<action_t> make_inflict(act::action_t* order, fighter_t* user, use_set_t* known_ids, use_t* use,
                                       const info::skillinf_t* effect, const info::skillinf_t* base_skill);
std::unique_ptr<action_t> make_bad_condition(act::action_t* order, fighter_t* user, use_set_t* known_ids, use_t* use,
                                             const info::skillinf_t* effect, const info::skillinf_t* base_skill);
std::unique_ptr<action_t> make_hug_condition(act::action_t* order, fighter_t* user, use_set_t* known_ids, use_t* use,
                                             const info::skillinf_t* effect, const info::skillinf_t* base_skill);
// `sure`: the capture does not fail (an attack by the player itself).
std::unique_ptr<action_t> make_auto_capture(act::action_t* order, fighter_t* user, use_set_t* known_ids, use_t* use,
                                            const info::skillinf_t* effect, const info::skillinf_t* base_skill,
                                            bool sure);

} // namespace halvex::battle::logic
