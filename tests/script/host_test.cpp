#include "script/LuaScript/lua_debug.h"
#include "script_fixture.h"

#include <sstream>

namespace {
const char* global_script = R"(
calls = ""
function reload() calls = calls .. "reload;" end
function init() calls = calls .. "init;" end
function initialized(reset) calls = calls .. "initialized(" .. tostring(reset) .. ");" end
)";
} // namespace

using ScriptHostTest = script_fixture;

TEST_F(ScriptHostTest, GlobalScriptRunsReloadAndInitOncePerRunAndInitializedPerInit)
{
    write_script("_global", global_script);
    struct globals_t final : halvex::script::game_globals_t {
        bool reset_called = false;
        void reset_game_globals() override { reset_called = true; }
    } globals;
    bool& reset_called = globals.reset_called;
    halvex::script::set_game_globals(&globals);
    script_init_has_run = false; // as at program start
    ASSERT_TRUE(EnsureScriptHost());
    EXPECT_EQ(global_text("calls"), "reload;init;");
    init_script_engine(true, false);
    EXPECT_TRUE(reset_called);
    EXPECT_EQ(global_text("calls"), "reload;init;initialized(true);");
    reset_called = false;
    init_script_engine(true, true);
    EXPECT_FALSE(reset_called) << "keep-state leaves the game data alone";

    // A new host reloads "_global" and runs "reload", but "init" only once per program run.
    DestroyScriptHost();
    ASSERT_TRUE(EnsureScriptHost());
    EXPECT_EQ(global_text("calls"), "reload;");
}

TEST_F(ScriptHostTest, AScriptLoadsOncePerStateAndAgainInANewState)
{
    write_script("_global", "-- nothing");
    write_script("count", "runs = (runs or 0) + 1");
    ASSERT_TRUE(EnsureScriptHost());
    LuaScriptHost& host = *script_host();
    EXPECT_TRUE(host.LoadScript(path_of("count").c_str()));
    EXPECT_TRUE(host.LoadScript(path_of("count").c_str()));
    EXPECT_EQ(global_text("runs"), "1");
    host.OpenState();
    EXPECT_TRUE(host.LoadScript(path_of("count").c_str()));
    EXPECT_EQ(global_text("runs"), "1") << "a fresh state runs the chunk again";

    EXPECT_FALSE(host.LoadScript(path_of("missing").c_str()));
    EXPECT_NE(log_text().find("error: LoadScript: script is not found. "), std::string::npos);
    write_script("broken", "this is not lua");
    EXPECT_FALSE(host.LoadScript(path_of("broken").c_str()));
    EXPECT_NE(log_text().find("script\\LuaScript : loading buffer : SCRIPT SYNTAX ERROR : "), std::string::npos);
    EXPECT_EQ(host.loaded_scripts.count(path_of("broken")), 0u);

    // A compiled chunk is refused before Lua sees it, though it would run.
    run("compiled = string.dump(function() ran = true end)");
    lua_getglobal(L(), "compiled");
    std::size_t size = 0;
    const char* bytes = lua_tolstring(L(), -1, &size);
    write_script("compiled", std::string(bytes, size));
    lua_pop(L(), 1);
    EXPECT_FALSE(host.LoadScript(path_of("compiled").c_str()));
    EXPECT_EQ(global_text("ran"), "(none)");
    EXPECT_NE(log_text().find("is a compiled chunk, not script text: not loaded"), std::string::npos);
    EXPECT_EQ(host.loaded_scripts.count(path_of("compiled")), 0u);
}

TEST_F(ScriptHostTest, AFailingCallReportsTheLuaCallStackAndKeepsTheStack)
{
    write_script("_global", R"(
function fails(x)
  local depth = 3
  error("went wrong")
end
function outer() fails(7) end
)");
    ASSERT_TRUE(EnsureScriptHost());
    lua_pushinteger(L(), 42);
    const int top = lua_gettop(L());
    EXPECT_FALSE(script_host()->CallFunction("outer", nullptr, 0, nullptr));
    EXPECT_EQ(lua_gettop(L()), top);
    EXPECT_EQ(script_error_count, 1);
    const std::string log = log_text();
    const auto at = log.find("script\\LuaScript : calling function<outer> : SCRIPT RUNTIME ERROR : ");
    ASSERT_NE(at, std::string::npos) << log;
    const std::string report = log.substr(at);
    EXPECT_NE(report.find("went wrong"), std::string::npos);
    EXPECT_NE(report.find("-- Lua call stack\r\n"), std::string::npos);
    EXPECT_NE(report.find(" fails() x=7 depth=3"), std::string::npos) << report;
    EXPECT_NE(report.find("\r\n--\r\n"), std::string::npos) << "the dump ends with \"--\"";

    EXPECT_FALSE(script_host()->CallFunction("no_such_function", nullptr, 0, nullptr));
    EXPECT_EQ(lua_gettop(L()), top);
    EXPECT_NE(log_text().find("calling function<no_such_function> : the function not found."), std::string::npos);
}

