#pragma once
// A 20 × 20 battle with unit kinds of each ordering class and turn flag: the orderings, zones
// and the turn driver run over units the test places cell by cell.
#include "battle/logic/logic_battle_fixture.h"
#include "battle/logic/turn/player_upkeep.h"
#include "battle/main/actor_order.h"
#include "battle/main/turn_hooks.h"

#include <memory>
#include <vector>

namespace mains {
using namespace units;
constexpr std::int32_t class1_kind = 600, class2_kind = 601, no_turn_kind = 602, at_once_kind = 603, fast_kind = 604,
                       slow_kind = 605, follow_kind = 606, picky_follow_kind = 607, stomper_kind = 608,
                       trap_kind = 0x01000001;
constexpr std::int32_t followed_skill = 0x22000055;
constexpr std::uint8_t throwable = 0x80; // item flags (byte 68)
} // namespace mains

class main_fixture : public logic_battle_fixture {
protected:
    void SetUp() override
    {
        using namespace mains;
        logic_battle_fixture::SetUp();
        // As the program does at start-up.
        halvex::battle::install_battle_hooks();
        write_table("btUnit", 76,
                    {kind_row(player_kind, 0, 30, 1), kind_row(enemy_kind, 1, 100), kind_row(valet_kind, 0, 40),
                     kind_row(class1_kind, 1, 100).i32(16, 1), kind_row(class2_kind, 1, 100).i32(16, 2),
                     kind_row(no_turn_kind, 1, 100).u8(70, 0x10), kind_row(at_once_kind, 1, 100).u8(69, 0x40),
                     kind_row(fast_kind, 1, 100), kind_row(slow_kind, 1, 100), kind_row(follow_kind, 1, 100),
                     kind_row(picky_follow_kind, 1, 100), kind_row(stomper_kind, 1, 100).u8(74, 0x01),
                     kind_row(trap_kind, 2, 1), kind_row(weapon, 7, 0).u8(68, throwable)});
        write_table("btPassive", 48,
                    {passive(fast_kind, 27, 0, 1.0f), passive(slow_kind, 28, 0, 1.0f), passive(follow_kind, 127, 0),
                     passive(picky_follow_kind, 127, followed_skill)});
        make_battle();
    }
    // The battle's player at (5, 5), its turn begun.
    std::shared_ptr<units::unit_t> player_at_turn()
    {
        auto p = hero({5, 5});
        battle->player_cache = p;
        halvex::battle::logic::begin_player_turn(*battle);
        return p;
    }
    std::shared_ptr<units::unit_t> companion(units::cell_t cell)
    {
        auto v = valet(battle.get(), cell);
        return place(v, cell);
    }
    std::shared_ptr<units::unit_t> facing(std::shared_ptr<units::unit_t> u, int dir)
    {
        u->dir = dir;
        return u;
    }
    // The floor as the orderings read it: every unit in key order, registered in that order.
    halvex::battle::order_floor_t order_floor(const std::shared_ptr<units::unit_t>& player)
    {
        halvex::battle::order_floor_t f;
        std::int32_t seq = 0;
        for (const auto& [key, u] : battle->units) {
            f.ordered_units.push_back(u);
            f.order_keys[key] = {seq++, false};
        }
        f.player = player;
        return f;
    }
    static std::vector<halvex::battle::unit_ref_t> refs(const std::vector<std::shared_ptr<units::unit_t>>& list)
    {
        return {list.begin(), list.end()};
    }
    static std::vector<std::int32_t> ids(const std::vector<halvex::battle::unit_ref_t>& list)
    {
        std::vector<std::int32_t> out;
        for (const auto& r : list)
            out.push_back(r.expired() ? 0 : r.lock()->id);
        return out;
    }
};
