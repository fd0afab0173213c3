#pragma once
// A program folder of its own with a "script" folder, a log file to read back, and the
// script host destroyed after every test.
#include "base/log.h"
#include "base/path.h"
#include "platform/win32/file.h"
#include "script/LuaScript/lua_script_host.h"
#include "script/LuaScript/scenario_services.h"
#include "script/bindings/tolua_bindings.h"
#include "testing/temp_env.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <lua.hpp>
#include <string>

class script_fixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = testing_env::make_temp_dir("script");
        std::filesystem::create_directories(dir_ + "/script");
        halvex::paths::set_program_folder(platform::wide_from_utf8(dir_));
        set_log_file_path(platform::wide_from_utf8(dir_ + "/test.log"));
        saved_log_ = log_enabled;
        log_enabled = true;
    }
    void TearDown() override
    {
        DestroyScriptHost();
        halvex::script::set_engine_hooks(nullptr);
        halvex::script::set_game_globals(nullptr);
        halvex::script::set_scenario_services(nullptr);
        halvex::script::clear_binding_families();
        set_log_file_path(L"");
        log_enabled = saved_log_;
    }

    // Writes "script\<name>.scb" (Lua source).
    void write_script(const std::string& name, const std::string& source)
    {
        testing_env::write_file_bytes(dir_ + "/script/" + name + ".scb", source);
    }
    std::string path_of(const std::string& name) { return ResourcePath(resource_path_table, 7, name.c_str()); }
    std::string log_text() { return testing_env::read_file_bytes(dir_ + "/test.log"); }
    lua_State* L() { return script_host() ? script_host()->state() : nullptr; }
    // Runs Lua code in the host's state (test set-up, not under test).
    void run(const char* code) { ASSERT_EQ(luaL_dostring(L(), code), 0) << lua_tostring(L(), -1); }
    std::string global_text(const char* name)
    {
        lua_getglobal(L(), name);
        std::string text = lua_isstring(L(), -1) ? lua_tostring(L(), -1) : "(none)";
        lua_pop(L(), 1);
        return text;
    }
    // The value of a Lua expression, as a number and as a truth value.
    double number_of(const std::string& expression)
    {
        run(("__r = " + expression).c_str());
        lua_getglobal(L(), "__r");
        const double v = lua_tonumber(L(), -1);
        lua_pop(L(), 1);
        return v;
    }
    bool truth(const std::string& expression)
    {
        run(("__r = " + expression).c_str());
        lua_getglobal(L(), "__r");
        const bool v = lua_toboolean(L(), -1);
        lua_pop(L(), 1);
        return v;
    }

    std::string dir_;
    bool saved_log_ = true;
};
