#include "base/lua/lua_helpers.h"

#include <gtest/gtest.h>
#include <lua.hpp>
#include <memory>

namespace {
struct state_t {
    state_t() : L(luaL_newstate()) { luaL_openlibs(L); }
    ~state_t() { lua_close(L); }
    void run(const char* code) { ASSERT_EQ(luaL_dostring(L, code), 0) << lua_tostring(L, -1); }
    lua_State* L;
};

struct backup_t : halvex::lua::full_userdata_t {
    explicit backup_t(int v) : value(v) {}
    int value;
};

int backup_value(lua_State* L)
{
    auto object = std::static_pointer_cast<backup_t>(halvex::lua::userdata_object(L, 1, "backup"));
    lua_pushinteger(L, object ? object->value : -1);
    return 1;
}
} // namespace

TEST(Lua, CallKeepsResultsUntilDestroyedThenRestoresTheTop)
{
    state_t s;
    s.run("function rank(a, b, name) return a + b, name .. '!' end");
    lua_pushinteger(s.L, 99); // something the caller already had on the stack
    {
        halvex::lua::call_t call(s.L, "rank", 2, 3.5, "boss");
        ASSERT_TRUE(call.ok()) << call.error();
        EXPECT_EQ(call.result_count(), 2);
        EXPECT_EQ(call.base(), 2);
        EXPECT_EQ(lua_tonumber(s.L, call.base()), 5.5);
        EXPECT_STREQ(lua_tostring(s.L, call.base() + 1), "boss!");
    }
    EXPECT_EQ(lua_gettop(s.L), 1);
    EXPECT_EQ(lua_tointeger(s.L, 1), 99);
}

TEST(Lua, FailedCallsReportAndRestoreTheStack)
{
    state_t s;
    s.run("function broken() error('no stage rank') end");
    {
        halvex::lua::call_t call(s.L, "broken");
        EXPECT_FALSE(call.ok());
        EXPECT_NE(call.error().find("no stage rank"), std::string::npos);
    }
    {
        halvex::lua::call_t call(s.L, "missing_function", 1);
        EXPECT_EQ(call.status(), LUA_ERRRUN);
        EXPECT_EQ(call.result_count(), 0);
    }
    EXPECT_EQ(lua_gettop(s.L), 0);
    {
        halvex::lua::call_t call(s.L, "tostring", 7);
        call.keep_results();
    }
    EXPECT_EQ(lua_gettop(s.L), 1) << "kept results stay after destruction";
}

TEST(Lua, BindOncePerStateRunsTheBindingOncePerStateOnly)
{
    state_t a, b;
    int runs = 0;
    auto bind = [&](lua_State* L) {
        ++runs;
        lua_pushinteger(L, 1); // a binding may leave things on the stack
    };
    halvex::lua::bind_once_per_state(a.L, "__battle_bound", bind);
    halvex::lua::bind_once_per_state(a.L, "__battle_bound", bind);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(lua_gettop(a.L), 0);
    halvex::lua::bind_once_per_state(b.L, "__battle_bound", bind);
    EXPECT_EQ(runs, 2);
    a.run("__battle_bound = 5"); // a script overwrote the marker: bind again
    halvex::lua::bind_once_per_state(a.L, "__battle_bound", bind);
    EXPECT_EQ(runs, 3);
}

TEST(Lua, UserdataHoldsItsObjectUntilCollected)
{
    std::weak_ptr<backup_t> watch;
    {
        state_t s;
        auto object = std::make_shared<backup_t>(42);
        watch = object;
        const halvex::lua::method_t methods[] = {{"value", backup_value}, {nullptr, nullptr}};
        halvex::lua::register_userdata_metatable(s.L, "backup", object, methods);
        lua_setglobal(s.L, "resource_backup");
        object.reset();
        EXPECT_FALSE(watch.expired()) << "the Lua value keeps its object alive";
        EXPECT_EQ(watch.lock()->shared_from_this(), watch.lock()) << "the object knows its own owner";

        s.run("result = resource_backup:value()");
        lua_getglobal(s.L, "result");
        EXPECT_EQ(lua_tointeger(s.L, -1), 42);
        lua_pop(s.L, 1);

        lua_pushinteger(s.L, 3);
        EXPECT_EQ(halvex::lua::userdata_object(s.L, -1, "backup"), nullptr);
        lua_pop(s.L, 1);

        s.run("resource_backup = nil collectgarbage()");
        EXPECT_TRUE(watch.expired()) << "__gc dropped the reference";
    }
}

TEST(Lua, UserdataCollectorCannotBeReachedOrRunTwice)
{
    std::weak_ptr<backup_t> watch;
    state_t s;
    auto object = std::make_shared<backup_t>(7);
    watch = object;
    halvex::lua::register_userdata_metatable(s.L, "backup", std::move(object), nullptr);
    lua_setglobal(s.L, "resource_backup");

    s.run("hidden = type(getmetatable(resource_backup)) ~= 'table'");
    lua_getglobal(s.L, "hidden");
    EXPECT_TRUE(lua_toboolean(s.L, -1)) << "a script must not reach the collector through the metatable";
    lua_pop(s.L, 1);

    // Run the collector twice by hand, as a script could before the metatable was hidden.
    lua_getglobal(s.L, "resource_backup");
    ASSERT_TRUE(lua_getmetatable(s.L, -1));
    lua_getfield(s.L, -1, "__gc");
    for (int run = 0; run < 2; ++run) {
        lua_pushvalue(s.L, -1);
        lua_pushvalue(s.L, -4);
        ASSERT_EQ(lua_pcall(s.L, 1, 0, 0), 0);
    }
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(halvex::lua::userdata_object(s.L, -3, "backup"), nullptr) << "a collected block holds nothing";
    lua_settop(s.L, 0);
    s.run("resource_backup = nil collectgarbage()"); // the collector's third run is harmless too
}
