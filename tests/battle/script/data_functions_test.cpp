// The typed variables, the import steps and the battle's hand-written functions, driven from Lua.
#include "battle/data/game_records.h"
#include "battle/data/import_source.h"
#include "battle/data/indexed_variables.h"
#include "battle/info_fixture.h"
#include "battle/script/camp_link.h"
#include "battle/script_fixture.h"
#include "script/LuaScript/lua_script_host.h"

#include <lua.hpp>

using namespace halvex::data;

using DataFunctionsTest = with_script_host<info_fixture>;

TEST_F(DataFunctionsTest, TypedVariablesReadAndWriteThroughTheirViews)
{
    EXPECT_EQ(lua_cases(R"(
        for _, c in ipairs {
            {"unsigned write reads back signed", function() DAT_SetUnsigned(0, 4294967295) return DAT_GetSigned(0) end, -1},
            {"and unsigned", function() return DAT_GetUnsigned(0) end, 4294967295},
            {"int truncates", function() DAT_SetSigned(1, 2.9) return DAT_GetSigned(1) end, 2},
            {"toward zero", function() DAT_SetSigned(1, -2.9) return DAT_GetSigned(1) end, -2},
            {"real past the end", function() return DAT_GetReal(1000) end, 0},
            {"real", function() DAT_SetReal(2, 0.25) return DAT_GetReal(2) end, 0.25},
            {"unset text", function() return DAT_GetString(3) end, ""},
            {"text", function() DAT_SetString(4, "abc") return DAT_GetString(4) end, "abc"},
            {"nil clears text", function() DAT_SetString(4, nil) return DAT_GetString(4) end, ""},
            {"no name for an unknown id", function() return DAT_ToName(123456) end, ""},
            {"rank of mode 0", function() return DAT_GetMazeRank() end, 0},
            {"mode 0 is not maze-like", function() return DAT_IsMazeLike() end, false},
            {"salvage does nothing", function() return select('#', BTL_SalvageImported()) end, 0},
        } do expect(c[1], c[2](), c[3]) end
    )"),
              "");
    EXPECT_EQ(real_variables().size(), 3u);
    EXPECT_TRUE(string_variables().empty()) << "clearing the last text trims the store";

    set_game_mode(1, 0, 0, false);
    EXPECT_EQ(eval("DAT_GetMazeRank()"), "1") << "a mode other than 0 has rank 1 at least";
    EXPECT_EQ(eval("DAT_IsMazeLike()"), "true");
    EXPECT_NE(eval("BTL_SalvageImported(1)").find("'[no object]' expected"), std::string::npos);
}

TEST_F(DataFunctionsTest, WritesFollowTheSparseTailRule)
{
    game_records().ivalue.edit().clear(); // the reset leaves a few values behind
    eval("DAT_SetSigned(5, 7)");
    EXPECT_EQ(signed_variables(), (std::vector<std::int32_t>{0, 0, 0, 0, 0, 7}));
    eval("DAT_SetSigned(5, 0)");
    EXPECT_TRUE(signed_variables().empty()) << "zeros at the tail go with the last element";

    ASSERT_EQ(lua_cases("DAT_SetSigned(0, 1) DAT_SetSigned(1, 5) DAT_SetSigned(2, 3)"), "");
    eval("DAT_SetSigned(1, 0)");
    EXPECT_EQ(signed_variables(), (std::vector<std::int32_t>{1, 0, 3})) << "a zero inside stays in place";
    eval("DAT_SetSigned(2, 0)");
    EXPECT_EQ(signed_variables(), (std::vector<std::int32_t>{1}));

    game_records().svalue.ensure_encoded();
    ASSERT_EQ(lua_cases("DAT_SetString(3, nil) DAT_SetString(3, '')"), "");
    EXPECT_TRUE(game_records().svalue.stored_valid()) << "clearing an unset text changes nothing";
}

