#include "script/functions/title_screen.h"

#include "base/file.h"
#include "base/path.h"
#include "base/seams.h"
#include "graphics/texture/texture.h"
#include "menu/classic/menu.h"
#include "platform/window/window.h"
#include "script/LuaScript/lua_script_host.h"
#include "script/LuaScript/script_flow.h"
#include "script/functions/title_data.h"
#include "script/message/message_bank.h"
#include "script/scenario/scenario_state.h"
#include "script/stage/scene.h"
#include "script/variables/script_variables.h"

#include <string>
#include <utility>

namespace halvex::script {
namespace {

title_services_t* title_items = nullptr;
CTitleProcess* current = nullptr;
bool mouse_active = false;
bool drawn = false;

constexpr std::uint32_t max_variants = 8;
constexpr D3DCOLOR seen_colour = 0xFFFFFFFF;
constexpr D3DCOLOR unseen_colour = 0xFF808080;

// Puts the pointer where it is, so that the next mouse message finds the hover again.
void nudge_pointer()
{
    POINT p{0, 0};
    if (GetCursorPos(&p)) SetCursorPos(p.x, p.y);
}

bool top_is_title_or_system_menu()
{
    const CProcess* top = top_process();
    return top && (top->name == "Title" || top->name == "SystemMenu");
}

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

int variant_menu_callback(CMenu* menu, int message, std::intptr_t argument, std::intptr_t)
{
    if (message == 1) {
        if (argument < 0) return 0;
        if (menu->GetItem(int(argument)).flags & CMenuItem::flag_disabled) {
            play_interface_sound("se003");
            return 0;
        }
        TitleMeMenuReset();
        title_me_menu().chosen = std::int32_t(argument);
        play_interface_sound("se001");
        return 1;
    }
    if (message == 2) {
        TitleMeMenuReset();
        play_interface_sound("se002");
        return 1;
    }
    return 0;
}

CMenu* make_variant_menu()
{
    const int row_height = int(1.2 * message_font_size());
    CMenu* menu = CMenu::Open(new CMenu(), CMenu::centred, row_height, variant_menu_callback, 0, 0x80000000u);
    if (!menu) return nullptr;
    load_variant_frames(*menu);
    menu->Layout();
    FontDesc font = classic_menu_font();
    font.logfont.lfHeight = message_font_size();
    menu->SetFont(font);
    return menu;
}

// A chosen variant goes to the title script: "Result" holds it at "_mecall".
bool call_chosen_variant()
{
    const std::int32_t chosen = title_me_menu().chosen;
    if (chosen < 0) return false;
    set_script_variable("Result", std::uint32_t(chosen));
    TitleMeMenuReset();
    if (!EnsureScriptHost()) return false;
    return CallScriptLabel(ScriptPath("title").c_str(), "_mecall") == 1;
}

// Into the default layer, which the next scene starts from.
void capture_screen()
{
    CaptureLayer("BG", 0);
}

} // namespace

void set_title_services(title_services_t* services)
{
    seams::note("set_title_services", services);
    title_items = services;
}

CTitleProcess* title_process()
{
    return current;
}

void TitleInit()
{
    if (CTitleProcess* process = std::exchange(current, nullptr)) {
        TitleMeMenuReset();
        process->Release();
    }
    reset_title_state(true);
}

void TitleExec()
{
    if (current) return;
    current = new CTitleProcess();
    if (title_state()) {
        set_script_variable("Result", 0);
        nudge_pointer();
    }
}

void TitleActivate()
{
    nudge_pointer();
    mouse_active = true;
    if (current) current->active = current->visible = 1;
}

bool title_mouse_active()
{
    return mouse_active;
}

void TitleCapture()
{
    if (title_state())
        if (title_items) title_items->draw_items();
    CaptureLayer("title", 0);
}

title_me_menu_t& title_me_menu()
{
    static title_me_menu_t menu;
    return menu;
}

void TitleMeMenuReset()
{
    auto& m = title_me_menu();
    if (m.menu && CMenu::listed(m.menu)) delete m.menu;
    m = {};
}

void TitleMeMenuOpen(std::int32_t entry, const char* const captions[8])
{
    auto& t = title_lists();
    t.variant_entry = entry;
    const auto index = std::uint32_t(entry);
    if (index >= t.names.size()) return;
    const std::vector<std::string> variants = TitleVariants(t.names[index]);
    if (variants.size() <= 1) {
        title_me_menu().chosen = 0;
        return;
    }
    if (index >= t.flags.size()) return;
    const std::uint8_t seen = t.flags[index];
    TitleMeMenuReset();
    if (variants.size() > max_variants) return;
    CMenu* menu = make_variant_menu();
    if (!menu) return;
    auto& m = title_me_menu();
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

} // namespace halvex::script

using namespace halvex::script;

CTitleProcess::CTitleProcess() : CProcess("Title") {}

CTitleProcess::~CTitleProcess()
{
    // A process already let go of (InitTitle, exit) no longer owns the state.
    if (current != this) return;
    TitleMeMenuReset();
    reset_title_state(false);
    current = nullptr;
}

bool CTitleProcess::Update(double)
{
    drawn = false;
    title_state_t* state = title_state();
    if (!state) return true;
    if (state->exit) {
        Draw();
        capture_screen();
        TitleMeMenuReset();
        reset_title_state(false);
        current = nullptr;
        Release();
        return true;
    }
    if (top_process() == this && call_chosen_variant()) Draw();
    if (!drawn && !top_is_title_or_system_menu()) {
        Draw();
        capture_screen();
        active = visible = 0;
    }
    return true;
}

bool CTitleProcess::Draw()
{
    drawn = true;
    if (title_state())
        if (title_items) title_items->draw_items();
    return true;
}
