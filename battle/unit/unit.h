#pragma once
// Everything that stands on a floor: units (player, valets, enemies, the bogey) and floor
// objects (traps, items, markers). Made only by the factories, held by shared pointers; back
// references are weak and every use checks them.
#include "battle/data/party_record.h"
#include "battle/data/passives.h"
#include "battle/data/records.h"
#include "battle/floor/geometry.h"
#include "battle/text/bt_text.h"
#include "battle/unit/spawn_args.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <vector>

namespace halvex::info {
struct skillinf_t;
}

namespace halvex::battle::unit {

struct reaction_t {
    std::int32_t race_id = 0, zero = 0, kind = 0;
    friend bool operator==(const reaction_t&, const reaction_t&) = default;
};
using reactions_t = std::vector<reaction_t>;

// {left x, top z, right, bottom}, right and bottom excluded.
using rect_t = std::array<std::int32_t, 4>;

class unit_t;

// A unit's cells. Read like the rectangle; written only through unit_t::set_area, so that the
// move tracker learns which units were set.
class unit_area_t {
public:
    unit_area_t() = default;
    explicit unit_area_t(const rect_t& rect) : rect_(rect) {}
    unit_area_t(const unit_area_t&) = default;
    unit_area_t& operator=(const unit_area_t&) = delete;
    operator const rect_t&() const { return rect_; }
    const rect_t& rect() const { return rect_; }
    std::int32_t operator[](std::size_t i) const { return rect_[i]; }
    friend bool operator==(const unit_area_t& a, const rect_t& b) { return a.rect_ == b; }
    friend bool operator==(const unit_area_t& a, const unit_area_t& b) { return a.rect_ == b.rect_; }

private:
    friend class unit_t;
    rect_t rect_{};
};

// A list of changes in the order they were noted, read with cursors: a reader that read up to
// end() looks only at the notes since. Past `limit` notes the list is dropped whole; a reader
// behind first() looks at all its units again.
template <class T, std::size_t limit> class change_list_t {
public:
    std::uint64_t first() const { return first_; }
    std::uint64_t end() const { return first_ + noted_.size(); }
    // The notes from `from` (at least first()) on; the units may be gone, so only compare them.
    std::span<const T> since(std::uint64_t from) const
    {
        return std::span<const T>(noted_).subspan(std::size_t(from - first_));
    }
    void note(T changed)
    {
        if (noted_.size() >= limit) drop();
        noted_.push_back(changed);
    }
    void drop()
    {
        first_ = end();
        noted_.clear();
    }

private:
    std::uint64_t first_ = 0;
    std::vector<T> noted_;
};

// The units whose area was set, for the move tracker (battle/logic/movement), which drops the
// list once read. Past 4096 sets unread the list goes: nobody is tracking moves (a tracker reads
// after every actor), and one who does walks all its units once.
using area_changes_t = change_list_t<const unit_t*, 4096>;
area_changes_t& area_changes();

// What changed of the units, for the readers that keep facts of them from one actor to the next
// (the turn driver's kept enemy order): the unit itself when its area, an enemy's HP or its race
// was set, the address of its `dir` or `flags` when that number changed. Each reader keeps its
// own cursor and nobody drops the list once read. One actor's decision sets the areas and
// facings of many trial moves: past 16384 notes the list goes, and its readers look at every
// unit once.
using unit_changes_t = change_list_t<const void*, 16384>;
unit_changes_t& unit_changes();

// A number of the unit read like a plain int32 whose every change is noted, by the number's
// address, in unit_changes().
class noted_int_t {
public:
    noted_int_t() = default;
    explicit noted_int_t(std::int32_t value) : value_(value) {}
    noted_int_t(const noted_int_t&) = default;
    noted_int_t& operator=(const noted_int_t& other) { return *this = other.value_; }
    noted_int_t& operator=(std::int32_t value)
    {
        if (value != value_) {
            value_ = value;
            unit_changes().note(this);
        }
        return *this;
    }
    operator std::int32_t() const { return value_; }
    std::int32_t value() const { return value_; }
    noted_int_t& operator|=(std::int32_t v) { return *this = value_ | v; }
    noted_int_t& operator&=(std::int32_t v) { return *this = value_ & v; }
    noted_int_t& operator^=(std::int32_t v) { return *this = value_ ^ v; }
    noted_int_t& operator+=(std::int32_t v) { return *this = value_ + v; }
    noted_int_t& operator-=(std::int32_t v) { return *this = value_ - v; }
    noted_int_t& operator++() { return *this = value_ + 1; }
    noted_int_t& operator--() { return *this = value_ - 1; }
    std::int32_t operator++(int)
    {
        const std::int32_t old = value_;
        *this = value_ + 1;
        return old;
    }
    std::int32_t operator--(int)
    {
        const std::int32_t old = value_;
        *this = value_ - 1;
        return old;
    }

private:
    std::int32_t value_ = 0;
};

// The unit classes a unit is, as bits of unit_t::kinds() (each class names its bit `kind`): the
// turn's phases list the units of one class on every step, without a type test.
enum unit_class_bits : std::uint8_t {
    valet_class = 1,
    enemy_class = 2,
};

// The (dx, dz) step of directions 0..7 (0 north, 2 east, 4 south, 6 west).
cell_t direction_step(int dir);

// Saved id -> new id, and new id -> saved id, of one restore.
struct id_maps_t {
    std::map<std::int32_t, std::int32_t> to_new, to_saved;
    // 0 when the saved id has no live object.
    std::int32_t new_id(std::int32_t saved) const
    {
        const auto it = to_new.find(saved);
        return it == to_new.end() ? 0 : it->second;
    }
};

class object_t : public std::enable_shared_from_this<object_t> {
public:
    object_t(const object_t&) = delete;
    object_t& operator=(const object_t&) = delete;
    virtual ~object_t() = default;

