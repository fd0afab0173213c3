// The hand-written global functions (argument juggling, markup removal, number tests, text
// input) and the variable viewer with its index file.
#include "app/main_window.h"
#include "menu/classic/menu.h"
#include "script/utility/script_utilities.h"
#include "script/variables/script_variables.h"
#include "script/viewer/variable_viewer.h"
#include "script_fixture.h"

#include <cstring>

namespace {

using namespace halvex::script;

class Utilities : public script_fixture {
protected:
    struct utilities_only_t final : engine_hooks_t {
        int on_entry(LuaScriptHost&, int, int, std::uintptr_t) override { return 1; }
        void register_utilities(lua_State* L) override { bind_to_global_for_lua(L); }
    } utilities_only;

    void SetUp() override
    {
        script_fixture::SetUp();
        set_engine_hooks(&utilities_only);
        ASSERT_TRUE(EnsureScriptHost());
    }
    // Runs `code` and answers its results joined by ",", nil as "nil".
    std::string results(const std::string& code)
    {
        const int before = lua_gettop(L());
        if (luaL_dostring(L(), ("return " + code).c_str()) != 0) {
            std::string error = std::string("error: ") + lua_tostring(L(), -1);
            lua_settop(L(), before);
            return error;
        }
        std::string out;
        for (int i = before + 1; i <= lua_gettop(L()); ++i) {
            if (i > before + 1) out += ",";
            out += lua_isnil(L(), i)       ? "nil"
                   : lua_isboolean(L(), i) ? (lua_toboolean(L(), i) ? "true" : "false")
                                           : lua_tostring(L(), i);
        }
        lua_settop(L(), before);
        return out;
    }
};

TEST_F(Utilities, ArgumentsNumbersAndMarkupAnswerTheirCases)
{
    const std::pair<const char*, const char*> cases[] = {
        {"_argc('a', nil, 3)", "3"},
        {"_argv(2, 'a', 'b', 'c')", "b"},
        {"_argv(-1, 'a', 'b', 'c')", "c"},
        {"_argv(4, 'a', 'b', 'c')", "nil"},
        {"_argv(0, 'a', 'b', 'c')", "nil"},
        {"_argv(-4, 'a', 'b', 'c')", "nil"},
        {"_reduce(1, 'a', 'b', 'c')", "b,c"},
        {"_reduce(-1, 'a', 'b', 'c')", "a,b"},
        {"_reduce(-5, 'a', 'b', 'c')", ""},
        {"_reduce(7, 'a', 'b')", ""},
        {"_reduce()", "error: There is nothing in the arguments."},
        {"_nil_coalescing(nil, nil, 3)", "3"},
        {"_nil_coalescing(nil, nil)", "error: There is no non-nil arguments."},
        {"_remove_no_print_char('[ff8040]red[] {81F4}note')", "red note"},
        {"_remove_no_print_char('!&+Yyes[]', true)", "yes"},
        {"_remove_no_print_char('!&+Yyes', false)", "!&+Yyes"},
        {"_remove_no_print_char('*@+!&-Nno', true)", "no"},
        {"_remove_no_print_char('[not markup!]')", "[not markup!]"},
        {"IsInfinite(1/0), IsFinite(1/0), IsNaN(0/0), IsFinite(2)", "true,false,true,true"},
        {"IsInfinite('x'), IsFinite('1'), IsNaN('x'), IsNaN()", "false,false,false,false"},
        {"IsInfinite(0/0)", "false"},
    };
    for (const auto& [code, expected] : cases) {
        SCOPED_TRACE(code);
        const std::string got = results(code);
        if (std::string(expected).rfind("error: ", 0) == 0)
            EXPECT_NE(got.find(expected + 7), std::string::npos) << got;
        else
            EXPECT_EQ(got, expected);
    }
}

TEST_F(Utilities, TheTextInputBoxAnswersOnceAndANewerRequestDropsAnUnanswered)
{
    run("_input_text('Name?', 'Mina')");
    auto first = pending_text_input();
    ASSERT_TRUE(first);
    ASSERT_EQ(menu_list().size(), 1u) << "the box is open";
    EXPECT_EQ(first->state, 2);
    CMenu* box = focused_menu();
    ASSERT_TRUE(box);
    std::strcpy(halvex::app::typed_chars, "ko\b\bra");
    box->CallCallback(17, 0); // a frame: the typed characters, Backspace included
    EXPECT_STREQ(box->GetItem(2).text, "[Minara]");
    box->CallCallback(1, 3); // OK
    EXPECT_TRUE(menu_list().empty());
    EXPECT_EQ(results("_inputed_text()"), "1,Minara");
    EXPECT_EQ(results("_inputed_text()"), "-2") << "the outcome is given once";

    run("_input_text('Again?', 'x')");
    ASSERT_EQ(menu_list().size(), 1u);
    focused_menu()->CallCallback(1, 4); // Cancel
    EXPECT_EQ(results("_inputed_text()"), "0,x");

    // A request the box never saw is dropped by the next one.
    run("_input_text('One', '')");
    auto one = pending_text_input();
    one->state = 0;
    for (CMenu* m : std::vector<CMenu*>(menu_list()))
        delete m;
    run("_input_text('Two', '')");
    EXPECT_EQ(one->state, 4);
    for (CMenu* m : std::vector<CMenu*>(menu_list()))
        delete m;
}

TEST(VariableIndex, NamesCommentsAndTheEnd)
{
    const std::string token = "\x83\x4f\x83\x8d\x81\x5b\x83\x6f\x83\x8b\x95\xcf\x90\x94\x83\x43\x83\x93"
                              "\x83\x66\x83\x62\x83\x4e\x83\x58";
    struct index_case {
        const char* label;
        std::string text;
        std::vector<std::pair<std::string, std::string>> expected;
    };
    const index_case cases[] = {
        {"no token lists nothing", "Gold // money\r\nend\r\n", {}},
        {"names and comments",
         "header\r\n" + token +
             "\r\nGold\t// money held\r\n// a note\r\n_flag2 /// seen the harbour\r\nend\r\nLate // no",
         {{"Gold", "money held"}, {"_flag2", "seen the harbour"}}},
        {"a name without comment takes the next one, passing over the names between",
         token + "\nFirst\nSecond // shared\nThird // own\n",
         {{"First", "shared"}, {"Third", "own"}}},
        {"no slash left ends the list", token + "\nOnly\n", {{"Only", ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto got = ParseVariableIndex(c.text);
        std::vector<std::pair<std::string, std::string>> pairs;
        for (const auto& e : got)
            pairs.emplace_back(e.name, e.comment);
        EXPECT_EQ(pairs, c.expected);
    }
}

TEST_F(Utilities, CheckvarOpensTheViewerOnceWithLiveValues)
{
    const std::string token = "\x83\x4f\x83\x8d\x81\x5b\x83\x6f\x83\x8b\x95\xcf\x90\x94\x83\x43\x83\x93"
                              "\x83\x66\x83\x62\x83\x4e\x83\x58";
    testing_env::write_file_bytes(dir_ + "/script/_variable.esc",
                                  token + "\r\nGold // money\r\nFlag // a flag\r\nend\r\n");
    set_script_variable("Gold", 250);
    std::strcpy(halvex::app::typed_chars, "xxCheckVar");
    UpdateVariableViewer();
    variable_viewer_t* viewer = variable_viewer();
    ASSERT_TRUE(viewer);
    EXPECT_EQ(halvex::app::typed_chars[0], '\0') << "the word is used up";
    ASSERT_EQ(viewer->rows.size(), 2u);
    EXPECT_EQ(viewer->rows[0].dec, "250");
    EXPECT_EQ(viewer->rows[0].hex, "000000fa");
    EXPECT_EQ(viewer->rows[1].dec, "0") << "undefined";
    EXPECT_EQ(viewer->rows[1].comment, "a flag");
    set_script_variable("Flag", 3);
    std::strcpy(halvex::app::typed_chars, "checkvar");
    UpdateVariableViewer();
    EXPECT_EQ(variable_viewer(), viewer) << "not a second viewer";
    RefreshVariableViewer();
    EXPECT_EQ(viewer->rows[1].dec, "3");
    CloseVariableViewer();
    halvex::app::typed_chars[0] = '\0';
    OpenVariableViewer();
    ASSERT_TRUE(variable_viewer());
    EXPECT_EQ(variable_viewer()->rows[0].comment, "money") << "reopened with its comments";
    CloseVariableViewer();
}

} // namespace
