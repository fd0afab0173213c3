#include "camp/party/distribute_menu.h"

#include "app/settings.h"
#include "battle/btConfig/bt_config.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/levels.h"
#include "battle/data/youkon.h"
#include "battle/text/bt_text.h"
#include "camp/command/command_menu.h"
#include "camp/describe/valet_description.h"
#include "camp/node/sound.h"
#include "camp/party/party_lists.h"
#include "camp/party/youkon_sub_menu.h"
#include "camp/system/system.h"
#include "camp/viewer/level_popups.h"
#include "camp/viewer/money_viewer.h"
#include "camp/widget/widgets.h"
#include "graphics/device/application.h"
#include "hvlib/any.h"
#include "menu/layer/grid_menu.h"
#include "menu/layer/input_event.h"
#include "menu/widget/menu.h"

#include <cmath>
#include <cstdio>

namespace halvex::camp {

namespace {

constexpr std::int32_t step_size = 5;
constexpr int cap_id = 180, price_id = 181;
constexpr std::int32_t default_cap = 50;
constexpr std::uint32_t add_colour = 0xFF6AB5FF, remove_colour = 0xFFFF796A, grey = 0xFF808080,
                        button_colour = 0xFF7F7F7F, confirm_lit = 0xFFFFFF00;
constexpr std::uint32_t blank_flags = 0x20018, label_flags = 0x18, cell_flags = 0x10000;
enum kind_t : std::int32_t { take_back = 1, add = 2, confirm = 3, back = 4 };
constexpr int confirm_line = 3, back_line = 4;

std::string grid_text(std::int32_t id)
{
    return battle::bt_text_get(0, id).c_str();
}

std::string format_int(const char* format, std::int32_t a)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, int(a));
    return buffer;
}

void hold_in(description_list_t& list, std::shared_ptr<void> held)
{
    if (auto token = hold_token({std::move(held)})) list.push_back(std::move(token));
}

// The datum of a cell for the state arrays.
bool is_add_column(int c)
{
    return c >= 3 && c <= 5;
}
bool is_remove_column(int c)
{
    return c >= 6 && c <= 8;
}

} // namespace

distribute_menu_t::distribute_menu_t(const std::shared_ptr<camp::node_t>& self, system_t* system, const path_t& path,
                                     std::int32_t valet_id)
    : menu_node_t(self, system, path), inputter::node_t(std::int32_t(0x80000008u))
{
    if (system)
        system->inputters.add(std::static_pointer_cast<inputter::node_t>(
            std::static_pointer_cast<distribute_menu_t>(std::static_pointer_cast<menu_node_t>(this->self()))));
    valet = valet_id;
    pending = {};
    build();
}

std::int32_t distribute_menu_t::cap() const
{
    return valet != 0 && data::find_valet_record(valet) ? bt_config_get_int(cap_id, default_cap) : 0;
}

std::int32_t distribute_menu_t::total() const
{
    return data::valet_youkon_value(valet, 4) + pending[1] + pending[2] + pending[3];
}

std::optional<distribute_menu_t::datum_t> distribute_menu_t::datum_at(int column, int line) const
{
    if (line == confirm_line) return datum_t{confirm, -1, confirm_state};
    if (line == back_line) return datum_t{back, -1, -1};
    if (line < 0 || line > 2) return std::nullopt;
    if (is_add_column(column)) return datum_t{add, line, add_state};
    if (is_remove_column(column)) return datum_t{take_back, line, remove_states[std::size_t(line)]};
    return std::nullopt;
}

std::pair<int, int> distribute_menu_t::cursor() const
{
    if (!widget) return {0, 0};
    const menu2::cell_t cell = widget->grid()->GetCursor();
    return {cell.column, cell.row};
}

void distribute_menu_t::set_cursor(int column, int line)
{
    if (widget) widget->grid()->SetCursor(column, line, true);
}

void distribute_menu_t::build()
{
    hooks_installed = false;
    add_default_widget(forward_to(std::weak_ptr<distribute_menu_t>(std::static_pointer_cast<distribute_menu_t>(
                                      std::static_pointer_cast<menu_node_t>(self()))),
                                  &distribute_menu_t::fill_grid));
    // The node's own placement of the made widget is done: the first cursor goes in now.
    hooks_installed = true;
    if (widget) refresh_distribute_grid(true);
}

