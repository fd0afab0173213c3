#include "camp/facility/facilities.h"

#include "base/seams.h"
#include "battle/info/tables.h"
#include "camp/command/command_menu.h"
#include "camp/node/sound.h"
#include "camp/system/system.h"
#include "camp/util/pre_shared_creator.h"
#include "camp/viewer/money_viewer.h"
#include "menu/toplevel/blurred_background.h"
#include "script/scenario/scenario_state.h"
#include "script/variables/script_variables.h"

#include <algorithm>

namespace halvex::camp {

namespace {

using namespace command_colour;

constexpr const char* result_variable = "Result";

std::uint32_t camp_colour(bool grey)
{
    return grey ? disabled : common;
}

// The common tail of the trade and storage facilities.
void list_common(bool several, const command_row_t& row)
{
    row(49, true, common);
    row(54, several, common);
    row(58, true, common);
}

} // namespace

void open_facility_command_menu(system_t& system)
{
    const auto menu = make_pre_shared_object<command_menu_t>(&system, path_t{});
    if (!menu || !menu->widget) play_sound("se003");
}

camp_t::camp_t(std::int32_t argument)
{
    halts_battle = runs_script = argument == 0 ? 1 : 0;
}

camp_t::~camp_t()
{
    if (halts_battle) set_script_variable(result_variable, std::uint32_t(result));
}

std::shared_ptr<camp_t> camp_create(std::int32_t argument)
{
    return std::make_shared<camp_t>(argument);
}

void camp_t::open_command_menu(system_t& system)
{
    if (!started && !(system.io && system.io->in_dungeon())) {
        started = 1;
        system.draws.add(shared_from_this());
    }
    open_facility_command_menu(system);
}

void camp_t::list_commands(io_t& io, bool several, const command_row_t& row)
{
    const bool saving_allowed = script::ScriptCmdGetSystemFlag(1) != 0;
    if (io.in_dungeon()) {
        // The lists that the lower menu (50) offers, gathered afresh with every build.
        underfoot_t taken;
        io.objects_underfoot(taken);
        pending = std::move(taken);
        const bool restricted = io.game_mode_flag();
        const bool can_save = io.save_allowed();
        row(48, true, common);
        row(50, !pending.items.empty() || !pending.objects.empty(), common);
        row(51, true, common);
        row(54, several, common);
        row(52, !restricted, camp_colour(restricted));
        row(80, !restricted, camp_colour(restricted));
        row(89, true, common);
        // Saving in the dungeon is the save command while the scenario allows it, else the
        // suspend with its interrupt save.
        row(saving_allowed ? 56 : 57, can_save, camp_colour(!can_save));
        row(58, true, common);
        return;
    }
    row(48, true, common);
    row(54, several, common);
    row(89, true, common);
    row(56, saving_allowed, common);
    row(55, script::ScriptCmdGetSystemFlag(0) != 0, common);
    row(58, true, common);
}

std::shared_ptr<money_viewer_t> camp_t::make_money_viewer(system_t& system)
{
    return make_pre_shared<static_youkon_viewer_t>(&system, currency::youkon);
}

const underfoot_t* camp_t::lower_lists()
{
    return pending.items.empty() && pending.objects.empty() ? nullptr : &pending;
}

void camp_t::reset_lower_lists()
{
    pending = {};
}

void camp_t::draw(draw::state_t&)
{
    if (started) menu::draw_blurred_background(backdrop_);
}

shop_stock_t build_shop_stock(std::int32_t kind, const std::vector<std::int32_t>& ids)
{
    shop_stock_t out;
    const auto add = [&out](std::int32_t id) {
        if (const info::unitinf_t* item = info_table_find(id)) out.stock.push_back(item);
    };
    const auto add_rows = [&add](auto& table, std::int32_t key) {
        for (const auto& row : table)
            if (row.key() == key)
                for (int k = 0; k < 4; ++k)
                    if (const std::int32_t id = row.item_id(k)) add(id);
    };
    for (const std::int32_t id : ids) {
        const auto top = std::uint32_t(id) >> 24;
        if (id >= 0 && id < 0x1000000) {
            if (kind == 0)
                add_rows(info::shop_table(), id);
            else if (kind == 1 || kind == 2)
                add_rows(info::exchange_table(), id);
        } else if (top != 0xFF) {
            add(id);
        } else if (kind == 0) {
            out.expansion_cap = std::max(out.expansion_cap, std::uint32_t(-std::int64_t(id)));
            if (!out.expansion)
                if (const info::unitinf_t* info = info_table_find(shop_t::expansion_item)) {
                    out.expansion = std::make_shared<info::unitinf_t>(*info);
                    out.stock.push_back(out.expansion.get());
                }
        }
    }
    std::sort(out.stock.begin(), out.stock.end());
    out.stock.erase(std::unique(out.stock.begin(), out.stock.end()), out.stock.end());
    std::sort(out.stock.begin(), out.stock.end(), [](const info::unitinf_t* a, const info::unitinf_t* b) {
        return a->file_position() < b->file_position();
    });
    return out;
}

shop_t::shop_t(std::int32_t value, const std::vector<std::int32_t>& items) : money_kind(value), kind(value)
{
    halts_battle = 1;
    runs_script = 0;
    shop_stock_t made = build_shop_stock(kind, items);
    stock = std::move(made.stock);
    expansion_cap = made.expansion_cap;
    expansion = std::move(made.expansion);
}

shop_t::~shop_t()
{
    set_script_variable(result_variable, (sold ? 2u : 0u) | (bought ? 1u : 0u));
}

std::shared_ptr<shop_t> shop_create(std::int32_t value, const std::vector<std::int32_t>& items)
{
    return std::make_shared<shop_t>(value, items);
}

std::shared_ptr<money_viewer_t> shop_t::make_money_viewer(system_t& system)
{
    return make_pre_shared<dynamic_money_viewer_t>(&system, money_kind);
}

void shop_t::list_commands(io_t&, bool several, const command_row_t& row)
{
    if (kind == 0) {
        row(60, true, own);
        row(61, true, own);
    } else {
        row(68, true, own);
    }
    list_common(several, row);
}

refinery_t::refinery_t()
{
    halts_battle = 1;
    runs_script = 0;
}

refinery_t::~refinery_t()
{
    set_script_variable(result_variable, refined ? 1u : 0u);
}

void refinery_t::list_commands(io_t&, bool several, const command_row_t& row)
{
    row(59, true, own);
    row(61, true, own);
    list_common(several, row);
}

std::shared_ptr<money_viewer_t> refinery_t::make_money_viewer(system_t& system)
{
    return make_pre_shared<dynamic_money_viewer_t>(&system, currency::money);
}

void storage_t::list_commands(io_t&, bool several, const command_row_t& row)
{
    row(62, true, own);
    row(63, true, own);
    list_common(several, row);
}

void delivery_t::list_commands(io_t&, bool several, const command_row_t& row)
{
    row(64, true, own);
    list_common(several, row);
}

std::shared_ptr<money_viewer_t> storage_t::make_money_viewer(system_t& system)
{
    return make_pre_shared<static_money_viewer_t>(&system, currency::money);
}

std::shared_ptr<money_viewer_t> delivery_t::make_money_viewer(system_t& system)
{
    return make_pre_shared<static_money_viewer_t>(&system, currency::money);
}

std::shared_ptr<money_viewer_t> barn_t::make_money_viewer(system_t& system)
{
    // The money that the youkon's price takes, and the youkon pool while a youkon list asks.
    return make_pre_shared<dynamic_youkon_viewer_t>(&system, currency::money);
}

void barn_t::list_commands(io_t&, bool, const command_row_t& row)
{
    row(69, true, own);
    row(74, true, own);
    row(81, true, own);
    row(100, true, common);
    row(58, true, common);
}

namespace {
seams::slot_t<shortcut_list_t> installed_shortcut_list;
}

void set_shortcut_list(shortcut_list_t* list)
{
    installed_shortcut_list.install("set_shortcut_list", list);
}

shortcut_list_t* shortcut_list()
{
    return installed_shortcut_list.get();
}

void shortcut_t::open_command_menu(system_t& system)
{
    if (!installed_shortcut_list.get() || !installed_shortcut_list->open(system, value)) play_sound("se003");
}

std::shared_ptr<status_viewer_t::remarkable_t> status_remark(system_t& system)
{
    if (!system.status_viewer || !system.io) return nullptr;
    const std::int32_t member = system.io->active_player_id();
    const info::unitinf_t* info = info_table_find(member);
    if (!info) return nullptr;
    auto remark = std::make_shared<status_viewer_t::remarkable_t>();
    remark->member = member;
    // The fixed-HP bit marks the members whose remark takes the second form.
    remark->mode = info->fixed_hp() ? 3 : 1;
    status_viewer_t& viewer = *system.status_viewer;
    if (viewer.shown_member() == member) {
        viewer.attach_remark(remark, 10);
        viewer.attach_remark(remark, 20);
    } else {
        viewer.attach_remark(remark, 0);
        viewer.attach_remark(remark, 0);
        viewer.refresh();
    }
    return remark;
}

} // namespace halvex::camp
