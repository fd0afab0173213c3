// The console's dump of the battle's state to the log: the player's carried items, every unit,
// every floor object, the floor's grid, its draw tables and the interface's listing.
#include "battle/main/state_dump.h"

#include "base/log.h"
#include "battle/data/game_records.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/item.h"
#include "battle/data/levels.h"
#include "battle/floor/floor.h"
#include "battle/floor/geometry.h"
#include "battle/info/dropped_tables.h"
#include "battle/info/id_texts.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "battle/main/debug_console.h"
#include "battle/main/node_orderings.h"
#include "battle/system/system.h"
#include "battle/unit/logic.h"
#include "battle/unit/lower.h"
#include "battle/unit/npc.h"
#include "battle/unit/player.h"
#include "battle/unit/valet.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace halvex::battle {

namespace {

constexpr std::size_t dump_piece = 16383, wrap_width = 150;
const char* const separator = "-------------------------";
// The party's maximum MP.
constexpr std::uint32_t dumped_max_mp_variable = 14;

std::string item_name(const data::item_t& item)
{
    return data::format_item_name(item, {0, 3, 8, 3, 8, false, false, false}).str();
}

// The player's key items and what it wears.
void dump_carried_items(dump_writer_t& w, const unit::unit_t* player)
{
    for (const data::item_t& item : data::game_records().items.ensure_decoded().items) {
        const bool key_item = item.info && (item.info->item_flags() & info::unitinf_t::key_item_bit);
        const std::int32_t owner = player && player->current_race ? player->current_race->key() : 0;
        const bool worn = item.is_equipment() && owner != 0 && item.owner() == owner;
        if (!key_item && !worn) continue;
        w.out << item_name(item);
        end_dump_line(w);
    }
}

template <class T, class F> void write_joined(std::ostream& out, const char* label, const T& list, F&& write_one)
{
    if (list.empty()) return;
    out << label;
    bool first = true;
    for (const auto& entry : list) {
        if (!first) out << ",";
        first = false;
        write_one(entry);
    }
}

void dump_unit(dump_writer_t& w, const unit::unit_t& u)
{
    static const char* const dir_names[] = {"North", "NE", "East", "SE", "South", "SW", "West", "NW"};
    auto& out = w.out;
    const auto r = u.area();
    out << u.name().str() << " Pos:";
    write_point(out, r[0], r[1]);
    out << "," << (u.dir >= 0 && u.dir < 8 ? dir_names[u.dir] : "Unknown") << " Lv:" << u.level() << " HP:" << u.hp()
        << "/" << u.max_hp();
    const auto* player = dynamic_cast<const unit::player_unit_t*>(&u);
    const auto* valet = dynamic_cast<const unit::valet_unit_t*>(&u);
    const auto* enemy = dynamic_cast<const unit::enemy_unit_t*>(&u);
    if (player) {
        const std::int32_t max_mp = data::signed_variable_at(dumped_max_mp_variable);
        out << " MP:" << std::clamp(player->get_mp(), 0, std::max(max_mp, 0)) << "/" << max_mp
            << " TP:" << std::clamp(player->get_tp(), 0, std::max(player->tp_cap(), 0))
            << " DP:" << player->clamp_to_gauge(player->raw_gauge()) << "/" << player->gauge_max();
    }
    if (valet) out << " order:" << valet->chain_key << (valet->out ? ".devil" : "");
    if (enemy)
        write_joined(out, " item:", enemy->status().carried, [&](const data::item_t& i) { out << item_name(i); });
    write_joined(out, " condition:", u.held_conditions(), [&](std::int32_t id) { out << bt_text_get(1, id).str(); });
    if (const logic::log_t* controller = u.logic_if_made())
        write_joined(out, " history:", controller->history, [&](std::int32_t cell) { write_cell(out, cell); });
    if (player) out << " Money:" << data::signed_variable_at(3);
    if (enemy && enemy->status().has_money && enemy->status().money > 0) out << " Money:" << enemy->status().money;
    const std::int32_t flags = u.flags;
    if (flags & 0x40C) {
        out << " mutant";
        if (flags & 0x0C) out << "(f)";
        if (flags & 0x800) out << "(i)";
    }
    if (flags & 0x200) out << " boss";
    if (valet) {
        const auto& active = data::game_records().avalet.ensure_decoded();
        if (valet->valet_id != 0 && active.count(valet->valet_id) && data::unit_stored_hp(valet->valet_id) >= 1.0)
            out << " active";
        else if (valet->valet_id != 0 && data::find_valet_record(valet->valet_id))
            out << " inactive";
        else
            out << " ungained";
    }
    end_dump_line(w);
}

void dump_floor_object(dump_writer_t& w, const unit::lower_t& object)
{
    static const std::pair<std::uint32_t, const char*> exits[] = {{0x80000001u, " next"},    {0x80000002u, " skip"},
                                                                  {0x80000003u, " exit"},    {0x80000005u, " exit2"},
                                                                  {0x80000007u, " retreat"}, {0x80000008u, " rescue"}};
    auto& out = w.out;
    const auto r = object.area();
    out << object.name().str() << " Pos:";
    write_point(out, r[0], r[1]);
    if (const auto* trap = dynamic_cast<const unit::ltrap_t*>(&object)) {
        if (trap->no != 0) {
            const auto it = std::find_if(std::begin(exits), std::end(exits),
                                         [&](const auto& e) { return e.first == std::uint32_t(trap->no); });
            if (it != std::end(exits))
                out << it->second;
            else
                out << " no:" << std::hex << std::uint32_t(trap->no) << std::dec;
        }
        if (trap->rem < INT_MAX) out << " remain:" << trap->rem;
        if (trap->ext) out << " hide";
    }
    end_dump_line(w);
}

// One draw table: its fixed ids on the header line, then its weighted names, wrapped.
template <class Name>
void dump_draw_table(dump_writer_t& w, const char* header, const std::vector<std::uint32_t>& ids,
                     const info::dropped_candidates_t& weighted, Name&& name)
{
    w.out << header;
    for (const std::uint32_t id : ids)
        w.out << " " << name(id);
    end_dump_line(w);
    for (const auto& c : weighted.candidates)
        if (c.weight > 0.0) write_wrapped_name(w, name(c.id));
    end_dump_line(w);
}

void dump_draw_tables(dump_writer_t& w, system_t& system)
{
    const info::game_mode_t& mode = data::game_mode();
    const std::int32_t d = difficulty_value(system.difficulty), level = system.floor_state.level;
    const std::int32_t m = mode.maze_rank > 0 ? mode.mode_value : 0;
    const auto game_id_name = [](std::uint32_t id) {
        const std::string name = bt_text_get(1, std::int32_t(id)).str();
        return name.empty() ? std::string(info::id_hex_text(id)) : name;
    };
    const auto display_name = [](std::uint32_t id) { return info::id_display_name(id).str(); };
    const auto state_name = [](std::uint32_t id) { return info::equip_state_name(std::int32_t(id)).str(); };
    std::vector<std::uint32_t> extra_ids;
    info::collect_fixed_dropped(mode, info::dropped_filter::category0, level, d, extra_ids);
    dump_draw_table(w, "item", info::floor_item_ids(mode, d, level), info::collect_dropped_records(mode, level, d),
                    game_id_name);
    dump_draw_table(w, "extra", extra_ids, info::collect_dropped(mode, info::dropped_filter::category0, level, d),
                    state_name);
    dump_draw_table(w, "trap", info::floor_trap_ids(mode, d, level),
                    info::collect_dropped_records_for_traps(mode, level, d), display_name);
    dump_draw_table(w, "stopper", info::floor_stop_ids(mode, d, level, m),
                    info::floor_weighted_stops(mode, d, level, m), display_name);
}

} // namespace

