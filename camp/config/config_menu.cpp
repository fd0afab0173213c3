#include "camp/config/config_menu.h"

#include "base/text.h"
#include "camp/config/config_text.h"
#include "camp/config/key_config_menu.h"
#include "camp/facility/facilities.h"
#include "camp/facility/viewers.h"
#include "camp/keycfg/key_callbacks.h"
#include "camp/node/sound.h"
#include "camp/system/system.h"
#include "camp/util/pre_shared_creator.h"
#include "hvlib/any.h"
#include "menu/layer/grid_menu.h"
#include "menu/widget/menu.h"

#include <array>
#include <regex>
#include <vector>

namespace halvex::camp {

namespace {

constexpr std::uint32_t config_heading_colour = 0xFF00FFFF;
constexpr std::uint32_t config_row_colour = 0xFFFFFFFF;
constexpr std::uint32_t sort_caption_colour = 0xFF8CFF8C;
constexpr std::uint32_t caption_row_flags = 0x1A;
constexpr std::int64_t config_back_row = 58;
// A script's camp hands this to the script for command 99.
constexpr std::int32_t dungeon_command_result = 3;

// The sorting modes by number, and the help text their balloons are cut from.
constexpr std::array<const wchar_t*, 4> sort_mode_labels = {L"整頓しない", L"ダンジョンでは整頓しない", L"整頓できる",
                                                            L"自動で整頓する"};
constexpr const wchar_t* sort_help_text =
    L"道具を整頓するかどうかを決めます。\n\n整頓しない\t\t整頓コマンドが表示されません。\nダンジョンでは整頓しない\t"
    L"ダンジョン内では整頓コマンドが表示されません。\n整頓できる\t\t整頓コマンドが表示されます。\n自動で整頓する\t\t"
    L"道具一覧を開くたびに自動で整頓します。\n\nShiftキーを押しながら道具一覧を開いたときは "
    L"この設定を無視し、整頓コマンドを表示します。";
// The mode that writes no value while none is stored.
constexpr std::uint32_t sort_mode_default = 2;

std::string sort_mode_label(std::uint32_t mode)
{
    return mode < sort_mode_labels.size() ? to_multibyte(sort_mode_labels[mode]) : std::string();
}

bool config_in_dungeon(io_t* io)
{
    return io && io->in_dungeon();
}

} // namespace

// ---- the configuration menu ----

config_menu_t::config_menu_t(const std::shared_ptr<node_t>& self, system_t* system, const path_t& parent_path)
    : menu_node_t(self, system, parent_path), position_(default_position())
{
    if (system && system->balloon_viewer) show_token_ = system->balloon_viewer->show();
    build();
}

void config_menu_t::build()
{
    add_widget(20, position_, -1, -1.0f, 0, forward_fill(*this, &config_menu_t::build_rows));
}

void config_menu_t::build_rows(widget::menu::menu_t& w, layout_pair_t&)
{
    w.set_icon_image("battle\\bt_icons16");
    w.set_title(config_text::ui(config_text::configuration), config_heading_colour);
    for (const std::int32_t id : {config_text::key_config, config_text::battle_options, config_text::dungeon_command})
        w.add_text_row(config_text::ui(id), any::CAny(std::int64_t(id)), config_row_colour, 0);
    if (config_in_dungeon(io))
        w.make_button(any::CAny(config_back_row));
    else
        w.add_text_row(config_text::ui(config_text::back), any::CAny(config_back_row), config_row_colour, 0);
}

void config_menu_t::on_decide(inputter::state_t& state, menu2::CMenu2Item* row, const any::CAny& value, bool)
{
    const std::optional<std::int64_t> v = row_integer(&value);
    if (!v) {
        play_sound("se003");
        return;
    }
    switch (*v) {
    case config_back_row:
        play_sound("se002");
        state.accepts_input = 0;
        kill();
        return;
    case config_text::key_config:
    case config_text::battle_options: {
        const bool keys = *v == config_text::key_config;
        const bool opened = open_submenu(state, [&]() -> std::shared_ptr<menu_node_t> {
            if (keys) return make_pre_shared_object<key_config_menu_t>(system, path);
            return make_pre_shared_object<any_config_menu_t>(system, path);
        });
        if (!opened) {
            play_sound("se003");
            return;
        }
        if (row) row->SetHighlightColor();
        play_sound("se001");
        return;
    }
    case config_text::dungeon_command: {
        auto* camp = dynamic_cast<camp_t*>(facility);
        if (camp && camp->halts_battle) {
            camp->result = dungeon_command_result;
            play_sound("se001");
            apply_result(io_t::close_all, state);
            return;
        }
        const std::int32_t answer = io ? io->config_command(nullptr, &state) : io_t::refused;
        if (answer == io_t::refused) {
            play_sound("se003");
            return;
        }
        apply_result(answer, state);
        return;
    }
    default: play_sound("se003"); return;
    }
}

void config_menu_t::on_focus(menu2::CMenu2Item* row, description_list_t& list)
{
    if (!row || !widget || !system || !system->balloon_viewer) return;
    const std::optional<std::int64_t> v = row_integer(widget->user_data_of(row));
    if (v && *v != 0) list.push_back(system->balloon_viewer->show_ui_text(std::int32_t(*v)));
}

// ---- the battle options ----

any_config_menu_t::any_config_menu_t(const std::shared_ptr<node_t>& self, system_t* system, const path_t& parent_path)
    : menu_node_t(self, system, parent_path), position_(default_position())
{
    if (system && system->balloon_viewer) show_token_ = system->balloon_viewer->show();
    build();
}

void any_config_menu_t::build()
{
    // The dungeon's list has no back row.
    add_widget(20, position_, config_in_dungeon(io) ? 8 : 9, 350.0f, 0,
               forward_fill(*this, &any_config_menu_t::build_rows));
    if (!subscription_ && system) {
        // The settings dialog changes the same values: the marks follow it.
        const std::weak_ptr<menu_node_t> weak = std::static_pointer_cast<menu_node_t>(self());
        subscription_ = system->settings_changed_subscribe(forward_refresh_layout(weak));
    }
}

std::string any_config_menu_t::option_text(const std::string& label, bool on, bool radio)
{
    std::string text =
        config_text::fill("%s{00} %s", {config_text::text_arg(radio ? "{00}" : ""), config_text::text_arg(label)});
    if (on) text += radio ? "`{00}{20}" : "`{20}";
    return text;
}

void any_config_menu_t::build_rows(widget::menu::menu_t& w, layout_pair_t&)
{
    const app::shell_settings_t& s = app::shell_settings();
    w.set_icon_image("battle\\bt_icons16");
    w.set_title(config_text::ui(config_text::battle_options), config_heading_colour);
    const auto option = [&](std::int32_t id, DWORD value) {
        w.add_text_row(option_text(config_text::ui(id), value != 0, false), any::CAny(std::int64_t(id)),
                       config_row_colour, 0);
    };
    option(config_text::skip, s.BtlSkipEnable);
    option(config_text::text_visible, s.BtlTextVisible);
    option(config_text::exclamation, s.BtlExclamation);
    w.add_text_row(option_text(config_text::ui(config_text::sort_caption), false, false), any::CAny(),
                   sort_caption_colour, caption_row_flags);
    for (std::uint32_t mode = 0; mode < sort_mode_labels.size(); ++mode)
        w.add_text_row(option_text(sort_mode_label(mode), s.BtlSortMode == mode, true), any::CAny(~std::int64_t(mode)),
                       config_row_colour, 0);
    if (config_in_dungeon(io))
        w.make_button(any::CAny(config_back_row));
    else
        w.add_text_row(config_text::ui(config_text::back), any::CAny(config_back_row), config_row_colour, 0);
}

void any_config_menu_t::toggle(const app::battle_option_t& option)
{
    DWORD& value = app::shell_settings().*option.setting;
    value = value == 0 ? 1 : 0;
    app::store_battle_option(option);
    refresh_layout();
    play_sound("se001");
}

void any_config_menu_t::on_decide(inputter::state_t& state, menu2::CMenu2Item*, const any::CAny& value, bool)
{
    const std::optional<std::int64_t> v = row_integer(&value);
    if (!v || *v == 0) {
        play_sound("se003");
        return;
    }
    // Neither a toggle nor a mode change takes the input.
    switch (*v) {
    case config_back_row:
        subscription_.reset();
        play_sound("se002");
        state.accepts_input = 0;
        kill();
        return;
    case config_text::skip: toggle(app::battle_option::skip); return;
    case config_text::text_visible: toggle(app::battle_option::text_visible); return;
    case config_text::exclamation: toggle(app::battle_option::exclamation); return;
    default: break;
    }
    const std::int64_t mode = ~*v;
    if (*v > 0 || mode >= std::int64_t(sort_mode_labels.size())) {
        play_sound("se003");
        return;
    }
    app::shell_settings().BtlSortMode = DWORD(mode);
    app::store_battle_option(app::battle_option::sort_mode);
    refresh_layout();
    play_sound("se001");
}

any_config_menu_t::sort_help_t any_config_menu_t::sort_mode_help(std::uint32_t mode)
{
    static const std::wregex explanation(L"\t+([^\t\r\n]+)");
    static const std::wregex last_line(L"([^\t\r\n].+)\\s*$");
    static const std::wregex line_breaks(L"[\r\n]+");
    const std::wstring text = sort_help_text;

    std::vector<std::wstring> explanations;
    auto rest = text.cbegin();
    for (std::wsmatch m; std::regex_search(rest, text.cend(), m, explanation); rest = m[0].second)
        explanations.push_back(m[1].str());
    std::wstring body;
    if (mode < explanations.size()) body = L"{00}" + explanations[mode];
    if (mode != sort_mode_default) {
        std::wsmatch m;
        if (std::regex_search(rest, text.cend(), m, last_line)) {
            if (!body.empty()) body += L"\n";
            body += m[1].str();
        }
    }
    // The balloon starts a line at each "/", and each line after the first with glyph 0.
    body = std::regex_replace(body, line_breaks, L"/{00}");
    return {sort_mode_label(mode), to_multibyte(body)};
}

void any_config_menu_t::on_focus(menu2::CMenu2Item* row, description_list_t& list)
{
    if (!row || !widget || !system || !system->balloon_viewer) return;
    const std::optional<std::int64_t> v = row_integer(widget->user_data_of(row));
    if (!v || *v == 0) return;
    if (*v > 0) {
        list.push_back(system->balloon_viewer->show_ui_text(std::int32_t(*v)));
        return;
    }
    const sort_help_t help = sort_mode_help(std::uint32_t(~*v));
    list.push_back(system->balloon_viewer->show_texts(help.title, help.body, false, false));
}

} // namespace halvex::camp