TEST_F(ScriptHostTest, ResultsArePaddedWithNilAndKeepTheirKinds)
{
    write_script("_global", "function one() return 2.5 end\nfunction mixed(a, b, c) return c, b, a end");
    ASSERT_TRUE(EnsureScriptHost());
    ScriptValueVector results;
    ASSERT_TRUE(script_host()->CallFunction("one", &results, 3, nullptr));
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].kind, ScriptValue::number);
    EXPECT_EQ(results[0].value, 2.5);
    EXPECT_TRUE(results[1].is_nil());
    EXPECT_TRUE(results[2].is_nil());

    ScriptValueVector arguments, back;
    arguments.PushBoolean(true);
    arguments.PushString("text");
    arguments.PushNumber(0.1);
    ASSERT_TRUE(script_host()->CallFunction("mixed", &back, 3, &arguments));
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0].value, 0.1) << "full double precision";
    EXPECT_EQ(back[1].text, "text");
    EXPECT_EQ(back[2].kind, ScriptValue::boolean);
    EXPECT_TRUE(back[2].flag);
}

TEST_F(ScriptHostTest, PrintWritesTabSeparatedTextsWhateverTheLogSwitch)
{
    write_script("_global", "-- nothing");
    ASSERT_TRUE(EnsureScriptHost());
    log_enabled = false;
    const std::size_t before = log_text().size();
    run("print('a', 'b', 'c') print() print(1, nil, true)");
    EXPECT_EQ(log_text().substr(before), "a\tb\tc\r\n\r\n1\tnil\ttrue\r\n");
}

TEST_F(ScriptHostTest, CoroutineResumeReportsTheCoroutinesTraceback)
{
    write_script("_global", R"(
function inner(v) local held = v error("boom") end
function probe()
  local co = coroutine.create(function(v) inner(v) end)
  local ok, text = coroutine_resume(co, 5)
  result = tostring(ok) .. "|" .. text
  local done = coroutine.create(function() return 1 end)
  coroutine_resume(done)
  local ok2, text2 = coroutine_resume(done)
  dead = tostring(ok2) .. "|" .. text2
  local ok3, v = coroutine_resume(coroutine.create(function(a) return a * 2 end), 21)
  plain = tostring(ok3) .. "|" .. tostring(v)
end
)");
    ASSERT_TRUE(EnsureScriptHost());
    ASSERT_TRUE(script_host()->CallFunction("probe", nullptr, 0, nullptr));
    const std::string result = global_text("result");
    EXPECT_EQ(result.rfind("false|", 0), 0u) << result;
    EXPECT_NE(result.find("boom"), std::string::npos);
    EXPECT_NE(result.find("-- Lua call stack"), std::string::npos);
    EXPECT_NE(result.find(" inner() v=5 held=5"), std::string::npos) << result;
    EXPECT_EQ(global_text("dead"), "false|cannot resume dead coroutine");
    EXPECT_EQ(global_text("plain"), "true|42");
}

TEST_F(ScriptHostTest, AnErrorReportWithATableThatHoldsItselfEnds)
{
    write_script("_global", R"(
function fails()
  local loop = {1, 2, name = "n"}
  loop.self = loop
  loop[3] = {back = loop}
  error("cycle")
end
)");
    ASSERT_TRUE(EnsureScriptHost());
    EXPECT_FALSE(script_host()->CallFunction("fails", nullptr, 0, nullptr));
    const std::string log = log_text();
    ASSERT_NE(log.find("cycle"), std::string::npos);
    EXPECT_NE(log.find("loop={1,2,{\"back\"={0x"), std::string::npos) << log;
}

TEST(ScriptDebug, ValueDumpAndPathNormalising)
{
    lua_State* L = luaL_newstate();
    luaL_dostring(L, "return {10, 20, x = 'a'}, 'text', nil, true, 1.5");
    std::ostringstream out;
    DumpLuaValue(out, L, 1, true, true);
    out << "|";
    DumpLuaValue(out, L, 1, false, false);
    out << "|";
    for (int i = 2; i <= 6; ++i) {
        DumpLuaValue(out, L, i, true, true);
        out << ";";
    }
    const std::string text = out.str();
    EXPECT_EQ(text.substr(0, text.find('|')), "{10,20, \"x\"=\"a\"}");
    EXPECT_EQ(text.substr(text.rfind('|') + 1), "\"text\";nil;true;1.5;none;");
    lua_close(L);

    EXPECT_EQ(NormalizeScriptPath("script/\\a/b.scb"), "script\\a\\b.scb");
    // 0x95 0x5C is one double-byte character whose trail byte is a backslash.
    EXPECT_EQ(NormalizeScriptPath("\x95\x5C/x"), "\x95\x5C\\x");
}

TEST(ScriptNames, IdentifiersFollowTheCodePage)
{
    struct {
        const char* path;
        const char* file;
        const char* id;
    } cases[] = {
        {"C:\\game\\script\\start.scb", "start", "start"},
        {"script\\two-part.scb", "two-part", "two_part"},
        {"script\\\x83\x65\x83\x58\x83\x67.scb", "\x83\x65\x83\x58\x83\x67", "______"}, // three double-byte characters
        {"script\\\xB1\xB2x.scb", "\xB1\xB2x", "\xB1\xB2x"},                            // single-byte kana stay
        {"a/b.c/name.v1.scb", "name.v1", "name_v1"},
        {"script\\\x95\x5Cz.scb", "\x95\x5Cz", "__z"}, // the trail byte is no folder separator
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ScriptFileName(c.path), c.file);
        EXPECT_EQ(ScriptIdentifier(c.file), c.id);
    }
}
