#include "battle/act/hiding.h"

#include "base/seams.h"
#include "battle/act/aura_orders.h"
#include "battle/act/makers.h"
#include "battle/system/system.h"
#include "battle/unit/logic.h"
#include "battle/unit/npc.h"

#include <algorithm>
#include <utility>

namespace halvex::battle::logic {

namespace {

class battle_idle_t final : public main_idle_t {
public:
    bool main_is_idle() override
    {
        const auto battle = current_battle();
        return battle && battle->main_is_idle();
    }
} battle_idle;
seams::slot_t<main_idle_t> installed_idle(battle_idle);

// Cells between two areas on the wider axis (0 when they overlap or touch corners inside).
std::int32_t area_gap(const unit::rect_t& a, const unit::rect_t& b)
{
    const std::int32_t dx = std::max({0, a[0] - b[2] + 1, b[0] - a[2] + 1});
    const std::int32_t dy = std::max({0, a[1] - b[3] + 1, b[1] - a[3] + 1});
    return std::max(dx, dy);
}

// Within this distance (less one) of the player a hiding unit hides.
constexpr std::int32_t hide_reach = 3;
// A shown unit's token is dropped this long after the show starts.
constexpr double show_discard_delay = 0.1;

act::hide_entry_t entry_of(const unit::npc_unit_t& unit)
{
    return {act::unit_id_t(unit.id), unit.hide_token};
}

std::shared_ptr<act::discard_t> discard_bound_to(const unit::unit_t& unit, std::shared_ptr<void> object)
{
    std::shared_ptr<act::discard_t> out = act::make_discard(std::move(object));
    out->unit = act::unit_id_t(unit.id);
    return out;
}

// The hide entries of the batch's newly hidden objects; the batch's list is left empty.
std::vector<act::hide_entry_t> take_hides(scoped_t& s)
{
    std::vector<act::hide_entry_t> out;
    out.reserve(s.newly_hidden.size());
    for (const visibility_batch::hidden_t& h : std::exchange(s.newly_hidden, {}))
        out.push_back({act::unit_id_t(h.id), h.token});
    return out;
}

// The batch's shown tokens as the discard orders hold them; the batch's list is left empty.
std::vector<std::shared_ptr<void>> take_tokens(scoped_t& s)
{
    const std::vector<std::shared_ptr<int>> tokens = std::exchange(s.shown_tokens, {});
    return {tokens.begin(), tokens.end()};
}

// How the orders of one flush are bound.
struct flush_binding_t {
    act::unit_id_t subject = 0;
    const std::vector<act::unit_id_t>* subjects = nullptr;
    void apply(act::toppable_t& order, bool chain, bool parallel) const
    {
        if (subjects) {
            order.unit = 0;
            order.units = *subjects;
        } else {
            order.unit = subject;
        }
        order.chain = chain;
        order.parallel = parallel;
    }
};

enum class flush_kind { blind, no_blind };

// Stores a changed blind count; answers whether it calls for a blind order.
bool blind_due(scoped_t& s, std::int32_t blind)
{
    pc_t& state = *s.marker_state;
    if (blind == state.pair_count) return false;
    state.pair_count = blind;
    return blind != 0;
}

// No ids forget the set shown; ids that differ from it (or forced ones) are shown.
void note_marker_ids(scoped_t& s, bool force)
{
    pc_t& state = *s.marker_state;
    if (s.seen_ids.empty())
        state.pair_ids.clear();
    else if (force || s.seen_ids != state.pair_ids)
        s.changed = true;
}

void flush(act::order_list_t& list, scoped_t& s, const flush_binding_t& to, bool chain, std::int32_t blind, bool force,
           flush_kind kind)
{
    if (!s.newly_hidden.empty()) {
        auto order = std::make_shared<act::hides_t>();
        order->hides = take_hides(s);
        order->flag = chain;
        if (kind == flush_kind::blind)
            to.apply(*order, chain, !chain);
        else
            to.apply(*order, false, !chain);
        list.push_back(std::move(order));
    }
    if (!s.shown_tokens.empty()) {
        auto order = std::make_shared<act::discard_t>();
        order->objects = take_tokens(s);
        if (kind == flush_kind::blind)
            to.apply(*order, true, false);
        else
            to.apply(*order, chain, !chain);
        list.push_back(std::move(order));
    }
    if (kind == flush_kind::blind) {
        if (blind_due(s, blind)) {
            auto order = std::make_shared<act::marker_blind_t>();
            order->single = blind == 1;
            to.apply(*order, chain, !chain);
            list.push_back(std::move(order));
        }
    } else {
        s.marker_state->pair_count = 0;
    }
    note_marker_ids(s, force);
    if (s.changed) {
        s.changed = false;
        auto order = std::make_shared<act::marker_t>();
        order->ids = std::exchange(s.seen_ids, {});
        to.apply(*order, chain, !chain);
        list.push_back(std::move(order));
    }
    s.seen_ids.clear();
}

} // namespace

void set_main_idle(main_idle_t* idle)
{
    installed_idle.install("set_main_idle", idle);
}

int decide_hide_state(system_t& system, unit::npc_unit_t& unit, bool force)
{
    if (!unit.can_hide) return hide_nothing;
    ai_t& controller = unit.logic_ai();
    const std::uint32_t turn = std::uint32_t(system.turns.en);
    if (unit.hide_request || turn > 1 || installed_idle->main_is_idle()) {
        unit.hide_request = 0;
        const auto player = system.get_player_unit();
        if (player && area_gap(unit.area(), player->area()) - 1 <= hide_reach) {
            controller.hidden_turn = turn;
            return hide_now;
        }
    }
    if (force || controller.hidden_turn + 1 < turn) return show_again;
    return hide_nothing;
}

void emit_hide(system_t& system, unit::npc_unit_t& unit, act::order_list_t& list, const unit::unit_t* other)
{
    unit.logic_ai().hidden = true;
    if (unit.hide_token) return;
    unit.hide_token = std::make_shared<std::int32_t>(0);
    auto order = std::make_shared<act::hide_t>();
    order->unit_id = act::unit_id_t(unit.id);
    order->token = unit.hide_token;
    order->mode = 2;
    order->chain = false;
    if (!other) {
        order->unit = act::unit_id_t(unit.id);
    } else {
        order->unit = act::unit_id_t(other->id);
        // A unit still fading in plays its hide beside the other unit's sequence.
        const bool fading = system.interface && system.interface->is_fading(unit.id);
        order->parallel = fading;
        order->flag = fading;
    }
    list.push_back(std::move(order));
}

void emit_show(unit::npc_unit_t& unit, act::order_list_t& list, bool animate, const unit::unit_t* other)
{
    if (unit.hide_token) {
        if (animate) {
            auto show = std::make_shared<act::show_t>();
            show->unit = act::unit_id_t(unit.id);
            show->unit_id = act::unit_id_t(unit.id);
            show->token = unit.hide_token;
            show->flag = true;
            list.push_back(std::move(show));
            list.push_back(act::make_waited_discard(unit, unit.hide_token, show_discard_delay));
            list.push_back(discard_bound_to(unit, unit.hide_token));
        } else {
            list.push_back(discard_bound_to(other ? *other : unit, unit.hide_token));
        }
        unit.hide_token.reset();
    }
    unit.logic_ai().hidden = false;
}

void emit_hides_so(unit::npc_unit_t& unit, act::action_t& action)
{
    unit.logic_ai().hidden = true;
    if (unit.hide_token) return;
    unit.hide_token = std::make_shared<std::int32_t>(0);
    auto made = std::make_unique<act::hides_so<7>>();
    made->hides.push_back(entry_of(unit));
    action.suborders.push_back(std::move(made));
}

void emit_shows_so(unit::npc_unit_t& unit, act::action_t& action, bool animate)
{
    if (unit.hide_token) {
        if (animate) {
            act::add_shows_so_3(action, {entry_of(unit)}, true, false, 1);
            act::add_discard_object_6(action, unit.hide_token);
        }
        action.suborders.push_back(act::make_discard_object_3(std::exchange(unit.hide_token, {})));
    }
    unit.logic_ai().hidden = false;
}

void update_unit_visibility(system_t& system, unit::npc_unit_t& unit, act::order_list_t& list, bool force,
                            const unit::unit_t* other)
{
    if (!unit.can_hide) return;
    unit.register_hider();
    const int decision = decide_hide_state(system, unit, force);
    if (decision == hide_now) emit_hide(system, unit, list, other);
    if (decision == show_again) emit_show(unit, list, false, other);
}

void update_unit_visibility_so(system_t& system, unit::npc_unit_t& unit, act::action_t& action)
{
    if (!unit.can_hide) return;
    unit.register_hider();
    const int decision = decide_hide_state(system, unit, true);
    if (decision == hide_now) emit_hides_so(unit, action);
    if (decision == show_again) emit_shows_so(unit, action, false);
}

void emit_hide_suborders(act::action_t& action, scoped_t&& s, bool hides_flag, std::int32_t blind, bool force)
{
    if (!s.newly_hidden.empty()) {
        auto made = std::make_unique<act::hides_so<5>>();
        made->hides = take_hides(s);
        made->flag = hides_flag;
        action.suborders.push_back(std::move(made));
    }
    if (!s.shown_tokens.empty())
        action.suborders.push_back(std::make_unique<act::discard_objects_t<4>>(take_tokens(s)));
    if (blind_due(s, blind)) {
        auto made = std::make_unique<act::marker_blind_so>();
        made->single = blind == 1;
        action.suborders.push_back(std::move(made));
    }
    note_marker_ids(s, force);
    if (s.changed) {
        s.changed = false;
        auto made = std::make_unique<act::marker_so>();
        made->ids = std::exchange(s.seen_ids, {});
        made->early = s.marker_flag;
        action.suborders.push_back(std::move(made));
    }
    s.seen_ids.clear();
}

void emit_hide_and_mark(act::order_list_t& list, scoped_t& scoped, const unit::unit_t& subject, bool chain,
                        std::int32_t blind, bool force)
{
    flush(list, scoped, {act::unit_id_t(subject.id), nullptr}, chain, blind, force, flush_kind::blind);
}

void emit_hide_and_mark_b(act::order_list_t& list, scoped_t& scoped, const unit::unit_t& subject, bool chain)
{
    flush(list, scoped, {act::unit_id_t(subject.id), nullptr}, chain, 0, false, flush_kind::no_blind);
}

void emit_hide_and_mark_c(act::order_list_t& list, scoped_t& scoped, const std::vector<act::unit_id_t>& subjects,
                          bool chain, std::int32_t blind, bool force)
{
    flush(list, scoped, {0, &subjects}, chain, blind, force, flush_kind::blind);
}

void emit_actor_condition_so(act::action_t& action, unit::unit_t& unit, std::int32_t mode)
{
    act::condition_marks_t marks = unit.passive_95_list();
    std::vector<std::int32_t> ids = unit.passive_32_ids_sorted();
    act::add_actor_condition_so(action, act::unit_id_t(unit.id), std::move(ids), std::move(marks), mode == 2);
}

} // namespace halvex::battle::logic
