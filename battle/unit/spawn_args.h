#pragma once
// The construction records of units and floor objects, and the unit ids they take from the
// battle's counter.
#include "battle/data/item.h"
#include "battle/info/records.h"

#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

namespace halvex::battle {
namespace logic {
class log_t;
class ai_t;
class pc_t;
struct warping_t;
} // namespace logic
} // namespace halvex::battle

namespace halvex::battle::unit {

class unit_t;
class world_t;
struct hug_t;

struct cell_t {
    std::int32_t x = 0, z = 0;
    friend bool operator==(const cell_t&, const cell_t&) = default;
};

// Whether a caller gave a cell: INT_MIN on either axis means unset.
inline bool cell_given(cell_t c)
{
    return c.x != INT_MIN && c.z != INT_MIN;
}

// Ids of units and floor objects: category 0x20 over the low 24 bits of the counter, which
// keeps counting past the wrap of the id.
std::int32_t take_unit_id(std::int32_t& counter);

// The race fields the unit model reads, with their values for a unit without a record.
struct race_view_t {
    static std::int32_t id(const info::unitinf_t* r) { return r ? r->key() : 0; }
    static std::int32_t value(const info::unitinf_t* r) { return r ? r->race_value() : 0; }
    // Cells per side; records that leave it 0 stand on one cell.
    static std::int32_t footprint(const info::unitinf_t* r) { return r && r->size() > 0 ? r->size() : 1; }
    static std::uint8_t behaviour(const info::unitinf_t* r) { return r ? r->behaviour_flags() : 0; }
    static constexpr std::uint8_t inert_bit = info::unitinf_t::inert_bit, reacting_bit = info::unitinf_t::reacting_bit,
                                  no_drop_bit = info::unitinf_t::no_drop_bit;
    // The stat flags byte; a fixed-HP kind always has 1 maximum HP.
    static bool fixed_hp(const info::unitinf_t* r) { return r && r->fixed_hp(); }
};

enum spawn_flags : std::int32_t {
    player_flag = 0x0001,
    valet_flag = 0x0002,
    player_mutant_flag = 0x0004,
    valet_mutant_flag = 0x0008,
    bogey_flag = 0x0010,
    enemy_flag = 0x0100,
    boss_flag = 0x0200,
    enemy_mutant_flag = 0x0400,
    spawned_mutant_flag = 0x0800,
};

struct spawn_args_t {
    // Takes an id from `counter` and derives the unit's seed from `seed` (four words) and the id;
    // with a source unit, its hide token, logic records, TP remainder and carry link come along.
    spawn_args_t(world_t* world, std::int32_t& counter, const info::unitinf_t* info, cell_t cell, int dir,
                 std::int32_t flags, const std::uint32_t seed[4], const unit_t* source = nullptr);
    // The bogey's record: cell (0, 0), facing north, flags 0x0010.
    static spawn_args_t for_info(world_t* world, std::int32_t& counter, const info::unitinf_t* info,
                                 const std::uint32_t seed[4]);

    world_t* world = nullptr;
    std::int32_t id = 0;
    const info::unitinf_t* info = nullptr;
    std::shared_ptr<int> sight_token;
    cell_t cell;
    std::int32_t dir = 0;
    std::uint32_t seed_lo = 0, seed_hi = 0;
    std::int32_t flags = 0;
    std::shared_ptr<logic::log_t> log;
    std::shared_ptr<logic::ai_t> ai;
    std::shared_ptr<logic::pc_t> pc;
    std::int32_t general = 0;
    std::shared_ptr<hug_t> hug;
};

struct enemy_spawn_args_t : spawn_args_t {
    using spawn_args_t::spawn_args_t;
    std::uint8_t fresh = 1;
    std::int32_t extra = 0;
    std::int32_t level = 0;
    std::vector<std::uint8_t> saved_status;
};

struct valet_spawn_args_t : spawn_args_t {
    using spawn_args_t::spawn_args_t;
    std::int32_t chain_key = 0;
    std::uint8_t out = 0;
    std::int32_t member_value = 0;
};

// Floor objects: the first five fields of a unit's record.
struct lower_spawn_args_t {
    lower_spawn_args_t(world_t* world, std::int32_t& counter, const info::unitinf_t* info, cell_t cell)
        : world(world), id(take_unit_id(counter)), info(info), cell(cell)
    {
    }
    world_t* world = nullptr;
    std::int32_t id = 0;
    const info::unitinf_t* info = nullptr;
    std::shared_ptr<int> sight_token;
    cell_t cell;
};

struct ltrap_spawn_args_t : lower_spawn_args_t {
    using lower_spawn_args_t::lower_spawn_args_t;
    std::int32_t no = 0;
    bool ext = false;
    std::int32_t rem = INT_MAX; // INT_MAX: no use count
};

struct litem_spawn_args_t : lower_spawn_args_t {
    litem_spawn_args_t(world_t* world, std::int32_t& counter, const data::item_t& item, cell_t cell)
        : lower_spawn_args_t(world, counter, item.info, cell), item(item)
    {
    }
    data::item_t item;
};

} // namespace halvex::battle::unit