void distribute_menu_t::fill_grid(widget::menu::menu_t& w, layout_pair_t&)
{
    menu2::CMenu2& grid = *w.grid();
    // A held decide repeats a step (menus repeat up to id 18 by default).
    grid.repeat_limit = repeat_limit;
    // One row per line in column 0 (its value the line), then the other columns.
    for (int line = 0; line < lines; ++line)
        w.add_text_row("", any::CAny(std::int64_t(line)), 0xFFFFFFFF, blank_flags);
    grid.SetColumnCount(columns);
    const float width = float(std::nearbyint(30.0 * canvas_metrics().scale));
    grid.SetCellSize({width, grid.Geometry().cell.y > 0 ? grid.Geometry().cell.y : 24.0f});
    for (int c = 0; c < columns; ++c) {
        grid.SetEditingColumn(c);
        if (c == 0) continue;
        for (int line = 0; line < lines; ++line) {
            menu2::CMenu2Item item(blank_flags, "");
            if (line < 3) {
                if (c == 1) item = menu2::CMenu2Item(label_flags, grid_text(distribute_text::first_label + line));
                if (is_add_column(c))
                    item = menu2::CMenu2Item(cell_flags, c == 4 ? grid_text(distribute_text::add) : "", add_colour);
                if (is_remove_column(c))
                    item = menu2::CMenu2Item(c == 6 ? 0x20000 : cell_flags,
                                             c == 7 ? grid_text(distribute_text::remove) : "", remove_colour);
            } else {
                const std::int32_t text = line == confirm_line ? distribute_text::confirm : distribute_text::back;
                item = menu2::CMenu2Item(cell_flags, c == 4 ? grid_text(text) : "", button_colour);
            }
            item.SetUserInt(line + 1);
            grid.AddItem(item);
        }
    }
    grid.SetEditingColumn(0);
    menu2::CMenu2Item name(0x1A, battle::bt_text_get(1, valet).c_str(), 0xFF00FFFF);
    grid.SetColumnHeader(name, 0);
    appearance = std::make_shared<distribute_cursor_appearance_t>();
    const std::weak_ptr<distribute_menu_t> weak =
        std::static_pointer_cast<distribute_menu_t>(std::static_pointer_cast<menu_node_t>(self()));
    appearance->relayout = [weak](distribute_cursor_appearance_t& a) {
        const auto me = weak.lock();
        if (!me || me->keep_shape || !me->widget) return;
        const menu2::cell_t cell = me->widget->grid()->GetCursor();
        const float w = float(std::nearbyint(me->widget->grid()->Geometry().cell.x));
        const float h = float(std::nearbyint(me->widget->grid()->Geometry().cell.y));
        float left = -0.5f, right = w - 0.5f;
        if (is_add_column(cell.column) || is_remove_column(cell.column)) {
            const float g = float((is_add_column(cell.column) ? 4 : 7) - cell.column) * w;
            left = float(std::nearbyint(g - 0.5f - w / 2));
            right = float(std::nearbyint(w - 0.5f + g + w / 2));
        }
        a.corners[0] = {left, -0.5f, 0.0f};
        a.corners[1] = {right, -0.5f, 0.0f};
        a.corners[2] = {right, h - 0.5f, 0.0f};
        a.corners[3] = {left, h - 0.5f, 0.0f};
    };
    grid.SetCursorAppearance(appearance);
    first_build = true;
    refresh_distribute_grid(false);
}

void distribute_menu_t::on_widget_made(const widget_ptr& made)
{
    if (!made) return;
    // The grid's own filter and focus (repeats up to the decide reach it).
    install_distribute_callbacks(
        *made, std::static_pointer_cast<distribute_menu_t>(std::static_pointer_cast<menu_node_t>(self())));
    // Nine columns of round(30 x UI scale) each (the widget's width hook).
    made->layout_hook = [](menu2::CMenu2& grid) {
        const float cell = float(std::nearbyint(30.0 * canvas_metrics().scale));
        const D3DXVECTOR2 size = grid.GetSize();
        const float height = grid.Geometry().cell.y > 0 ? grid.Geometry().cell.y : size.y / float(lines);
        grid.SetCellSize({cell, height});
        grid.SetSize({cell * float(columns), size.y});
        grid.ResolveAutoSize();
    };
}