    // After a restore: references made before the save follow the maps to the new objects.
    virtual void relink(const id_maps_t& maps) { (void)maps; }
    virtual void attach_holders() {}
    virtual bt_text_t name() const;
    virtual bt_text_t display_name() const { return name(); }
    // Never empty: "R(<race id>)" when the race has no battle text.
    virtual bt_text_t label() const;
    virtual reactions_t reactions(int kind, int arg) const;
    virtual void add_reactions(reactions_t& list, int kind, int arg) const;
    virtual bool accepts(int kind) const
    {
        (void)kind;
        return true;
    }
    virtual rect_t area() const = 0;
    virtual bool is_active() const { return true; }

    world_t* world = nullptr;
    std::int32_t id = 0;
    // The hide token of the player's view: held while the view hides the object, and by the
    // presentation until it has played the hide. (A hiding unit's own hide is npc_unit_t's.)
    std::shared_ptr<int> sight_token;
    const info::unitinf_t* race = nullptr;
    const info::unitinf_t* current_race = nullptr;

protected:
    template <class Args>
    explicit object_t(const Args& args)
        : world(args.world), id(args.id), sight_token(args.sight_token), race(args.info), current_race(args.info)
    {
    }
};

// The carry link between two units; the carrier owns it, the carried unit sees it weakly.
struct hug_t {
    std::int32_t carrier_id = 0;
    std::weak_ptr<unit_t> carrier;
    std::int32_t carried_id = 0;
    std::weak_ptr<unit_t> carried;
    cell_t carrier_cell_a, carrier_cell_b, carried_cell;
    std::int32_t carried_dir = 0;

