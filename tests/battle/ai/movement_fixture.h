#pragma once
// The walking floors with attacks: the player and the enemies strike their eight neighbours.
#include "battle/ai/movement.h"
#include "battle/floor/floor_fixture.h"
#include "battle/info/records.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/targeting/range_table.h"
#include "battle/logic/walk_fixture.h"

#include <cstring>
#include <initializer_list>
#include <vector>

namespace moves {
constexpr std::int32_t strike = 0x22000600, strike_range = 0x22100600;
// A floor object kind the test builds itself: the harmful one.
inline halvex::info::unitinf_t harmful_kind()
{
    halvex::info::unitinf_t r{};
    r.set<std::int32_t>(0, 1015);
    return r;
}
// The eight cells around a one-cell unit, for every facing, under each range id.
inline std::vector<std::uint8_t> burst_range(std::initializer_list<std::int32_t> ids)
{
    auto root = hvdl_writer_t::open_root_object();
    for (const std::int32_t id : ids) {
        root.key(std::to_string(id));
        auto volumes = root.open_object();
        volumes.key("1");
        auto definition = volumes.open_array();
        definition.put_int(0);
        auto offsets = definition.open_array();
        for (const int v : {0, -1, 1, -1, 1, 0, 1, 1, 0, 1, -1, 1, -1, 0, -1, -1})
            offsets.put_int(v);
    }
    return root.finish();
}
} // namespace moves

class movement_fixture : public walk_fixture {
protected:
    struct map_source : floor_fixture {
        using floor_fixture::ascii_map;
    };
    void SetUp() override
    {
        walk_fixture::SetUp();
        // Side mode 2 (hostile units), no line check.
        write_table("btSkill", 88,
                    {record_builder(88).i32(0, moves::strike).i32(12, moves::strike_range).u8(84, 0x20)});
        write_table("btMaster", 128, {master(units::player_kind)});
        write_burst_range();
        halvex::battle::logic::unload_range_table();
    }
    void TearDown() override
    {
        halvex::battle::logic::unload_range_table();
        walk_fixture::TearDown();
    }
    static record_builder master(std::int32_t kind)
    {
        return record_builder(128).i32(0, kind).i32(8, moves::strike).i16(12, 1).i16(14, 99);
    }
    void write_burst_range(std::initializer_list<std::int32_t> ids = {moves::strike_range})
    {
        write_data("btRange", moves::burst_range(ids));
    }
    // A floor whose rooms have their exits at the middle of a side, with routes between them.
    void draw_routed(const std::vector<std::string>& rows)
    {
        battle->floor_holder.release();
        const xorshift128_state_t state{};
        ASSERT_TRUE(battle->floor_holder.create(&state, nullptr, nullptr, map_source::ascii_map(rows)));
    }
    halvex::battle::logic::ai_t& ai(units::unit_t& u) { return *halvex::battle::logic::ai_of(u); }
    // Runs `body` once per generator state of the unit's shuffles, the unit put back at `start`
    // each time: what it checks must hold whichever order equal candidates take.
    template <class Body> void for_each_shuffle(units::unit_t& u, units::cell_t start, Body body)
    {
        for (std::uint32_t seed = 1; seed <= 8; ++seed) {
            SCOPED_TRACE(testing::Message() << "generator state " << seed);
            u.set_area(cell_rect(start));
            ai(u).random_a.words[0] = seed;
            ai(u).random_a.words[1] = 0x9E3779B9u;
            body();
        }
    }
    std::shared_ptr<units::lower_t> lay_harmful(units::cell_t cell)
    {
        auto object = units::make_lower(units::lower_spawn_args_t(battle.get(), counter, &harmful, cell));
        battle->lowers.add(object);
        return object;
    }
    static units::rect_t cell_rect(units::cell_t c) { return {c.x, c.z, c.x + 1, c.z + 1}; }
    std::int32_t cell_number(units::cell_t c) const
    {
        return c.x + c.z * std::int32_t(halvex::stratum::dimensions.width);
    }

    halvex::info::unitinf_t harmful = moves::harmful_kind();
};
