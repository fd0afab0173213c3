#include "script/functions/title_pages.h"

#include "base/file.h"
#include "base/log.h"
#include "base/path.h"
#include "script/bindings/function_index.h"
#include "script/bindings/tolua_bindings.h"
#include "script/functions/title_data.h"

#include <lua.hpp>

namespace halvex::script {
namespace {

using k = arg_kind;

// The slot of the current mode in `values`, grown with missing entries (-1); null for a mode that is
// negative or beyond the cap.
std::int32_t* mode_slot(std::vector<std::int32_t>& values, std::int32_t mode)
{
    if (mode < 0) return nullptr;
    if (mode > title_pages_t::mode_cap) {
        log_printf("warning: title mode %d is beyond %d; its pages are not kept\r\n", mode, title_pages_t::mode_cap);
        return nullptr;
    }
    if (values.size() <= static_cast<std::size_t>(mode)) values.resize(static_cast<std::size_t>(mode) + 1, -1);
    return &values[static_cast<std::size_t>(mode)];
}

int set_mode(lua_State* L)
{
    check_arguments(L, "SetTitleMode", {k::as_int});
    title_pages().mode = arg_int(L, 1);
    return 0;
}

int set_page_max(lua_State* L)
{
    check_arguments(L, "SetTitlePageMax", {k::as_int});
    title_pages().set_count(arg_int(L, 1));
    return 0;
}

int set_page(lua_State* L)
{
    check_arguments(L, "SetTitlePage", {k::as_int});
    title_pages().set_page(arg_int(L, 1));
    return 0;
}

int back_page(lua_State* L)
{
    check_arguments(L, "BackTitlePage", nullptr, 0);
    title_pages().turn(-1);
    return 0;
}

int next_page(lua_State* L)
{
    check_arguments(L, "NextTitlePage", nullptr, 0);
    title_pages().turn(1);
    return 0;
}

int get_mode(lua_State* L)
{
    check_arguments(L, "GetTitleMode", nullptr, 0);
    lua_pushnumber(L, title_pages().mode);
    return 1;
}

int get_page(lua_State* L)
{
    check_arguments(L, "GetTitlePage", nullptr, 0);
    lua_pushnumber(L, title_pages().page());
    return 1;
}

int load_pages(lua_State* L)
{
    check_arguments(L, "LoadTitlePageData", {k::text});
    return push_boolean(L, title_load_page_data(arg_text(L, 1)));
}

} // namespace

bool title_load_page_data(const char* name)
{
    const char* path = ResourcePath(resource_path_table, resource_kind::data, name ? name : "");
    const file_buffer_t file = path ? load_file(path) : file_buffer_t();
    if (file.size() < 4) {
        // Without its page counts the catalogue is not used either.
        title_lists().names.clear();
        log_printf("Title: LoadPage error.");
        return false;
    }
    auto& pages = title_pages();
    for (std::size_t i = 0; i < file.size() / 4; ++i) {
        const std::uint8_t* p = file.data() + 4 * i;
        pages.mode = std::int32_t(i);
        pages.set_count(std::int32_t(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                                     std::uint32_t(p[3]) << 24));
    }
    pages.mode = -1;
    return true;
}

void title_pages_t::set_count(std::int32_t count)
{
    if (std::int32_t* slot = mode_slot(counts, mode)) *slot = count;
}

void title_pages_t::set_page(std::int32_t page)
{
    if (std::int32_t* slot = mode_slot(pages, mode)) *slot = page;
}

void title_pages_t::turn(int step)
{
    if (mode < 0 || static_cast<std::size_t>(mode) >= counts.size()) return;
    const std::int32_t count = counts[static_cast<std::size_t>(mode)];
    if (count == -1) return;
    // A missing page reads -1, so both directions from it land on the last page.
    const std::int64_t next = static_cast<std::int64_t>(page()) + step;
    set_page(next <= 0 ? count : next > count ? 1 : static_cast<std::int32_t>(next));
}

std::int32_t title_pages_t::page() const
{
    if (mode < 0 || static_cast<std::size_t>(mode) >= pages.size()) return -1;
    return pages[static_cast<std::size_t>(mode)];
}

title_pages_t& title_pages()
{
    static title_pages_t pages;
    return pages;
}

void install_title_page_functions()
{
    set_script_function("SetTitleMode", set_mode);
    set_script_function("SetTitlePageMax", set_page_max);
    set_script_function("SetTitlePage", set_page);
    set_script_function("BackTitlePage", back_page);
    set_script_function("NextTitlePage", next_page);
    set_script_function("GetTitleMode", get_mode);
    set_script_function("GetTitlePage", get_page);
    set_script_function("LoadTitlePageData", load_pages);
}

} // namespace halvex::script
