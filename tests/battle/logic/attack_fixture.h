#pragma once
// A battle with the player, enemies of a few kinds built for the attack's rules, and attack
// and counter rows; every attack row deals its base value exactly (fixed, defence ignored).
#include "battle/act/action.h"
#include "battle/data/dungeon_run.h"
#include "battle/info/records.h"
#include "battle/logic/core/action.h"
#include "battle/logic/core/use.h"
#include "battle/system/system.h"
#include "battle/unit/unit_fixture.h"

#include <limits>
#include <memory>
#include <vector>

namespace attacks {
using namespace units;
namespace logic = halvex::battle::logic;
namespace act = halvex::battle::act;
namespace info = halvex::info;

constexpr std::int32_t at_once_kind = 900, counter_kind = 901, zero_counter_kind = 902, curer_kind = 903,
                       dodger_kind = 904, raced_counter_kind = 905, hp_drainer_kind = 906, tp_drainer_kind = 907,
                       splitter_kind = 908, morph_kind = 909, transformer_kind = 910, cue_kind = 911,
                       sure_giver_kind = 912, missing_giver_kind = 913,
                       cover_kind = 20; // a kind whose cover partner is the player's kind, 10
constexpr std::int32_t attack_id = 0x22000060, counter_skill = 0x22000070, counter_text = 300;
// Counters of a single condition row (cond_x for three turns) that always or never takes hold.
constexpr std::int32_t sure_condition_skill = 0x22000071, missing_condition_skill = 0x22000072;
constexpr std::uint8_t plain_attack = 0x91; // category A, fixed damage, defence ignored
constexpr std::uint8_t no_damage = 0x20;

inline record_builder attack_row(std::int32_t id, float damage, std::uint8_t flags_a = plain_attack,
                                 std::uint8_t flags_b = 0)
{
    return record_builder(88)
        .i32(0, id)
        .i32(28, 2)
        .u8(0x20, flags_a)
        .u8(0x21, flags_b)
        .f32(0x34, 1.0f)
        .f32(0x38, damage)
        .f32(0x3c, 1.0f)
        .i32(0x44, -1);
}
inline record_builder counter_entry(std::int32_t owner, std::uint8_t logs, std::uint8_t kills, std::uint8_t on_zero,
                                    std::int32_t race = 0, std::int32_t skill = counter_skill)
{
    return passive(owner, 46, skill)
        .i32(20, race)
        .i32(24, counter_text)
        .u8(0x1c, logs)
        .u8(0x1d, kills)
        .u8(0x1e, on_zero);
}
inline record_builder condition_counter_row(std::int32_t skill, float chance)
{
    return record_builder(88)
        .i32(0, skill | 0x800000)
        .i32(28, 4)
        .i32(32, cond_x)
        .i32(36, 3)
        .i32(40, 3)
        .i32(44, 3)
        .f32(52, chance)
        .f32(56, std::numeric_limits<float>::quiet_NaN())
        .f32(60, std::numeric_limits<float>::quiet_NaN());
}
} // namespace attacks

