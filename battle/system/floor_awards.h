#pragma once
// The floor's awards: whether a defeated unit or a reward hands out a kotodama, youkon or
// youriki, the switches the run's script clears, and the TP the party gains.
#include "battle/floor/floor.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace halvex::battle {
class system_t;
namespace unit {
class unit_t;
}

class floor_awards_t {
public:
    // The battle outlives its awards.
    explicit floor_awards_t(system_t& battle) : battle_(battle) {}
    floor_awards_t(const floor_awards_t&) = delete;
    floor_awards_t& operator=(const floor_awards_t&) = delete;

    enum award_switch : std::size_t {
        zako_kotodama_award,
        boss_kotodama_award,
        zako_youkon_award,
        boss_youkon_award,
        zako_youriki_award,
        boss_youriki_award,
    };

    // The kotodama game id a defeated unit of this kind awards, or 0.
    std::uint32_t kotodama_award(std::int32_t kind_id, bool boss);
    // 0 none, 1 a minor enemy's award, 2 a boss's.
    std::int32_t youkon_award(bool boss, bool second_chance);
    std::int32_t youkon_award_amount(std::int32_t award);
    std::int32_t youriki_award(std::int32_t valet_id, const unit::unit_t& unit, bool second_chance);
    // Whether the unit is the last living one of its kind (a boss counts as one of its own).
    bool last_of_kind(const unit::unit_t& unit);

    // The award's picture over the cell and, when asked, its log line (floor_events.cpp).
    void popup_kotodama(std::uint32_t id, bool show_log, stratum::grid_point_t cell);
    void popup_youkon(std::int32_t amount, bool show_log, stratum::grid_point_t cell);

    // Whether a marked enemy (a boss) still lives; the dead ones are dropped.
    bool any_marked_enemy_alive();
    // TP scaled by the marked-enemy factor, the turn limit's stage and the difficulty.
    std::int32_t tp_amount(double base, bool marked) const;
    std::int32_t tp_for_event(std::int32_t kind);
    std::int32_t tp_for_change();

    // Kept with the battle's state record.
    std::array<bool, 6> switches{true, true, true, true, true, true};
    std::set<std::int32_t> lyki_ids, lyriki_ids;
    std::vector<std::weak_ptr<unit::unit_t>> marked_enemies;

private:
    system_t& battle_;
};

} // namespace halvex::battle
