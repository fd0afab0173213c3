#pragma once
// A fixture with the script host made over this module's functions and reset.
#include "battle/data/reset.h"
#include "battle/script/script_families.h"
#include "script/LuaScript/lua_script_host.h"
#include "script/bindings/tolua_bindings.h"
#include "testing/temp_env.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <lua.hpp>
#include <string>

template <class Base> class with_script_host : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        std::filesystem::create_directories(this->dir_ + "/script");
        testing_env::write_file_bytes(this->dir_ + "/script/_global.scb", "-- nothing");
        halvex::data::register_with_script_engine();
        ASSERT_TRUE(EnsureScriptHost());
    }
    void TearDown() override
    {
        DestroyScriptHost();
        halvex::script::set_engine_hooks(nullptr);
        halvex::script::set_game_globals(nullptr);
        halvex::script::clear_binding_families();
        Base::TearDown();
    }
    // The value of a Lua expression as text.
    std::string eval(const std::string& expression)
    {
        lua_State* L = script_host()->state();
        const std::string code = "return tostring(" + expression + ")";
        if (luaL_dostring(L, code.c_str()) != 0) return "error: " + std::string(lua_tostring(L, -1));
        std::string text = lua_tostring(L, -1);
        lua_settop(L, 0);
        return text;
    }
    // Runs a chunk of cases: each `expect(label, got, want)` whose values differ adds a line;
    // the lines (or the chunk's error) come back, "" when every case held.
    std::string lua_cases(const std::string& chunk)
    {
        lua_State* L = script_host()->state();
        const std::string code = "local failures = {}\n"
                                 "local function expect(label, got, want)\n"
                                 "  if got ~= want then failures[#failures + 1] = label .. ': got ' .. tostring(got)"
                                 " .. ', expected ' .. tostring(want) end\n"
                                 "end\n" +
                                 chunk + "\nreturn table.concat(failures, '\\n')";
        std::string text;
        if (luaL_dostring(L, code.c_str()) != 0)
            text = "error: " + std::string(lua_tostring(L, -1));
        else
            text = lua_tostring(L, -1);
        lua_settop(L, 0);
        return text;
    }
};
