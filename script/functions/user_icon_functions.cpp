#include "script/functions/user_icon_functions.h"

#include "base/path.h"
#include "graphics/font/d3dfont.h"
#include "script/bindings/function_index.h"
#include "script/bindings/tolua_bindings.h"
#include "script/bindings/user_types.h"

#include <lua.hpp>
#include <string>

namespace halvex::script {
namespace {

using k = arg_kind;

// A relative name is a picture resource; an absolute one is taken as it is.
std::string icon_path(const char* name)
{
    if (paths::is_absolute(std::string(name))) return name;
    const char* path = ResourcePath(resource_path_table, resource_kind::picture, name);
    return path ? path : "";
}

int load_icon(lua_State* L)
{
    check_arguments(L, "_LoadUserIcon", {k::text, k::as_int, k::as_int, k::as_int});
    const char* name = arg_text(L, 1);
    if (!name || !*name) {
        release_user_icon();
        push_bool_box(L, 0);
        return 1;
    }
    const std::string path = icon_path(name);
    const bool loaded = !path.empty() && load_user_icon(path.c_str(), arg_int(L, 2), arg_int(L, 3), arg_int(L, 4));
    push_bool_box(L, loaded ? 1 : 0);
    return 1;
}

int release_icon(lua_State* L)
{
    check_arguments(L, "_ReleaseUserIcon", nullptr, 0);
    release_user_icon();
    return 0;
}

int icon_path_of(lua_State* L)
{
    check_arguments(L, "_GetUserIconPath", nullptr, 0);
    const std::string path = user_icon_info().path;
    lua_pushlstring(L, path.data(), path.size());
    return 1;
}

int icon_info(lua_State* L)
{
    check_arguments(L, "_GetUserIconInfo", nullptr, 0);
    const user_icon_info_t info = user_icon_info();
    push_icon_info(L, {info.div_x, info.div_y, info.size});
    return 1;
}

} // namespace

void install_user_icon_functions()
{
    set_script_function("_LoadUserIcon", load_icon);
    set_script_function("_ReleaseUserIcon", release_icon);
    set_script_function("_GetUserIconPath", icon_path_of);
    set_script_function("_GetUserIconInfo", icon_info);
}

} // namespace halvex::script
