#include "battle/battle_fixture.h"
#include "battle/data/game_records.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/inventory_limits.h"
#include "battle/data/levels.h"
#include "battle/info_fixture.h"
#include "battle/script_fixture.h"
#include "script/LuaScript/lua_script_host.h"
#include "script/bindings/tolua_bindings.h"

#include <lua.hpp>

using namespace halvex::data;

using VariableBindingsTest = with_script_host<battle_fixture>;

TEST_F(VariableBindingsTest, ScriptsReachTheIndexedVariables)
{
    EXPECT_EQ(eval("(DAT_SetSigned(20, 7))"), "nil");
    EXPECT_EQ(signed_variable_at(20), 7);
    EXPECT_EQ(eval("DAT_GetSigned(20)"), "7");
    EXPECT_EQ(eval("DAT_GetSigned('20')"), "7") << "numeric text is a number";
    EXPECT_EQ(eval("(DAT_SetUnsigned(21, 4294967295))"), "nil");
    EXPECT_EQ(signed_variable_at(21), -1);
    EXPECT_EQ(eval("DAT_GetUnsigned(21)"), "4294967295");
    EXPECT_EQ(eval("DAT_GetSigned(21)"), "-1");
    EXPECT_EQ(eval("(DAT_SetReal(2, 0.25))"), "nil");
    EXPECT_EQ(eval("DAT_GetReal(2)"), "0.25");
    EXPECT_EQ(eval("(DAT_SetString(1, 'name'))"), "nil");
    EXPECT_EQ(eval("DAT_GetString(1)"), "name");
    EXPECT_EQ(eval("(DAT_SetString(1, nil))"), "nil");
    EXPECT_EQ(eval("DAT_GetString(1)"), "");
    EXPECT_TRUE(string_variables().empty());
}

TEST_F(VariableBindingsTest, WrongArgumentsRaiseTheErrorInFunctionTextBeforeAnyChange)
{
    struct {
        const char* call;
        const char* message;
    } cases[] = {
        {"DAT_GetSigned({})", "error in function 'DAT_GetSigned'.\n     argument #1 is 'table'; 'number' expected.\n"},
        {"DAT_GetSigned('abc')",
         "error in function 'DAT_GetSigned'.\n     argument #1 is 'string'; 'number' expected.\n"},
        {"DAT_SetSigned(30)",
         "error in function 'DAT_SetSigned'.\n     argument #2 is '[no object]'; 'number' expected.\n"},
        {"DAT_SetSigned(30, 1, 2)",
         "error in function 'DAT_SetSigned'.\n     argument #3 is 'number'; '[no object]' expected.\n"},
        {"DAT_SetString(30, {})",
         "error in function 'DAT_SetString'.\n     argument #2 is 'table'; 'string' expected.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        const std::string result = eval(std::string("select(2, pcall(function() return ") + c.call + " end))");
        EXPECT_NE(result.find(c.message), std::string::npos) << result;
    }
    EXPECT_EQ(signed_variable_at(30), 0) << "nothing was set by a refused call";
}

TEST_F(VariableBindingsTest, TheStorageLimitComesFromTheScriptsOncePerReset)
{
    lua_State* L = script_host()->state();
    ASSERT_EQ(luaL_dostring(L, "asked = 0 function DAT_GetStorageSettings() asked = asked + 1 return 100, 400, 50 end"),
              0);
    reset_game_globals();
    EXPECT_EQ(game_records().strage.ensure_decoded().limit, 100);
    const storage_settings_t& settings = inventory_limits();
    EXPECT_TRUE(settings.valid);
    EXPECT_EQ(settings.maximum, 400);
    EXPECT_EQ(settings.step, 50);
    const std::string asked = eval("asked");
    inventory_limits();
    EXPECT_EQ(eval("asked"), asked) << "not asked again until the next reset";
    EXPECT_EQ(lua_gettop(L), 0) << "the results are popped";

    ASSERT_EQ(luaL_dostring(L, "function DAT_GetStorageSettings() return 1, 'x' end"), 0);
    reset_game_globals();
    EXPECT_EQ(inventory_limits().base, 100) << "a bad answer leaves the settings as they were";
}

TEST_F(VariableBindingsTest, ScriptsReadAndSetTheLatestResult)
{
    EXPECT_EQ(eval("BTL_GetLatestResult()"), "-1");
    game_records().result.ensure_encoded();
    EXPECT_EQ(eval("(BTL_SetLatestResult(0))"), "true");
    EXPECT_EQ(game_records().result.ensure_decoded().result, -1) << "0 is stored as -1";
    EXPECT_FALSE(game_records().result.stored_valid());
    eval("(BTL_SetLatestResult(3))");
    eval("(BTL_SetLatestValue(-7))");
    eval("(BTL_SetLatestFlags(4294967295))");
    EXPECT_EQ(eval("BTL_GetLatestResult()"), "3");
    EXPECT_EQ(eval("BTL_GetLatestValue()"), "-7");
    EXPECT_EQ(eval("BTL_GetLatestFlags()"), "4294967295") << "answered unsigned";
}

TEST_F(VariableBindingsTest, AddValetAnswersWhetherItAdded)
{
    write_data("btUnit", fld1_file(76, {record_builder(76).i32(0, 20).u8(33, 2)}));
    EXPECT_EQ(eval("select(2, BTL_AddValet(20))"), "true");
    EXPECT_EQ(eval("select(1, BTL_AddValet(0))"), "0");
    EXPECT_EQ(eval("select(2, BTL_AddValet(20))"), "false") << "already owned";
    EXPECT_EQ(eval("select(1, BTL_AddValet(20))"), "20");
    EXPECT_EQ(eval("select(1, BTL_AddValet(99))"), "0") << "no unit info";
    EXPECT_TRUE(halvex::data::is_valet_registered(20));
}
