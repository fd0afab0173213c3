#pragma once
// The player unit and the chain part it shares with valets. The player keeps its state in the
// party record and the player's level record, so the unit can be rebuilt without loss.
#include "battle/unit/unit.h"

#include <memory>
#include <vector>

namespace halvex::battle::unit {

// A connected line of party units and this unit's index in it ({empty, -1} when not in it).
struct unit_chain_t {
    std::vector<std::shared_ptr<unit_t>> units;
    int index = -1;
};

class has_unit_chain_t {
public:
    virtual ~has_unit_chain_t() = default;
    virtual std::shared_ptr<unit_t> leader(bool player_alive_only, bool member_alive_only, bool use_override) const = 0;
    virtual std::shared_ptr<unit_t> follower(bool alive_only) const = 0;
    virtual unit_chain_t chain() const = 0;
};

// The equipment bonus as last computed: for which inventory change count and base stats.
struct equipment_bonus_cache_t {
    std::uint32_t counter = 0;
    unit_stats_t base{}, bonus{};
};

// Caches the player and the bogey keep for their shared bodies.
struct player_caches_t {
    std::unique_ptr<equipment_bonus_cache_t> equipment;
};

class player_unit_t : public unit_t, public has_unit_chain_t {
public:
    explicit player_unit_t(const spawn_args_t& args);

    int level() const override;
    int best_level() const override;
    int level_cap() const override;
    data::level_change_t set_level(int) override { return {}; }
    data::level_change_t add_exp(int n) override;
    void clamp_exp(int mode) override;
    std::int32_t attack_value() const override;
    double hp() const override;
    // Stores the value whatever the cap; 1 instead of less when the difficulty keeps the party alive.
    bool set_hp(double value, bool limited, double cap) override;
    bool set_hp_limited(double value, bool limited) override { return set_hp(value, limited, 0.0); }
    normal_attack_t normal_attack(std::int32_t& out_value) const override;
    bool has_special_attack() const override;
    sight_t sight() const override;
    unit_stats_t passive_bonus(const unit_stats_t& base) const override;
    unit_stats_t equipment_bonus_for(const unit_stats_t& base) const override;
    void add_equipment_bonus(unit_stats_t& totals, const unit_stats_t& base) const override;
    bool set_race(const info::unitinf_t* record, bool on) override;
    const data::passive_set_t* passive_sources() const override;
    data::conditions_t& conditions_mut() override;
    void passive_32_ids(std::vector<std::int32_t>& out) const override;
    const data::conditions_t& conditions() const override;
    void reset_caches() override;

    // The dash flag of the controller (made on first use); it is cleared once the player
    // lacks passive 27.
    bool dash_flag();

    std::shared_ptr<unit_t> leader(bool, bool, bool) const override { return nullptr; }
    std::shared_ptr<unit_t> follower(bool alive_only) const override;
    unit_chain_t chain() const override;

    // Gauges, all on the party record.
    std::int32_t get_mp() const;
    std::int32_t get_max_mp() const;
    void set_mp(std::int32_t v);
    std::int32_t clamp_to_mp(std::int32_t a) const;
    std::int32_t get_tp() const;
    std::int32_t tp_cap() const;
    void set_tp(std::int32_t v);
    std::int32_t clamp_to_tp(std::int32_t a) const;
    float gauge_max() const;
    void set_gauge(float v);
    float clamp_to_gauge(float a) const;
    std::int32_t raw_mp() const;
    std::int32_t raw_tp() const;
    float raw_gauge() const;
    struct gauges_t {
        double hp = 0;
        std::int32_t mp = 0, tp = 0;
        float gauge = 0;
    };
    // The full gauges the player gets when the script places it.
    gauges_t initial_gauges() const;
    std::int32_t marker_mask() const;

    // Debug console.
    void console_set_level(int n);
    void console_set_hp(double v);

private:
    mutable player_caches_t caches_;
};

// The TP cap: min(btConfig 4, btConfig 3 + the session's TP bonus).
std::int32_t player_tp_cap();
// The free setter the action code uses.
void set_party_tp(std::int32_t v);
// Sight shared by the player and the bogey: the floor's sight value (at least 2 unless 3 or
// more) raised by the unit's kind-65 passives.
sight_t sight_range(const unit_t& unit);

} // namespace halvex::battle::unit
