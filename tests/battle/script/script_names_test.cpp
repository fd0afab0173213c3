// The whole name list of the script functions with every module's families installed.
#include "base/seams.h"
#include "battle/battle_fixture.h"
#include "battle/script/floor_functions.h"
#include "battle/script/script_families.h"
#include "script/LuaScript/lua_script_host.h"
#include "script/bindings/function_index.h"
#include "script/bindings/tolua_bindings.h"
#include "script/utility/script_utilities.h"
#include "testing/temp_env.h"

#include <algorithm>
#include <lua.hpp>
#include <set>
#include <sstream>

namespace {

using namespace halvex::script;

std::vector<std::string> names_in(const std::string& fixture)
{
    std::istringstream list(
        testing_env::read_file_bytes(testing_env::source_dir() + "/tests/fixtures/script/" + fixture));
    std::vector<std::string> names;
    for (std::string name; std::getline(list, name);)
        if (!name.empty()) names.push_back(name);
    return names;
}

class ScriptNames : public battle_fixture {
protected:
    void SetUp() override
    {
        battle_fixture::SetUp();
        std::filesystem::create_directories(dir_ + "/script");
        testing_env::write_file_bytes(dir_ + "/script/_global.scb", "-- nothing");
        install_script_functions();
        halvex::data::register_with_script_engine();
        halvex::battle::register_with_script_engine();
        ASSERT_TRUE(EnsureScriptHost());
    }
    void TearDown() override
    {
        DestroyScriptHost();
        set_engine_hooks(nullptr);
        set_game_globals(nullptr);
        clear_binding_families();
        battle_fixture::TearDown();
    }
};

TEST_F(ScriptNames, EveryGeneratedAndHandWrittenNameIsRegisteredOnce)
{
    lua_State* L = script_host()->state();
    std::set<std::string> seen;
    for (const std::string& name : names_in("function_names.txt")) {
        EXPECT_TRUE(seen.insert(name).second) << name << " is listed twice";
        lua_getglobal(L, name.c_str());
        EXPECT_FALSE(lua_isnil(L, -1)) << name << " is not registered";
        lua_pop(L, 1);
    }
    const std::vector<std::string> hand_written = names_in("battle_function_names.txt");
    EXPECT_EQ(hand_written.size(), 10u);
    for (const std::string& name : hand_written) {
        EXPECT_TRUE(seen.insert(name).second) << name << " is listed twice";
        EXPECT_EQ(find_script_function(name.c_str()), nullptr) << name << " is not a generated function";
        lua_getglobal(L, name.c_str());
        EXPECT_TRUE(lua_iscfunction(L, -1)) << name << " is not registered";
        lua_pop(L, 1);
    }
    // The families of this module reach the state through the index: the global holds the
    // indexed function, so no second registration replaced it.
    for (const char* name :
         {"DAT_GetSigned", "BTL_EnterPlayer", "BTL_SetValetYoukon", "_DAT_MakeItem", "DAT_Equip", "_BTL_ResetStatus"}) {
        const script_function_t* entry = find_script_function(name);
        ASSERT_NE(entry, nullptr) << name;
        lua_getglobal(L, name);
        EXPECT_EQ(lua_tocfunction(L, -1), entry->run) << name;
        lua_pop(L, 1);
    }
    const auto installed = halvex::seams::installed();
    EXPECT_NE(std::find(installed.begin(), installed.end(), "set_battle_lua_registration"), installed.end())
        << "the hand-written functions also come through the host's hook";
}

TEST_F(ScriptNames, GeneratedBattleFunctionsRaiseArgumentErrors)
{
    lua_State* L = script_host()->state();
    const struct {
        const char* call;
        const char* second_line;
    } cases[] = {
        {"BTL_SetValetYoukon(1, 2)", "argument #3 is '[no object]'; 'number' expected."},
        {"BTL_SetValetActive(1, 5)", "argument #2 is 'number'; 'boolean' expected."},
        {"DAT_SelectItem('abc')", "argument #1 is 'string'; 'number' expected."},
        {"DAT_HasSelectItem(1)", "argument #1 is 'number'; '[no object]' expected."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        ASSERT_NE(luaL_dostring(L, c.call), 0);
        const std::string message = lua_tostring(L, -1);
        lua_settop(L, 0);
        EXPECT_NE(message.find(c.second_line), std::string::npos) << message;
    }
}

} // namespace
