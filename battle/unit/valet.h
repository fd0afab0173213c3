#pragma once
// A valet: the battle's view of one party member. Its level lives in the valet level records,
// its HP and conditions in the party record's entry for its id.
#include "battle/unit/npc.h"

namespace halvex::battle::unit {

class valet_unit_t : public npc_unit_t, public has_unit_chain_t {
public:
    static constexpr std::uint8_t kind = valet_class;
    explicit valet_unit_t(const valet_spawn_args_t& args);
    ~valet_unit_t() override;

    void attach_holders() override;
    int level() const override;
    int best_level() const override;
    int level_cap() const override;
    data::level_change_t set_level(int n) override;
    data::level_change_t add_exp(int n) override;
    void clamp_exp(int mode) override;
    double hp() const override;
    bool set_hp(double value, bool limited, double cap) override;
    bool set_hp_limited(double value, bool limited) override;
    sight_t sight() const override;
    unit_stats_t equipment_bonus_for(const unit_stats_t&) const override { return {}; }
    void add_equipment_bonus(unit_stats_t&, const unit_stats_t&) const override {}
    bool set_race(const info::unitinf_t* record, bool on) override;
    const data::passive_set_t* passive_sources() const override;
    data::conditions_t& conditions_mut() override;
    const data::conditions_t& conditions() const override;
    void reset_caches() override;
    int recorded_best_level() const override;
    std::int32_t valet_table_value() const override;

    std::shared_ptr<unit_t> leader(bool player_alive_only, bool member_alive_only, bool use_override) const override;
    std::shared_ptr<unit_t> follower(bool alive_only) const override;
    unit_chain_t chain() const override;

    // Stores HP in the party entry (0 as the smallest normal double); false.
    bool store_hp(double value);
    void settle();
    // The valet's level record, or a shared default one.
    const data::level_record_t& record() const;

    std::int32_t valet_id = 0;
    std::int32_t member_value = 0;
    std::int32_t chain_key = 0;
    std::uint8_t out = 0;
    std::uint8_t kind_flag = 0;
    std::uint8_t pending = 0;
    std::uint8_t out_now = 0;

private:
    mutable data::passive_set_ptr sources_;
    mutable int sources_depth_ = 0;
    mutable std::int32_t sight_cache_ = 0;
};

// Counts constructions of valets and stored valet HP crossing 1 in either direction.
extern std::uint32_t valet_change_counter;

} // namespace halvex::battle::unit
