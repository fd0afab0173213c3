#include "camp/skills/skill_menus.h"

#include "battle/data/game_records.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/youkon.h"
#include "battle/info/record_lookups.h"
#include "battle/info/tables.h"
#include "battle/text/bt_text.h"
#include "battle/text/text_format.h"
#include "camp/command/command_menu.h"
#include "camp/describe/skill_description.h"
#include "camp/node/sound.h"
#include "camp/party/party_callbacks.h"
#include "camp/skills/shortcut_slots.h"
#include "camp/system/system.h"
#include "camp/tools/tool_menus.h"
#include "camp/util/utility.h"
#include "camp/viewer/balloon_viewer.h"
#include "menu/widget/menu.h"
#include "script/variables/script_variables.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace halvex::camp {

namespace {

constexpr std::int8_t special_cost = 127;
// Byte 0xD0 of the difficulty record: bit 1 makes every skill of the list free.
constexpr std::uint8_t free_skills_bit = 0x02;
constexpr std::size_t max_skill_rows = 15;
// The repos preview aims the copy's first target field at its second, and the next field at
// the whole formation.
constexpr std::size_t first_target_field = 12, second_target_field = 16;
constexpr std::int32_t formation_target = 0x220000F0;

std::string skill_name(std::int32_t id)
{
    return battle::bt_text_get(1, id).str();
}

bool difficulty_makes_skills_free()
{
    const auto difficulty = static_cast<std::int32_t>(get_script_variable("Difficulty"));
    if (difficulty == 0) return false;
    const info::difficultyinf_t* record = info::find_difficultyinf(difficulty);
    return record && (record->flags_d0() & free_skills_bit);
}

bool active_party_has_valets()
{
    return !data::game_records().avalet.ensure_decoded().empty();
}

// A text-only row of the list (a heading the cursor passes by).
void add_heading(widget::menu::menu_t& widget, const std::string& text)
{
    itemlike_menu_t::make_menu_item(widget, std::make_unique<itemlike_example_data_t>(0, hvdl_string_t(text.c_str())));
}

} // namespace

std::int32_t skill_entry_id(const skill_entry_t& entry)
{
    if (!entry.record) return 0;
    std::int32_t id = 0;
    std::memcpy(&id, entry.record, sizeof id);
    return id;
}

// ---- the rows ----

skill_row_base_t::skill_row_base_t(io_t* game, std::int32_t id)
    : io(game), skill_id(id), record(find_skillinf_by_key(id))
{
}

hvdl_string_t skill_row_base_t::text() const
{
    return hvdl_string_t(skill_name(skill_id).c_str());
}

std::shared_ptr<draw::node_t> skill_row_base_t::balloon_part() const
{
    const auto system = current_system().lock();
    if (!system || !system->balloon_viewer) return nullptr;
    const key_t k = key();
    return describe_skill_in_balloon(*system->balloon_viewer, skill_id, std::int32_t(k.second), record);
}

void skill_row_base_t::add_preview(description_list_t& list, const info::skillinf_t& skill) const
{
    if (!io) return;
    if (auto held = hold_token({io->skill_preview(&skill).handle})) list.push_back(std::move(held));
}

void skill_row_base_t::describe(description_list_t& list, bool) const
{
    if (auto part = balloon_part()) list.push_back(std::move(part));
    if (record) add_preview(list, *record);
}

skill_menu_t::data_t::data_t(io_t* game, std::int32_t id) : skill_row_base_t(game, id)
{
    free = difficulty_makes_skills_free();
    summon = record && record->id() == skill_id::summon;
    header = id_category(std::uint32_t(id)) == skill_category::header;
}

itemlike_data_t::key_t skill_menu_t::data_t::key() const
{
    if (header) return {0, 0};
    if (record && record->takes_group_key()) return {std::uint32_t(skill_id::group_key), 0};
    return {std::uint32_t(skill_id), 0};
}

hvdl_string_t skill_menu_t::data_t::text() const
{
    return hvdl_string_t((ui_text(skill_menu_text::mark) + skill_name(skill_id)).c_str());
}

