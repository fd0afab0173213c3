#include "app/settings.h"
#include "base/registry.h"
#include "base/system_info.h"
#include "script/bindings/function_index.h"
#include "script/bindings/message_bindings.h"
#include "script/functions/draw_functions.h"
#include "script/functions/online_functions.h"
#include "script/functions/system_functions.h"
#include "script/functions/title_data.h"
#include "script/functions/title_pages.h"
#include "script/functions/variable_functions.h"
#include "script/process/checkpoint.h"
#include "script/scenario/scenario_state.h"
#include "script_fixture.h"

#include <cmath>
#include <set>
#include <sstream>

namespace {

using namespace halvex::script;

class ScriptFunctions : public script_fixture {
protected:
    void SetUp() override
    {
        script_fixture::SetUp();
        ClearScriptVariables();
        global_variables().clear();
        lot_table().clear();
        title_pages() = {};
        add_binding_family(message_binding_family);
        install_script_functions();
        ASSERT_TRUE(EnsureScriptHost());
    }
    void TearDown() override
    {
        set_saves(nullptr);
        ClearScriptVariables();
        script_fixture::TearDown();
    }
    // The error message of a failing chunk, "" when it ran.
    std::string error_of(const std::string& code)
    {
        if (luaL_dostring(L(), code.c_str()) == 0) return "";
        std::string message = lua_tostring(L(), -1);
        lua_pop(L(), 1);
        return message;
    }
};

TEST_F(ScriptFunctions, EveryIndexedNameIsRegisteredOnce)
{
    std::istringstream list(
        testing_env::read_file_bytes(testing_env::source_dir() + "/tests/fixtures/script/function_names.txt"));
    std::set<std::string> expected;
    for (std::string name; std::getline(list, name);) {
        if (name.empty()) continue;
        EXPECT_TRUE(expected.insert(name).second) << name << " is listed twice";
        lua_getglobal(L(), name.c_str());
        EXPECT_FALSE(lua_isnil(L(), -1)) << name << " is not registered";
        lua_pop(L(), 1);
    }
    std::size_t indexed = 0;
    for (auto block : {index_block::first, index_block::second, index_block::effect_test, index_block::third})
        for (const auto& entry : script_function_block(block)) {
            ++indexed;
            EXPECT_TRUE(expected.count(entry.name)) << entry.name << " is missing from the name list";
        }
    EXPECT_EQ(indexed + 10, expected.size()) << "the index holds a name twice";
}

TEST_F(ScriptFunctions, ArgumentErrorsNameThePositionAndBothTypes)
{
    const struct {
        const char* call;
        const char* second_line;
    } cases[] = {
        {"GetVar({})", "argument #1 is 'table'; 'string' expected."},
        {"GetVar('a', 1)", "argument #2 is 'number'; '[no object]' expected."},
        {"SetVar('a')", "argument #2 is '[no object]'; 'number' expected."},
        {"SetVar('a', nil)", "argument #2 is 'nil'; 'number' expected."},
        {"SetVar('a', 'abc')", "argument #2 is 'string'; 'number' expected."},
        {"HasVar(true)", "argument #1 is 'boolean'; 'string' expected."},
        {"_SetSystemFlag(1, 5)", "argument #2 is 'number'; 'boolean' expected."},
        {"_random(1, print)", "argument #2 is 'function'; 'number' expected."},
        {"_font(1, 2, false, false, false, 'x', 1, 2)", "argument #9 is '[no object]'; 'number' expected."},
        {"_GetDorwent(_GetUserIconInfo())", "argument #1 is 'USERICONINF'; '[no object]' expected."},
        {"GetTimer(USERICONINF)", "argument #1 is 'class USERICONINF'; '[no object]' expected."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        const std::string message = error_of(c.call);
        const std::string name = std::string(c.call).substr(0, std::string(c.call).find('('));
        EXPECT_NE(message.find("error in function '" + name + "'.\n     " + c.second_line), std::string::npos)
            << message;
    }
    EXPECT_EQ(error_of("SetVar('x', 1, 2)").empty(), false);
    EXPECT_EQ(number_of("HasVar('x') and 1 or 0"), 0) << "a refused call ran its operation";
    EXPECT_EQ(log_text().find("_font is not available"), std::string::npos) << "a refused stand-in logged";
}

TEST_F(ScriptFunctions, ArgumentsConvertByTheirKind)
{
    const struct {
        const char* value;
        double stored;
    } ints[] = {{"'12'", 12}, {"2.9", 2}, {"-2.9", -2},       {"2^32 + 5", 5}, {"2^31", -2147483648.0},
                {"1e300", 0}, {"0/0", 0}, {"-(2^32) - 1", -1}};
    for (const auto& c : ints) {
        SCOPED_TRACE(c.value);
        run((std::string("SetVar('n', ") + c.value + ")").c_str());
        EXPECT_EQ(number_of("GetVar('n')"), c.stored);
    }
    run("SetVar(5, 7)");
    EXPECT_EQ(number_of("GetVar('5')"), 7) << "a number is accepted as a text";
    run("SetVar(nil, 3)");
    EXPECT_EQ(number_of("GetVar('')"), 3) << "a nil name is the empty name";
}

TEST_F(ScriptFunctions, VariableViewsShareTheirBytes)
{
    EXPECT_EQ(number_of("GetVar('never')"), 0);
    EXPECT_EQ(number_of("HasVar('never') and 1 or 0"), 0) << "a read creates no entry";
    run("SetVarF('r', 1.5)");
    EXPECT_EQ(number_of("GetVar('r')"), 0);
    EXPECT_EQ(number_of("_GetVarB2nd('r')"), 1073217536);
    run("SetVar('i', 3)");
    EXPECT_EQ(number_of("GetVarF('i')"), std::bit_cast<double>(std::uint64_t{3}));
    run("_SetVarB('p', 1, -2)");
    EXPECT_EQ(number_of("GetVar('p')"), 1);
    EXPECT_EQ(number_of("_GetVarB1st('p')"), 1);
    EXPECT_EQ(number_of("_GetVarB2nd('p')"), -2);
    run("EraseVar('p') EraseVar('absent')");
    EXPECT_EQ(number_of("HasVar('p') and 1 or 0"), 0);

    run("SetGlobalVar('a', 4)");
    EXPECT_EQ(number_of("HasVar('a') and 1 or 0"), 0) << "script and global variables are apart";
    EXPECT_EQ(number_of("GetGlobalVar('a')"), 4);
    run("SetVar('a', 9) InitGlobalVar()");
    EXPECT_EQ(number_of("HasGlobalVar('a') and 1 or 0"), 0);
    EXPECT_EQ(number_of("GetVar('a')"), 9) << "InitGlobalVar left the script variables";
}

// What the scripts ask of the save data, as the system module would be asked.
struct asked_saves_t final : saves_t {
    std::vector<std::string> updates; // "*" for every memory variable
    bool answer = true;
    int save_checkpoint(const char*, const char*, bool) override { return 0; }
    int save_interrupt(const char*, const char*) override { return 0; }
    std::string save_failed_text() override { return {}; }
    int load_slot(int, bool) override { return 1; }
    int load_newest_auto_save(const char*, bool) override { return -1; }
    int newest_auto_slot() override { return -1; }
    bool slot_used(int) override { return false; }
    std::vector<std::string> save_header_lines() override { return {}; }
    bool update_global_game_data(const char* name) override
    {
        updates.push_back(name ? name : "*");
        return answer;
    }
    void forget_checkpoints() override {}
};

TEST_F(ScriptFunctions, MemoryVariablesAreNamedOnceAndReachTheGlobalData)
{
    asked_saves_t saves;
    set_saves(&saves);
    run("_AddMemoryVerName('m1') _AddMemoryVerName('m1') _AddMemoryVerName('m2')");
    EXPECT_EQ(std::count(memory_var_names().begin(), memory_var_names().end(), "m1"), 1);
    run("_RedefinitionMemoryVar('') _RedefinitionMemoryVar('other') _RedefinitionMemoryVar('*all')");
    EXPECT_EQ(saves.updates, (std::vector<std::string>{"other", "*"})) << "an empty name writes nothing";
    saves.answer = false;
    run("_RedefinitionMemoryVar('*')");
    EXPECT_NE(log_text().find("the memory variables were not saved"), std::string::npos);
}

TEST_F(ScriptFunctions, IncludeRunsScriptsInsideTheScriptFolderOnly)
{
    write_script("part", "included_value = 42");
    EXPECT_EQ(number_of("_include('missing') and 1 or 0"), 0);
    EXPECT_EQ(number_of("_include('part') and 1 or 0"), 1);
    EXPECT_EQ(number_of("included_value"), 42);
    for (const char* name : {"../part", "sub/../../part", "/etc/part", "\\\\server\\part", "C:part"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(number_of(std::string("_include([[") + name + "]]) and 1 or 0"), 0);
    }
    EXPECT_NE(log_text().find("leaves the script folder"), std::string::npos);
}

TEST_F(ScriptFunctions, UserTypesConstantsAndQuietNaN)
{
    EXPECT_EQ(number_of("(QuietNaN ~= QuietNaN) and 1 or 0"), 1);
    EXPECT_EQ(number_of("EFFRSL_DEBUG + TAG_Camera"), 79);
    run("info = _GetUserIconInfo() info.div_x = 2.9 info.size = -3.5");
    EXPECT_EQ(number_of("info.div_x"), 2);
    EXPECT_EQ(number_of("info.size"), -3);
    const std::string message = error_of("info.div_y = 'abc'");
    EXPECT_NE(message.find("invalid type in variable assignment.\n     value is 'string'; 'number' expected."),
              std::string::npos)
        << message;
    EXPECT_NE(error_of("return USERICONINF.div_x").find("invalid 'self' in accessing variable 'div_x'"),
              std::string::npos);
    EXPECT_EQ(number_of("_LoadUserIcon([[x]], 1, 1, 1) ~= nil and 1 or 0"), 1);
}

TEST_F(ScriptFunctions, StandInsCheckLogOnceAndAnswerNeutrally)
{
    EXPECT_EQ(number_of("(BTL_IsStayEnemy() and 1 or 0) + (BTL_IsStayEnemy() and 1 or 0)"), 0);
    EXPECT_EQ(number_of("_playvoice('v', false) and 1 or 0"), 0);
    EXPECT_EQ(number_of("_GetCancelLabel() == nil and 1 or 0"), 1);
    EXPECT_EQ(number_of("#_GetUserIconPath()"), 0);
    const std::string log = log_text();
    const auto first = log.find("BTL_IsStayEnemy is not available yet");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(log.find("BTL_IsStayEnemy is not available yet", first + 1), std::string::npos) << "logged twice";

    // A new game opens a new state, and there the stand-ins say it again.
    DestroyScriptHost();
    ASSERT_TRUE(EnsureScriptHost());
    run("BTL_IsStayEnemy() _SaveMenu(false) _SaveMenu(false)");
    const std::string again = log_text().substr(log.size());
    EXPECT_NE(again.find("BTL_IsStayEnemy is not available yet"), std::string::npos) << again;
    const auto menu = again.find("the save menu is not available yet");
    ASSERT_NE(menu, std::string::npos) << again;
    EXPECT_EQ(again.find("the save menu is not available yet", menu + 1), std::string::npos) << "logged twice";
}

TEST_F(ScriptFunctions, OfflineTheOnlineFunctionsAnswerEmptyAndRequestNothing)
{
    EXPECT_EQ(number_of("(IsLogin() or CheckUpdate() or IsDebug()) and 1 or 0"), 0);
    EXPECT_EQ(number_of("#_RequestGameServer('rank', 'a=1')"), 0);
    EXPECT_EQ(number_of("_GetVellory() * 10 + _GetDorwent()"), 10);
    EXPECT_EQ(number_of("(CheckTypeName('RELEASE') and not CheckTypeName(nil)) and 1 or 0"), 1);
    run("enc = _EncodeBase64(string.rep('\\251', 120), true) url = _UrlEncode('a b&c')");
    EXPECT_EQ(global_text("url"), "a%20b%26c");
    const std::string enc = global_text("enc");
    // 120 bytes: 160 characters in three lines (two CR LF), each "+" and "/" escaped.
    EXPECT_EQ(enc.size(), 160u + 4u + 80u * 2u);
    EXPECT_EQ(enc.substr(0, 8), "%2b%2fv7");
    EXPECT_EQ(enc.find_first_of("+/"), std::string::npos);

    struct opener_t final : web_page_opener_t {
        std::vector<std::string> opened;
        bool open(const std::string& url) override
        {
            opened.push_back(url);
            return true;
        }
    } opener;
    const std::vector<std::string>& opened = opener.opened;
    set_web_page_opener(&opener);
    run("_ShowWebSite(0, 'https://example.org/a?b=1') _ShowWebSite(0, 'file:///etc/passwd')"
        "_ShowWebSite(0, 'http://x/\\n; rm') _ShowWebSite(0, 'javascript:alert(1)') _ShowWebSite(3, '')"
        "_ShowWebSite(-1, 'https://example.org/')");
    set_web_page_opener(nullptr);
    ASSERT_EQ(opened.size(), 1u) << "only a plain http or https address opens";
    // The desktop opener refuses the same addresses before anything starts.
    for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "https://a b", "http:///x", "-x"})
        EXPECT_FALSE(open_in_desktop_browser(refused)) << refused;
    EXPECT_EQ(opened[0], "https://example.org/a?b=1");
}

TEST_F(ScriptFunctions, TitlePagesTurnAndWrapPerMode)
{
    EXPECT_EQ(number_of("GetTitlePage()"), -1);
    run("SetTitlePage(4) SetTitlePageMax(3)");
    EXPECT_TRUE(title_pages().counts.empty()) << "mode -1 keeps nothing";
    run("SetTitleMode(1) SetTitlePageMax(3) SetTitlePage(1) BackTitlePage()");
    EXPECT_EQ(number_of("GetTitlePage()"), 3) << "below 1 wraps to the count";
    run("NextTitlePage()");
    EXPECT_EQ(number_of("GetTitlePage()"), 1) << "above the count wraps to 1";
    run("SetTitleMode(0)");
    EXPECT_EQ(number_of("GetTitlePage()"), -1) << "mode 0 grew with a missing page";
    run("NextTitlePage()");
    EXPECT_EQ(number_of("GetTitlePage()"), -1) << "a mode whose maximum is missing does not turn";
    for (const char* step : {"NextTitlePage()", "BackTitlePage()"}) {
        SCOPED_TRACE(step);
        run((std::string("SetTitleMode(3) SetTitlePageMax(3) SetTitleMode(4) SetTitlePage(1) SetTitleMode(3) ") + step)
                .c_str());
        EXPECT_EQ(number_of("GetTitlePage()"), 3) << "from a missing page both ways land on the last";
        title_pages().pages.resize(3);
    }

    run("SetTitleMode(2000000000) SetTitlePageMax(5) SetTitlePage(2)");
    EXPECT_EQ(title_pages().counts.size(), 4u) << "a huge mode grew the page vectors";
    EXPECT_EQ(number_of("GetTitlePage()"), -1);
    EXPECT_NE(log_text().find("title mode 2000000000 is beyond 65535"), std::string::npos);
}

TEST(ScriptDraws, RandomFollowsTheDrawAndTheSpan)
{
    const struct {
        std::int32_t a, b, r, expected;
    } cases[] = {
        {0, 0, 12345, 0},
        {6, 6, 13, 1},
        {6, 1, 13, 2},
        {1, 6, 5, 6},
        {-3, -3, 7, 1},
        {5, 5, 2147483647, 2},
        {INT32_MIN, INT32_MAX, 7, INT32_MIN}, // a span of 2^32 wraps to 0
        {-1, INT32_MAX, 2147483647, 2147483646},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << ", " << c.b << " draw " << c.r);
        EXPECT_EQ(random_from_draw(c.a, c.b, c.r), c.expected);
    }
}