    std::shared_ptr<unit_t> carrier_unit() const { return carrier.lock(); }
    std::shared_ptr<unit_t> carried_unit() const { return carried.lock(); }
    cell_t carried_position() const;
    rect_t carried_area() const;
};

struct anchor_t {
    cell_t cell;
};

// A unit's four battle stats; index 0 is the maximum HP.
using unit_stats_t = data::stat4_t;
// Passive records with the number of times each applies, in passive-table order.
using passive_counts_t = data::passive_counts_t;
// Passives the floor's zones impose: kind -> record, entries of a kind in table order.
using floor_passives_t = std::multimap<std::int32_t, const info::passiveinf_t*>;

struct attack_skill_t {
    std::int32_t skill_id = 0;
    const info::skillinf_t* skill = nullptr;
    std::int32_t action_id = 0x22000001; // no skill record
};

struct normal_attack_t {
    bool from_skill = false;
    std::int32_t attack_id = 0;
    passive_counts_t passives_86;
    std::int32_t reserved = 0;
    bool is_basic = true;
};

struct sight_t {
    std::int32_t range = 0;
    bool blind = false;
    friend bool operator==(const sight_t&, const sight_t&) = default;
};

// The result of every condition-table edit: the condition ids held just before the first change.
struct condition_change_t {
    bool changed = false;
    std::vector<std::int32_t> held_before;
};

// A skill the unit can use: {skill id, lowest level, level bound, rate}.
struct skill_entry_t {
    std::int32_t skill_id = 0;
    std::int16_t lowest = 0, bound = 0;
    float rate = 0.0f;
};
struct skill_list_t {
    std::vector<skill_entry_t> entries;
    std::int32_t summary = 0;
    bool holds(std::int32_t skill_id) const;
};

class unit_t : public object_t {
public:
    ~unit_t() override = default;
    reactions_t reactions(int kind, int arg) const override;
    void add_reactions(reactions_t& list, int kind, int arg) const override;
    bool accepts(int kind) const override;
    rect_t area() const final { return area_; }
    // Moves the unit; noted in area_changes() and unit_changes().
    void set_area(const rect_t& area)
    {
        area_.rect_ = area;
        area_changes().note(this);
        unit_changes().note(this);
    }
    std::uint8_t kinds() const { return kinds_; }

    // Slot operations, in slot order.
    virtual int level() const = 0;
    virtual int current_level() const { return level(); }
    virtual int best_level() const = 0;
    virtual int level_cap() const = 0;
    virtual data::level_change_t set_level(int n) = 0;
    virtual data::level_change_t add_exp(int n) = 0;
    virtual void clamp_exp(int mode) = 0;
    virtual std::int32_t race_value() const { return race_view_t::value(current_race); }
    virtual std::int32_t attack_value() const { return race_value(); }
    double clamp_to_hp(double x) const { return has_hp() ? std::min(x, hp()) : 0.0; }
    double hp_clamped() const { return has_hp() ? std::min(hp(), max_hp()) : 0.0; }
    virtual double hp() const = 0;
    // Whether every change of hp() after the unit is made is noted in unit_changes() (the
    // player's and the companions' HP live in the party record, which others set too).
    virtual bool hp_changes_noted() const { return false; }
    virtual double max_hp() const;
    virtual double base_max_hp() const { return max_hp(); }
    // Returns whether the value exceeded the cap.
    virtual bool set_hp(double value, bool limited, double cap) = 0;
    virtual bool set_hp_limited(double value, bool limited) { return set_hp(value, limited, max_hp()); }
    virtual bool is_in_pinch() const;
    virtual normal_attack_t normal_attack(std::int32_t& out_value) const;
    normal_attack_t normal_attack_record() const
    {
        std::int32_t dropped = 0;
        return normal_attack(dropped);
    }
    virtual bool has_special_attack() const { return false; }
    virtual sight_t sight() const = 0;
    virtual unit_stats_t passive_bonus(const unit_stats_t& base) const;
    unit_stats_t equipment_bonus() const { return equipment_bonus_for(base_stats()); }
    virtual unit_stats_t equipment_bonus_for(const unit_stats_t& base) const = 0;
    virtual void add_equipment_bonus(unit_stats_t& totals, const unit_stats_t& base) const = 0;
    virtual bool set_race(const info::unitinf_t* record, bool on);
    virtual bool is_inert() const { return race_view_t::behaviour(current_race) & race_view_t::inert_bit; }
    // Enemies, bosses and mutants: what a floor must be cleared of.
    bool counts_as_enemy() const { return (flags & 0xFF00) != 0; }
    // Carries the player bit of the flags (the ally byte's bit 0), as the player unit does.
    bool is_player() const { return (flags & player_flag) != 0; }
    // The unit's own passive entries (null: none).
    virtual const data::passive_set_t* passive_sources() const = 0;
    // For a change: marks the record that owns the table stale.
    virtual data::conditions_t& conditions_mut() = 0;
    virtual void passive_32_ids(std::vector<std::int32_t>& out) const;
    virtual const data::conditions_t& conditions() const = 0;
    virtual void reset_caches();
    virtual int recorded_best_level() const { return best_level(); }
    virtual std::int32_t valet_table_value() const { return 0; }
    // Advances the unit's generators by a clock-dependent count (boss-like enemies only).
    virtual void scramble_seeds() {}
    // The controller's slow-turn value; it is cleared once the unit lacks passive 28. The turn
    // driver leaves a unit answering a negative value out of a phase.
    virtual std::int32_t slow_turn();
    // Whether an enemy holds the disguise condition; false for every other unit.
    virtual bool holds_special_condition() const { return false; }
    // The cells the AI means to walk, front first (empty for the player and floor objects).
    virtual std::vector<stratum::grid_point_t> planned_path() { return {}; }