hvdl_string_t skill_menu_t::data_t::sub_text() const
{
    if (header) return {};
    if (!record || free) return hvdl_string_t("   0");
    if (record->mp_cost() == special_cost) return hvdl_string_t(ui_text(skill_menu_text::special_cost).c_str());
    char text[16];
    std::snprintf(text, sizeof text, "   %d", int(record->mp_cost()));
    return hvdl_string_t(text);
}

bool skill_menu_t::data_t::enabled() const
{
    if (header || summon) return true;
    return io && io->can_use_skill(record);
}

void skill_menu_t::data_t::describe(description_list_t& list, bool) const
{
    auto part = balloon_part();
    posted = part;
    if (part) list.push_back(std::move(part));
    if (record) add_preview(list, *record);
}

std::int32_t skill_menu_t::data_t::query(itemlike_menu_t& menu, menu2::CMenu2Item&, const inputter::state_t& state,
                                         bool) const
{
    inputter::state_t input = state;
    if (header) {
        // The notice tells why a heading cannot be used; once it closes the heading is
        // described again.
        if (menu.system) {
            const auto refocus = skill_focus_t(posted.lock(), std::static_pointer_cast<menu_node_t>(menu.self()));
            command_boxes_in_use().notice(
                *menu.system,
                battle::bt_text_get_sub(0, skill_menu_text::partner, skill_menu_text::heading_notice).str(), refocus);
        }
        play_sound("se001");
        return io_t::handled;
    }
    if (summon) {
        data::normalize_spoofers();
        open_itemlike_submenu(menu, std::make_unique<summon2_menu_t::plugin_t>(io, record), input,
                              query_decide_handler);
        return io_t::handled;
    }
    if (record && record->id() == skill_id::food) {
        open_itemlike_submenu(menu, std::make_unique<food2sweets_menu_t::plugin_t>(io, record), input,
                              query_decide_handler);
        return io_t::handled;
    }
    if (!io || !record) return io_t::refused;
    return io->use_skill(record, &state);
}

std::unique_ptr<itemlike_data_t> skill_menu_t::data_t::clone() const
{
    auto copy = std::make_unique<data_t>(*this);
    copy->posted.reset();
    return copy;
}

hvdl_string_t devil_menu_t::data_t::sub_text() const
{
    if (!record) return {};
    if (record->costs_no_gauge()) return hvdl_string_t(ui_text(skill_menu_text::costless).c_str());
    if (record->devil_value() == 0) return {};
    char text[64];
    std::snprintf(text, sizeof text, "   %3d%s", int(record->devil_value()), ui_text(skill_menu_text::percent).c_str());
    return hvdl_string_t(text);
}

bool devil_menu_t::data_t::enabled() const
{
    return usable && io && io->skill_enabled(record);
}

std::int32_t devil_menu_t::data_t::query(itemlike_menu_t&, menu2::CMenu2Item&, const inputter::state_t& state,
                                         bool) const
{
    if (!io || !record) return io_t::refused;
    return io->use_skill(record, &state);
}

bool repos_menu_t::data_t::enabled() const
{
    return active_party_has_valets() && io && io->can_use_skill(record);
}

void repos_menu_t::data_t::describe(description_list_t& list, bool) const
{
    if (auto part = balloon_part()) list.push_back(std::move(part));
    if (!record || !enabled()) return;
    info::skillinf_t aimed = *record;
    if (aimed.kind() == info::skillinf_t::repos_effect) {
        aimed.set(first_target_field, aimed.i32(second_target_field));
        aimed.set(second_target_field, formation_target);
    }
    add_preview(list, aimed);
}

std::int32_t repos_menu_t::data_t::query(itemlike_menu_t&, menu2::CMenu2Item&, const inputter::state_t& state,
                                         bool) const
{
    if (!io || !record) return io_t::refused;
    return io->use_skill(record, &state);
}

// ---- the plugins ----

std::int32_t skill_plugin_base_t::initial_cursor()
{
    const std::int32_t taken = cursor;
    cursor = -1;
    return taken;
}

hvdl_string_t skill_menu_t::plugin_t::caption()
{
    return hvdl_string_t(ui_text(skill_menu_text::skills).c_str());
}

hvdl_string_t skill_menu_t::plugin_t::sub_caption()
{
    return hvdl_string_t(ui_text(skill_menu_text::cost_head).c_str());
}

