#include "script/LuaScript/lua_debug.h"

#include "base/log.h"
#include "base/path.h"
#include "script/LuaScript/lua_script_host.h"

#include <lua.hpp>
#include <set>
#include <sstream>

namespace {

bool is_lead_byte(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// Names that begin with '(' are Lua's temporaries; '_' marks the scripts' own internals.
bool shown_name(const char* name)
{
    return name && *name && *name != '(' && *name != '_';
}

class value_dumper_t {
public:
    explicit value_dumper_t(std::ostream& out, lua_State* L) : out_(out), L_(L) {}

    void dump(int index, bool expand, bool recurse)
    {
        if (index < 0 && index > LUA_REGISTRYINDEX) index = lua_gettop(L_) + index + 1;
        switch (lua_type(L_, index)) {
        case LUA_TNONE: out_ << "none"; break;
        case LUA_TNIL: out_ << "nil"; break;
        case LUA_TBOOLEAN: out_ << (lua_toboolean(L_, index) ? "true" : "false"); break;
        case LUA_TLIGHTUSERDATA: out_ << "<" << lua_touserdata(L_, index) << ">"; break;
        case LUA_TFUNCTION: out_ << "fun(" << lua_topointer(L_, index) << ")"; break;
        case LUA_TTHREAD: out_ << "co(" << lua_topointer(L_, index) << ")"; break;
        case LUA_TNUMBER: out_ << lua_tonumber(L_, index); break;
        case LUA_TSTRING: {
            std::size_t length = 0;
            const char* text = lua_tolstring(L_, index, &length);
            if (text)
                out_ << '"' << std::string_view(text, length) << '"';
            else
                out_ << "(NULL)";
            break;
        }
        case LUA_TTABLE: table(index, expand, recurse); break;
        case LUA_TUSERDATA: userdata(index, expand); break;
        default: out_ << "unknown"; break;
        }
    }

private:
    void table(int index, bool expand, bool recurse)
    {
        const void* id = lua_topointer(L_, index);
        if (!expand || expanding_.count(id)) {
            out_ << "{" << id << "}";
            return;
        }
        if (!lua_checkstack(L_, 4)) {
            out_ << "{" << id << "}";
            return;
        }
        expanding_.insert(id);
        out_ << "{";
        const int n = static_cast<int>(lua_objlen(L_, index));
        for (int i = 1; i <= n; ++i) {
            if (i > 1) out_ << ",";
            lua_rawgeti(L_, index, i);
            dump(-1, recurse, recurse);
            lua_pop(L_, 1);
        }
        bool first = true;
        lua_pushnil(L_);
        while (lua_next(L_, index)) {
            if (lua_type(L_, -2) == LUA_TNUMBER) {
                const lua_Number k = lua_tonumber(L_, -2);
                if (k >= 1 && k <= n) {
                    lua_pop(L_, 1);
                    continue;
                }
            }
            out_ << (first ? (n > 0 ? ", " : "") : ",");
            first = false;
            dump(-2, recurse, recurse);
            out_ << "=";
            dump(-1, recurse, recurse);
            lua_pop(L_, 1);
        }
        out_ << "}";
        expanding_.erase(id);
    }

    void userdata(int index, bool expand)
    {
        out_ << "<" << lua_touserdata(L_, index) << "," << lua_objlen(L_, index);
        if (expand && luaL_getmetafield(L_, index, "__tostring")) {
            if (lua_isfunction(L_, -1)) {
                lua_pushvalue(L_, index);
                if (lua_pcall(L_, 1, 1, 0) == 0) {
                    out_ << ",";
                    if (lua_type(L_, -1) == LUA_TSTRING)
                        out_ << lua_tostring(L_, -1);
                    else
                        dump(-1, false, false);
                }
            }
            lua_pop(L_, 1);
        }
        out_ << ">";
    }

    std::ostream& out_;
    lua_State* L_;
    std::set<const void*> expanding_;
};

void dump_where(std::ostream& out, const lua_Debug& ar)
{
    if (ar.source && ar.source[0] == '@') {
        std::string path = NormalizeScriptPath(ar.short_src);
        if (!halvex::paths::is_absolute(path)) {
            if (const char* full = ResourcePath(resource_path_table, 7, path.c_str())) path = full;
        }
        out << path;
    } else {
        out << '"' << ar.short_src << '"';
    }
}

} // namespace

std::string NormalizeScriptPath(const std::string& path)
{
    std::string out;
    out.reserve(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(path[i]);
        if (is_lead_byte(c) && i + 1 < path.size()) {
            out += path[i];
            out += path[++i];
        } else if (c == '/') {
            if (i + 1 < path.size() && path[i + 1] == '\\') ++i;
            out += '\\';
        } else {
            out += path[i];
        }
    }
    return out;
}

void DumpLuaValue(std::ostream& out, lua_State* L, int index, bool expand, bool recurse)
{
    halvex::script::fp_precision_guard_t guard;
    value_dumper_t(out, L).dump(index, expand, recurse);
}

void DumpLuaCallStack(std::ostream& out, lua_State* L)
{
    lua_Debug ar{};
    bool printed = false;
    for (int level = 0; lua_getstack(L, level, &ar); ++level) {
        if (!lua_getinfo(L, "Slnuf", &ar)) continue;
        const int function_index = lua_gettop(L);
        const std::string what = ar.what ? ar.what : "";
        if (what == "tail" || (!printed && what == "C")) {
            lua_pop(L, 1);
            continue;
        }
        if (printed) out << "\r\n";
        printed = true;
        dump_where(out, ar);
        if (ar.currentline != -1) out << "(" << ar.currentline << ")";
        out << ":";
        if (ar.name && *ar.name) out << " " << ar.name << "()";
        if (ar.nups > 0 && !lua_iscfunction(L, function_index)) {
            for (int n = 1; n <= ar.nups; ++n) {
                const char* name = lua_getupvalue(L, function_index, n);
                if (!name) break;
                if (shown_name(name)) {
                    out << " " << name << "=";
                    DumpLuaValue(out, L, -1, true, true);
                }
                lua_pop(L, 1);
            }
        }
        for (int n = 1;; ++n) {
            const char* name = lua_getlocal(L, &ar, n);
            if (!name) break;
            if (shown_name(name)) {
                out << " " << name << "=";
                DumpLuaValue(out, L, -1, true, true);
            }
            lua_pop(L, 1);
        }
        lua_pop(L, 1); // the level's function
    }
}

std::string BuildLuaErrorText(lua_State* L, lua_State* stack_of)
{
    std::ostringstream out;
    if (lua_type(L, -1) == LUA_TSTRING)
        out << NormalizeScriptPath(lua_tostring(L, -1)) << "\r\n";
    else
        out << "unknown error\r\n";
    out << "-- Lua call stack\r\n";
    std::ostringstream stack;
    DumpLuaCallStack(stack, stack_of ? stack_of : L);
    // The last level gets its own line end so that "--" stands alone.
    if (!stack.str().empty()) out << stack.str() << "\r\n";
    out << "--\r\n";
    return out.str();
}

namespace halvex::script {

int traceback_handler(lua_State* L)
{
    const std::string text = BuildLuaErrorText(L);
    lua_settop(L, 0);
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

int lua_print(lua_State* L)
{
    fp_precision_guard_t guard;
    const int n = lua_gettop(L);
    std::string line;
    lua_getglobal(L, "tostring");
    for (int i = 1; i <= n; ++i) {
        lua_pushvalue(L, -1);
        lua_pushvalue(L, i);
        lua_call(L, 1, 1);
        const char* text = lua_tostring(L, -1);
        if (!text) {
            std::string().swap(line); // the error leaves by longjmp
            return luaL_error(L, LUA_QL("tostring") " must return a string to " LUA_QL("print"));
        }
        if (i > 1) line += '\t';
        line += text;
        lua_pop(L, 1);
    }
    line += "\r\n";
    log_write_line(line.c_str());
    return 0;
}

namespace {
const char* const status_names[] = {"running", "suspended", "normal", "dead"};

int coroutine_status(lua_State* L, lua_State* co)
{
    if (L == co) return 0;
    switch (lua_status(co)) {
    case LUA_YIELD: return 1;
    case 0: {
        lua_Debug ar;
        if (lua_getstack(co, 0, &ar) > 0) return 2;
        return lua_gettop(co) == 0 ? 3 : 1;
    }
    default: return 3;
    }
}
} // namespace

int lua_coroutine_resume(lua_State* L)
{
    lua_State* co = lua_tothread(L, 1);
    luaL_argcheck(L, co, 1, "coroutine expected");
    const int arguments = lua_gettop(L) - 1;
    if (!lua_checkstack(co, arguments)) return luaL_error(L, "too many arguments to resume");
    const int status = coroutine_status(L, co);
    if (status != 1) {
        lua_pushboolean(L, 0);
        lua_pushfstring(L, "cannot resume %s coroutine", status_names[status]);
        return 2;
    }
    lua_xmove(L, co, arguments);
    lua_setlevel(L, co);
    const int result = lua_resume(co, arguments);
    if (result == 0 || result == LUA_YIELD) {
        const int results = lua_gettop(co);
        if (!lua_checkstack(L, results + 1)) return luaL_error(L, "too many results to resume");
        lua_pushboolean(L, 1);
        lua_xmove(co, L, results);
        return results + 1;
    }
    const std::string text = BuildLuaErrorText(co, co);
    lua_pushboolean(L, 0);
    lua_pushlstring(L, text.data(), text.size());
    return 2;
}

} // namespace halvex::script
