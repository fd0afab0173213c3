#include "battle/logic/conditions/condition_sinks.h"

#include "base/seams.h"
#include "battle/act/aura_orders.h"
#include "battle/act/log_makers.h"
#include "battle/act/makers.h"
#include "battle/act/playback.h"
#include "battle/data/party_record.h"
#include "battle/logic/core/action.h"
#include "battle/logic/core/fighter.h"
#include "battle/logic/core/object_filters.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/movement/movement.h"
#include "battle/logic/movement/turn_callbacks.h"
#include "battle/logic/results/result_callbacks.h"
#include "battle/system/system.h"
#include "battle/unit/classes.h"
#include "battle/unit/neighbours.h"
#include "battle/unit/player.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace halvex::battle::logic {

namespace {

constexpr double bogey_fade_time = 0.5;
constexpr std::int32_t form_aura_kind = 5, state_aura_kind = 2;
// The conditions a unit brings onto the floor that its entry presents.
constexpr std::int32_t entry_form_condition = 0x24000011, entry_charm_condition = 0x24000012;

class no_neighbours_t final : public condition_neighbours_t {
public:
    bool withdraw_valet(act::order_list_t&, unit::unit_t&, const unit::unit_t*) override { return false; }
    bool withdraw_enemy(act::order_list_t&, unit::unit_t&, const unit::unit_t*) override { return false; }
    void player_move(act::order_list_t&, unit::unit_t&, std::int32_t, std::int32_t, bool, bool) override {}
    void npc_move(act::order_list_t&, unit::unit_t&, std::int32_t, std::int32_t, bool) override {}
};
no_neighbours_t no_neighbours;
seams::slot_t<condition_neighbours_t> installed(no_neighbours);

act::unit_id_t id_of(const unit::unit_t& unit)
{
    return act::unit_id_t(unit.id);
}

act::area_t area_of(const unit::unit_t& unit)
{
    return unit.area();
}

std::int32_t pinch_of(const unit::unit_t& unit)
{
    return unit.is_in_pinch() ? 1 : 0;
}

// The new look of a unit whose form changed, in the turn order or the action's suborder.
template <class Actor>
void fill_form(Actor& actor, const unit::unit_t& unit, std::int32_t kind_id, float scale, bool ally_look,
               bool markers_held, std::int32_t marker, const act::footer_value_t& footer)
{
    actor.unit_id = id_of(unit);
    actor.area = area_of(unit);
    actor.kind_id = kind_id;
    actor.scale = scale;
    actor.ally_look = ally_look;
    actor.quiet = markers_held;
    actor.marker = marker;
    actor.footer = footer;
}

std::int32_t party_tp()
{
    return data::party_record()->ensure_decoded().tp;
}

std::int32_t player_id(const unit::unit_t& unit)
{
    const std::shared_ptr<unit::player_unit_t> player = unit.world ? unit.world->player_character() : nullptr;
    return player ? player->id : 0;
}

// The two-form binding with chain and parallel both false when there is no other unit.
void bind_in_sequence(act::toppable_t& order, const unit::unit_t& unit, const unit::unit_t* other)
{
    order.bind(id_of(unit), other);
    if (!other) order.parallel = false;
}

template <int N> void append_line(act::action_t& action, const act::text_t& line)
{
    if constexpr (N == 0)
        action.add_suborder(act::show_log_t<0>::show_log_t_copy(line, {}, 0));
    else
        action.add_suborder(std::make_unique<act::show_log_t<N>>(act::text_t(line)));
}

// The members of a sink, each bound to one virtual step of its model.
class sink_steps_t {
public:
    unit_change_sink_t sink()
    {
        unit_change_sink_t s;
        s.on_log = [this](const act::text_t& line, CL_TIMING timing, bool flag) { log(line, timing, flag); };
        s.on_footer = [this](std::int32_t kind_id, float scale, bool ally_look, bool markers_held, std::int32_t marker,
                             const act::footer_value_t& footer) {
            form(kind_id, scale, ally_look, markers_held, marker, footer);
        };
        s.on_view = [this](bool) { view(); };
        s.on_hug = [this](unit::unit_t& partner, bool ended) { hug(partner, ended); };
        s.on_aura = [this](bool state) { aura(state); };
        s.on_withdraw = [this] { return withdraw(); };
        s.on_bogey = [this](std::shared_ptr<unit::bogey_unit_t>, std::shared_ptr<void> presentation,
                            std::shared_ptr<unit::bogey_unit_t> old) { bogey(std::move(presentation), old); };
        s.on_level = [this](std::int32_t result, const act::text_t& line) { level(result, line); };
        s.on_spare = [](bool) {};
        return s;
    }

protected:
    ~sink_steps_t() = default;
    virtual void log(const act::text_t& line, CL_TIMING timing, bool flag) = 0;
    virtual void form(std::int32_t kind_id, float scale, bool ally_look, bool markers_held, std::int32_t marker,
                      const act::footer_value_t& footer) = 0;
    virtual void view() = 0;
    virtual void hug(unit::unit_t& partner, bool ended) = 0;
    virtual void aura(bool state) = 0;
    virtual bool withdraw() = 0;
    virtual void bogey(std::shared_ptr<void> presentation, const std::shared_ptr<unit::bogey_unit_t>& old) = 0;
    virtual void level(std::int32_t result, const act::text_t& line) = 0;
};

// The turn sink's members, each appending to `list`.
class turn_sink_t final : public sink_steps_t {
public:
    turn_sink_t(act::order_list_t& list, unit::unit_t& unit, const unit::unit_t* other)
        : list_(list), unit_(unit), other_(other)
    {
    }

private:
    void log(const act::text_t& line, CL_TIMING, bool flag) override
    {
        // A hostile unit's line caused by a friendly one plays beside both units' sequences.
        if (flag && hostile_byte(unit_) && other_ && ally_byte(*other_)) {
            std::shared_ptr<act::log_t> order = act::log_t::log_t_list_extra(two_unit_ids(unit_, *other_), line, {});
            order->chain = false;
            order->parallel = true;
            list_.push_back(std::move(order));
            return;
        }
        list_.push_back(act::make_log_for(other_, unit_, line));
    }

