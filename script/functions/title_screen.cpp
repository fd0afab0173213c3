#include "script/functions/title_screen.h"

#include "base/file.h"
#include "base/path.h"
#include "base/seams.h"
#include "graphics/texture/texture.h"
#include "menu/classic/menu.h"
#include "script/LuaScript/script_flow.h"
#include "script/functions/title_data.h"
#include "script/message/message_bank.h"
#include "script/scenario/scenario_state.h"

#include <string>
#include <vector>

namespace halvex::script {
namespace {

constexpr std::uint32_t max_variants = 8;
constexpr D3DCOLOR seen_colour = 0xFFFFFFFF;
constexpr D3DCOLOR unseen_colour = 0xFF808080;

title_stand_in_t no_title;
title_services_t* installed_title = nullptr;

// The title's own frame pictures "frame0.png" … "frame4.png", from the picture resource
// "frame.png"; a missing file leaves its frame empty.
void load_variant_frames(CMenu& menu)
{
    for (D3DTexture*& frame : menu.frames) {
        if (frame) frame->Release();
        frame = nullptr;
    }
    const char* resolved = ResourcePath(resource_path_table, resource_kind::picture, "frame.png");
    if (!resolved) return;
    const std::string base = resolved;
    const auto dot = base.find_last_of('.');
    const auto slash = base.find_last_of("\\/");
    const bool has_extension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string stem = has_extension ? base.substr(0, dot) : base;
    const std::string extension = has_extension ? base.substr(dot) : "";
    for (int k = 0; k < 5; ++k) {
        const std::string path = stem + std::to_string(k) + extension;
        if (!FileExists(path.c_str())) continue;
        if (FAILED(D3D_LoadTexture(path.c_str(), &menu.frames[k]))) menu.frames[k] = nullptr;
    }
}

} // namespace

void set_title_services(title_services_t* services)
{
    seams::note("set_title_services", services);
    installed_title = services;
}

title_services_t& title_services()
{
    return installed_title ? *installed_title : no_title;
}

int title_me_menu_callback(CMenu* menu, int message, std::intptr_t argument, std::intptr_t)
{
    if (message == 1) {
        if (argument < 0) return 0;
        if (menu->GetItem(int(argument)).flags & CMenuItem::flag_disabled) {
            play_interface_sound("se003");
            return 0;
        }
        title_me_menu_reset();
        title_me_menu_state().chosen = std::int32_t(argument);
        play_interface_sound("se001");
        title_services().hold_left();
        return 1;
    }
    if (message == 2) {
        title_me_menu_reset();
        play_interface_sound("se002");
        title_services().hold_right();
        return 1;
    }
    return 0;
}

CMenu* title_me_menu_frames()
{
    const int row_height = int(1.2 * message_font_size());
    CMenu* menu = CMenu::Open(new CMenu(), CMenu::centred, row_height, title_me_menu_callback, 0, 0x80000000u);
    if (!menu) return nullptr;
    load_variant_frames(*menu);
    menu->Layout();
    FontDesc font = classic_menu_font();
    font.logfont.lfHeight = message_font_size();
    menu->SetFont(font);
    return menu;
}

STitleMeMenu& title_me_menu_state()
{
    static STitleMeMenu menu;
    return menu;
}

void title_me_menu_reset()
{
    auto& m = title_me_menu_state();
    if (m.menu && CMenu::listed(m.menu)) delete m.menu;
    m = {};
}

bool title_me_menu_open_now()
{
    const auto& m = title_me_menu_state();
    return m.menu && CMenu::listed(m.menu);
}

void title_me_menu_open(std::int32_t entry, const char* const captions[8])
{
    auto& t = title_lists();
    t.variant_entry = entry;
    const auto index = std::uint32_t(entry);
    if (index >= t.names.size()) return;
    const std::vector<std::string> variants = title_variants(t.names[index]);
    if (variants.size() <= 1) {
        title_me_menu_state().chosen = 0;
        return;
    }
    if (index >= t.flags.size()) return;
    const std::uint8_t seen = t.flags[index];
    title_services().drop_tooltip();
    title_me_menu_reset();
    if (variants.size() > max_variants) return;
    CMenu* menu = title_me_menu_frames();
    if (!menu) return;
    auto& m = title_me_menu_state();
    m.menu = menu;
    m.count = std::uint32_t(variants.size());
    for (std::uint32_t k = 0; k < m.count; ++k) {
        CMenuItem line;
        const bool on = (seen >> k) & 1u;
        line.text = captions[k] && *captions[k] ? captions[k] : nullptr;
        line.flags = on ? 0 : CMenuItem::flag_disabled;
        line.colour = on ? seen_colour : unseen_colour;
        menu->AddItem(line);
    }
    menu->SetFocus();
}

void title_me_call(std::int32_t variant, const char* label)
{
    const auto& t = title_lists();
    const auto entry = std::size_t(std::uint32_t(t.variant_entry));
    if (entry >= t.names.size()) return;
    const std::vector<std::string> variants = title_variants(t.names[entry]);
    if (variant < 0 || std::size_t(variant) >= variants.size()) return;
    title_services().drop_tooltip();
    CallScriptLabel(ScriptPath(variants[std::size_t(variant)]).c_str(), label ? label : "");
}

} // namespace halvex::script
