#include "camp/skills/shortcuts_menu.h"

#include "base/log.h"
#include "base/text.h"
#include "battle/data/game_records.h"
#include "battle/data/item_selection.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "battle/text/bt_text.h"
#include "camp/describe/item_description.h"
#include "camp/describe/valet_description.h"
#include "camp/node/sound.h"
#include "camp/skills/shortcut_slots.h"
#include "camp/system/system.h"
#include "camp/util/pre_shared_creator.h"
#include "camp/viewer/balloon_viewer.h"

#include <cstdio>
#include <regex>
#include <type_traits>

namespace halvex::camp {

namespace {

// The skills that stand for the three throws of an item, whose previews show where it lands.
constexpr std::int32_t throw_skills[3] = {0x10000020, 0x10000029, 0x1000002A};
// The player-count skills: present with more than one player, or with player 10, 20 or 30.
constexpr std::int32_t party_skill_first = 0x10000090, party_skill_last = 0x10000093;
constexpr std::int32_t party_skill_players[3] = {10, 20, 30};
// Item kinds whose use opens a target list, by sub kind.
constexpr std::int32_t tool_types[] = {6, 10, 11};
// Byte 71 bit 2 of an item's record: its use takes no target, so the slot does not use it.
constexpr std::uint8_t no_use_bit = 0x04;

std::string numbered(int number, int glyph, const std::string& name)
{
    char head[32];
    std::snprintf(head, sizeof head, "%d {%02x}", number, unsigned(glyph & 0xFF));
    return head + name;
}

// Glyph codes ("{hex}") are taken out of a name, so that the slot's own glyph is the only one.
std::string without_glyphs(const std::string& name)
{
    static const std::wregex glyph(L"\\{[0123456789abcdefABCDEF]*\\}");
    return to_multibyte(std::regex_replace(to_wide(name), glyph, L""));
}

std::string empty_name()
{
    return battle::bt_text_get(0, shortcuts_menu_t::empty_text).str();
}

bool is_tool_type(std::int32_t type)
{
    return std::find(std::begin(tool_types), std::end(tool_types), type) != std::end(tool_types);
}

template <class Row> std::int32_t row_skill_id(const Row& row)
{
    if constexpr (std::is_base_of_v<skill_row_base_t, Row>)
        return row.skill_id;
    else
        return row.record ? row.record->id() : 0;
}

bool any_entry_has(const skill_list_t& list, std::int32_t id)
{
    return std::any_of(list.begin(), list.end(), [id](const skill_entry_t& e) { return skill_entry_id(e) == id; });
}

bool party_skill_present(std::int32_t id)
{
    const auto& players = data::game_records().exist.ensure_decoded();
    if (id == party_skill_first) return players.size() > 1;
    return players.count(party_skill_players[id - party_skill_first - 1]) != 0;
}

} // namespace

// ---- the rows ----

shortcuts_menu_t::have_data_t::have_data_t(io_t* game, data::inventory_t* bag, std::int32_t at, int number)
    : item_data_t(0, bag->items[std::size_t(at)]), io(game), inventory(bag), index(at), number(number)
{
}

hvdl_string_t shortcuts_menu_t::have_data_t::text() const
{
    int glyph = 0;
    if (item.is_equipment() && item.owner() != 0) {
        glyph = battle::glyph_code_of(std::int32_t(0x21100000u | (std::uint32_t(item.owner()) & 0xFFFFFu)));
        if (glyph < 0) glyph = 0;
    }
    const std::string name = format_item_name(item, {0, 3, 8, 3, 8, true, true, false}).c_str();
    return hvdl_string_t(numbered(number, glyph, without_glyphs(name)).c_str());
}

shortcuts_menu_t::action_t shortcuts_menu_t::have_data_t::action() const
{
    if (kind != not_computed) return kind;
    kind = unusable;
    if (!io) return kind;
    if (item.is_equipment()) {
        const bool mine = item.owner() == io->active_player_id();
        if (mine && io->can_unequip(index, false)) return kind = unequip;
        if (!mine && io->can_equip(index, false)) return kind = equip;
    }
    const std::int32_t usable = io->usable_state(index);
    if (usable < 0) return kind = unusable;
    if (usable > 0 && item.info) {
        if (is_tool_type(item.info->type())) {
            switch (item.info->sub_kind()) {
            case tool_kind::appraise: return kind = appraise;
            case 2: return kind = not_here;
            case tool_kind::extra: return kind = extra;
            case tool_kind::transfer: return kind = transfer;
            default: break;
            }
        }
        if (!(item.info->trap_flags() & no_use_bit)) return kind = use;
    }
    if (!io->can_throw(index, false)) return kind = unusable;
    if (io->item_action_reaches(index, 0)) return kind = throw_0;
    if (!io->item_action_reaches_other(index, 2) &&
        (io->item_action_reaches(index, 1) || !io->item_action_reaches(index, 2)))
        return kind = throw_1;
    return kind = throw_2;
}

void shortcuts_menu_t::have_data_t::describe(description_list_t& list, bool) const
{
    if (!io) return;
    switch (action()) {
    case appraise:
    case not_here:
    case extra:
    case transfer:
        if (auto held = hold_token({io->cell_drawer()})) list.push_back(std::move(held));
        return;
    case use:
        if (const info::skillinf_t* skill = find_skillinf_by_key(std::int32_t(item.id)))
            if (auto held = hold_token({io->skill_preview(skill).handle})) list.push_back(std::move(held));
        return;
    case throw_0:
    case throw_1:
    case throw_2:
        if (const info::skillinf_t* skill = find_skillinf_by_key(throw_skills[action() - throw_0])) {
            const data::item_t* own = !item.is_equipment() && item.is_name_known() ? &item : nullptr;
            if (auto held = hold_token({io->item_action_preview(skill, own).handle})) list.push_back(std::move(held));
        }
        return;
    default: return;
    }
}

std::int32_t shortcuts_menu_t::have_data_t::query(itemlike_menu_t& menu, menu2::CMenu2Item&,
                                                  const inputter::state_t& state, bool) const
{
    inputter::state_t input = state;
    std::int32_t r = io_t::refused;
    switch (action()) {
    case appraise:
    case extra:
    case transfer: {
        const std::int32_t sub_kind = action() == appraise ? tool_kind::appraise
                                      : action() == extra  ? tool_kind::extra
                                                           : tool_kind::transfer;
        auto plugin = make_tool_plugin(io, sub_kind, tool_ref_t{std::int32_t(item.id), index, nullptr});
        return plugin && open_tool_list(menu, std::move(plugin), input) ? io_t::handled : io_t::refused;
    }
    case not_here: play_sound("se003"); return io_t::refused;
    case use: r = io->use_item(index, &state, 0, 0); break;
    case equip: r = io->equip(index, &state); break;
    case unequip: r = io->unequip(index); break;
    case throw_0:
    case throw_1:
    case throw_2: r = io->throw_item(index, &state, action() - throw_0); break;
    default: return io_t::refused;
    }
    if (r == io_t::refused) {
        play_sound("se003");
        return io_t::refused;
    }
    // As after the bag's own commands: the dungeon reads the bag afresh.
    follow_item_command();
    play_sound("se001");
    return io_t::close_all;
}

hvdl_string_t shortcuts_menu_t::devoid_data_t::text() const
{
    std::string name = numbered(number, 0, battle::bt_text_get(1, std::int32_t(item.id)).str());
    if (item.is_equipment() && item.level() != 0) {
        char plus[16];
        std::snprintf(plus, sizeof plus, " %+d", int(item.level()));
        name += plus;
    }
    return hvdl_string_t(name.c_str());
}

hvdl_string_t shortcuts_menu_t::empty_data_t::text() const
{
    return hvdl_string_t(numbered(number, 0, empty_name()).c_str());
}

template <class Row> hvdl_string_t shortcuts_menu_t::skill_data_t<Row>::text() const
{
    return hvdl_string_t(numbered(number, 0, battle::bt_text_get(1, row_skill_id(*this)).str()).c_str());
}

template <class Row> bool shortcuts_menu_t::skill_data_t<Row>::enabled() const
{
    return present && Row::enabled();
}

template <class Row> void shortcuts_menu_t::skill_data_t<Row>::describe(description_list_t& list, bool flag) const
{
    if (!present) return;
    if constexpr (std::is_same_v<Row, summon2_menu_t::data_t>) {
        if (balloon_viewer_t* viewer = current_balloon_viewer()) {
            valet_description_request request;
            request.valet_id = this->valet;
            list.push_back(describe_valet(*viewer, request));
        }
    } else {
        Row::describe(list, flag);
    }
}

template class shortcuts_menu_t::skill_data_t<skill_menu_t::data_t>;
template class shortcuts_menu_t::skill_data_t<devil_menu_t::data_t>;
template class shortcuts_menu_t::skill_data_t<repos_menu_t::data_t>;
template class shortcuts_menu_t::skill_data_t<summon2_menu_t::data_t>;

// ---- the plugin ----

hvdl_string_t shortcuts_menu_t::plugin_t::caption()
{
    return battle::bt_text_get(0, caption_text).c_str();
}

std::int32_t shortcuts_menu_t::plugin_t::initial_cursor()
{
    const std::int32_t slot = cursor;
    cursor = -1;
    return slot < 0 || slot >= shortcut_slot::count ? -1 : slot + 1;
}

void shortcuts_menu_t::plugin_t::add_rows(widget::menu::menu_t& widget, itemlike_menu_t&)
{
    const auto add = [&widget](std::unique_ptr<itemlike_data_t> row) {
        itemlike_menu_t::make_menu_item(widget, std::move(row));
    };
    const std::int32_t player = io ? io->active_player_id() : 0;
    if (!owns_shortcuts(player) || !io) {
        for (int i = 0; i < shortcut_slot::count; ++i)
            add(std::make_unique<empty_data_t>(slot_number(i)));
        return;
    }
    skill_list_t skills;
    io->skill_list(skills);
    std::vector<skill_state_t> devils;
    bool devils_read = false;
    data::inventory_t& bag = data::bag_items();
    for (int i = 0; i < shortcut_slot::count; ++i) {
        const shortcut_key_t key = shortcut_at(player, i);
        const int number = slot_number(i);
        const auto id = std::int32_t(key.first);
        const std::uint32_t category = id_category(key.first);
        if (category == skill_category::devil) {
            if (!devils_read) io->skill_states(devils), devils_read = true;
            const auto found = std::find_if(devils.begin(), devils.end(),
                                            [id](const skill_state_t& s) { return s.skill && s.skill->id() == id; });
            const bool present = found != devils.end();
            add(std::make_unique<skill_data_t<devil_menu_t::data_t>>(number, present, io, id,
                                                                     !present || found->enabled));
            continue;
        }
        if (category == skill_category::ordinary || category == skill_category::second) {
            const info::skillinf_t* record = find_skillinf_by_key(id);
            if (id == skill_id::group_key) {
                const auto grouped = std::find_if(skills.begin(), skills.end(), [](const skill_entry_t& e) {
                    const info::skillinf_t* s = find_skillinf_by_key(skill_entry_id(e));
                    return s && s->takes_group_key();
                });
                const bool present = grouped != skills.end();
                add(std::make_unique<skill_data_t<skill_menu_t::data_t>>(number, present, io,
                                                                         present ? skill_entry_id(*grouped) : id));
            } else if (record && record->in_repos_list()) {
                const bool present = !data::game_records().avalet.ensure_decoded().empty();
                add(std::make_unique<skill_data_t<repos_menu_t::data_t>>(number, present, io, id));
            } else if (id >= party_skill_first && id <= party_skill_last) {
                add(std::make_unique<skill_data_t<skill_menu_t::data_t>>(number, party_skill_present(id), io, id));
            } else {
                const bool present = any_entry_has(skills, id);
                const auto valet = std::int32_t(key.second);
                const auto& levels = data::game_records().dvalet.ensure_decoded();
                if (key.second != 0 && levels.count(valet))
                    add(std::make_unique<skill_data_t<summon2_menu_t::data_t>>(number, present, io, valet, record));
                else
                    add(std::make_unique<skill_data_t<skill_menu_t::data_t>>(number, present, io, id));
            }
            continue;
        }
        const std::size_t at = bag.find_for_shortcut(id, std::int32_t(key.second), player);
        if (at < bag.items.size()) {
            add(std::make_unique<have_data_t>(io, &bag, std::int32_t(at), number));
            continue;
        }
        if (const info::unitinf_t* info = id != 0 ? info_table_find(id) : nullptr) {
            data::item_t view;
            view.id = key.first;
            view.info = info;
            view.flags = data::item_t::name_known;
            if (data::is_equipment_type(info->type())) {
                view.flags |= data::item_t::equipment;
                view.value = key.second;
            }
            add(std::make_unique<devoid_data_t>(view, number));
            continue;
        }
        add(std::make_unique<empty_data_t>(number));
    }
}

bool shortcut_list_opener_t::open(system_t& system, std::int32_t value)
{
    std::shared_ptr<itemlike_menu_t> menu;
    try {
        menu = make_pre_shared_object<itemlike_menu_t>(
            &system, path_t{}, std::make_unique<shortcuts_menu_t::plugin_t>(system.io_raw, value),
            query_decide_handler);
    } catch (const std::exception& e) {
        log_printf("camp: shortcut list not opened: %s\n", e.what());
    }
    return menu && menu->widget;
}

bool open_shortcuts_menu(menu_node_t& opener, inputter::state_t& state)
{
    return open_itemlike_submenu(opener, std::make_unique<shortcuts_menu_t::plugin_t>(opener.io), state,
                                 query_decide_handler);
}

} // namespace halvex::camp
