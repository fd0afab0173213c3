#include "camp/party/party_lists.h"

#include "battle/data/game_records.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/youkon.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "battle/text/bt_text.h"
#include "camp/describe/valet_description.h"
#include "camp/node/sound.h"
#include "camp/party/buildup_menu.h"
#include "camp/party/youkon_sub_menu.h"
#include "camp/party/youriki_rank_menu.h"
#include "camp/system/system.h"
#include "camp/util/pre_shared_creator.h"
#include "camp/viewer/level_popups.h"
#include "camp/viewer/money_viewer.h"
#include "menu/layer/grid_menu.h"
#include "menu/widget/menu.h"

#include <algorithm>
#include <climits>

namespace halvex::camp {

namespace {

constexpr std::int32_t no_order = INT32_MAX;
constexpr std::int32_t all_youkon = 4;

hvdl_string_t party_list_text(std::int32_t id)
{
    return battle::bt_text_get(0, id);
}

hvdl_string_t number_row_text(std::int32_t n)
{
    return hvdl_string_t(std::to_string(n).c_str());
}

} // namespace

void push_held_part(description_list_t& list, std::shared_ptr<void> held)
{
    if (auto token = hold_token({std::move(held)})) list.push_back(std::move(token));
}

dynamic_youkon_viewer_t* party_youkon_panel(system_t* system)
{
    return system ? dynamic_cast<dynamic_youkon_viewer_t*>(system->money_viewer.get()) : nullptr;
}

bool open_row_submenu(itemlike_menu_t& list, menu2::CMenu2Item& item, const inputter::state_t& state,
                      const std::function<std::shared_ptr<menu_node_t>()>& create)
{
    auto& input = const_cast<inputter::state_t&>(state);
    if (!list.open_submenu(input, create)) {
        play_sound("se003");
        return false;
    }
    input.accepts_input = 0;
    item.SetHighlightColor();
    return true;
}

party_list_plugin_t::party_list_plugin_t(system_t* system, std::int32_t caption_text, std::int32_t sub_caption_text,
                                         bool normalise_spoofers)
    : system(system), caption_text_(caption_text), sub_caption_text_(sub_caption_text)
{
    io = system ? system->io.get() : nullptr;
    if (normalise_spoofers) data::normalize_spoofers();
}

void party_list_plugin_t::add_rows(widget::menu::menu_t& widget, itemlike_menu_t& menu)
{
    const auto list = std::static_pointer_cast<itemlike_menu_t>(menu.self());
    for (const std::int32_t valet : collect_party_valets())
        itemlike_menu_t::make_menu_item(widget, make_row(list, valet));
}

hvdl_string_t party_list_plugin_t::caption()
{
    return party_list_text(caption_text_);
}

hvdl_string_t party_list_plugin_t::sub_caption()
{
    return party_list_text(sub_caption_text_);
}

std::vector<std::int32_t> collect_party_valets()
{
    // One key per valet: the order key above the valet id, so that sorting the keys orders by
    // the record position and breaks ties by ascending id (as the walk's order does).
    const data::valet_levels_t& levels = data::game_records().dvalet.ensure_decoded();
    std::vector<std::uint64_t> keys;
    keys.reserve(levels.size());
    for (const auto& [valet, record] : levels) {
        if (record.info_flag) continue;
        const info::unitinf_t* info = info_table_find(valet);
        const auto order = std::uint32_t(info ? info->file_position() : no_order) ^ 0x80000000u;
        keys.push_back(std::uint64_t(order) << 32 | (std::uint32_t(valet) ^ 0x80000000u));
    }
    std::sort(keys.begin(), keys.end());
    std::vector<std::int32_t> out(keys.size());
    for (std::size_t k = 0; k < keys.size(); ++k)
        out[k] = std::int32_t(std::uint32_t(keys[k]) ^ 0x80000000u);
    return out;
}

hvdl_string_t base_valets_data_t::text() const
{
    return battle::bt_text_get(1, valet);
}

void base_valets_data_t::describe(description_list_t& list, bool) const
{
    party_describe(list, system ? system->balloon_viewer.get() : nullptr);
}

// ---- the youkon list ----

hvdl_string_t youkon_menu_t::data_t::sub_text() const
{
    return number_row_text(data::valet_youkon_value(valet, all_youkon));
}

void youkon_menu_t::data_t::party_describe(description_list_t& list, balloon_viewer_t* viewer) const
{
    if (viewer) {
        list.push_back(valet_figure_view(*viewer, valet, kind));
        std::int32_t values[4] = {};
        if (const std::int32_t* y = data::find_valet_youkon(valet))
            for (int i = 0; i < 4; ++i)
                values[i] = y[i];
        list.push_back(youkon_block_view(*viewer, valet, values, kind));
    }
    push_held_part(list, youkon_popup(valet, all_youkon, nullptr, 0));
}

std::int32_t youkon_menu_t::data_t::query(itemlike_menu_t& menu, menu2::CMenu2Item& item,
                                          const inputter::state_t& state, bool) const
{
    const std::int32_t id = valet;
    if (!open_row_submenu(menu, item, state, [&menu, id] {
            return make_pre_shared_object<youkon_sub_menu_t>(menu.system, menu.path, id);
        }))
        return io_t::refused;
    play_sound("se001");
    return io_t::handled;
}

youkon_menu_t::plugin_t::plugin_t(system_t* system)
    : party_list_plugin_t(system, party_text::youkon_list, party_text::youkon_sub_caption)
{
    if (auto* panel = party_youkon_panel(system))
        youkon_panel_request = panel->add_request(std::make_shared<std::int32_t>(-2));
}

std::unique_ptr<itemlike_data_t> youkon_menu_t::plugin_t::make_row(std::weak_ptr<itemlike_menu_t> list,
                                                                   std::int32_t valet)
{
    return std::make_unique<data_t>(system, std::move(list), valet);
}

bool open_party_list(menu_node_t& opener, std::int32_t command, inputter::state_t& state)
{
    std::unique_ptr<itemlike_plugin_t> plugin;
    if (command == party_text::buildup_list)
        plugin = std::make_unique<buildup_menu_t::plugin_t>(opener.system);
    else if (command == party_text::youkon_list)
        plugin = std::make_unique<youkon_menu_t::plugin_t>(opener.system);
    else if (command == party_text::youriki_list)
        plugin = std::make_unique<youriki_menu_t::plugin_t>(opener.system);
    if (!plugin) {
        play_sound("se003");
        return false;
    }
    return open_itemlike_submenu(opener, std::move(plugin), state, query_decide_handler);
}

} // namespace halvex::camp
