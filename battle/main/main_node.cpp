#include "battle/main/main_node.h"

#include "battle/main/ask_box.h"
#include "battle/main/floor_step.h"
#include "battle/main/main_state.h"
#include "battle/main/turn_flags.h"
#include "battle/system/population.h"
#include "battle/system/system.h"
#include "battle/text/bt_text.h"
#include "core/debugdraw.h"

#include <climits>
#include <cmath>
#include <ostream>

namespace halvex::battle {

namespace {

constexpr int monster_floor_text = 186;

template <class T> void write_group(std::ostream& out, T a, T b)
{
    out << '(' << a << ',' << b << ')';
}

std::int32_t cell_index_of(const system_t& system, std::int64_t x, std::int64_t z)
{
    const stratum::floor_t* floor = system.floor_holder.floor;
    if (!floor || floor->width <= 0 || floor->height <= 0) return -1;
    if (std::uint64_t(x) >= std::uint64_t(floor->width) || std::uint64_t(z) >= std::uint64_t(floor->height)) return -1;
    return std::int32_t(x + z * floor->width);
}

const char* direction_name(int dir)
{
    static const char* const names[] = {"North", "NE", "East", "SE", "South", "SW", "West", "NW"};
    if (dir == -1) return "Unknown";
    return dir >= 0 && dir < 8 ? names[dir] : nullptr;
}

// INT_MIN (unset) stays INT_MIN.
std::int32_t shown_cell(std::int32_t v)
{
    return v == INT_MIN ? v : v - 2;
}

class maker_t final : public main_maker_t {
public:
    std::shared_ptr<main_t> make(system_t& system, turn_pair_t* loop_turn) override
    {
        auto node = std::make_shared<main_node_t>(system, loop_turn);
        node->attach(node);
        return node;
    }
    void present_floor_start(system_t& system) override { battle::present_floor_start(system); }
};

} // namespace

void install_main_maker()
{
    static maker_t maker;
    set_main_maker(&maker);
}

bool main_node_t::services_t::pop_item(unit::unit_t& player, act::order_list_t& orders)
{
    return pop_items_under(player, orders);
}

void main_node_t::set_turn_services(turn_services_t* services)
{
    services_ = services ? services : &own_services_;
}

main_node_t::main_node_t(system_t& system, turn_pair_t* loop_turn) : main_t(system, loop_turn)
{
    // The opening has shown the floor as it stands.
    if (turn_stamp) *turn_stamp = {system.turns.pc, system.turns.en};
    main_state(system).turn_view.shown_turn = system.turns.pc;
    const pointer_t* p = pointer;
    debug_lines.push_back(debugdraw::add_text([p](std::ostream& out) {
        out << (p->captured    ? "On Screen"
                : p->on_canvas ? "on screen"
                               : "OffScreen")
            << " world(" << p->world.x << ',' << p->world.y << ',' << p->world.z << ") screen";
        write_group(out, p->screen.x, p->screen.y);
    }));
    const system_t* s = &system;
    debug_lines.push_back(debugdraw::add_text([p, s](std::ostream& out) {
        out << "grid";
        write_group(out, p->grid.x - 2.0f, p->grid.y - 2.0f);
        out << " internal(" << p->grid.x << ',' << p->grid.y << ':';
        const bool whole = std::isfinite(p->grid.x) && std::isfinite(p->grid.y);
        out << (whole ? cell_index_of(*s, std::llrint(p->grid.x), std::llrint(p->grid.y)) : -1) << ") offset";
        write_group(out, p->offset.x, p->offset.y);
        out << " dir(" << p->angle * 57.29578f << ')';
    }));
    debug_lines.push_back(debugdraw::add_text([p, s](std::ostream& out) {
        out << "grid";
        write_group(out, shown_cell(p->cell.x), shown_cell(p->cell.y));
        out << " internal(" << p->cell.x << ',' << p->cell.y << ':' << cell_index_of(*s, p->cell.x, p->cell.y)
            << ") offset";
        write_group(out, p->offset_cells.x, p->offset_cells.y);
        out << " dir(";
        if (const char* name = direction_name(p->dir))
            out << name;
        else
            out << p->dir;
        out << ") turn(" << s->turns.pc << ':' << s->turns.ex << ':' << s->turns.en;
        if (s->turns.tw != 0) out << '-' << s->turns.tw;
        out << ')';
    }));
    if (floor_type_of(system.floor_state.word) == type_monster) {
        // Its own text: group 6 names the pad's buttons.
        const std::string text = bt_text_get(0, monster_floor_text).str();
        if (!text.empty()) {
            system.interface->secondary_container.push(system.interface->dynamic_log(battle_event_serial, text));
            blocking_nodes.push_back(notice_box(system, text));
        }
    }
}

std::string format_one_string(const std::string& format, const std::string& argument)
{
    std::string out;
    bool used = false;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            const char next = format[i + 1];
            if (next == '%') {
                out += '%';
                ++i;
                continue;
            }
            if (next == 's' && !used) {
                out += argument;
                used = true;
                ++i;
                continue;
            }
        }
        out += format[i];
    }
    return out;
}

} // namespace halvex::battle