void distribute_menu_t::on_cursor(const menu2::cell_t& cell)
{
    distribute_focus_changed(datum_at(cell.column, cell.row));
}

void distribute_menu_t::refresh_distribute_grid(bool update_focus)
{
    figure_parts.clear();
    if (system && system->balloon_viewer)
        figure_parts.push_back(valet_figure_view(*system->balloon_viewer, valet, party_row_kind::youkon));
    const std::int32_t pool = data::signed_variable_at(data::signed_index::youkon_pool);
    const std::int32_t pend = pending[1] + pending[2] + pending[3];
    const std::int32_t sum = total();
    const std::int32_t limit = cap();
    total_caption = format_int("%d", sum) + " / " + format_int("%d", limit);
    if (limit < sum + step_size || pool < pend + step_size)
        add_state = pool < pend + step_size ? 1 : 2;
    else
        add_state = -1;
    for (int k = 0; k < 3; ++k) {
        const std::int32_t value = data::valet_youkon_value(valet, k + 1);
        remove_states[std::size_t(k)] = pending[std::size_t(k + 1)] >= step_size ? -1 : value < 1 ? 4 : 3;
        cell_texts[6][std::size_t(k)] = format_int("%d  ", value + pending[std::size_t(k + 1)]);
    }
    menu2::CMenu2* grid = widget ? widget->grid().get() : nullptr;
    if (grid && grid->GetColumnCount() == unsigned(columns)) {
        menu2::CMenu2Item caption(0x2001A, total_caption, 0xFF00FFFF);
        grid->SetColumnHeader(caption, 8);
        for (int k = 0; k < 3; ++k) {
            for (int c = 3; c <= 8; ++c) {
                menu2::CMenu2Item* item = grid->GetItemAt(c, k);
                if (!item) continue;
                if (is_add_column(c)) item->SetColor(add_state == -1 ? add_colour : grey);
                if (is_remove_column(c)) item->SetColor(remove_states[std::size_t(k)] == -1 ? remove_colour : grey);
                if (c == 6) {
                    if (item->text != cell_texts[6][std::size_t(k)]) item->SetText(cell_texts[6][std::size_t(k)]);
                    item->colours[0] = item->colours[1] = 0xFFFFFFFF;
                    item->colours[2] = 0xFF7F7F7F;
                }
            }
        }
    }
    set_distribute_confirm_state(pend >= 1 ? -1 : 5);
    if (first_build && grid && hooks_installed) {
        first_build = false;
        if (add_state == -1) {
            set_cursor(4, 0);
        } else {
            int line = -1;
            for (int k = 0; k < 3 && line < 0; ++k)
                if (remove_states[std::size_t(k)] == -1) line = k;
            if (line >= 0)
                set_cursor(7, line);
            else
                set_cursor(8, back_line);
        }
        if (app::shell_settings().CursorAutoMove) grid->RequestMouseMove();
    }
    if (update_focus && grid) {
        const auto [c, l] = cursor();
        distribute_focus_changed(datum_at(c, l));
    }
}

void distribute_menu_t::set_distribute_confirm_state(std::int32_t state)
{
    confirm_state = state;
    if (!widget || widget->grid()->GetColumnCount() != unsigned(columns)) return;
    if (menu2::CMenu2Item* item = widget->grid()->GetItemAt(4, confirm_line))
        item->SetColor(state == -1 ? confirm_lit : grey);
}

std::int32_t distribute_menu_t::pending_cost(const std::array<std::int32_t, 4>& of) const
{
    const data::valet_record_t* record = data::find_valet_record(valet);
    if (!record) return 0;
    std::int64_t sum = 0;
    for (int i = 1; i <= 3; ++i)
        if (of[std::size_t(i)] != 0) sum += data::youkon_price(*record, i, record->youkon[i] + of[std::size_t(i)]);
    return std::int32_t(std::clamp<std::int64_t>(sum, 0, INT32_MAX));
}