    bool has_hp() const { return hp() >= 1.0; }

    // Stats and passives.
    const unit_stats_t& base_stats() const;
    const attack_skill_t& attack_skill() const;
    const skill_list_t& skill_list() const;
    bool has_passive(std::int32_t kind) const;
    passive_counts_t collect_passives(std::int32_t kind) const;
    // Offers the kind's records to `pred` (own entries count times, then conditions, then the
    // floor set) until it answers true.
    template <class Pred> bool has_passive_if(std::int32_t kind, Pred&& pred) const
    {
        if (data::passive_any_if(passive_sources(), &conditions(), nullptr, kind, pred)) return true;
        const auto [first, last] = passive_set().equal_range(kind);
        for (auto it = first; it != last; ++it)
            if (pred(*it->second)) return true;
        return false;
    }
    const floor_passives_t& passive_set() const;
    int passive_27_state() const;
    int passive_28_state() const;
    float passive_factor() const;
    std::vector<std::int32_t> passive_32_ids_sorted() const;
    std::vector<std::pair<std::int32_t, float>> passive_95_list() const;

    // Conditions.
    data::conditions_t::const_iterator find_entry(std::int32_t condition_id, bool& found) const;
    bool holds_condition(std::int32_t condition_id) const;
    std::vector<std::int32_t> held_conditions() const;
    condition_change_t add_condition(const info::conditioninf_t& condition, int turns);
    condition_change_t clear_conditions();
    condition_change_t keep_persistent_conditions();
    condition_change_t drop_flagged_conditions();
    condition_change_t remove_condition(std::int32_t condition_id);
    condition_change_t count_down_condition();

    // Where the unit is shown: the last live anchor's cell, else its own area.
    rect_t effective_area() const;
    std::shared_ptr<hug_t> hugged_in_link() const { return hugged_in.lock(); }
    std::array<float, 2> center() const;
    std::shared_ptr<unit_t> self() { return std::static_pointer_cast<unit_t>(shared_from_this()); }