    void form(std::int32_t kind_id, float scale, bool ally_look, bool markers_held, std::int32_t marker,
              const act::footer_value_t& footer) override
    {
        auto hp = std::make_shared<act::change_hp_t>();
        hp->target = id_of(unit_);
        hp->value.value_first = hp->value.value_last = unit_.hp();
        hp->value.value_ref = unit_.max_hp();
        hp->value.total = 0.0;
        hp->value.pinch = pinch_of(unit_);
        hp->area = area_of(unit_);
        hp->player = (unit_.flags & 1) != 0;
        hp->valet = (unit_.flags & 2) != 0;
        hp->bind(id_of(unit_), other_);
        list_.push_back(std::move(hp));

        auto actor = std::make_shared<act::modify_actor_t>();
        actor->target = 0;
        fill_form(*actor, unit_, kind_id, scale, ally_look, markers_held, marker, footer);
        actor->animate = true;
        actor->short_wait = other_ == nullptr;
        actor->bind(id_of(unit_), other_);
        list_.push_back(std::move(actor));

        auto shown = std::make_shared<act::change_aura_t>();
        shown->target = id_of(unit_);
        shown->kind = form_aura_kind;
        shown->value = unit_.passive_factor();
        shown->state = ally_look;
        shown->bind(id_of(unit_), other_);
        list_.push_back(std::move(shown));

        if (const auto* player = dynamic_cast<const unit::player_unit_t*>(&unit_)) {
            auto tp = std::make_shared<act::change_tp_t>();
            tp->target = id_of(unit_);
            tp->tp = party_tp();
            tp->tp_max = player->tp_cap();
            tp->flag = true;
            tp->bind(id_of(unit_), other_);
            list_.push_back(std::move(tp));
        }
    }

    void view() override
    {
        if (!dynamic_cast<unit::player_unit_t*>(&unit_)) return;
        const std::int32_t cell = unit_cell_index(unit_);
        installed->player_move(list_, unit_, cell, cell, false, true);
    }

    void hug(unit::unit_t& partner, bool ended) override
    {
        if (dynamic_cast<unit::npc_unit_t*>(&partner)) {
            const std::int32_t cell = unit_cell_index(partner);
            installed->npc_move(list_, partner, cell, cell, true);
        }
        if (!ended) return;
        auto order = std::make_shared<act::end_hug_t>();
        order->target = id_of(partner);
        order->x = partner.area()[0];
        order->y = partner.area()[1];
        order->dir = partner.dir;
        bind_in_sequence(*order, unit_, other_);
        list_.push_back(std::move(order));
    }

