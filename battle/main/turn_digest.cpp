#include "battle/main/turn_digest.h"

#include "app/input_log.h"
#include "base/format.h"
#include "battle/data/dungeon_run.h"
#include "battle/data/reset.h"
#include "battle/floor/floor.h"
#include "battle/floor/geometry.h"
#include "battle/info/tables.h"
#include "battle/logic/core/use.h"
#include "battle/logic/executor/entries.h"
#include "battle/logic/movement/standing.h"
#include "battle/logic/movement/step.h"
#include "battle/logic/targeting/reach.h"
#include "battle/logic/turn/player_upkeep.h"
#include "battle/main/actor_order.h"
#include "battle/main/turn_driver.h"
#include "battle/system/battle_state.h"
#include "battle/system/floor_load.h"
#include "battle/system/population_catalogue.h"
#include "battle/system/system.h"
#include "hvlib/hvdl/writer.h"

#include <climits>
#include <deque>
#include <span>

namespace halvex::battle {

namespace {

constexpr std::uint64_t fnv_offset = 0xcbf29ce484222325ull, fnv_prime = 0x100000001b3ull;

std::uint64_t fnv1a(std::span<const std::uint8_t> bytes, std::uint64_t h)
{
    for (const std::uint8_t b : bytes)
        h = (h ^ b) * fnv_prime;
    return h;
}

std::vector<std::uint64_t>* recording = nullptr;

// The sample script's player: strikes a hostile unit it reaches, else takes one step along the
// shortest carved path (side steps only, so no corner is cut) to the next room in turn, else
// waits where it stands.
class room_walker_t {
public:
    room_walker_t(system_t& system, unit::unit_t& player) : system_(system), player_(player) {}

    bool act(act::order_list_t& orders)
    {
        for (const auto& [key, other] : system_.units) {
            if (!other || other.get() == &player_ || !(other->flags & 0xFF00) || !other->has_hp()) continue;
            if (!logic::can_target_in_reach(player_, *other)) continue;
            if (const std::int32_t dir = unit::direction_toward(player_, *other); dir >= 0) player_.dir = dir;
            if (const info::skillinf_t* skill = player_.attack_skill().skill) {
                logic::use_t use(skill);
                logic::run_unit_action(orders, player_, use, nullptr, nullptr, false);
            }
            return true;
        }
        const std::int32_t dir = next_step();
        if (dir >= 0 && logic::rect_step(player_, dir, 0)) logic::step_unit(orders, player_, 0, 0, dir, true);
        return true;
    }

private:
    bool inside(const stratum::grid_rect_t& r, std::int32_t x, std::int32_t z) const
    {
        return x >= r.x0 && x < r.x1 && z >= r.z0 && z < r.z1;
    }
    bool open(std::int32_t x, std::int32_t z, std::int32_t mode) const
    {
        return logic::unit_can_stand(player_, mode, {x, z, x + 1, z + 1});
    }
    // Around the units in the way when it can, else straight at them.
    std::int32_t next_step()
    {
        std::int32_t dir = next_step(logic::stand_mode::walk);
        if (dir < 0) dir = next_step(logic::stand_mode::floor);
        if (dir < 0) ++target_; // out of reach: the next room next time
        return dir;
    }
    // The first direction of a shortest path into the target room; -1 when there is none.
    std::int32_t next_step(std::int32_t mode)
    {
        const stratum::floor_t* f = system_.floor_holder.floor;
        if (!f || f->rooms.empty()) return -1;
        const std::int32_t x = player_.area_[0], z = player_.area_[1];
        // The rooms from the last one back.
        const auto room = [&] { return f->rooms[f->rooms.size() - 1 - target_ % f->rooms.size()]; };
        for (std::size_t tries = 0; tries < f->rooms.size() && inside(room(), x, z); ++tries)
            ++target_;
        const stratum::grid_rect_t goal = room();
        const std::int32_t w = f->width, h = f->height;
        if (x < 0 || z < 0 || x >= w || z >= h) return -1;
        // Breadth first from the player, remembering each cell's first step.
        std::vector<std::int32_t> first(std::size_t(w) * std::size_t(h), -2);
        std::deque<std::pair<std::int32_t, std::int32_t>> queue{{x, z}};
        first[std::size_t(z) * std::size_t(w) + std::size_t(x)] = -1;
        while (!queue.empty()) {
            const auto [cx, cz] = queue.front();
            queue.pop_front();
            const std::int32_t from = first[std::size_t(cz) * std::size_t(w) + std::size_t(cx)];
            if (inside(goal, cx, cz)) return from;
            for (const std::int32_t d : {0, 2, 4, 6}) {
                const unit::cell_t s = unit::direction_step(d);
                const std::int32_t nx = cx + s.x, nz = cz + s.z;
                if (nx < 0 || nz < 0 || nx >= w || nz >= h) continue;
                std::int32_t& seen = first[std::size_t(nz) * std::size_t(w) + std::size_t(nx)];
                if (seen != -2 || !open(nx, nz, mode)) continue;
                seen = from == -1 ? d : from;
                queue.emplace_back(nx, nz);
            }
        }
        return -1;
    }

