#pragma once
// A battle on the first floor of the sample dungeon for the act action and the log makers,
// with skill rows built in the test.
#include "battle/act/action.h"
#include "battle/system/floor_load.h"
#include "battle/system/system_fixture.h"
#include "battle/unit/classes.h"

#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

namespace act_rows {
constexpr std::int32_t sample_valet = 0x20000100, spoofer = 0x2000010D;

inline halvex::info::skillinf_t row(std::int32_t id, std::uint32_t flags = 0, std::uint32_t flags2 = 0)
{
    halvex::info::skillinf_t r{};
    r.set(0, id);
    r.set(80, flags2);
    r.set(84, flags);
    return r;
}
} // namespace act_rows

class act_fixture : public system_fixture {
protected:
    // A battle on the first floor of the sample dungeon, with or without its player (kind 10),
    // who may hold the blinding passive 29.
    void enter(bool with_player, bool blind = false)
    {
        if (blind) append_records("btPassive", {record_builder(48).i32(0, 10).i32(4, 1).i32(12, 29)});
        ASSERT_EQ(halvex::battle::btl_init_floor(0x25000003, 0, 0, false), 0x25000003);
        halvex::battle::btl_initialize(true, false);
        b = halvex::battle::current_battle();
        ASSERT_TRUE(b->load_stratum(false));
        if (with_player) {
            ASSERT_TRUE(b->set_player(10, {5, 5}, 4).ok);
            player = b->get_player_unit();
            ASSERT_TRUE(player);
        }
    }
    // Valets joined to the party chain in this order; valets of one kind share their HP.
    std::vector<std::shared_ptr<halvex::battle::unit::unit_t>> valets(int n, std::int32_t second_kind = 0)
    {
        std::vector<std::shared_ptr<halvex::battle::unit::unit_t>> list;
        for (int i = 0; i < n; ++i) {
            const std::int32_t kind = i == 1 && second_kind ? second_kind : act_rows::sample_valet;
            halvex::battle::unit::valet_spawn_args_t args(b.get(), b->unit_id_counter, info_table_find(kind),
                                                          {1 + i, 1}, 0, halvex::battle::unit::valet_flag,
                                                          b->seed.data());
            args.chain_key = i + 1;
            list.push_back(halvex::battle::unit::make_valet(args));
        }
        b->party().add_all_to_chain(list);
        return list;
    }
    // A level-1 enemy of the kind on the cell, facing `dir`, in the battle's unit map.
    std::shared_ptr<halvex::battle::unit::enemy_unit_t> place_enemy(std::int32_t kind, halvex::stratum::grid_point_t at,
                                                                    std::int32_t dir)
    {
        halvex::battle::unit::enemy_spawn_args_t args(b.get(), b->unit_id_counter, info_table_find(kind), {at.x, at.z},
                                                      0, halvex::battle::unit::enemy_flag, b->seed.data());
        args.level = 1;
        const auto e = halvex::battle::unit::make_enemy(args);
        e->set_area({at.x, at.z, at.x + 1, at.z + 1});
        e->dir = dir;
        b->units[e->id] = e;
        return e;
    }
    halvex::battle::act::user_t user_of(const std::shared_ptr<halvex::battle::unit::unit_t>& u)
    {
        return halvex::battle::act::user_t(*u, false, true);
    }
    std::shared_ptr<halvex::battle::act::action_t> make(const halvex::battle::act::user_t& user,
                                                        const halvex::info::skillinf_t& skill,
                                                        const halvex::info::skillinf_t* alt = nullptr,
                                                        std::shared_ptr<void> warp = {})
    {
        const std::int32_t source = 0x21000001;
        const bool flag_a = false;
        const std::uint8_t use_flags = 1;
        return halvex::battle::act::make_action(user, source, flag_a, std::move(warp), use_flags, skill, alt);
    }
    std::shared_ptr<halvex::battle::system_t> b;
    std::shared_ptr<halvex::battle::unit::unit_t> player;
};