    void aura(bool state) override
    {
        const act::aura_value_t value{state_aura_kind, unit_.passive_factor()};
        if (!other_) {
            list_.push_back(act::make_change_aura(unit_, id_of(unit_), value, state));
            return;
        }
        auto order = std::make_shared<act::change_aura_t>();
        order->target = id_of(unit_);
        order->kind = value.kind;
        order->value = value.value;
        order->state = state;
        order->bind(id_of(unit_), other_);
        list_.push_back(std::move(order));
    }

    bool withdraw() override
    {
        condition_neighbours_t& n = *installed;
        const std::function<bool()> valet = [&] { return n.withdraw_valet(list_, unit_, other_); };
        const std::function<bool()> enemy = [&] { return n.withdraw_enemy(list_, unit_, other_); };
        return unit_after_step_t{unit_, valet, enemy}();
    }

    void bogey(std::shared_ptr<void> presentation, const std::shared_ptr<unit::bogey_unit_t>& old) override
    {
        if (old) {
            std::shared_ptr<act::del_unit_actor_t> removal = act::make_del_unit_actor(id_of(*old), bogey_fade_time);
            removal->bind(id_of(unit_), other_);
            list_.push_back(std::move(removal));
        }
        if (presentation) {
            std::shared_ptr<act::discard_t> discard = act::make_discard(std::move(presentation));
            discard->bind(id_of(unit_), other_);
            list_.push_back(std::move(discard));
        }
    }

    void level(std::int32_t result, const act::text_t& line) override
    {
        std::shared_ptr<act::change_lv_t> lv = act::make_change_lv_for(
            other_, unit_, {unit_.level(), unit_.hp_clamped(), unit_.max_hp(), result, pinch_of(unit_), true});
        lv->camera_unit = act::unit_id_t(player_id(unit_));
        list_.push_back(std::move(lv));
        list_.push_back(act::make_log_for(other_, unit_, line));
    }

    act::order_list_t& list_;
    unit::unit_t& unit_;
    const unit::unit_t* other_;
};

// The action sink's members, each appending to `action`.
class action_sink_t final : public sink_steps_t {
public:
    action_sink_t(act::action_t& action, unit::unit_t& unit, CL_TIMING default_timing)
        : action_(action), unit_(unit), default_timing_(default_timing)
    {
    }

private:
    void log(const act::text_t& line, CL_TIMING timing, bool) override
    {
        add_show_log_by_timing(action_, line, timing, default_timing_);
    }
    void view() override { queue_order(unit_.self()); }
    void aura(bool state) override { aura_so_cb_t{action_, unit_}(state); }
    bool withdraw() override { return no_after_step_t{}(); }

    void form(std::int32_t kind_id, float scale, bool ally_look, bool markers_held, std::int32_t marker,
              const act::footer_value_t& footer) override
    {
        act::add_show_hp_so(action_, unit_, unit_.hp(), unit_.max_hp(), pinch_of(unit_), false);
        auto actor = std::make_unique<act::modify_actor_s>();
        fill_form(*actor, unit_, kind_id, scale, ally_look, markers_held, marker, footer);
        action_.add_suborder(std::move(actor));
        act::add_change_aura_so(action_, id_of(unit_), {form_aura_kind, unit_.passive_factor()}, ally_look);
        if (const auto* player = dynamic_cast<const unit::player_unit_t*>(&unit_)) {
            auto tp = std::make_unique<act::show_tp_t>();
            tp->unit_id = id_of(unit_);
            tp->tp = party_tp();
            tp->tp_max = player->tp_cap();
            tp->flag = true;
            action_.add_suborder(std::move(tp));
        }
    }

    void hug(unit::unit_t& partner, bool ended) override
    {
        queue_order(partner.self());
        if (!ended) {
            // A hug that begins inside a warping use keeps the warp from showing its own place.
            if (action_.warp) action_.warp->flag = 0;
            return;
        }
        auto end = std::make_unique<act::end_hug_so>();
        end->unit_id = id_of(partner);
        end->x = partner.area()[0];
        end->y = partner.area()[1];
        end->dir = partner.dir;
        action_.add_suborder(std::move(end));
        for (act::subject_t& s : action_.subjects)
            if (s.unit_id == id_of(partner)) s.area = partner.area();
        if (action_.user.unit_id == id_of(partner)) action_.user.area = partner.area();
    }

