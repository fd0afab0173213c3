#include "battle/floor/room_record.h"

#include "base/log.h"
#include "battle/data/reset.h"
#include "battle/floor/field_record.h"
#include "battle/floor/geometry.h"

#include <algorithm>
#include <stdexcept>

namespace halvex::stratum {

const roominf_t default_room_record = {0, 5, 5, 1, 1, 2, 2, 9, 9, 10, 10, 13, 13, 6, 6, 0, 0};

fld_t<roominf_t, roominf_t::fld_less>& room_table()
{
    static fld_t<roominf_t, roominf_t::fld_less> table("btRoom");
    return table;
}

const roominf_t* find_room_record(std::uint32_t id, xorshift128_engine_t& engine)
{
    auto& table = room_table();
    roominf_t* first = table.begin();
    roominf_t* last = table.end();
    roominf_t* split = table.lower_bound(1000);
    if (id >= 1000) {
        roominf_t* found = table.find(id);
        return found;
    }
    last = split;
    if (first == last) return nullptr;
    roominf_t key{};
    key.id = id;
    const auto [lo, hi] = std::equal_range(first, last, key, roominf_t::fld_less{});
    if (lo != hi) return lo + uniform_below(engine, static_cast<std::uint64_t>(hi - lo));
    return hi != last ? hi : last - 1;
}

void CreateRogueMap(ROGUE::CRogueMap& map, std::uint32_t room_id, const xorshift128_state_t& state)
{
    xorshift128_engine_t local{state};
    const roominf_t* found = find_room_record(room_id, local);
    const roominf_t& r = found ? *found : default_room_record;
    int rooms = r.rooms_lo;
    if (found && r.rooms_lo != r.rooms_hi)
        rooms = random_between_with({std::min(r.rooms_lo, r.rooms_hi), std::max(r.rooms_lo, r.rooms_hi)}, local);
    global_xorshift_state = state;
    const char* failed = nullptr;
    if (!map.SplitRect(rooms, rooms, r.width, r.height, r.room_min_w, r.room_min_h, r.room_max_w, r.room_max_h))
        failed = "CreateRogueMap: SplitRect error.";
    else if (!map.SetPass())
        failed = "CreateRogueMap: SetPass error.";
    else if (!map.SetTip(r.block_min_w, r.block_min_h, r.block_max_w, r.block_max_h, r.tile_room_min_w,
                         r.tile_room_min_h))
        failed = "CreateRogueMap: SetTip error.";
    if (failed) {
        log_printf("%s", failed);
        throw std::domain_error("rouge map error.");
    }
}

map_builder_t rogue_map_builder(const std::uint32_t* room_id, const xorshift128_state_t* state)
{
    return [room_id, state](ROGUE::CRogueMap& map) { CreateRogueMap(map, *room_id, *state); };
}

void register_table_reset()
{
    data::set_reset_hook(data::reset_hook::floor_tables, [] {
        room_table().unload();
        field_table().unload();
        set_dimensions(0, 0);
    });
}

} // namespace halvex::stratum
