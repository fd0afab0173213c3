#include "script/functions/variable_functions.h"

#include "base/log.h"
#include "base/path.h"
#include "script/LuaScript/lua_script_host.h"
#include "script/bindings/function_index.h"
#include "script/bindings/tolua_bindings.h"
#include "script/process/checkpoint.h"

#include <lua.hpp>
#include <string>

namespace halvex::script {
namespace {

using k = arg_kind;

// A nil text reaches the operations as "".
std::string name_arg(lua_State* L, int index)
{
    const char* text = arg_text(L, index);
    return text ? text : "";
}

const script_cell_t* find_cell(const script_variable_map_t& map, const std::string& name)
{
    const auto it = map.find(name);
    return it == map.end() ? nullptr : &it->second;
}

int var_get(lua_State* L)
{
    check_arguments(L, "GetVar", {k::text});
    lua_pushnumber(L, static_cast<std::int32_t>(get_script_variable(name_arg(L, 1))));
    return 1;
}

int var_get_real(lua_State* L)
{
    check_arguments(L, "GetVarF", {k::text});
    lua_pushnumber(L, get_script_variable_real(name_arg(L, 1)));
    return 1;
}

int var_get_first(lua_State* L)
{
    check_arguments(L, "_GetVarB1st", {k::text});
    lua_pushnumber(L, static_cast<std::int32_t>(get_script_variable_pair(name_arg(L, 1))[0]));
    return 1;
}

int var_get_second(lua_State* L)
{
    check_arguments(L, "_GetVarB2nd", {k::text});
    lua_pushnumber(L, static_cast<std::int32_t>(get_script_variable_pair(name_arg(L, 1))[1]));
    return 1;
}

int var_set(lua_State* L)
{
    check_arguments(L, "SetVar", {k::text, k::as_int});
    const std::string name = name_arg(L, 1);
    set_script_variable(name, static_cast<std::uint32_t>(arg_int(L, 2)));
    return 0;
}

int var_set_real(lua_State* L)
{
    check_arguments(L, "SetVarF", {k::text, k::as_double});
    const std::string name = name_arg(L, 1);
    script_variables()[name].set_real(arg_double(L, 2));
    return 0;
}

int var_set_pair(lua_State* L)
{
    check_arguments(L, "_SetVarB", {k::text, k::as_int, k::as_int});
    const std::string name = name_arg(L, 1);
    const auto first = static_cast<std::uint32_t>(arg_int(L, 2));
    const auto second = static_cast<std::uint32_t>(arg_int(L, 3));
    script_variables()[name].set_words(first, second);
    return 0;
}

int var_has(lua_State* L)
{
    check_arguments(L, "HasVar", {k::text});
    lua_pushboolean(L, find_cell(script_variables(), name_arg(L, 1)) != nullptr);
    return 1;
}

int var_erase(lua_State* L)
{
    check_arguments(L, "EraseVar", {k::text});
    EraseScriptVariable(name_arg(L, 1));
    return 0;
}

int global_init(lua_State* L)
{
    check_arguments(L, "InitGlobalVar", nullptr, 0);
    global_variables().clear();
    return 0;
}

int global_get(lua_State* L)
{
    check_arguments(L, "GetGlobalVar", {k::text});
    const script_cell_t* cell = find_cell(global_variables(), name_arg(L, 1));
    lua_pushnumber(L, cell ? static_cast<std::int32_t>(cell->word(0)) : 0);
    return 1;
}

int global_set(lua_State* L)
{
    check_arguments(L, "SetGlobalVar", {k::text, k::as_int});
    const std::string name = name_arg(L, 1);
    global_variables()[name].set_words(static_cast<std::uint32_t>(arg_int(L, 2)), 0);
    return 0;
}

int global_has(lua_State* L)
{
    check_arguments(L, "HasGlobalVar", {k::text});
    lua_pushboolean(L, find_cell(global_variables(), name_arg(L, 1)) != nullptr);
    return 1;
}

int memory_add_name(lua_State* L)
{
    check_arguments(L, "_AddMemoryVerName", {k::text});
    RegisterMemoryVarName(name_arg(L, 1));
    return 0;
}

// "*" and "*all" write every memory variable, a name only that one, "" nothing.
void redefine_memory_variables(const std::string& name)
{
    if (name.empty()) return;
    saves_t* saves = installed_saves();
    const bool every = name[0] == '*';
    if (!saves || !saves->update_global_game_data(every ? nullptr : name.c_str()))
        log_write_line("error: the memory variables were not saved\r\n");
}

int memory_redefine(lua_State* L)
{
    check_arguments(L, "_RedefinitionMemoryVar", {k::text});
    redefine_memory_variables(name_arg(L, 1));
    return 0;
}

int include_script(lua_State* L)
{
    check_arguments(L, "_include", {k::text});
    const std::string name = name_arg(L, 1);
    LuaScriptHost* host = script_host();
    bool ok = false;
    if (host && is_contained_script_name(name.c_str())) {
        const char* path = ResourcePath(resource_path_table, 7, name.c_str());
        ok = path && host->LoadScript(path);
    }
    lua_pushboolean(L, ok);
    return 1;
}

} // namespace

script_variable_map_t& global_variables()
{
    static script_variable_map_t map;
    return map;
}

bool is_contained_script_name(const char* name)
{
    return is_contained_name(name, "_include", "script folder");
}

bool is_contained_name(const char* name, const char* function, const char* place)
{
    const std::string text = name ? name : "";
    if (text.empty()) return false;
    bool ok = text[0] != '/' && text[0] != '\\' && text.find(':') == std::string::npos;
    // ".." as a whole component, between separators of either kind.
    std::size_t start = 0;
    while (ok && start <= text.size()) {
        std::size_t end = text.find_first_of("/\\", start);
        if (end == std::string::npos) end = text.size();
        if (text.compare(start, end - start, "..") == 0) ok = false;
        start = end + 1;
    }
    if (!ok) log_printf("error: %s: the name %s leaves the %s\r\n", function, text.c_str(), place);
    return ok;
}

void install_variable_functions()
{
    set_script_function("GetVar", var_get);
    set_script_function("GetVarF", var_get_real);
    set_script_function("_GetVarB1st", var_get_first);
    set_script_function("_GetVarB2nd", var_get_second);
    set_script_function("SetVar", var_set);
    set_script_function("SetVarF", var_set_real);
    set_script_function("_SetVarB", var_set_pair);
    set_script_function("HasVar", var_has);
    set_script_function("EraseVar", var_erase);
    set_script_function("InitGlobalVar", global_init);
    set_script_function("GetGlobalVar", global_get);
    set_script_function("SetGlobalVar", global_set);
    set_script_function("HasGlobalVar", global_has);
    set_script_function("_AddMemoryVerName", memory_add_name);
    set_script_function("_RedefinitionMemoryVar", memory_redefine);
    set_script_function("_include", include_script);
}

} // namespace halvex::script
