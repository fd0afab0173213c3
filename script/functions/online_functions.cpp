#include "script/functions/online_functions.h"

#include "app/settings.h"
#include "base/http/url.h"
#include "base/log.h"
#include "base/name.h"
#include "base/seams.h"
#include "base/system_info.h"
#include "platform/win32/system.h"
#include "script/bindings/function_index.h"
#include "script/bindings/tolua_bindings.h"

#include <lua.hpp>
#include <vector>

namespace halvex::script {
namespace {

using k = arg_kind;

const char* text_or_empty(const char* text)
{
    return text ? text : "";
}

int type_name_check(lua_State* L)
{
    check_arguments(L, "CheckTypeName", {k::text});
    lua_pushboolean(L, names::equal(text_or_empty(arg_text(L, 1)), "release"));
    return 1;
}

int offline_false(lua_State* L, const char* name)
{
    check_arguments(L, name, nullptr, 0);
    lua_pushboolean(L, 0);
    return 1;
}

int is_debug(lua_State* L)
{
    return offline_false(L, "IsDebug");
}

int is_league(lua_State* L)
{
    return offline_false(L, "IsLeague");
}

class offline_port_t final : public online_port_t {
public:
    bool is_login() override { return false; }
    bool check_update() override { return false; }
    std::string request_game_server(const std::string&, const std::string&) override { return {}; }
};
offline_port_t offline_port;
seams::slot_t<online_port_t> online_port_slot(offline_port);

int is_login(lua_State* L)
{
    check_arguments(L, "IsLogin", nullptr, 0);
    lua_pushboolean(L, online_port_slot->is_login());
    return 1;
}

// The next login value of the key (nil: the next of the last key); the value reaches the
// script only, never the log.
int login_param(lua_State* L)
{
    check_arguments(L, "_GetLoginParam", {k::text});
    if (const char* value = app::login_params(arg_text(L, 1)))
        lua_pushstring(L, value);
    else
        lua_pushnil(L);
    return 1;
}

int check_update(lua_State* L)
{
    check_arguments(L, "CheckUpdate", nullptr, 0);
    lua_pushboolean(L, online_port_slot->check_update());
    return 1;
}

int is_skip_battle(lua_State* L)
{
    return offline_false(L, "IsSkipBattle");
}

int is_skip_train(lua_State* L)
{
    return offline_false(L, "IsSkipTrain");
}

int is_entry_ranking(lua_State* L)
{
    return offline_false(L, "IsEntryRanking");
}

// Offline nothing is requested and the answer is "".
int request_game_server(lua_State* L)
{
    check_arguments(L, "_RequestGameServer", {k::text, k::text});
    const std::string reply =
        online_port_slot->request_game_server(text_or_empty(arg_text(L, 1)), text_or_empty(arg_text(L, 2)));
    lua_pushlstring(L, reply.data(), reply.size());
    return 1;
}

int encode_base64(lua_State* L)
{
    check_arguments(L, "_EncodeBase64", {k::text, k::boolean});
    std::size_t length = 0;
    const char* text = lua_isnil(L, 1) ? "" : lua_tolstring(L, 1, &length);
    const bool escape = arg_boolean(L, 2);
    // Sized from the encoder's own count: no limit on the text.
    std::vector<char> out(Base64Encode(text, length, nullptr, escape) + 1);
    const std::size_t written = Base64Encode(text, length, out.data(), escape);
    lua_pushlstring(L, out.data(), written);
    return 1;
}

int url_encode(lua_State* L)
{
    check_arguments(L, "_UrlEncode", {k::text});
    std::vector<char> out(4096);
    UrlEscape(text_or_empty(arg_text(L, 1)), out.data(), out.size());
    lua_pushstring(L, out.data());
    return 1;
}

int show_web_site(lua_State* L)
{
    check_arguments(L, "_ShowWebSite", {k::as_int, k::text});
    const auto page = static_cast<std::uint32_t>(arg_int(L, 1));
    if (page > 9) return 0;
    const std::string url = page == 0 ? text_or_empty(arg_text(L, 2)) : web_site_pages()[page - 1];
    if (url.empty()) return 0;
    if (!is_openable_web_address(url)) {
        log_write_line("warning: _ShowWebSite: the address is not an http or https address\r\n");
        return 0;
    }
    open_web_page(url);
    return 0;
}

int query_name(lua_State* L)
{
    check_arguments(L, "_QueryName", {k::as_int});
    const char* text = "";
    switch (arg_int(L, 1)) {
    case 1: text = program_file_description(); break;
    case 2: text = program_product_name(); break;
    case 3: text = program_company_name(); break;
    default: break;
    }
    lua_pushstring(L, text_or_empty(text));
    return 1;
}

int set_skip_mode(lua_State* L)
{
    check_arguments(L, "set_btlskipmode_id", {k::as_double});
    return 0;
}

int get_skip_mode(lua_State* L)
{
    check_arguments(L, "get_btlskipmode_id", nullptr, 0);
    lua_pushnumber(L, 0);
    return 1;
}

int skip_mode_text(lua_State* L)
{
    check_arguments(L, "get_btlskipmode_text", {k::as_double});
    lua_pushstring(L, "");
    return 1;
}

int get_dorwent(lua_State* L)
{
    check_arguments(L, "_GetDorwent", nullptr, 0);
    lua_pushnumber(L, 0);
    return 1;
}

int get_vellory(lua_State* L)
{
    check_arguments(L, "_GetVellory", nullptr, 0);
    lua_pushnumber(L, 1);
    return 1;
}

} // namespace

namespace {
// The freedesktop opener: it hands the address to the user's chosen browser.
constexpr const char* desktop_opener_program = "xdg-open";
} // namespace

void set_online_port(online_port_t* port)
{
    online_port_slot.install("set_online_port", port);
}

namespace {
seams::slot_t<web_page_opener_t> web_page_opener_slot;
} // namespace

void set_web_page_opener(web_page_opener_t* opener)
{
    web_page_opener_slot.install("set_web_page_opener", opener);
}

bool open_web_page(const std::string& url)
{
    return web_page_opener_slot.get() && web_page_opener_slot->open(url);
}

std::array<std::string, 9>& web_site_pages()
{
    static std::array<std::string, 9> pages;
    return pages;
}

bool is_openable_web_address(const std::string& url)
{
    std::size_t host = 0;
    if (url.rfind("https://", 0) == 0) {
        host = 8;
    } else if (url.rfind("http://", 0) == 0) {
        host = 7;
    } else {
        return false;
    }
    if (url.size() <= host || url[host] == '/') return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F) return false;
    return true;
}