    std::uint32_t seeds[2] = {0, 0}; // low word first
    std::int32_t size = 1;
    unit_area_t area_{};
    noted_int_t dir{};
    noted_int_t flags{};
    // The unit's controller: a non-player unit's ai_t, the player's pc_t, else a plain log_t,
    // made on first use.
    virtual logic::log_t* logic();
    // The controller when one was made, without making it.
    const logic::log_t* logic_if_made() const;
    // A non-player unit's AI record (made on first use, or null while not made); null for
    // every other unit. The decisions ask for it in their inner loops, without a type test.
    virtual logic::ai_t* npc_ai() { return nullptr; }
    virtual const logic::ai_t* npc_ai_if_made() const { return nullptr; }
    std::shared_ptr<logic::log_t> log;
    std::shared_ptr<logic::ai_t> ai;
    std::shared_ptr<logic::pc_t> pc;
    std::shared_ptr<hug_t> hug;
    std::weak_ptr<hug_t> hugged_in;
    std::vector<std::weak_ptr<anchor_t>> anchors;
    std::int32_t general = 0;
    // The decision's trial warps that have moved this unit and may still put it back.
    std::vector<std::weak_ptr<logic::warping_t>> warps;

protected:
    explicit unit_t(const spawn_args_t& args);
    // Sets the current race, noted in unit_changes().
    void take_race(const info::unitinf_t* record)
    {
        current_race = record;
        unit_changes().note(this);
    }
    // Each class of unit_class_bits adds its bit in its constructor.
    std::uint8_t kinds_ = 0;
    // The player adds its session bonus on top of the passive bonus.
    unit_stats_t unit_passive_bonus(const unit_stats_t& base) const;
    // Counts one level of a nested build for as long as it lives.
    struct nesting_t {
        int& depth;
        explicit nesting_t(int& d) : depth(++d) {}
        ~nesting_t() { --depth; }
        nesting_t(const nesting_t&) = delete;
        nesting_t& operator=(const nesting_t&) = delete;
    };

private:
    struct attack_skill_cache_t {
        bool passive_94 = false;
        std::unique_ptr<attack_skill_t> record;
    };
    struct skill_list_slot_t {
        bool flag = false;
        std::unique_ptr<skill_list_t> list;
    };
    struct base_stats_cache_t {
        bool valid = false;
        std::int32_t flags = 0, level = 0;
        unit_stats_t stats{};
    };
    const skill_list_t& build_skill_list(skill_list_slot_t& slot, bool flag) const;
    template <class Remove> condition_change_t erase_conditions_if(Remove&& remove);

    mutable attack_skill_cache_t attack_skill_cache_;
    mutable skill_list_slot_t skill_outer_, skill_inner_;
    mutable int skill_depth_ = 0;
    mutable std::shared_ptr<floor_passives_t> passive_set_cache_;
    mutable base_stats_cache_t base_stats_cache_;
};

// The direction (0-7 clockwise from north) from one unit's area origin toward another's, by
// the signs of the offsets; -1 when both have one origin.
std::int32_t direction_toward(const unit_t& from, const unit_t& to);

// The passive records of one owner, in table order.
std::pair<const info::passiveinf_t*, const info::passiveinf_t*> passive_records_of(std::int32_t owner);

// The chance that a capture succeeds (`attempt` 1 for the first try).
struct capture_curve_t {
    std::int32_t tries = 1;
    float rate_first = 0.0f, rate_last = 0.0f, hp_rate_full = 0.0f, hp_rate_pinch = 0.0f;
};
double capture_rate(const capture_curve_t& curve, std::int32_t kind_id, std::int32_t attempt, double hp, double max_hp);

// Makes a carry link, first ending any link either unit held or was held in.
std::shared_ptr<hug_t> make_hug(const std::shared_ptr<unit_t>& carried, const std::shared_ptr<unit_t>& carrier);
// The link and the direction the carried unit is to face (-1 when the link has none).
std::pair<std::shared_ptr<hug_t>, int> start_hug(const std::shared_ptr<unit_t>& carried,
                                                 const std::shared_ptr<unit_t>& carrier);
void end_hug(unit_t& unit);
struct released_hug_t {
    cell_t cell;
    std::shared_ptr<unit_t> carrier, carried;
};
released_hug_t release_hug(std::shared_ptr<hug_t>& link);

// Whole TP points of a fine remainder `v` (btConfig 108 fine units a point; 10000 when the
// data gives zero or less); the remainder stays in `v`, both with the sign of `v`.
std::int32_t split_tp_value(std::int32_t& v);

} // namespace halvex::battle::unit
