// scbmake <in.lua> <out.scb>: a script source in UTF-8 to the game's CP932 script file.
// The result is checked by compiling it with Lua, so a syntax error stops the build, and each
// `Script("id", ...)` must name the file's identifier: the host enters a script through
// "_<identifier>_jump_", so any other id leaves the script unreachable.
#include "script/LuaScript/script_names.h"
#include "tools/hvdl/tool_io.h"
#include "tools/scbmake/script_ids.h"

#include <iostream>
#include <lua.hpp>

namespace {

bool ids_match_file_name(const std::string& path, const std::string& utf8)
{
    std::string path_cp932;
    tool_io::utf8_to_cp932(path, path_cp932);
    const std::string file_name = ScriptFileName(path_cp932);
    const std::string expected = ScriptIdentifier(file_name);
    bool ok = true;
    for (const script_id_t& found : script_ids(utf8)) {
        std::string id;
        tool_io::utf8_to_cp932(found.id, id);
        if (id == expected) continue;
        std::string shown;
        tool_io::cp932_to_utf8(expected, shown);
        std::cerr << path << ":" << found.line << ": error: the script id \"" << found.id << "\" must be \"" << shown
                  << "\", the identifier of the file name: the host enters this file through \"_" << shown
                  << "_jump_\"\n";
        ok = false;
    }
    return ok;
}

} // namespace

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
    if (!ids_match_file_name(argv[1], utf8)) return 1;
    return tool_io::write_file(argv[2], cp932) ? 0 : 1;
}