class attack_fixture : public unit_fixture {
protected:
    void SetUp() override
    {
        using namespace attacks;
        unit_fixture::SetUp();
        write_tables();
        battle = halvex::battle::make_battle_system(true, false);
        halvex::data::party_record()->edit().hp = 30;
        hero = make_player(spawn_args_t(battle.get(), counter, kind(player_kind), {5, 5}, 0, player_flag, seed));
        battle->units[hero->id] = hero;
        battle->player_cache = hero;
    }
    void TearDown() override
    {
        actions.clear();
        records.clear();
        battle.reset();
        unit_fixture::TearDown();
    }
    // The unit, passive and skill tables the battle is built over.
    virtual void write_tables()
    {
        using namespace attacks;
        write_table("btUnit", 76,
                    {kind_row(player_kind, 0, 30, 1), kind_row(cover_kind, 1, 100), kind_row(enemy_kind, 1, 100),
                     kind_row(valet_kind, 0, 40), kind_row(at_once_kind, 1, 100).u8(0x45, 0x40),
                     kind_row(counter_kind, 1, 100), kind_row(zero_counter_kind, 1, 100), kind_row(curer_kind, 1, 100),
                     kind_row(dodger_kind, 1, 100), kind_row(raced_counter_kind, 1, 100),
                     kind_row(hp_drainer_kind, 1, 100), kind_row(tp_drainer_kind, 1, 100),
                     kind_row(splitter_kind, 1, 100), kind_row(morph_kind, 1, 100), kind_row(transformer_kind, 1, 100),
                     kind_row(cue_kind, 1, 100).u8(0x46, 0x20), kind_row(sure_giver_kind, 1, 100),
                     kind_row(missing_giver_kind, 1, 100)});
        write_table("btPassive", 48,
                    {passive(cover_kind, 154, 0, 1.0f),
                     passive(cover_kind, 154, 0, 1.0f).i32(8, 0x23000005).u8(44, 0x04),
                     counter_entry(counter_kind, 1, 1, 0), counter_entry(zero_counter_kind, 0, 0, 1),
                     passive(curer_kind, 55, cond_x, 1.0f, 1.0f).f32(40, 1.0f), passive(dodger_kind, 36),
                     counter_entry(raced_counter_kind, 0, 0, 0, 0x28000099),
                     passive(hp_drainer_kind, 19, 0, 1.0f, 1.0f).i32(20, 50).f32(40, 1.0f),
                     passive(tp_drainer_kind, 53, 5, 1.0f), passive(splitter_kind, 49, enemy_kind, 0.9f),
                     passive(morph_kind, 48, enemy_kind, 1.0f, 1.0f).f32(40, 1.0f),
                     passive(transformer_kind, 81, enemy_kind, 0.95f), passive(cond_x, 7),
                     counter_entry(sure_giver_kind, 0, 0, 0, 0, sure_condition_skill),
                     counter_entry(missing_giver_kind, 0, 0, 0, 0, missing_condition_skill)});
        write_table("btSkill", 88,
                    {attack_row(attack_id, 0.0f), record_builder(88).i32(0, counter_skill),
                     attack_row(counter_skill | 0x800000, 7.0f), record_builder(88).i32(0, sure_condition_skill),
                     condition_counter_row(sure_condition_skill, 150.0f),
                     record_builder(88).i32(0, missing_condition_skill),
                     condition_counter_row(missing_condition_skill, 0.0f)});
    }
    std::shared_ptr<units::unit_t> foe(std::int32_t kind_id, units::cell_t cell = {5, 6})
    {
        auto u = enemy(kind_id, 1, units::enemy_flag, battle.get());
        u->set_area({cell.x, cell.z, cell.x + 1, cell.z + 1});
        return u;
    }
    attacks::logic::fighter_t& record(const std::shared_ptr<units::unit_t>& u)
    {
        return *records.emplace_back(std::make_unique<attacks::logic::fighter_t>(u));
    }
    // The use's act action, made once from the user and the row.
    attacks::act::action_t& act_for(const units::unit_t& user, const halvex::info::skillinf_t& row)
    {
        if (!use_act)
            use_act =
                attacks::act::make_action(attacks::act::user_t(user, false, false), 0, false, nullptr, 0, row, nullptr);
        return *use_act;
    }
    // A row of the attack table with the given bytes changed.
    static halvex::info::skillinf_t row_with(float damage, std::uint8_t flags_a = attacks::plain_attack,
                                             std::uint8_t flags_b = 0)
    {
        halvex::info::skillinf_t row{};
        const auto bytes = attacks::attack_row(attacks::attack_id, damage, flags_a, flags_b).bytes();
        std::copy(bytes.begin(), bytes.end(), row.raw);
        return row;
    }

    std::shared_ptr<halvex::battle::system_t> battle;
    std::shared_ptr<units::player_unit_t> hero;
    std::shared_ptr<attacks::act::action_t> use_act;
    std::vector<std::unique_ptr<attacks::logic::fighter_t>> records;
    std::vector<std::shared_ptr<attacks::logic::action_t>> actions;
};
