#pragma once
// The suborders that change units' actors while an action plays: actors added, removed, hidden,
// moved, held, re-skinned, given conditions or auras, faded in, and dropped items sinking to
// the floor. Each picks its start from the action's timing points and pushes its commands into
// the wait node for that start on the action's side timeline (the puppet reload on the main
// one); pushes chained in the text below run one after the other, the others side by side.
#include "battle/act/order.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace halvex::battle::act {

using condition_marks_t = std::vector<std::pair<std::int32_t, float>>;

// A unit's footer: name, HP, maximum HP and the pinch mark.
struct footer_value_t {
    text_t name;
    double hp = unset_real;
    double hp_max = 0.0;
    std::int32_t pinch = 0;
};

// A new unit's actor, made at t2 where and as the unit stood when the suborder was recorded,
// then shown by its appearance `style`: 1 drops in from above, 2 and 3 appear behind effect
// 35 or 32, 4 shows itself after a second hidden, 5 plays "ENTRY"; any other value appears
// plainly. A unit that is gone by then shows nothing.
class add_actor_t : public suborder_t, public base_add_unit_actor_t {
public:
    add_actor_t() = default;
    explicit add_actor_t(const std::shared_ptr<logic_unit_t>& u) : base_add_unit_actor_t(u) {}
    void play(Interface::interface_t& iface, timeline_pair_t& timelines, const timing_t& timing) override;

    std::int32_t unit_id = 0;
    double hp = 0.0, hp_max = 0.0; // the footer's values
    std::vector<std::int32_t> ids;
    condition_marks_t marks;
    std::int32_t style = 0;
    bool flag = false;
    // Kept alive until the actor appears; released once (a second play finds nothing).
    std::shared_ptr<void> handle;
    std::vector<unit_id_t> partners;
    std::int32_t words[2] = {0, 0};
    // While this lives the new actor stays hidden.
    std::weak_ptr<void> hide_token;
};

// The actor faded out over `fade_time` seconds and removed (at once when not above 0), at t7
// when late, else t2.
class erase_actor_t : public suborder_t {
public:
    void play(Interface::interface_t& iface, timeline_pair_t& timelines, const timing_t& timing) override;
    unit_id_t unit_id = 0;
    double fade_time = 0.0;
    bool late = false;
};

// `handle` released, then every listed actor removed, each behind smoke puffs of size `puffs`
// when that is not 0; at t7 when late, else t2.
class erase_actors_t : public suborder_t {
public:
    void play(Interface::interface_t& iface, timeline_pair_t& timelines, const timing_t& timing) override;
    std::vector<unit_id_t> ids;
    std::shared_ptr<void> handle;
    bool late = false;
    std::int32_t puffs = 0;
};

// The actor hidden at t2 while `token` lives. With `flag3` the suborder makes the token itself
// and the actor keeps it, so the actor stays hidden for good. `flag` and `flag2` are the
// fade's two options.
class hide_actor_t : public suborder_t {
public:
    void play(Interface::interface_t& iface, timeline_pair_t& timelines, const timing_t& timing) override;
    unit_id_t unit_id = 0;
    std::weak_ptr<void> token;
    bool flag = true;
    bool flag2 = false;
    bool flag3 = true;
};

// The actor's puppet reloaded as `kind_id` at t2 of the main timeline, then its footer set:
// the footer's name when it has one, else its HP.
class modify_actor_s : public suborder_t {
public:
    void play(Interface::interface_t& iface, timeline_pair_t& timelines, const timing_t& timing) override;
    unit_id_t unit_id = 0;
    area_t area = unset_area;
    std::int32_t kind_id = 0;
    float scale = 1.0f;
    bool ally_look = false;
    bool quiet = false;
    std::int32_t marker = 0;
    footer_value_t footer;
};

// A trap's actor fading in at t2; with `flag` and `first` both set, "sb050" 0.1 s later.
class ignite_actor_t : public suborder_t {
public:
    void play(Interface::interface_t& iface, timeline_pair_t& timelines, const timing_t& timing) override;
    unit_id_t unit_id = 0;
    bool flag = false;
    bool first = false;
};

// The base of the two actor moves; never made by itself.
class turn_actor_t : public suborder_t {
public:
    unit_id_t unit_id = 0;
    std::int32_t dir = 0;
};

// At t4 the camera goes to the cell when `player` is set, then the actor of `actor_unit` turns
// to `dir` and stands on the cell.
class move_actor_t : public turn_actor_t {
public:
    void play(Interface::interface_t& iface, timeline_pair_t& timelines, const timing_t& timing) override;
    std::int32_t x = 0, y = 0;
    bool player = false;
    unit_id_t actor_unit = 0;
};

class dash_actor_t : public move_actor_t {};

// The actor's condition icons and the auras they bring: at t9 when `flag2`, else t4 when
// `flag`, else t7.
class actor_condition_so : public suborder_t {
public:
    void play(Interface::interface_t& iface, timeline_pair_t& timelines, const timing_t& timing) override;
    unit_id_t unit_id = 0;
    bool flag = false;
    bool flag2 = false;
    std::vector<std::int32_t> ids;
    condition_marks_t marks;
};

// The actor's aura at t7.
class change_aura_so : public suborder_t {
public:
    void play(Interface::interface_t& iface, timeline_pair_t& timelines, const timing_t& timing) override;
    unit_id_t unit_id = 0;
    std::int32_t kind = 0;
    float value = 0.0f;
    bool state = false;
};

// The actor of `unit_id` takes hold of the actor of `partner` at t2 (at 0 when t2 is below).
class begin_hug_so : public suborder_t {
public:
    void play(Interface::interface_t& iface, timeline_pair_t& timelines, const timing_t& timing) override;
    unit_id_t unit_id = 0, partner = 0;
    bool flag = false;
};

// At t2 the actor stands on the cell, turns to `dir` and lets go of what it held.
class end_hug_so : public suborder_t {
public:
    void play(Interface::interface_t& iface, timeline_pair_t& timelines, const timing_t& timing) override;
    unit_id_t unit_id = 0;
    std::int32_t x = 0, y = 0, dir = 0;
};

// One dropped item: its unit, the facade command that shows its actor (the maker's), and the
// driver node that command plays as, when the maker has it; once that node has gone the item
// waits for the drop's release instead.
struct drop_entry_t {
    unit_id_t unit_id = 0;
    Interface::node_ptr node;
    std::weak_ptr<driver::node_t> shown;
};

// At t7 the drop's counter is released; each item is lifted to 1.5 once its actor is shown,
// and sinks to the floor in a second once both are done.
class drop_items_t : public suborder_t {
public:
    void play(Interface::interface_t& iface, timeline_pair_t& timelines, const timing_t& timing) override;
    std::vector<drop_entry_t> drops;
    std::shared_ptr<void> counter;
};

} // namespace halvex::battle::act