std::int32_t distribute_menu_t::distribute_pending_cost() const
{
    return pending_cost(pending);
}

void distribute_menu_t::distribute_focus_changed(const std::optional<datum_t>& datum)
{
    description_list_t parts;
    const auto preview = [&](std::int32_t cost, const std::array<std::int32_t, 4>& pend, std::int32_t index,
                             std::int32_t delta, std::int32_t hint) {
        money_viewer_t* panel = system ? system->money_viewer.get() : nullptr;
        if (auto* money = dynamic_cast<dynamic_money_viewer_t*>(panel)) hold_in(parts, money->make_change(-cost));
        if (auto* youkon = dynamic_cast<dynamic_youkon_viewer_t*>(panel))
            hold_in(parts, youkon->make_youkon_change(-(pend[1] + pend[2] + pend[3])));
        if (system && system->balloon_viewer) {
            if (hint != 0)
                parts.push_back(system->balloon_viewer->show_ui_text(hint));
            else
                parts.push_back(youkon_change_view(*system->balloon_viewer, valet, pend.data(), index, delta));
        }
        if (index != 0) hold_in(parts, youkon_popup(valet, index, pend.data(), delta));
    };
    if (datum) {
        if (datum->kind == add || datum->kind == take_back) {
            const std::int32_t i = datum->index + 1;
            const std::int32_t delta = datum->state != -1 ? 0 : datum->kind == add ? step_size : -step_size;
            if (delta == 0) {
                preview(distribute_pending_cost(), pending, i, 0, 0);
            } else {
                auto after = pending;
                after[std::size_t(i)] += delta;
                preview(pending_cost(after), after, i, delta, 0);
            }
        } else if (datum->kind == confirm) {
            preview(distribute_pending_cost(), pending, 4, 0, 0);
        } else {
            preview(0, {}, 0, 0, distribute_text::back);
        }
    }
    preview_parts = std::move(parts);
    const bool keep = datum && (datum->kind == confirm || datum->kind == back);
    if (keep != keep_shape) {
        keep_shape = keep;
        if (appearance) appearance->OnChanged();
    }
}

void distribute_menu_t::press(bool announce)
{
    const auto [c, l] = cursor();
    if (const auto datum = datum_at(c, l)) events.push_back({*datum, announce});
}

void distribute_menu_t::step(std::int32_t line, std::int32_t delta)
{
    pending[std::size_t(line + 1)] += delta;
}

std::int32_t distribute_menu_t::distribute_filter_input(std::int32_t id, bool repeat, bool second_flag)
{
    const auto [column, line] = cursor();
    const int c = column, l = line;
    const bool kind_line = l >= 0 && l <= 2;
    const auto snap = [this, c] { set_cursor(c > 5 ? 7 : 4, cursor().second); };
    const auto pressed = [&]() -> std::int32_t {
        if (!datum_at(c, l)) return menu2::INPUT_DECIDE;
        press(second_flag || !repeat);
        return -1;
    };
    switch (id) {
    case menu2::INPUT_UP:
        if (l == confirm_line) snap();
        return 0;
    case menu2::INPUT_DOWN:
        if (l == back_line && !repeat) snap();
        return 0;
    case menu2::INPUT_LEFT:
        if (!kind_line) return -1;
        if (is_add_column(c)) return pressed();
        set_cursor(5, l);
        return 0;
    case menu2::INPUT_RIGHT:
        if (!kind_line) return -1;
        if (is_remove_column(c)) return pressed();
        set_cursor(6, l);
        return 0;
    case menu2::INPUT_PAGE_UP:
    case menu2::INPUT_PAGE_LEFT: snap(); return menu2::INPUT_FIRST_ROW;
    case menu2::INPUT_PAGE_DOWN:
    case menu2::INPUT_PAGE_RIGHT: return menu2::INPUT_LAST_ROW;
    case menu2::INPUT_FIRST_ROW:
    case menu2::INPUT_FIRST_COLUMN:
    case menu2::INPUT_LAST_ROW:
    case menu2::INPUT_LAST_COLUMN: {
        if (!kind_line || repeat) return -1;
        const bool adding = id == menu2::INPUT_FIRST_ROW || id == menu2::INPUT_FIRST_COLUMN;
        for (;;) {
            const auto datum = datum_at(adding ? 4 : 7, l);
            if (!datum || datum->state != -1) break;
            step(l, adding ? step_size : -step_size);
            refresh_distribute_grid(false);
        }
        set_cursor(adding ? 4 : 7, l);
        refresh_distribute_grid(true);
        play_sound("se004");
        return -1;
    }
    case menu2::INPUT_DECIDE:
        if (kind_line) return pressed();
        return 0;
    case menu2::INPUT_WHEEL_FORWARD:
    case menu2::INPUT_WHEEL_BACKWARD: {
        if (!kind_line) return -1;
        const bool adding = id == menu2::INPUT_WHEEL_FORWARD;
        const auto datum = datum_at(adding ? 4 : 7, l);
        if (datum && datum->state == -1) {
            step(l, adding ? step_size : -step_size);
            refresh_distribute_grid(true);
            play_sound("se004");
        }
        return -1;
    }
    default: return 0;
    }
}