TEST(ScriptDraws, LotsSkipZeroWeightsAndRefuseEmptyTables)
{
    using table_t = std::vector<std::pair<std::int32_t, std::int32_t>>;
    EXPECT_EQ(lot_from_draw({}, 0), -1);
    EXPECT_EQ(lot_from_draw(table_t{{10, 0}, {20, 0}}, 3), -1);
    EXPECT_EQ(lot_from_draw(table_t{{1, 5}, {2, -6}}, 3), -1) << "a negative sum";
    for (std::int32_t r : {0, 1, 4, 99})
        EXPECT_EQ(lot_from_draw(table_t{{10, 0}, {20, 5}}, r), 20);
    int tens = 0;
    for (std::int32_t r = 0; r < 400; ++r)
        tens += lot_from_draw(table_t{{10, 1}, {20, 3}}, r) == 10;
    EXPECT_EQ(tens, 100) << "10 holds a quarter of the weight";
}

TEST_F(ScriptFunctions, DrawTableAndRegistryThroughScripts)
{
    run("_clearlot()");
    EXPECT_EQ(number_of("_getlot()"), -1);
    run("_setlot(1, 5) _setlot(2, -2)");
    EXPECT_EQ(number_of("_totallot()"), 3);
    for (int i = 0; i < 50; ++i) {
        const double v = number_of("_random(6, 1)");
        EXPECT_TRUE(v >= 1 && v <= 6) << v;
        const double f = number_of("_frandom(2.5, 2.5)");
        EXPECT_TRUE(f >= 0 && f < 2.5) << f;
    }
    EXPECT_EQ(number_of("_getregistry('NeverWritten')"), 0);
    run("_setregistry('ScriptSeen', -7)");
    EXPECT_EQ(number_of("_getregistry('scriptseen')"), -7);
    run("_setregistry('ConnectNetwork', 1) _setregistry('autoupdate', 1)");
    EXPECT_FALSE(registry_value_exists("main", "ConnectNetwork"));
    EXPECT_FALSE(registry_value_exists("main", "AutoUpdate"));
    EXPECT_NE(log_text().find("_setregistry: the value ConnectNetwork is not for scripts"), std::string::npos);
    EXPECT_GE(number_of("GetTimer()"), 0);
}