const skill_list_t& skill_menu_t::plugin_t::own_skills()
{
    const std::int32_t player = io ? io->active_player_id() : 0;
    auto [at, made] = own.try_emplace(player);
    if (made && io) io->skill_list(at->second);
    return at->second;
}

const skill_list_t& skill_menu_t::plugin_t::partner_skills()
{
    if (!partner_built && io) {
        partner_built = true;
        skill_list_t lent;
        party_skill_map_t owners;
        io->party_skill_list(lent);
        io->party_skill_map(owners);
        for (const std::int32_t player : {shortcut_slot::first_player, shortcut_slot::second_player}) {
            skill_list_t& list = partner[player];
            const auto mine = owners.find(player);
            if (mine == owners.end()) continue;
            for (const skill_entry_t& entry : lent) {
                const std::int32_t id = skill_entry_id(entry);
                if (id != 0 && find_skillinf_by_key(id) && mine->second.count(id)) list.push_back(entry);
            }
        }
    }
    static const skill_list_t none;
    const auto found = partner.find(io ? io->active_player_id() : 0);
    return found == partner.end() ? none : found->second;
}

int skill_menu_t::plugin_t::visible_rows()
{
    const std::size_t lent = partner_skills().size();
    const std::size_t rows = lent + (lent ? 1 : 0) + own_skills().size();
    return int(std::min(max_skill_rows, rows));
}

void skill_menu_t::plugin_t::add_rows(widget::menu::menu_t& widget, itemlike_menu_t&)
{
    cursor = -1;
    const skill_list_t& mine = own_skills();
    const auto second = [](const skill_entry_t& e) {
        return id_category(std::uint32_t(skill_entry_id(e))) == skill_category::second;
    };
    for (const skill_entry_t& entry : mine)
        if (!second(entry))
            itemlike_menu_t::make_menu_item(widget, std::make_unique<data_t>(io, skill_entry_id(entry)));
    if (std::any_of(mine.begin(), mine.end(), second)) {
        add_heading(widget, ui_text(skill_menu_text::second_group));
        for (const skill_entry_t& entry : mine)
            if (second(entry))
                itemlike_menu_t::make_menu_item(widget, std::make_unique<data_t>(io, skill_entry_id(entry)));
    }
    const skill_list_t& lent = partner_skills();
    if (lent.empty()) return;
    const std::int32_t active = data::signed_variable_at(data::active_player);
    const std::int32_t other = active == shortcut_slot::first_player    ? shortcut_slot::second_player
                               : active == shortcut_slot::second_player ? shortcut_slot::first_player
                                                                        : 0;
    const battle::format_arg_t name{true, other ? skill_name(other) : std::string(), 0};
    add_heading(widget, battle::format_floor_text(ui_text(skill_menu_text::partner), {&name, 1}));
    for (const skill_entry_t& entry : lent)
        itemlike_menu_t::make_menu_item(widget, std::make_unique<data_t>(io, skill_entry_id(entry)));
}

hvdl_string_t devil_menu_t::plugin_t::caption()
{
    return hvdl_string_t(ui_text(skill_menu_text::devil).c_str());
}

hvdl_string_t devil_menu_t::plugin_t::sub_caption()
{
    return hvdl_string_t(ui_text(skill_menu_text::cost_head).c_str());
}

void devil_menu_t::plugin_t::add_rows(widget::menu::menu_t& widget, itemlike_menu_t&)
{
    cursor = -1;
    if (!io) return;
    std::vector<skill_state_t> skills;
    io->skill_states(skills);
    for (const skill_state_t& entry : skills)
        if (entry.skill)
            itemlike_menu_t::make_menu_item(widget, std::make_unique<data_t>(io, entry.skill->id(), entry.enabled));
}

hvdl_string_t repos_menu_t::plugin_t::caption()
{
    return hvdl_string_t(ui_text(skill_menu_text::repos).c_str());
}

void repos_menu_t::plugin_t::add_rows(widget::menu::menu_t& widget, itemlike_menu_t&)
{
    cursor = -1;
    for (const info::skillinf_t& skill : info::skill_table())
        if (skill.in_repos_list()) itemlike_menu_t::make_menu_item(widget, std::make_unique<data_t>(io, skill.id()));
}

} // namespace halvex::camp
