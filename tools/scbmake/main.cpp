// scbmake <in.lua> <out.scb>: a script source in UTF-8 to the game's CP932 script file.
// The result is checked by compiling it with Lua, so a syntax error stops the build.
#include "tools/hvdl/tool_io.h"

#include <iostream>
#include <lua.hpp>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: scbmake <in.lua> <out.scb>\n";
        return 2;
    }
    std::string utf8, cp932;
    if (!tool_io::read_file(argv[1], utf8)) return 1;
    if (!tool_io::utf8_to_cp932(utf8, cp932)) {
        std::cerr << argv[1] << ": text has no CP932 form\n";
        return 1;
    }
    lua_State* L = luaL_newstate();
    const int status = luaL_loadbuffer(L, cp932.data(), cp932.size(), argv[1]);
    if (status != 0) std::cerr << lua_tostring(L, -1) << "\n";
    lua_close(L);
    if (status != 0) return 1;
    return tool_io::write_file(argv[2], cp932) ? 0 : 1;
}
