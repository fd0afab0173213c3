#include "script_fixture.h"

using BitLibraryTest = script_fixture;

TEST_F(BitLibraryTest, AnswersAndErrorTexts)
{
    write_script("_global", "-- nothing");
    ASSERT_TRUE(EnsureScriptHost());
    struct {
        const char* expression;
        const char* expected;
    } cases[] = {
        {"bit32.bnot(0)", "-1"},
        {"bit32.bor(0, 4294967295)", "4294967295"},
        {"bit32.band(-1, 255)", "255"},
        {"bit32.bxor(5, 3, 1)", "7"},
        {"bit32.band(4294967296 + 7, 3)", "3"},
        {"bit32.lshift(1, 31)", "2147483648"},
        {"bit32.lshift(1, 32)", "0"},
        {"bit32.lshift(256, -4)", "16"},
        {"bit32.rshift(256, 4)", "16"},
        {"bit32.rshift(1, -31)", "2147483648"},
        {"bit32.arshift(2147483648, 4)", "4160749568"},
        {"bit32.arshift(2147483648, 40)", "4294967295"},
        {"bit32.arshift(2147483648, -40)", "0"},
        {"bit32.lrotate(2147483649, 1)", "3"},
        {"bit32.rrotate(3, 1)", "2147483649"},
        {"bit32.rrotate(3, -31)", "2147483649"},
        {"bit32.extract(240, 4, 4)", "15"},
        {"bit32.extract(-1, 0, 32)", "-1"},
        {"bit32.extract(2, 1)", "1"},
        {"bit32.replace(0, 3, 4, 2)", "48"},
        {"bit32.btest(6, 1)", "false"},
        {"bit32.btest(6, 2)", "true"},
        {"flag32.set(1, true, 4)", "5"},
        {"flag32.set(5, false, 4)", "1"},
        {"flag32.test(5, 2, 8)", "false"},
        {"flag32.up(3, nil)", "3"},
        {"flag32.up(1, 2, 4)", "7"},
        {"flag32.down(7, 2)", "5"},
        {"flag32.up(-1, 0)", "-1"},
        {"select(2, pcall(bit32.band))", "bit32.band: invalid arguments."},
        {"select(2, pcall(bit32.band, 1, 'x'))", "bit32.band: invalid arguments."},
        {"select(2, pcall(bit32.bnot, 1, 2))", "bit32.bnot: invalid arguments."},
        {"select(2, pcall(bit32.lshift, 1))", "bit32.lshift: invalid arguments."},
        {"select(2, pcall(bit32.extract, 1, 32))", "bit32.extract: out of range. field >= 32"},
        {"select(2, pcall(bit32.extract, 1, 30, 4))", "bit32.extract: out of range. (field + width) >= 32"},
        {"select(2, pcall(bit32.replace, 1, 1, 40))", "bit32.replace: out of range. field >= 32"},
        {"select(2, pcall(bit32.extract, 1, 2, 3, 4))", "bit32.extract: invalid arguments."},
        {"select(2, pcall(flag32.up, 1))", "flag32.up: invalid arguments."},
        {"select(2, pcall(flag32.set, 1, true))", "flag32.set: invalid arguments."},
        {"select(2, pcall(flag32.test, 'a', 1))", "flag32.test: invalid arguments."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        const std::string code = std::string("return tostring(") + c.expression + ")";
        ASSERT_EQ(luaL_dostring(L(), code.c_str()), 0) << lua_tostring(L(), -1);
        EXPECT_STREQ(lua_tostring(L(), -1), c.expected);
        lua_settop(L(), 0);
    }
    // Results are signed integers or unsigned numbers as listed: ~0 is -1, not 4294967295.
    ASSERT_EQ(luaL_dostring(L(), "return bit32.bnot(0) < 0 and bit32.bor(-1) > 0"), 0);
    EXPECT_TRUE(lua_toboolean(L(), -1));
}
