#include "battle/act/makers.h"

#include "battle/system/system.h"

#include <utility>

namespace halvex::battle::act {

namespace {

area_t area_of(const logic_unit_t& u)
{
    return u.area();
}

// A toppable order of the subject with a target, bound by the two-form rule.
template <class Order> std::shared_ptr<Order> targeted_for(const logic_unit_t* other, const logic_unit_t& target)
{
    auto out = std::make_shared<Order>();
    out->target = unit_id_t(target.id);
    out->bind(unit_id_t(target.id), other);
    return out;
}

template <class Suborder> Suborder* append(action_t& action, std::unique_ptr<Suborder> made)
{
    Suborder* out = made.get();
    action.suborders.push_back(std::move(made));
    return out;
}

std::unique_ptr<erase_actors_t> erase_actors_of(unit_id_t id, const std::shared_ptr<void>& handle, bool late,
                                                std::int32_t puffs)
{
    auto out = std::make_unique<erase_actors_t>();
    out->ids = {id};
    out->handle = handle;
    out->late = late;
    out->puffs = puffs;
    return out;
}

} // namespace

std::shared_ptr<change_valet_turn_t> emit_change_valet_turn(const logic_unit_t* other, const logic_unit_t& unit,
                                                            std::int32_t race_id, std::int32_t turn_a,
                                                            std::int32_t turn_b)
{
    auto out = std::make_shared<change_valet_turn_t>();
    out->bind(unit_id_t(unit.id), other);
    out->race_id = race_id;
    out->turn_a = turn_a;
    out->turn_b = turn_b;
    return out;
}

std::shared_ptr<change_lv_t> make_change_lv_for(const logic_unit_t* other, const logic_unit_t& target,
                                                const level_shown_t& shown)
{
    auto out = targeted_for<change_lv_t>(other, target);
    out->level = shown.level;
    out->hp = shown.hp;
    out->hp_max = shown.hp_max;
    out->result = shown.result;
    out->area = area_of(target);
    out->pinch = shown.pinch;
    out->player = (target.flags & 1) != 0;
    out->valet = (target.flags & 2) != 0;
    out->popup = shown.popup;
    return out;
}

std::shared_ptr<singly_od> make_singly_od_for(const logic_unit_t* other, const logic_unit_t& unit,
                                              std::int32_t singly_id, unit_id_t id, const area_t& area)
{
    std::shared_ptr<singly_od> out = make_singly_od(unit, singly_id, id, area, other ? 0.0 : 1.0);
    out->bind(unit_id_t(unit.id), other);
    return out;
}

std::unique_ptr<singly_od> make_singly_od(const logic_unit_t& subject, std::int32_t singly_id, unit_id_t id,
                                          const area_t& area, double delay)
{
    auto out = std::make_unique<singly_od>();
    out->unit = unit_id_t(subject.id);
    out->singly_id = singly_id;
    out->from_unit = out->to_unit = id;
    out->from_area = out->to_area = area;
    out->delay = delay;
    return out;
}

std::shared_ptr<footer_t> make_footer_for(const logic_unit_t* other, const logic_unit_t& target, const text_t& text)
{
    auto out = targeted_for<footer_t>(other, target);
    out->text = text;
    return out;
}

std::shared_ptr<se_speak_t> make_se_speak_for(const logic_unit_t* other, const logic_unit_t& target, const char* se,
                                              std::vector<reaction_t>&& voices)
{
    auto out = targeted_for<se_speak_t>(other, target);
    out->se = text_t(std::string(se));
    out->reactions = std::move(voices);
    return out;
}

std::shared_ptr<change_hp_t> make_change_hp_for(const logic_unit_t* other, const logic_unit_t& target,
                                                const hp_ex_t& value, bool popup, double delay)
{
    auto out = targeted_for<change_hp_t>(other, target);
    out->value = value;
    out->area = area_of(target);
    out->player = (target.flags & 1) != 0;
    out->valet = (target.flags & 2) != 0;
    out->popup = popup;
    out->delay = delay;
    return out;
}

std::shared_ptr<pop_hp_t> make_pop_hp_for(const logic_unit_t* other, const logic_unit_t& target,
                                          const hp_value_t& value, bool loss, double delay)
{
    auto out = targeted_for<pop_hp_t>(other, target);
    out->value = value;
    out->area = area_of(target);
    out->loss = loss;
    out->delay = delay;
    return out;
}

std::unique_ptr<del_unit_actor_t> make_del_unit_actor(unit_id_t target, double fade_time)
{
    auto out = std::make_unique<del_unit_actor_t>();
    out->target = target;
    out->fade_time = fade_time;
    return out;
}

std::unique_ptr<discard_t> make_discard(std::shared_ptr<void> object)
{
    auto out = std::make_unique<discard_t>();
    out->objects.push_back(std::move(object));
    return out;
}

std::shared_ptr<waited_discard_t> make_waited_discard(const logic_unit_t& unit, std::shared_ptr<void> object,
                                                      double delay)
{
    auto out = std::make_shared<waited_discard_t>();
    out->unit = unit_id_t(unit.id);
    out->objects.push_back(std::move(object));
    out->delay = delay;
    return out;
}

std::unique_ptr<show_poison_rain_t> make_show_poison_rain(bool on)
{
    auto out = std::make_unique<show_poison_rain_t>();
    out->on = on;
    return out;
}

std::unique_ptr<scope_t> make_scope(std::int32_t value, const std::shared_ptr<std::int32_t>& source, bool flag)
{
    auto out = std::make_unique<scope_t>();
    out->chain = false;
    out->parallel = false;
    out->value = value;
    out->source = source;
    out->flag = flag;
    return out;
}

void emit_scope_b(order_list_t& list, const logic_unit_t& subject, std::int32_t value,
                  const std::shared_ptr<std::int32_t>& source, std::uint8_t flag)
{
    std::shared_ptr<scope_t> out = make_scope(value, source, flag != 0);
    out->unit = unit_id_t(subject.id);
    if (flag == 0) out->parallel = true;
    list.push_back(std::move(out));
}

std::unique_ptr<flash_unit_t> make_flash_unit(const logic_unit_t& valet)
{
    auto out = std::make_unique<flash_unit_t>();
    out->chain = false;
    out->parallel = false;
    out->target = unit_id_t(valet.id);
    return out;
}

std::unique_ptr<discard_object_t<2>> make_discard_object_2(std::shared_ptr<void> object)
{
    return std::make_unique<discard_object_t<2>>(std::move(object));
}

std::unique_ptr<discard_object_t<3>> make_discard_object_3(std::shared_ptr<void> object)
{
    return std::make_unique<discard_object_t<3>>(std::move(object));
}

discard_object_t<4>* add_discard_object_4(action_t& action, std::shared_ptr<void> object)
{
    return append(action, std::make_unique<discard_object_t<4>>(std::move(object)));
}

discard_object_t<6>* add_discard_object_6(action_t& action, std::shared_ptr<void> object)
{
    return append(action, std::make_unique<discard_object_t<6>>(std::move(object)));
}

discard_object_t<7>* add_discard_object_7(action_t& action, std::shared_ptr<void> object)
{
    return append(action, std::make_unique<discard_object_t<7>>(std::move(object)));
}

std::unique_ptr<flash_unit_so> make_flash_unit_so(const logic_unit_t& unit)
{
    auto out = std::make_unique<flash_unit_so>();
    out->from_unit = out->to_unit = unit_id_t(unit.id);
    out->from_area = out->to_area = area_of(unit);
    return out;
}

shows_so<3>* add_shows_so_3(action_t& action, std::vector<hide_entry_t>&& hides, bool flag, bool flag2,
                            std::int32_t mode)
{
    auto made = std::make_unique<shows_so<3>>(mode);
    made->hides = std::move(hides);
    made->flag = flag;
    made->flag2 = flag2;
    return append(action, std::move(made));
}

show_hp_t* add_show_hp_so(action_t& action, const logic_unit_t& unit, double hp, double hp_max, std::int32_t pinch,
                          bool at_once)
{
    auto made = std::make_unique<show_hp_t>();
    made->party_flags = unit.flags;
    made->unit_id = unit_id_t(unit.id);
    made->hp = hp;
    made->hp_max = hp_max;
    made->pinch = pinch;
    made->at_once = at_once;
    return append(action, std::move(made));
}

std::unique_ptr<erase_actors_t> make_erase_actors(std::vector<unit_id_t>&& ids)
{
    auto out = std::make_unique<erase_actors_t>();
    out->ids = std::move(ids);
    return out;
}

erase_actors_t* add_erase_actors_so(action_t& action, std::vector<unit_id_t>&& ids)
{
    return append(action, make_erase_actors(std::move(ids)));
}

std::unique_ptr<erase_actors_t> make_erase_actors_for(unit_id_t id, const std::shared_ptr<void>& handle, bool late)
{
    return erase_actors_of(id, handle, late, 0);
}

erase_actors_t* add_erase_actors_for_so(action_t& action, unit_id_t id, const std::shared_ptr<void>& handle, bool late)
{
    return append(action, make_erase_actors_for(id, handle, late));
}

std::unique_ptr<erase_actors_t> make_erase_actors_for_value(unit_id_t id, const std::shared_ptr<void>& handle,
                                                            bool late, std::int32_t puffs)
{
    return erase_actors_of(id, handle, late, puffs);
}

erase_actor_t* add_erase_actor_so(action_t& action, unit_id_t unit_id)
{
    auto made = std::make_unique<erase_actor_t>();
    made->unit_id = unit_id;
    return append(action, std::move(made));
}

touch_ladar_so* add_touch_ladar_so(action_t& action, std::vector<std::int32_t>&& cells)
{
    auto made = std::make_unique<touch_ladar_so>();
    made->cells = std::move(cells);
    return append(action, std::move(made));
}

std::unique_ptr<show_consumed_t> make_show_consumed(unit_id_t unit_id)
{
    auto out = std::make_unique<show_consumed_t>();
    out->unit_id = unit_id;
    return out;
}

std::unique_ptr<hide_marker_t> make_hide_marker_so(unit_id_t unit_id, const std::shared_ptr<void>& ref)
{
    auto out = std::make_unique<hide_marker_t>();
    out->unit_id = unit_id;
    out->ref = ref;
    return out;
}

update_marker_t* add_update_marker_so(action_t& action, std::int32_t value, std::uint32_t option_word)
{
    auto made = std::make_unique<update_marker_t>();
    made->has_value = true;
    made->value = value;
    made->show_flag = ((option_word >> 8) & 1) != 0;
    return append(action, std::move(made));
}

show_poison_rain_so* add_show_poison_rain_so(action_t& action, bool on)
{
    auto made = std::make_unique<show_poison_rain_so>();
    made->on = on;
    return append(action, std::move(made));
}

std::unique_ptr<scope_so> make_scope_so(std::int32_t value, const std::shared_ptr<std::int32_t>& source, bool flag)
{
    auto out = std::make_unique<scope_so>();
    out->value = value;
    out->source = source;
    out->flag = flag;
    return out;
}

std::unique_ptr<shake_so> make_shake_so(const shake_t& shake)
{
    auto out = std::make_unique<shake_so>();
    out->strength = shake.strength;
    out->duration = shake.duration;
    out->late = shake.late;
    out->lead = shake.lead;
    return out;
}

shake_so* add_shake_so(action_t& action, const shake_t& shake)
{
    return append(action, make_shake_so(shake));
}

std::unique_ptr<combine_t> make_combine_so(const combine_values_t& v, std::shared_ptr<void>&& handle,
                                           std::unique_ptr<combine_placement_t>&& record)
{
    auto out = std::make_unique<combine_t>();
    out->partner_id = v.partner_id;
    out->partner_kind = v.partner_kind;
    out->toward_dir = v.toward_dir;
    out->target_dir = v.target_dir;
    out->target_id = v.target_id;
    out->target_kind = v.target_kind;
    out->effect_param = v.effect_param;
    out->handle = std::move(handle);
    out->record = std::move(record);
    return out;
}

add_actor_t* emit_add_actor(action_t& action, const std::shared_ptr<logic_unit_t>& unit, new_actor_t&& actor)
{
    auto out = std::make_unique<add_actor_t>(unit);
    out->unit_id = actor.unit_id;
    out->hp = actor.hp;
    out->hp_max = actor.hp_max;
    out->ids = std::move(actor.ids);
    out->marks = std::move(actor.marks);
    out->style = actor.style;
    out->flag = actor.flag;
    out->handle = std::move(actor.handle);
    // Unit id 0 is no unit: the playback would look for a partner that does not exist.
    if (actor.partner != 0) out->partners.push_back(actor.partner);
    return append(action, std::move(out));
}

} // namespace halvex::battle::act

namespace halvex::battle::logic {

void emit_flash_units(system_t& system, act::order_list_t& list)
{
    system.party().walk_valets([&](const std::shared_ptr<unit::unit_t>& valet) {
        if (valet) list.push_back(act::make_flash_unit(*valet));
        return false;
    });
}

void emit_flash_unit_sos(system_t& system, act::action_t& action)
{
    system.party().walk_valets([&](const std::shared_ptr<unit::unit_t>& valet) {
        if (valet) action.suborders.push_back(act::make_flash_unit_so(*valet));
        return false;
    });
}

} // namespace halvex::battle::logic
