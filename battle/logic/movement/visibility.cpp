#include "battle/logic/movement/visibility.h"

#include "app/settings.h"
#include "battle/data/dungeon_run.h"
#include "battle/floor/floor.h"
#include "battle/logic/core/logic_state.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/targeting/reach.h"
#include "battle/system/system.h"
#include "battle/unit/neighbours.h"
#include "battle/unit/npc.h"

#include <utility>

namespace halvex::battle::logic {
namespace {

// An enemy in this condition does not count as spotted when it shows again.
constexpr std::int32_t sighting_disguise = 0x24000019;
constexpr std::int32_t unrevealed_by_force = 85;
// Bit 1 of the run's floor-state byte (the second byte of its floor event flags): the floor's
// enemies are revealed.
constexpr std::uint32_t reveal_flag = 0x200;

bool reveal_flag_set()
{
    return data::dungeon_run_record_exists() &&
           (data::dungeon_run_record()->ensure_decoded().floor_event_flags & reveal_flag) != 0;
}

// Read at each use: the settings dialog may change it between two updates.
bool exclamation_on()
{
    return app::shell_settings().BtlExclamation != 0;
}

bool obstacle_kind(const unit::unit_t& u)
{
    return u.current_race && (u.current_race->behaviour_flags() & info::unitinf_t::no_turn_bit);
}

// An enemy whose sightings count: hostile and no obstacle.
bool counts_for_sightings(const unit::unit_t& u)
{
    return hostile_byte(u) != 0 && !obstacle_kind(u);
}

// An enemy unit that the reveal may force into view.
bool revealable(const unit::object_t& object)
{
    const auto* enemy = dynamic_cast<const unit::enemy_unit_t*>(&object);
    return enemy && !enemy->has_passive(unrevealed_by_force);
}

std::int32_t room_of_object(const stratum::floor_t* floor, const unit::object_t& object)
{
    if (!floor) return -1;
    const unit::rect_t a = object.area();
    return floor->area_at_index(stratum::cell_index({a[0], a[1]}));
}

// An enemy shown again: one that was lost from sight since the sets were last emptied is not
// spotted anew, nor is a disguised or hiding one.
void note_shown(visibility_batch& batch, system_t& system, unit::enemy_unit_t& enemy)
{
    if (!counts_for_sightings(enemy)) return;
    const bool was_lost = logic::logic_state(system).lost_sight_ids.erase(enemy.id) != 0;
    if (was_lost || enemy.holds_condition(sighting_disguise) || enemy.is_hidden()) return;
    logic::logic_state(system).spotted_ids.insert(enemy.id);
    std::shared_ptr<int> alert = logic::logic_state(system).alert_token.lock();
    if (!alert) {
        alert = std::make_shared<int>(0);
        logic::logic_state(system).alert_token = alert;
    }
    batch.shown_tokens.push_back(std::move(alert));
}

void note_hidden(system_t& system, const unit::unit_t& u)
{
    if (!counts_for_sightings(u)) return;
    logic::logic_state(system).lost_sight_ids.insert(u.id);
    logic::logic_state(system).spotted_ids.erase(u.id);
}

// apply_visibility for an object that is the unit `u` (null for a floor object) of `system`
// (null: looked up when needed).
void apply_to(visibility_batch& batch, unit::object_t& object, unit::unit_t* u, system_t* system, bool shown, bool seen)
{
    if (seen) batch.seen_ids.insert(object.id);
    batch.changed = true;
    if (shown == !object.sight_token) return;
    if (shown) {
        batch.shown_tokens.push_back(std::exchange(object.sight_token, {}));
    } else {
        object.sight_token = std::make_shared<int>(0);
        batch.newly_hidden.push_back({object.id, object.sight_token});
    }
    if (!u || !exclamation_on()) return;
    if (!system) system = battle_of(*u);
    if (!system) return;
    if (!shown)
        note_hidden(*system, *u);
    else if (auto* enemy = dynamic_cast<unit::enemy_unit_t*>(u))
        note_shown(batch, *system, *enemy);
}

// Shown and seen when perceivable, or hidden and not seen.
void show_or_hide(visibility_batch& batch, unit::unit_t& u, system_t* system, bool shown)
{
    apply_to(batch, u, &u, system, shown, shown && is_perceivable(u));
}

} // namespace

bool is_perceivable(const unit::object_t& object)
{
    const auto* npc = dynamic_cast<const unit::npc_unit_t*>(&object);
    return !npc || !npc->is_hidden();
}

bool forced_visible(const unit::object_t& object, std::int32_t mode)
{
    if (mode == 1) return false;
    if (mode == 2) return revealable(object);
    return object.current_race && object.current_race->type() == 1 && reveal_flag_set() && revealable(object);
}

void apply_visibility(visibility_batch& batch, unit::object_t& object, bool shown, bool seen)
{
    apply_to(batch, object, dynamic_cast<unit::unit_t*>(&object), nullptr, shown, seen);
}

void update_visibility(visibility_batch& batch, system_t& system, const unit::unit_t& viewer, std::int32_t margin,
                       pending_ids_t& pending, std::int32_t room)
{
    struct empties_t {
        pending_ids_t& pending;
        ~empties_t() { pending.reset(); }
    } const empties{pending};
    const bool shown = room != -1;
    const std::int32_t mode = reveal_flag_set() ? 2 : 1;
    const stratum::floor_t* floor = system.floor_holder.floor;
    const auto in_view = [&](const unit::object_t& object) {
        return shown && ((pending && pending->count(object.id)) || room_of_object(floor, object) == room ||
                         object_within_reach(viewer, object, margin));
    };
    // The perceivable test comes last, being the dearest; floor objects are always perceivable
    // and never forced.
    for (const auto& [id, u] : system.units)
        if (u && !(ally_byte(*u) & 0x01))
            apply_to(batch, *u, u.get(), &system, shown,
                     (in_view(*u) || (shown && forced_visible(*u, mode))) && is_perceivable(*u));
    for (const lower_entry_t& entry : system.lowers.entries)
        if (entry.object) apply_to(batch, *entry.object, nullptr, &system, shown, in_view(*entry.object));
}

void update_visibility_units(visibility_batch& batch, system_t& system, const unit::unit_t& viewer, std::int32_t margin)
{
    const std::int32_t mode = reveal_flag_set() ? 2 : 1;
    for (const auto& [id, u] : system.units)
        if (u && !(ally_byte(*u) & 0x01))
            show_or_hide(batch, *u, &system, unit_within_reach(viewer, *u, margin, true) || forced_visible(*u, mode));
    for (const lower_entry_t& entry : system.lowers.entries)
        if (entry.object) {
            const bool within = object_within_reach(viewer, *entry.object, margin);
            apply_to(batch, *entry.object, nullptr, &system, within, within);
        }
}

void update_visibility_one(visibility_batch& batch, const unit::unit_t& viewer, std::int32_t margin,
                           unit::object_t& object, std::int32_t mode)
{
    auto* u = dynamic_cast<unit::unit_t*>(&object);
    const bool within = u ? unit_within_reach(viewer, *u, margin, true) : object_within_reach(viewer, object, margin);
    const bool shown = within || forced_visible(object, mode);
    apply_to(batch, object, u, nullptr, shown, shown && (!u || is_perceivable(*u)));
}

namespace {

class logic_view_decider_t final : public unit::view_decider_t {
public:
    void update_visibility(visibility_batch& batch, system_t& system, const unit::unit_t& viewer, std::int32_t margin,
                           pending_ids_t& pending, std::int32_t room) override
    {
        logic::update_visibility(batch, system, viewer, margin, pending, room);
    }
    void update_visibility_units(visibility_batch& batch, system_t& system, const unit::unit_t& viewer,
                                 std::int32_t margin) override
    {
        logic::update_visibility_units(batch, system, viewer, margin);
    }
};

} // namespace

void install_visibility_hooks()
{
    static logic_view_decider_t decider;
    unit::set_view_decider(&decider);
}

} // namespace halvex::battle::logic