    system_t& system_;
    unit::unit_t& player_;
    std::size_t target_ = 0;
};

} // namespace

std::uint64_t turn_digest(system_t& system)
{
    auto root = hvdl_writer_t::open_root_object();
    write_battle_state(system, root);
    std::uint64_t h = fnv1a(root.finish(), fnv_offset);
    // No run yet (a bare battle): the record's part stays out.
    if (data::dungeon_run_record_exists()) h = fnv1a(data::dungeon_run_record()->ensure_encoded(), h);
    return h;
}

turn_digest_recorder_t::turn_digest_recorder_t(std::vector<std::uint64_t>& digests) : previous_(recording)
{
    recording = &digests;
}

turn_digest_recorder_t::~turn_digest_recorder_t()
{
    recording = previous_;
}

std::string turn_units_text(const system_t& system)
{
    std::string text;
    for (const auto& [key, unit] : system.units) {
        if (!unit) continue;
        const auto a = unit->area();
        if (!text.empty()) text += ' ';
        text += format("[%d f%x %d,%d d%d hp%.0f/%.0f]", key, unsigned(unit->flags), a[0], a[1], unit->dir,
                       unit->hp_clamped(), unit->max_hp());
    }
    return text;
}

void note_turn_end(system_t& system)
{
    if (app::turn_units_wanted()) app::write_turn_units(turn_units_text(system));
    const bool wanted = app::turn_digests_wanted();
    if (!recording && !wanted) return;
    const std::uint64_t digest = turn_digest(system);
    if (recording) recording->push_back(digest);
    if (wanted) app::write_turn_digest(digest);
}

void note_turn_time(std::chrono::steady_clock::duration spent)
{
    app::write_turn_time(std::uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(spent).count()));
}

std::string sample_turn_digests()
{
    // As a new game starts: no party, record or program-wide state of an earlier run.
    data::reset_game_globals();
    logic::reset_walk_stopper();
    const info::floorinf_t* record = info::find_floorinf(sample_turn_floor);
    if (!record) return "failed\n";
    start_fixed_run();
    publish_floor_record(*record);
    btl_initialize(true, false);
    const auto b = current_battle();
    std::string text;
    if (!b || !b->load_stratum(false) || !b->set_player(10, {INT_MIN, INT_MIN}, -1).ok) {
        btl_release();
        return "failed\n";
    }
    b->population().add_initial_enemy(0, INT_MIN);
    b->population().add_initial_stops();
    b->population().add_initial_traps(false, false);
    b->population().add_initial_item(false);
    b->population().reserve_zako = 1;
    const auto player = b->get_player_unit();
    room_walker_t walker(*b, *player);
    const choose_t choose = [&](act::order_list_t& orders, std::shared_ptr<act::action_t>&, flick_weapon_t&) {
        return walker.act(orders);
    };
    std::vector<std::uint64_t> digests;
    {
        const turn_digest_recorder_t recorder(digests);
        for (std::int32_t turn = 0; turn < sample_turn_count && player->has_hp(); ++turn) {
            logic::begin_player_turn(*b);
            ++decision_serial;
            run_turns(*player, choose, false, false, own_turn_services());
        }
    }
    for (std::size_t i = 0; i < digests.size(); ++i)
        text += halvex::format("%zu %016llx\n", i + 1, static_cast<unsigned long long>(digests[i]));
    btl_release();
    return text;
}

} // namespace halvex::battle
