#pragma once
// A fixture with the script host made over this module's functions and reset.
#include "battle/data/reset.h"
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
        halvex::script::engine_hooks() = {};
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
};
