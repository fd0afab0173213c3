#pragma once
// Units the AI moves: enemies, whose whole state lies in one status record saved as a blob,
// and the bogey, a double of the player that reads the player's records.
#include "battle/data/lazily_decoded.h"
#include "battle/unit/player.h"

#include <deque>
#include <map>
#include <memory>
#include <set>

namespace halvex::battle::unit {

// Complete-resistance ids of one family of ten unit kinds (110..199 and 310..399), per side.
class complete_resist_passives_t {
public:
    struct sets_t {
        std::array<std::set<std::int32_t>, 3> resist3, resist5;
    };
    explicit complete_resist_passives_t(std::int32_t family) : family(family) {}
    // Null unless the kind is of this family; the slot is filled on first use.
    const sets_t* get(std::int32_t kind_id);
    const std::int32_t family;

private:
    struct slot_t {
        bool filled = false;
        std::unique_ptr<sets_t> sets;
    };
    std::array<slot_t, 20> slots_;
};

class npc_unit_t : public unit_t {
public:
    complete_resist_passives_t* resist_passives();
    void register_hider();
    // A unit that can hide and whose controller says it is hidden.
    bool is_hidden() const;
    // The AI record, made on first use.
    logic::ai_t& logic_ai();
    logic::log_t* logic() override;
    logic::ai_t* npc_ai() override { return &logic_ai(); }
    const logic::ai_t* npc_ai_if_made() const override { return ai.get(); }
    std::vector<stratum::grid_point_t> planned_path() override;

    std::uint8_t hide_request = 0; // hide at the next decision whatever the turn
    // Held exactly while the unit is hidden or hiding; the orders that show it keep it alive
    // until they have played.
    std::shared_ptr<std::int32_t> hide_token;
    std::int32_t hider_state = 0; // -1 hides and is not listed yet; 1 listed or does not hide
    std::uint8_t can_hide = 0;

protected:
    explicit npc_unit_t(const spawn_args_t& args) : unit_t(args) {}
    void init_hiding();

private:
    std::shared_ptr<complete_resist_passives_t> resist_record_;
    std::int32_t resist_family_ = -1;
};

// The process-wide count of scramble steps, wrapping (tests set it to repeat a scramble).
std::uint32_t& stir_counter();

// The process-wide list of units that hide (weak references, in registration order).
std::vector<std::weak_ptr<unit_t>>& hider_list();

struct enemy_status_value_t {
    std::int32_t level = 1, best = 1, exp = 0, spawn_level = 1;
    double hp = 1.7976931348623157e308; // full until set
    data::conditions_t conditions;
    std::deque<data::item_t> carried; // newest first
    std::int32_t money = 0;
    bool has_money = false;
    std::int32_t race_override = 0;
};
struct enemy_status_codec {
    static void reset(enemy_status_value_t& v);
    static void read(const hvdl_node_t& root, enemy_status_value_t& v);
    static void write(hvdl_writer_t::scope_t& root, const enemy_status_value_t& v);
};
using enemy_status_t = data::lazily_decoded<enemy_status_value_t, enemy_status_codec>;

class enemy_unit_t : public npc_unit_t {
public:
    static constexpr std::uint8_t kind = enemy_class;
    explicit enemy_unit_t(const enemy_spawn_args_t& args);

    int level() const override;
    int best_level() const override;
    int level_cap() const override { return 32767; }
    data::level_change_t set_level(int n) override;
    data::level_change_t add_exp(int n) override;
    void clamp_exp(int) override {}
    double hp() const override;
    bool hp_changes_noted() const override { return true; }
    double max_hp() const override;
    double base_max_hp() const override;
    bool set_hp(double value, bool limited, double cap) override;
    bool set_hp_limited(double value, bool limited) override;
    bool is_in_pinch() const override;
    sight_t sight() const override;
    unit_stats_t equipment_bonus_for(const unit_stats_t&) const override { return {}; }
    void add_equipment_bonus(unit_stats_t&, const unit_stats_t&) const override {}
    bool set_race(const info::unitinf_t* record, bool on) override;
    const data::passive_set_t* passive_sources() const override;
    data::conditions_t& conditions_mut() override;
    const data::conditions_t& conditions() const override;
    void reset_caches() override;
    void scramble_seeds() override;
    bool holds_special_condition() const override;

    // Carried items and money.
    void carry_item(const data::item_t& item);
    template <class Pred> bool any_carried_if(Pred&& pred) const
    {
        for (const data::item_t& item : status().carried)
            if (pred(item)) return true;
        return false;
    }
    template <class Pred> bool any_carried_match(Pred&& pred)
    {
        for (data::item_t& item : edit_status().carried)
            if (pred(item)) return true;
        return false;
    }
    template <class Pred> data::item_t find_carried_item(Pred&& pred)
    {
        auto& carried = edit_status().carried;
        for (auto it = carried.begin(); it != carried.end(); ++it)
            if (pred(*it)) {
                data::item_t found = *it;
                carried.erase(it);
                return found;
            }
        return {};
    }
    std::deque<data::item_t> take_carried_items();
    // `effect_kind` 62 is a take effect; `rule` its take rule.
    std::int32_t stealable_money(std::int32_t effect_kind, const data::take_rule_t& rule) const;
    std::int32_t add_money(std::int32_t n);
    std::int32_t take_money(std::int32_t effect_kind, const data::take_rule_t& rule, std::int32_t n);

    const enemy_status_value_t& status() const;
    enemy_status_value_t& edit_status();
    // The serialized status (rebuilt only after a change).
    const std::vector<std::uint8_t>& encoded_status();

private:
    void roll_drop();
    // Applies a change to the status's level record; the spawn level moves with the level.
    template <class Change> data::level_change_t change_level(Change&& change);

    mutable enemy_status_t status_;
    mutable data::passive_set_ptr sources_;
    mutable int sources_depth_ = 0;
    mutable std::int32_t sight_cache_ = 0;
};

class bogey_unit_t : public npc_unit_t {
public:
    explicit bogey_unit_t(const spawn_args_t& args) : npc_unit_t(args) {}

    int level() const override;
    int best_level() const override;
    int level_cap() const override;
    data::level_change_t set_level(int) override { return {}; }
    data::level_change_t add_exp(int) override { return {}; }
    void clamp_exp(int mode) override;
    std::int32_t attack_value() const override;
    double hp() const override;
    // The bogey shows the player's HP and never changes it.
    bool set_hp(double, bool, double) override { return false; }
    bool set_hp_limited(double, bool) override { return false; }
    normal_attack_t normal_attack(std::int32_t& out_value) const override;
    bool has_special_attack() const override;
    sight_t sight() const override;
    unit_stats_t passive_bonus(const unit_stats_t& base) const override;
    unit_stats_t equipment_bonus_for(const unit_stats_t& base) const override;
    void add_equipment_bonus(unit_stats_t& totals, const unit_stats_t& base) const override;
    const data::passive_set_t* passive_sources() const override;
    data::conditions_t& conditions_mut() override;
    void passive_32_ids(std::vector<std::int32_t>&) const override {}
    const data::conditions_t& conditions() const override;

private:
    mutable std::int32_t sight_cache_ = 0;
    mutable std::int32_t special_attack_cache_ = 0;
    mutable player_caches_t caches_;
};

} // namespace halvex::battle::unit