TEST_F(ScriptFunctions, SystemStateVersionStartOverAndTitleMemory)
{
    const struct {
        DWORD ms, ls;
        int expected;
    } versions[] = {{0x00010000, 0x00060000, 262}, {0x0002000C, 0x012C0000, 767}, {0x01000000, 0, 255 * 256}};
    for (const auto& v : versions) {
        SCOPED_TRACE(v.expected);
        VS_FIXEDFILEINFO record;
        record.dwProductVersionMS = v.ms;
        record.dwProductVersionLS = v.ls;
        EXPECT_EQ(script_version_number(&record), v.expected);
    }
    EXPECT_EQ(script_version_number(nullptr), 256);
    EXPECT_EQ(number_of("_GetVersion()"), script_version_number(program_file_version()));

    scenario() = {};
    EXPECT_FALSE(truth("_IsEffectSkip()"));
    scenario().flags[MsgSkipFlag] = 1;
    EXPECT_TRUE(truth("_IsEffectSkip()"));
    const bool windowed = halvex::app::windowed_flag;
    const bool full = truth("_IsFullScreen()");
    run("_ChangeScreen()");
    EXPECT_NE(truth("_IsFullScreen()"), full);
    run("_ChangeScreen()");
    EXPECT_EQ(halvex::app::windowed_flag, windowed) << "two changes come back to the first mode";
    run("_FromStartScript()");
    EXPECT_TRUE(scenario().restart_requested);
    scenario() = {};

    title_lists().names = {"cg_a+cg_b"};
    title_lists().flags = {0};
    run("_SetMemory('CG_B') _SetMemory(nil)");
    EXPECT_EQ(title_lists().flags[0], 0x2);
    title_lists() = {};
}

} // namespace