// A script's -1 is index 4294967295; a store grown to it would take gigabytes.
TEST_F(DataFunctionsTest, IndexesAboveTheCapAreRefusedWithALogLine)
{
    game_records().ivalue.edit().clear();
    ASSERT_EQ(lua_cases("DAT_SetSigned(-1, 5) DAT_SetUnsigned(65536, 1) DAT_SetReal(-1, 1.5) DAT_SetString(-1, 'x')"),
              "");
    EXPECT_TRUE(signed_variables().empty());
    EXPECT_TRUE(real_variables().empty());
    EXPECT_TRUE(string_variables().empty());
    EXPECT_NE(log_text().find("DAT_SetSigned: error: index 4294967295 is above 65535"), std::string::npos);
    EXPECT_NE(log_text().find("DAT_SetString: error: index 4294967295"), std::string::npos);

    set_signed_variable(65536, 9); // only the engine itself can put one there
    set_signed_variable(65535, 8);
    EXPECT_EQ(lua_cases(R"(
        expect("getter above the cap", DAT_GetSigned(65536), 0)
        expect("unsigned getter", DAT_GetUnsigned(65536), 0)
        expect("real getter", DAT_GetReal(-1), 0)
        expect("text getter", DAT_GetString(-1), "")
        expect("the cap itself is an index", DAT_GetSigned(65535), 8)
    )"),
              "");
}

class fake_import_t : public import_source_t {
public:
    bool apply_imported_data() override { return ++calls, true; }
    int calls = 0;
};

TEST_F(DataFunctionsTest, ImportStepsAndTheItemsLeftBehind)
{
    EXPECT_EQ(eval("BTL_ApplyImported()"), "false") << "no import source";
    fake_import_t fake;
    set_import_source(&fake);
    EXPECT_EQ(eval("BTL_ApplyImported()"), "true");
    EXPECT_EQ(fake.calls, 1);
    set_import_source(nullptr);

    // The sort value is the record's place in the file: 0x21000002 comes first there; id 77
    // has no record and goes last.
    write_table("btUnit", 76, {record_builder(76).i32(0, 0x21000002), record_builder(76).i32(0, 0x21000001)});
    game_records().notimport.edit() = {77, 0x21000001, 0x21000002};
    EXPECT_EQ(lua_cases(R"(
        local t = BTL_GetCannotImportItems()
        expect("count", #t, 3)
        expect("first by sort value", t[1], 0x21000002)
        expect("second", t[2], 0x21000001)
        expect("without a record last", t[3], 77)
        BTL_ResetCannotImportItems()
        expect("emptied", #BTL_GetCannotImportItems(), 0)
    )"),
              "");
    EXPECT_FALSE(game_records().notimport.stored_valid());
}

class recording_camp_t : public camp_starter_t {
public:
    bool start(camp_facility facility, const std::vector<std::int32_t>& goods) override
    {
        started.push_back(static_cast<std::int32_t>(facility));
        last_goods = goods;
        return true;
    }
    std::vector<std::int32_t> started, last_goods;
};

TEST_F(DataFunctionsTest, HandWrittenFunctionsTakeDefaultsAndAnswerSeveralResults)
{
    write_table("btUnit", 76, {record_builder(76).i32(0, 20), record_builder(76).i32(0, 30)});
    EXPECT_EQ(lua_cases(R"(
        local a, b = BTL_GetZakoLevel()
        expect("zako level", a, 0) expect("and", b, 0)
        expect("no valets", #BTL_GetValets(), 0)
        BTL_AddValet(30) BTL_AddValet(20)
        local all = BTL_GetValets()
        expect("valets ascending", all[1] .. "," .. all[2], "20,30")
        expect("one valet", BTL_GetValets(30)[1], 30)
        expect("not a valet", #BTL_GetValets(99), 0)
        expect("a number text is an id", BTL_GetValets("30")[1], 30)
        expect("build-up of nobody", #BTL_GetBuildUpCost(), 0)
        expect("reset answers nothing", select('#', BTL_ResetDisableZako(1, 2)), 0)
        expect("four numbers", select('#', BTL_TrySetValetYourikiRank()), 4)
        expect("four more", select('#', BTL_TryAddValetYourikiRank(20)), 4)
        expect("no camp kind 0", _DAT_Camp(0), false)
        expect("no camp kind 8", _DAT_Camp(8), false)
        expect("without a camp nothing opens", _DAT_Camp(4), false)
    )"),
              "");

    recording_camp_t camp;
    set_camp_starter(&camp);
    EXPECT_EQ(lua_cases(R"(
        expect("storage", _DAT_Camp(4), true)
        expect("shop with goods", _DAT_Camp(2, {5, "x", 6}), true)
        expect("shop with one id", _DAT_Camp(6, 9), true)
        expect("nothing past 7", _DAT_Camp(8), false)
    )"),
              "");
    set_camp_starter(nullptr);
    EXPECT_EQ(camp.started, (std::vector<std::int32_t>{4, 2, 6}));
    EXPECT_EQ(camp.last_goods, (std::vector<std::int32_t>{9}));
}
