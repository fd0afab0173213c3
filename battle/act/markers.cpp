#include "battle/act/markers.h"

#include "base/seams.h"
#include "battle/act/aura_orders.h"
#include "battle/act/log_makers.h"
#include "battle/act/playback.h"
#include "battle/system/system.h"
#include "battle/text/bt_text_table.h"
#include "battle/unit/lower.h"
#include "battle/unit/neighbours.h"
#include "battle/unit/player.h"

#include <utility>

namespace halvex::battle::logic {

namespace {

seams::slot_t<player_move_presenter_t> move_presenter;

// Battle texts of the log group.
constexpr int picked_up_line = 15, left_behind_line = 143;
constexpr const char* pick_up_sound = "sb050";

// x + width * y, -1 outside the grid.
std::int32_t cell_index_of(const unit::unit_t& u)
{
    const std::uint32_t n = lower_index_t::cell_number(u.area()[0], u.area()[1]);
    return n == 0xFFFFFFFFu ? -1 : std::int32_t(n);
}

act::text_t object_line(int text_id, const unit::lower_t& object)
{
    log_line_t line(bt_text_plain(text_id));
    lower_log_name(line, object);
    return line.to_string();
}

void refresh_from_current(unit::unit_t& player)
{
    if (const auto battle = current_battle()) emit_upd_marker(*battle, player);
}

} // namespace

void set_player_move_presenter(player_move_presenter_t* presenter)
{
    move_presenter.install("set_player_move_presenter", presenter);
}

void emit_upd_marker(system_t& system, unit::unit_t& player, act::play_trace_t* trace)
{
    act::order_list_t orders;
    check_and_refresh_aura(system, orders, player);
    if (player_move_presenter_t* presenter = move_presenter.get()) {
        const std::int32_t cell = cell_index_of(player);
        presenter->present(orders, player, cell, cell, false, true);
    }
    if (const auto* pc = dynamic_cast<const unit::player_unit_t*>(&player)) {
        field_effects_t& fx = system.field_effects;
        const std::int32_t bits = pc->marker_mask();
        if (bits != fx.bits[player_detect_word]) {
            fx.bits[player_detect_word] = bits;
            const std::int32_t before = fx.bits[0];
            fx.refresh();
            if (fx.bits[0] != before) {
                auto order = std::make_shared<act::upd_marker_t>();
                order->unit = act::unit_id_t(player.id);
                order->has_value = true;
                order->value = fx.bits[0];
                // The run record keeps no marker option byte yet: markers are not shown.
                order->show_flag = false;
                orders.push_back(std::move(order));
            }
        }
    }
    if (orders.empty() || !system.interface) return;
    act::playback_state_t state;
    act::play_orders(orders, *system.interface, state, trace);
}

void install_marker_refresh()
{
    class current_marker_refresh_t final : public unit::marker_refresh_t {
    public:
        void refresh(unit::unit_t& player) override { refresh_from_current(player); }
    };
    static current_marker_refresh_t refresh;
    unit::set_marker_refresh(&refresh);
}

bool emit_pop_item(act::order_list_t& list, unit::unit_t& unit, const pick_up_step_t& pick_up)
{
    pick_up_result_t r = pick_up(unit);
    const act::unit_id_t picker = act::unit_id_t(unit.id);
    for (const auto& item : r.taken) {
        auto pop = std::make_shared<act::pop_item_t>();
        pop->item = item->item.id;
        pop->x = unit.area()[0];
        pop->y = unit.area()[1];
        pop->flag = true;
        list.push_back(std::move(pop));

        auto removal = std::make_shared<act::del_unit_actor_t>();
        removal->unit = picker;
        removal->parallel = false;
        removal->target = act::unit_id_t(item->id);
        list.push_back(std::move(removal));

        auto sound = std::make_shared<act::se_speak_t>();
        sound->unit = picker;
        sound->parallel = false;
        sound->se = act::text_t(std::string(pick_up_sound));
        list.push_back(std::move(sound));

        list.push_back(act::make_unit_log(unit, object_line(picked_up_line, *item)));
    }
    for (const auto& item : r.left)
        list.push_back(act::make_unit_log(unit, object_line(left_behind_line, *item)));
    return r.flag;
}

} // namespace halvex::battle::logic
