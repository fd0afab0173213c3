#pragma once
// The small makers of orders and suborders: each copies its arguments into a new object (it
// checks nothing). A `_for` maker follows the two-form rule: with a second unit the order is
// bound to both, in sequence; without one, to the unit, beside its sequence. Besides them the
// passes that flash every valet and the scope orders.
#include "battle/act/action.h"
#include "battle/act/orders.h"
#include "battle/act/suborders.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace halvex::battle {
class system_t;
}

namespace halvex::battle::act {

// Turn level.
std::shared_ptr<change_valet_turn_t> emit_change_valet_turn(const logic_unit_t* other, const logic_unit_t& unit,
                                                            std::int32_t race_id, std::int32_t turn_a,
                                                            std::int32_t turn_b);
struct level_shown_t {
    std::int32_t level = 0;
    double hp = 0.0, hp_max = 0.0;
    std::int32_t result = 0;
    std::int32_t pinch = 0;
    bool popup = false;
};
std::shared_ptr<change_lv_t> make_change_lv_for(const logic_unit_t* other, const logic_unit_t& target,
                                                const level_shown_t& shown);
// Delay 1.0 s alone, none with a second unit.
std::shared_ptr<singly_od> make_singly_od_for(const logic_unit_t* other, const logic_unit_t& unit,
                                              std::int32_t singly_id, unit_id_t id, const area_t& area);
std::unique_ptr<singly_od> make_singly_od(const logic_unit_t& subject, std::int32_t singly_id, unit_id_t id,
                                          const area_t& area, double delay);
std::shared_ptr<footer_t> make_footer_for(const logic_unit_t* other, const logic_unit_t& target, const text_t& text);
std::shared_ptr<se_speak_t> make_se_speak_for(const logic_unit_t* other, const logic_unit_t& target, const char* se,
                                              std::vector<reaction_t>&& voices);
std::shared_ptr<change_hp_t> make_change_hp_for(const logic_unit_t* other, const logic_unit_t& target,
                                                const hp_ex_t& value, bool popup, double delay);
std::shared_ptr<pop_hp_t> make_pop_hp_for(const logic_unit_t* other, const logic_unit_t& target,
                                          const hp_value_t& value, bool loss, double delay);
std::unique_ptr<del_unit_actor_t> make_del_unit_actor(unit_id_t target, double fade_time);
std::unique_ptr<discard_t> make_discard(std::shared_ptr<void> object);
std::shared_ptr<waited_discard_t> make_waited_discard(const logic_unit_t& unit, std::shared_ptr<void> object,
                                                      double delay);
std::unique_ptr<show_poison_rain_t> make_show_poison_rain(bool on);
std::unique_ptr<scope_t> make_scope(std::int32_t value, const std::shared_ptr<std::int32_t>& source, bool flag);
// Without the flag: bound to the subject, beside its sequence; with it: `make_scope` holding it.
void emit_scope_b(order_list_t& list, const logic_unit_t& subject, std::int32_t value,
                  const std::shared_ptr<std::int32_t>& source, std::uint8_t flag);
std::unique_ptr<flash_unit_t> make_flash_unit(const logic_unit_t& valet);

// Suborders.
std::unique_ptr<discard_object_t<2>> make_discard_object_2(std::shared_ptr<void> object);
std::unique_ptr<discard_object_t<3>> make_discard_object_3(std::shared_ptr<void> object);
discard_object_t<4>* add_discard_object_4(action_t& action, std::shared_ptr<void> object);
discard_object_t<6>* add_discard_object_6(action_t& action, std::shared_ptr<void> object);
discard_object_t<7>* add_discard_object_7(action_t& action, std::shared_ptr<void> object);
std::unique_ptr<flash_unit_so> make_flash_unit_so(const logic_unit_t& unit);
shows_so<3>* add_shows_so_3(action_t& action, std::vector<hide_entry_t>&& hides, bool flag, bool flag2,
                            std::int32_t mode);
show_hp_t* add_show_hp_so(action_t& action, const logic_unit_t& unit, double hp, double hp_max, std::int32_t pinch,
                          bool at_once);
std::unique_ptr<erase_actors_t> make_erase_actors(std::vector<unit_id_t>&& ids);
erase_actors_t* add_erase_actors_so(action_t& action, std::vector<unit_id_t>&& ids);
std::unique_ptr<erase_actors_t> make_erase_actors_for(unit_id_t id, const std::shared_ptr<void>& handle, bool late);
erase_actors_t* add_erase_actors_for_so(action_t& action, unit_id_t id, const std::shared_ptr<void>& handle, bool late);
std::unique_ptr<erase_actors_t> make_erase_actors_for_value(unit_id_t id, const std::shared_ptr<void>& handle,
                                                            bool late, std::int32_t puffs);
erase_actor_t* add_erase_actor_so(action_t& action, unit_id_t unit_id);
touch_ladar_so* add_touch_ladar_so(action_t& action, std::vector<std::int32_t>&& cells);
// Every value unset until the consumer fills it.
std::unique_ptr<show_consumed_t> make_show_consumed(unit_id_t unit_id);
std::unique_ptr<hide_marker_t> make_hide_marker_so(unit_id_t unit_id, const std::shared_ptr<void>& ref);
// `option_word`: the run's marker option byte in its second byte; bit 0 of it shows markers.
update_marker_t* add_update_marker_so(action_t& action, std::int32_t value, std::uint32_t option_word);
show_poison_rain_so* add_show_poison_rain_so(action_t& action, bool on);
std::unique_ptr<scope_so> make_scope_so(std::int32_t value, const std::shared_ptr<std::int32_t>& source, bool flag);
struct shake_t {
    double strength = 0.0, duration = 0.0;
    bool late = false;
    double lead = 0.0;
};
std::unique_ptr<shake_so> make_shake_so(const shake_t& shake);
shake_so* add_shake_so(action_t& action, const shake_t& shake);
// The combine effect's seven values, in the field order of `combine_t`.
struct combine_values_t {
    unit_id_t partner_id = 0;
    std::int32_t partner_kind = 0, toward_dir = 0, target_dir = 0;
    unit_id_t target_id = 0;
    std::int32_t target_kind = 0, effect_param = 0;
};
std::unique_ptr<combine_t> make_combine_so(const combine_values_t& values, std::shared_ptr<void>&& handle,
                                           std::unique_ptr<combine_placement_t>&& record);
// A new unit's actor: what the presenting action shows of it. `unit` gives the cell and
// direction (zeros without one); `partner`, when not 0, is the unit holding it in a hug.
struct new_actor_t {
    std::int32_t unit_id = 0;
    double hp = 0.0, hp_max = 0.0;
    std::vector<std::int32_t> ids{};
    condition_marks_t marks{};
    std::int32_t style = 0;
    bool flag = false;
    std::shared_ptr<void> handle{};
    unit_id_t partner = 0;
};
add_actor_t* emit_add_actor(action_t& action, const std::shared_ptr<logic_unit_t>& unit, new_actor_t&& actor);

} // namespace halvex::battle::act

namespace halvex::battle::logic {

// One flash per valet still on the floor, in the valet registry's order.
void emit_flash_units(system_t& system, act::order_list_t& list);
void emit_flash_unit_sos(system_t& system, act::action_t& action);

} // namespace halvex::battle::logic
