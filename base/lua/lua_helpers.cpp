#include "base/lua/lua_helpers.h"

#include <lua.hpp>
#include <new>

namespace halvex::lua {

void push_value(lua_State* L, std::nullptr_t)
{
    lua_pushnil(L);
}
void push_value(lua_State* L, bool value)
{
    lua_pushboolean(L, value ? 1 : 0);
}
void push_value(lua_State* L, int value)
{
    lua_pushinteger(L, value);
}
void push_value(lua_State* L, unsigned value)
{
    lua_pushnumber(L, value);
}
void push_value(lua_State* L, long value)
{
    lua_pushnumber(L, static_cast<lua_Number>(value));
}
void push_value(lua_State* L, long long value)
{
    lua_pushnumber(L, static_cast<lua_Number>(value));
}
void push_value(lua_State* L, double value)
{
    lua_pushnumber(L, value);
}
void push_value(lua_State* L, const char* value)
{
    if (value)
        lua_pushstring(L, value);
    else
        lua_pushnil(L);
}
void push_value(lua_State* L, const std::string& value)
{
    lua_pushlstring(L, value.data(), value.size());
}

int call_t::prepare(const char* name)
{
    if (!L_) {
        status_ = LUA_ERRRUN;
        return -1;
    }
    const int top = lua_gettop(L_);
    lua_getglobal(L_, name ? name : "");
    return top;
}

void call_t::run(int argument_count)
{
    const int function_index = saved_top_ + 1;
    if (!lua_isfunction(L_, function_index)) {
        lua_settop(L_, saved_top_);
        lua_pushstring(L_, "attempt to call a value that is not a function");
        status_ = LUA_ERRRUN;
        results_ = 0;
        return;
    }
    status_ = lua_pcall(L_, argument_count, LUA_MULTRET, 0);
    results_ = status_ == 0 ? lua_gettop(L_) - saved_top_ : 0;
}

call_t::~call_t()
{
    if (L_ && saved_top_ >= 0) lua_settop(L_, saved_top_);
}

std::string call_t::error() const
{
    if (status_ == 0 || saved_top_ < 0 || lua_gettop(L_) < base()) return {};
    const char* message = lua_tostring(L_, base());
    return message ? message : "";
}

void bind_once_per_state(lua_State* L, const char* name, const std::function<void(lua_State*)>& bind)
{
    static const char marker = 0;
    void* const key = const_cast<char*>(&marker);
    const int top = lua_gettop(L);
    lua_getglobal(L, name);
    const bool bound = lua_islightuserdata(L, -1) && lua_touserdata(L, -1) == key;
    lua_settop(L, top);
    if (bound) return;
    lua_pushlightuserdata(L, key);
    lua_setglobal(L, name);
    if (bind) bind(L);
    lua_settop(L, top);
}

namespace {
using holder_t = std::shared_ptr<full_userdata_t>;

int collect(lua_State* L)
{
    // Drops the reference and leaves an empty holder (which owns nothing, so never needing its
    // destructor): a second run, or a later lookup, finds it empty instead of freed memory.
    if (auto* holder = static_cast<holder_t*>(lua_touserdata(L, 1))) holder->reset();
    return 0;
}
} // namespace

void register_userdata_metatable(lua_State* L, const char* type_name, std::shared_ptr<full_userdata_t> object,
                                 const method_t* methods)
{
    void* block = lua_newuserdata(L, sizeof(holder_t));
    new (block) holder_t(std::move(object));
    if (luaL_newmetatable(L, type_name)) {
        lua_newtable(L);
        for (const method_t* m = methods; m && m->name; ++m) {
            lua_pushcfunction(L, m->function);
            lua_setfield(L, -2, m->name);
        }
        lua_setfield(L, -2, "__index");
        lua_pushcfunction(L, collect);
        lua_setfield(L, -2, "__gc");
        // Scripts see no metatable, so they cannot call the collector themselves.
        lua_pushboolean(L, 0);
        lua_setfield(L, -2, "__metatable");
    }
    lua_setmetatable(L, -2);
}

std::shared_ptr<full_userdata_t> userdata_object(lua_State* L, int index, const char* type_name)
{
    void* block = lua_touserdata(L, index);
    if (!block || !lua_getmetatable(L, index)) return nullptr;
    luaL_getmetatable(L, type_name);
    const bool same = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    return same ? *static_cast<holder_t*>(block) : nullptr;
}

} // namespace halvex::lua
