#pragma once
// The user types of the script functions ("const", "USERICONINF", "BOOL"), the script
// constants and "QuietNaN".
#include <cstdint>

struct lua_State;

namespace halvex::script {

// The user-icon sheet record: cell width and height, and size.
struct USERICONINF {
    std::int32_t div_x = 0;
    std::int32_t div_y = 0;
    std::int32_t size = 0;
};

void declare_user_types(lua_State* L);
void register_icon_class(lua_State* L);
void register_constants(lua_State* L);
void register_quiet_nan(lua_State* L);

// A "const" that refers to engine memory the script cannot read.
void push_const_ref(lua_State* L, const void* memory);
// Script-owned copies, released when collected.
void push_bool_box(lua_State* L, std::int32_t value);
void push_icon_info(lua_State* L, const USERICONINF& info);

} // namespace halvex::script
