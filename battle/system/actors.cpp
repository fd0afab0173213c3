// The actors of units and floor objects entering the floor: their init records and the
// commands that bring a new actor up to date.
#include "battle/btConfig/bt_config.h"
#include "battle/btConfig/bt_settings.h"
#include "battle/system/population.h"
#include "battle/system/system.h"
#include "battle/unit/logic.h"
#include "battle/unit/neighbours.h"

namespace halvex::battle {

namespace {

std::int32_t unit_look(const unit::unit_t& unit)
{
    const std::uint8_t b0 = std::uint8_t(unit.flags), b1 = std::uint8_t(unit.flags >> 8);
    if (b0) return 12 + (b0 & 1);
    if (b1 & 0x02) {
        const std::int32_t size = unit.race ? unit.race->size() : 0;
        if (size <= 0 || size == 1) return 9;
        return size == 2 ? 10 : 11;
    }
    if (b1 & 0x04) return 8;
    if (b1) return unit.current_race && (unit.current_race->behaviour_flags() & info::unitinf_t::inert_bit) ? 6 : 7;
    return 0;
}

std::int32_t lower_look(const unit::object_t& object)
{
    const info::unitinf_t* info = object.race;
    const std::int32_t kind = info ? info->type() : 0;
    if (kind >= 6 && kind <= 11) return 2;
    if (info && (info->behaviour_flags() & info::unitinf_t::marker_object_bit)) return 5;
    switch (kind) {
    case 3: return 1;
    case 4: return 4;
    case 5: return 3;
    default: return 0;
    }
}

// The strength factor of passive 119: the unit rules fill it; 1.0 until then.
float passive_119_factor(const unit::unit_t&)
{
    return 1.0f;
}

} // namespace

std::int32_t puppet_of(const info::unitinf_t* info)
{
    if (!info) return 0;
    const std::int32_t p = info->puppet_id();
    return p == info::unitinf_t::own_puppet ? info->key() : p;
}

std::shared_ptr<Interface::unit_actor_init_t> battle_actors_t::unit_actor_init(const unit::unit_t& unit) const
{
    auto init = std::make_shared<Interface::unit_actor_init_t>();
    init->unit_id = unit.id;
    init->front_flag = (unit.flags & 1) != 0;
    init->kind_id = puppet_of(unit.current_race);
    init->display_class = unit_look(unit);
    init->cell_size = unit::race_view_t::footprint(unit.current_race);
    if (unit.flags & (unit::player_mutant_flag | unit::valet_mutant_flag))
        init->scale = bt_config_get_float(bt_setting::party_mutant_scale, 1.0f);
    else if (unit.flags & unit::enemy_mutant_flag)
        init->scale = bt_config_get_float(bt_setting::enemy_mutant_scale, 1.0f);
    init->hideable = false;
    init->is_unit = true;
    init->aura.kind = init->display_class == 8 ? 5 : 0;
    init->aura.factor = init->display_class == 8 ? passive_119_factor(unit) : 1.0f;
    const auto area = unit.area();
    init->cell[0] = area[0];
    init->cell[1] = area[1];
    init->direction = std::uint32_t(unit.dir);
    init->puppet_option =
        unit.current_race && (unit.current_race->behaviour_flags() & info::unitinf_t::trailing_bit) != 0;
    init->effect_option = std::uint8_t(unit.flags >> 8) != 0;
    return init;
}

std::shared_ptr<Interface::unit_actor_init_t> battle_actors_t::lower_actor_init(const unit::object_t& object) const
{
    auto init = std::make_shared<Interface::unit_actor_init_t>();
    init->unit_id = object.id;
    init->kind_id = puppet_of(object.current_race);
    init->display_class = lower_look(object);
    init->hideable = object.race && (object.race->trap_flags() & info::unitinf_t::trap_shown_bit) != 0;
    init->is_unit = false;
    const auto area = object.area();
    init->cell[0] = area[0];
    init->cell[1] = area[1];
    init->direction = 4;
    return init;
}

Interface::node_ptr battle_actors_t::make_unit_actor(const std::shared_ptr<unit::unit_t>& unit, int mode)
{
    if (!unit) return battle_.interface->wait_time(0.0);
    auto node = battle_.interface->create_actor(unit_actor_init(*unit));
    if (!node) return battle_.interface->wait_time(0.0);
    setup_unit_actor(node, unit, mode);
    return node;
}

Interface::node_ptr battle_actors_t::make_lower_actor(const std::shared_ptr<unit::object_t>& object, int mode)
{
    if (!object) return battle_.interface->wait_time(0.0);
    auto node = battle_.interface->create_actor(lower_actor_init(*object));
    if (!node) return battle_.interface->wait_time(0.0);
    setup_lower_actor(node, *object, mode);
    return node;
}

void battle_actors_t::setup_unit_actor(const Interface::node_ptr& node, const std::shared_ptr<unit::unit_t>& unit,
                                       int mode)
{
    auto& c = battle_.interface->current_container;
    if (mode != 2 && dynamic_cast<const unit::valet_unit_t*>(unit.get()))
        c.push(battle_.interface->add_valet(unit->id, unit->race ? unit->race->key() : 0, unit->hp(), unit->max_hp()));
    // Condition icons come with the unit rules (their passive lists are empty until then).
    bool aura = false;
    if (const logic::log_t* record = unit->logic_if_made()) aura = record->mark > 0;
    c.push(battle_.interface->hp_gauge(unit->id, aura, unit->hp(), unit->max_hp()));
    if (std::uint8_t(unit->flags >> 8) != 0) refresh_sight(node, mode);
}

void battle_actors_t::setup_lower_actor(const Interface::node_ptr& node, const unit::object_t& object, int mode)
{
    auto& c = battle_.interface->current_container;
    const bool reveal_all = battle_.difficulty && (battle_.difficulty->flags() & info::difficultyinf_t::reveal_bit);
    if (!reveal_all) {
        const auto* trap = dynamic_cast<const unit::ltrap_t*>(&object);
        if (trap && trap->race && (trap->race->trap_flags() & info::unitinf_t::trap_shown_bit))
            c.push(battle_.interface->fade_in(object.id, true));
    }
    c.push(battle_.interface->set_footer_text(object.id, {}));
    refresh_sight(node, mode);
}

void battle_actors_t::refresh_sight(const Interface::node_ptr&, int mode)
{
    if (mode != 2) return;
    const auto player = battle_.get_player_unit();
    if (!player || !player->pc) return;
    unit::view_decider_t* const decide = unit::view_decider();
    if (!decide) return;
    const unit::sight_t sight = player->sight();
    const auto area = player->area();
    const std::int32_t room = battle_.floor_holder.floor
                                  ? battle_.floor_holder.floor->area_at_index(stratum::cell_index({area[0], area[1]}))
                                  : -1;
    logic::visibility_batch batch;
    batch.marker_state = player->pc.get();
    if (!sight.blind && room >= 0) {
        logic::pending_ids_t none;
        decide->update_visibility(batch, battle_, *player, sight.range, none, room);
    } else {
        decide->update_visibility_units(batch, battle_, *player, sight.range);
    }
    // The hidden actors fade out at once while their tokens live; the shown ones come back
    // when the presentation lets go of theirs.
    auto& c = battle_.interface->current_container;
    for (const logic::visibility_batch::hidden_t& hidden : batch.newly_hidden)
        c.push(battle_.interface->fade(hidden.id, hidden.token, Interface::fade_spec_t::at_once(true), {}, -1));
    if (!batch.shown_tokens.empty())
        c.push(battle_.interface->release_list_later({batch.shown_tokens.begin(), batch.shown_tokens.end()}));
    if (batch.changed) c.push(battle_.interface->mark_units(std::move(batch.seen_ids)));
}

Interface::lane_t& battle_actors_t::actor_lane(bool to_second)
{
    if (!battle_.initialized) return battle_.interface->primary_container;
    return to_second ? battle_.interface->secondary_container : battle_.interface->current_container;
}

Interface::node_ptr battle_actors_t::make_party_actor(const std::shared_ptr<unit::unit_t>& unit)
{
    return actor_lane(false).push(make_unit_actor(unit, battle_.initialized ? 2 : 0));
}

Interface::node_ptr battle_actors_t::make_enemy_actor(const std::shared_ptr<unit::unit_t>& unit, bool to_second)
{
    return actor_lane(to_second).push(make_unit_actor(unit, battle_.initialized ? 2 : 0));
}

Interface::node_ptr battle_actors_t::make_lower_actor_pushed(const std::shared_ptr<unit::object_t>& object,
                                                             bool to_second)
{
    return actor_lane(to_second).push(make_lower_actor(object, battle_.initialized ? 2 : 0));
}

Interface::node_ptr battle_actors_t::make_item_actor(const std::shared_ptr<unit::object_t>& item)
{
    return actor_lane(false).push(make_lower_actor(item, battle_.initialized ? 2 : 0));
}

} // namespace halvex::battle
