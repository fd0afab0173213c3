#pragma once
// Everything that stands on a floor: units (player, valets, enemies, the bogey) and floor
// objects (traps, items, markers). Made only by the factories, held by shared pointers; back
// references are weak and every use checks them.
#include "battle/data/bt_text.h"
#include "battle/unit/spawn_args.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace halvex::battle::unit {

struct reaction_t {
    std::int32_t race_id = 0, zero = 0, kind = 0;
    friend bool operator==(const reaction_t&, const reaction_t&) = default;
};
using reactions_t = std::vector<reaction_t>;

// {left x, top z, right, bottom}, right and bottom excluded.
using rect_t = std::array<std::int32_t, 4>;

// The (dx, dz) step of directions 0..7 (0 north, 2 east, 4 south, 6 west).
cell_t direction_step(int dir);

class object_t : public std::enable_shared_from_this<object_t> {
public:
    object_t(const object_t&) = delete;
    object_t& operator=(const object_t&) = delete;
    virtual ~object_t() = default;

    virtual void relink(const std::vector<std::pair<std::int32_t, std::int32_t>>& id_map) { (void)id_map; }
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

    system_t* system = nullptr;
    std::int32_t id = 0;
    std::shared_ptr<void> holder;
    const info::unitinf_t* race = nullptr;
    const info::unitinf_t* current_race = nullptr;

protected:
    template <class Args>
    explicit object_t(const Args& args)
        : system(args.system), id(args.id), holder(args.holder), race(args.info), current_race(args.info)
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

class unit_t : public object_t {
public:
    ~unit_t() override = default;
    reactions_t reactions(int kind, int arg) const override;
    void add_reactions(reactions_t& list, int kind, int arg) const override;
    bool accepts(int kind) const override;
    rect_t area() const override { return area_; }

    virtual int level() const = 0;
    virtual int current_level() const { return level(); }
    virtual double hp() const = 0;
    virtual double max_hp() const = 0;
    virtual bool set_hp(double value, bool limited, double cap) = 0;
    virtual bool set_hp_limited(double value, bool limited) { return set_hp(value, limited, max_hp()); }
    virtual bool holds_condition(std::uint32_t id) const
    {
        (void)id;
        return false;
    }
    virtual std::int32_t race_value() const { return race_view_t::value(current_race); }
    double clamp_to_hp(double x) const { return has_hp() ? std::min(x, hp()) : 0.0; }
    bool has_hp() const { return hp() >= 1.0; }
    virtual bool is_in_pinch() const;
    virtual bool set_race(const info::unitinf_t* record, bool on);
    virtual bool is_inert() const { return race_view_t::behaviour(current_race) & race_view_t::inert_bit; }
    virtual void reset_caches() {}
    virtual void stir() {}

    // Where the unit is shown: the last live anchor's cell, else its own area.
    rect_t effective_area() const;
    std::shared_ptr<hug_t> hugged_in_link() const { return hugged_in.lock(); }
    std::array<float, 2> center() const;
    std::shared_ptr<unit_t> self() { return std::static_pointer_cast<unit_t>(shared_from_this()); }

    std::uint32_t seeds[2] = {0, 0}; // low word first
    std::int32_t size = 1;
    rect_t area_{};
    std::int32_t dir = 0;
    std::int32_t flags = 0;
    std::shared_ptr<logic::log_t> log;
    std::shared_ptr<logic::ai_t> ai;
    std::shared_ptr<logic::pc_t> pc;
    std::shared_ptr<hug_t> hug;
    std::weak_ptr<hug_t> hugged_in;
    std::vector<std::weak_ptr<anchor_t>> anchors;
    std::int32_t general = 0;

protected:
    explicit unit_t(const spawn_args_t& args);
};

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