void write_point(std::ostream& out, std::int32_t x, std::int32_t z)
{
    out << "(" << x << "," << z << ")";
}

// A cell as a point; a cell off the floor as (INT_MIN, INT_MIN).
void write_cell(std::ostream& out, stratum::grid_no cell)
{
    const bool inside = cell >= 0 && std::uint32_t(cell) < stratum::dimensions.cell_count;
    const stratum::grid_point_t p = inside ? stratum::cell_point(std::uint32_t(cell)) : stratum::grid_point_t{};
    write_point(out, p.x, p.z);
}

void state_dump(system_t& system)
{
    log_state_line(system, "@LOG");
    dump_writer_t w;
    const auto separator_line = [&] {
        w.out << separator;
        end_dump_line(w);
    };
    const auto player = system.get_player_unit();
    separator_line();
    dump_carried_items(w, player.get());
    separator_line();
    std::vector<std::shared_ptr<unit::unit_t>> units;
    for (const auto& [key, u] : system.units)
        if (u) units.push_back(u);
    sort_units(units);
    for (const auto& u : units)
        dump_unit(w, *u);
    separator_line();
    std::vector<std::shared_ptr<unit::lower_t>> objects;
    for (const lower_entry_t& entry : system.lowers.entries)
        if (entry.object) objects.push_back(entry.object);
    sort_floor_objects(objects);
    for (const auto& object : objects)
        dump_floor_object(w, *object);
    separator_line();
    flush_dump(w);
    if (const stratum::floor_t* floor = system.floor_holder.floor) floor->dump_grid();
    separator_line();
    dump_draw_tables(w, system);
    if (system.interface) w.out << system.interface->debug_listing();
    separator_line();
    flush_dump(w);
}

std::locale make_dump_locale()
{
    return std::locale::classic();
}

dump_writer_t::dump_writer_t()
{
    out.imbue(make_dump_locale());
}

void end_dump_line(dump_writer_t& writer)
{
    writer.out << "\r\n";
    writer.line_start = writer.out.tellp();
    if (writer.line_start > std::streamoff(dump_piece)) flush_dump(writer);
}

void flush_dump(dump_writer_t& writer)
{
    if (log_enabled) {
        std::string text = writer.out.str();
        // The log writer ends every piece with its own line end.
        if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) text.resize(text.size() - 2);
        if (!text.empty()) log_write_line(text.c_str());
    }
    writer.out.str({});
    writer.out.clear();
    writer.out.imbue(make_dump_locale());
    writer.line_start = 0;
}

void write_wrapped_name(dump_writer_t& writer, const std::string& name)
{
    if (name.empty()) return;
    writer.out << " " << name;
    if (writer.out.tellp() - writer.line_start > std::streamoff(wrap_width)) end_dump_line(writer);
}

} // namespace halvex::battle
