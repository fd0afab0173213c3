#pragma once
// The concrete classes of units and floor objects, and their factories. Until the unit
// rules come, a unit keeps its level and HP in plain fields (HP starts full at the race's
// base value).
#include "battle/unit/lower.h"
#include "battle/unit/unit.h"

namespace halvex::battle::unit {

// The base bodies of level and HP that every unit class shares for now.
class simple_stats_unit_t : public unit_t {
public:
    int level() const override { return level_; }
    double hp() const override { return hp_; }
    double max_hp() const override { return max_hp_; }
    bool set_hp(double value, bool limited, double cap) override;

    int level_ = 1;
    double hp_ = 1.0, max_hp_ = 1.0;

protected:
    explicit simple_stats_unit_t(const spawn_args_t& args);
};

class player_unit_t : public simple_stats_unit_t {
public:
    explicit player_unit_t(const spawn_args_t& args) : simple_stats_unit_t(args) {}
};

class npc_unit_t : public simple_stats_unit_t {
public:
    explicit npc_unit_t(const spawn_args_t& args) : simple_stats_unit_t(args) {}
};

class enemy_unit_t : public npc_unit_t {
public:
    explicit enemy_unit_t(const enemy_spawn_args_t& args) : npc_unit_t(args), fresh(args.fresh), start_level(args.level)
    {
    }
    std::uint8_t fresh;
    std::int32_t start_level;
};

class bogey_unit_t : public npc_unit_t {
public:
    explicit bogey_unit_t(const spawn_args_t& args) : npc_unit_t(args) {}
    // The bogey shows the player's HP and never changes it.
    bool set_hp(double, bool, double) override { return false; }
    std::int32_t own[3] = {0, 0, 0};
};

class valet_unit_t : public npc_unit_t {
public:
    explicit valet_unit_t(const valet_spawn_args_t& args)
        : npc_unit_t(args), chain_key(args.chain_key), out(args.out), member_value(args.member_value)
    {
    }
    std::int32_t chain_key;
    std::uint8_t out;
    std::int32_t member_value;
};

// Each factory makes the object and its count in one block, so shared_from_this works at once.
// The player gets its controller at once.
std::shared_ptr<player_unit_t> make_player(const spawn_args_t& args);
std::shared_ptr<bogey_unit_t> make_bogey(const spawn_args_t& args);
std::shared_ptr<enemy_unit_t> make_enemy(const enemy_spawn_args_t& args);
std::shared_ptr<valet_unit_t> make_valet(const valet_spawn_args_t& args);
std::shared_ptr<lower_t> make_lower(const lower_spawn_args_t& args);
std::shared_ptr<ltrap_t> make_ltrap(const ltrap_spawn_args_t& args);
std::shared_ptr<litem_t> make_litem(const litem_spawn_args_t& args);

// The floor object of a trap or marker record (kind 3-5: a trap, `no` 0 taking the record's
// default); item kinds (6-11) make nothing and take no id.
std::shared_ptr<object_t> add_floor_object_spawn(system_t* system, std::int32_t& counter, const info::unitinf_t* info,
                                                 cell_t cell, std::int32_t no);

} // namespace halvex::battle::unit