    void bogey(std::shared_ptr<void> presentation, const std::shared_ptr<unit::bogey_unit_t>& old) override
    {
        if (old) {
            auto erase = std::make_unique<act::erase_actor_t>();
            erase->unit_id = id_of(*old);
            erase->fade_time = bogey_fade_time;
            erase->late = false;
            action_.add_suborder(std::move(erase));
        }
        if (presentation) action_.add_suborder(act::make_discard_object_3(std::move(presentation)));
    }

    void level(std::int32_t result, const act::text_t& line) override { level_up_cb_t{action_, unit_}(result, line); }

    act::action_t& action_;
    unit::unit_t& unit_;
    CL_TIMING default_timing_;
};

// The entry orders of a placed unit: its form as if its form and charm conditions had just
// come, with their entry marks held.
std::function<void()> make_entry_orders(unit::unit_t& unit, const std::vector<std::int32_t>& entry_ids)
{
    const condition_ids_t held = unit.held_conditions();
    condition_ids_t before;
    std::copy_if(held.begin(), held.end(), std::back_inserter(before),
                 [](std::int32_t id) { return id != entry_form_condition && id != entry_charm_condition; });
    condition_ids_t after = held;
    after.insert(after.end(), entry_ids.begin(), entry_ids.end());
    std::sort(after.begin(), after.end());
    after.erase(std::unique(after.begin(), after.end()), after.end());
    auto list = std::make_shared<act::order_list_t>();
    make_unit_action_orders_cb(*list, unit, before, after, {}, nullptr);
    if (list->empty()) return {};
    return [list] {
        const std::shared_ptr<system_t> system = current_battle();
        if (!system || !system->interface) return;
        act::playback_state_t state;
        act::play_orders(*list, *system->interface, state);
    };
}

} // namespace

void set_condition_neighbours(condition_neighbours_t* neighbours)
{
    installed.install("set_condition_neighbours", neighbours);
}

void make_unit_action_orders_cb(act::order_list_t& list, unit::unit_t& unit, const condition_ids_t& before,
                                const condition_ids_t& after, const condition_ids_t& excluded,
                                const unit::unit_t* other)
{
    turn_sink_t sink(list, unit, other);
    make_unit_action_orders(unit, before, after, excluded, 0, sink.sink());
}

void make_unit_action_suborders_cb(act::action_t& action, unit::unit_t& unit, const condition_ids_t& before,
                                   const condition_ids_t& after, const condition_ids_t& excluded, std::int32_t line_arg,
                                   CL_TIMING default_timing)
{
    action_sink_t sink(action, unit, default_timing);
    make_unit_action_orders(unit, before, after, excluded, line_arg, sink.sink());
}

void present_fighter_condition_change(act::action_t& action, fighter_t& fighter, const condition_ids_t& before,
                                      const condition_ids_t& after, const condition_ids_t& excluded,
                                      CL_TIMING default_timing)
{
    fighter.conditions_changed = true;
    if (fighter.unit) make_unit_action_suborders_cb(action, *fighter.unit, before, after, excluded, 0, default_timing);
}

void add_show_log_by_timing(act::action_t& action, const act::text_t& line, CL_TIMING timing, CL_TIMING default_timing)
{
    if (timing == cl_default) timing = default_timing;
    switch (std::int32_t(timing)) {
    case -4: append_line<0>(action, line); break;
    case -3: append_line<1>(action, line); break;
    case -2: append_line<2>(action, line); break;
    case -1: append_line<3>(action, line); break;
    case 0: append_line<4>(action, line); break;
    case 1: append_line<5>(action, line); break;
    case 2: append_line<6>(action, line); break;
    case 3: append_line<7>(action, line); break;
    case 4: append_line<8>(action, line); break;
    case cl_dropped: break;
    default: append_line<4>(action, line); break;
    }
}

void install_entry_orders()
{
    class logic_entry_orders_t final : public unit::entry_orders_t {
    public:
        std::function<void()> make(unit::unit_t& unit, const std::vector<std::int32_t>& entry_ids) override
        {
            return make_entry_orders(unit, entry_ids);
        }
    };
    static logic_entry_orders_t maker;
    unit::set_entry_orders(&maker);
}

} // namespace halvex::battle::logic
