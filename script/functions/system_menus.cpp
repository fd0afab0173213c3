#include "script/functions/system_menus.h"

#include "base/path.h"
#include "base/registry.h"
#include "base/seams.h"
#include "base/text.h"
#include "script/LuaScript/lua_script_host.h"
#include "script/bindings/function_index.h"
#include "script/bindings/tolua_bindings.h"

#include <algorithm>
#include <lua.hpp>

namespace halvex::script {
namespace {

using k = arg_kind;

// Until the system module installs its part nothing opens and nothing is imported.
class no_system_menus_t final : public system_menus_t {
public:
    bool open_save_menu(bool, bool) override { return log_missing_part("save menu"), false; }
    bool open_load_menu(bool) override { return log_missing_part("load menu"), false; }
    bool open_import_menu() override { return log_missing_part("import menu"), false; }
    void open_settings(int) override { log_missing_part("settings dialog"); }
    std::string import_folder(const std::optional<std::string>&) override { return {}; }
    bool load_import(const import_request_t&) override { return log_missing_part("save-data import"), false; }
    void reset_import() override {}
};

no_system_menus_t no_system_menus;
seams::slot_t<system_menus_t> menus_slot(no_system_menus);

std::optional<std::string> optional_menu_text(const char* text)
{
    return text ? std::optional<std::string>(text) : std::nullopt;
}

int save_menu(lua_State* L)
{
    check_arguments(L, "_SaveMenu", {k::boolean});
    return push_boolean(L, system_menus().open_save_menu(true, arg_boolean(L, 1)));
}

int load_menu(lua_State* L)
{
    check_arguments(L, "_LoadMenu", nullptr, 0);
    return push_boolean(L, system_menus().open_load_menu(true));
}

int import_menu(lua_State* L)
{
    check_arguments(L, "_ImportMenu", nullptr, 0);
    return push_boolean(L, system_menus().open_import_menu());
}

// This program exports nothing.
int export_menu(lua_State* L)
{
    check_arguments(L, "_ExportMenu", nullptr, 0);
    return push_boolean(L, false);
}

int is_available_export(lua_State* L)
{
    check_arguments(L, "_IsAvailableExport", nullptr, 0);
    return push_boolean(L, false);
}

int set_source(lua_State* L)
{
    check_arguments(L, "_SetImportSource", {k::text, k::text, k::as_int, k::as_unsigned});
    set_import_source(arg_text(L, 1), arg_text(L, 2), arg_int(L, 3), arg_unsigned(L, 4));
    return 0;
}

int apply_import(lua_State* L)
{
    check_arguments(L, "_ApplyImportData", nullptr, 0);
    return push_boolean(L, apply_import_data());
}

int reset_import(lua_State* L)
{
    check_arguments(L, "_ResetImportData", nullptr, 0);
    system_menus().reset_import();
    return 0;
}

int is_available_import(lua_State* L)
{
    check_arguments(L, "_IsAvailableImport", nullptr, 0);
    return push_boolean(L, !system_menus().import_folder(import_state().key).empty());
}

int open_config(lua_State* L)
{
    check_arguments(L, "_OpenConfig", nullptr, 0);
    system_menus().open_settings(script_settings_page);
    return 0;
}

// The script variables emptied and "initialized" called with the flag, as for a new game.
int init_var(lua_State* L)
{
    check_arguments(L, "_InitVar", {k::boolean});
    init_script_engine(arg_boolean(L, 1), false);
    return 0;
}

int is_hscene_skip(lua_State* L)
{
    check_arguments(L, "_IsHSceneSkip", nullptr, 0);
    return push_boolean(L, registry_read_dword("main", "HSceneSkip") != 0);
}

} // namespace

system_menus_t& system_menus()
{
    return *menus_slot;
}

void set_system_menus(system_menus_t* menus)
{
    menus_slot.install("set_system_menus", menus);
}

import_state_t& import_state()
{
    static import_state_t state;
    return state;
}

void set_import_source(const char* key, const char* name, std::int32_t slot, std::uint32_t what)
{
    auto& state = import_state();
    state.key = optional_menu_text(key);
    state.name = optional_menu_text(name);
    if (!key || slot >= 0) {
        auto& requests = state.requests;
        const auto same =
            std::find_if(requests.begin(), requests.end(), [&](const import_request_t& r) { return r.what == what; });
        if (same != requests.end()) {
            if (!key)
                requests.erase(same);
            else
                *same = {state.key, state.name, slot, what};
        } else if (slot >= 0) {
            requests.push_back({state.key, state.name, slot, what});
        }
    }
    update_import_folder();
}

void update_import_folder()
{
    auto& state = import_state();
    state.folder = system_menus().import_folder(state.key);
    paths::set_import_folder(to_wide(state.folder));
}

bool apply_import_data()
{
    auto& state = import_state();
    if (state.requests.empty()) return false;
    while (!state.requests.empty()) {
        const import_request_t request = state.requests.front();
        state.requests.erase(state.requests.begin());
        state.key = request.key;
        state.name = request.name;
        update_import_folder();
        if (!system_menus().load_import(request)) return false;
    }
    return true;
}

void install_system_menu_functions()
{
    set_script_function("_SaveMenu", save_menu);
    set_script_function("_LoadMenu", load_menu);
    set_script_function("_ImportMenu", import_menu);
    set_script_function("_ExportMenu", export_menu);
    set_script_function("_IsAvailableExport", is_available_export);
    set_script_function("_SetImportSource", set_source);
    set_script_function("_ApplyImportData", apply_import);
    set_script_function("_ResetImportData", reset_import);
    set_script_function("_IsAvailableImport", is_available_import);
    set_script_function("_OpenConfig", open_config);
    set_script_function("_InitVar", init_var);
    set_script_function("_IsHSceneSkip", is_hscene_skip);
}

} // namespace halvex::script