void distribute_menu_t::on_decide(inputter::state_t&, menu2::CMenu2Item*, const any::CAny&, bool flag)
{
    distribute_activated(true, flag);
}

void distribute_menu_t::on_focus(menu2::CMenu2Item*, description_list_t&)
{
    const auto [c, l] = cursor();
    distribute_focus_changed(datum_at(c, l));
}

void distribute_menu_t::distribute_activated(bool decided, bool announce)
{
    if (!decided) {
        events.push_back({{back, -1, -1}, announce});
        return;
    }
    const auto [c, l] = cursor();
    if (const auto datum = datum_at(c, l))
        events.push_back({*datum, announce});
    else
        play_sound("se003");
}

void distribute_menu_t::distribute_handle_events(inputter::state_t& state)
{
    if (!state.accepts_input || events.empty()) return;
    bool acted = false, button_seen = false, quiet = false;
    std::int32_t reason = 0;
    while (!events.empty() && !acted) {
        const event_t event = events.front();
        events.pop_front();
        const datum_t& d = event.datum;
        if (d.state == -1) {
            if (d.kind == confirm) {
                const std::int32_t money = data::signed_variable_at(data::signed_index::money);
                const std::int32_t cost = distribute_pending_cost();
                if (money < cost) {
                    play_sound("se003");
                    if (system) command_boxes_in_use().notice(*system, grid_text(distribute_text::money_short), {});
                } else {
                    const auto me =
                        std::static_pointer_cast<distribute_menu_t>(std::static_pointer_cast<menu_node_t>(self()));
                    confirm_party_change(party_text::distribute_question, me, valet,
                                         distribute_commit_t(me, cost, money), true);
                }
            } else if (d.kind == back) {
                menu_node_t::on_cancel(state);
            } else {
                step(d.index, d.kind == add ? step_size : -step_size);
                refresh_distribute_grid(true);
                play_sound("se004");
            }
            acted = true;
            continue;
        }
        if (reason == 0) reason = d.state;
        if (d.kind == confirm || d.kind == back) button_seen = true;
        if ((d.kind == add || d.kind == take_back) && !event.announce) quiet = true;
    }
    if (acted) {
        events.clear();
        state.accepts_input = 0;
        return;
    }
    if (button_seen || !quiet) {
        play_sound("se003");
        if (reason >= 1 && reason <= 5 && system)
            command_boxes_in_use().notice(*system, grid_text(distribute_text::refusal_base + reason), {});
    }
}

void distribute_menu_t::play_distribution_effect()
{
    if (system) play_party_change_effect(*system);
}

void distribute_menu_t::apply_distribution(std::int32_t cost, std::int32_t money)
{
    const auto me = std::static_pointer_cast<distribute_menu_t>(std::static_pointer_cast<menu_node_t>(self()));
    distribute_commit_t(me, cost, money)();
}

} // namespace halvex::camp