bool open_in_desktop_browser(const std::string& url)
{
    if (!is_openable_web_address(url)) {
        log_write_line("warning: the web page was not opened: not an http or https address\r\n");
        return false;
    }
    std::string error;
    if (platform::spawn_detached(desktop_opener_program, {url}, &error)) return true;
    log_write_line(
        ("warning: the web page was not opened: " + std::string(desktop_opener_program) + ": " + error + "\r\n")
            .c_str());
    return false;
}

void install_online_functions()
{
    set_script_function("CheckTypeName", type_name_check);
    set_script_function("IsDebug", is_debug);
    set_script_function("IsLeague", is_league);
    set_script_function("IsLogin", is_login);
    set_script_function("_GetLoginParam", login_param);
    set_script_function("_RequestGameServer", request_game_server);
    set_script_function("_EncodeBase64", encode_base64);
    set_script_function("_UrlEncode", url_encode);
    set_script_function("_ShowWebSite", show_web_site);
    set_script_function("_QueryName", query_name);
    set_script_function("CheckUpdate", check_update);
    set_script_function("set_btlskipmode_id", set_skip_mode);
    set_script_function("get_btlskipmode_id", get_skip_mode);
    set_script_function("get_btlskipmode_text", skip_mode_text);
    set_script_function("IsSkipBattle", is_skip_battle);
    set_script_function("IsSkipTrain", is_skip_train);
    set_script_function("IsEntryRanking", is_entry_ranking);
    set_script_function("_GetDorwent", get_dorwent);
    set_script_function("_GetVellory", get_vellory);
}

} // namespace halvex::script
