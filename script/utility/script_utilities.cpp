#include "script/utility/script_utilities.h"

#include "app/main_window.h"
#include "base/format.h"
#include "base/log.h"
#include "base/lua/lua_helpers.h"
#include "base/seams.h"
#include "base/system_info.h"
#include "base/text.h"
#include "graphics/input/di_application.h"
#include "menu/classic/menu.h"
#include "platform/input/dinput.h"
#include "platform/window/window.h"
#include "script/LuaScript/lua_script_host.h"
#include "script/message/message_bank.h"
#include "script/message/message_text.h"
#include "script/process/page_commands.h"

#include <cmath>
#include <lua.hpp>

namespace halvex::script {

namespace {

std::shared_ptr<text_input_record_t> pending_record;
constexpr UINT text_input_message = 1047;

bool is_alnum_wide(wchar_t c)
{
    return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}

// "^([*@+!]|&[\+\-]?.)+": the leading choice option marks.
std::size_t leading_marks(const std::wstring& s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        if (s[i] == L'*' || s[i] == L'@' || s[i] == L'+' || s[i] == L'!') {
            ++i;
        } else if (s[i] == L'&') {
            std::size_t j = i + 1;
            if (j < s.size() && (s[j] == L'+' || s[j] == L'-')) ++j;
            // '.' does not match a line break.
            if (j >= s.size() || s[j] == L'\n' || s[j] == L'\r') break;
            i = j + 1;
        } else {
            break;
        }
    }
    return i;
}

// The text input box: a classic menu with the title, the prompt, the text, OK and Cancel.
class text_input_box_t : public CMenu {
public:
    static constexpr int text_row = 2, ok_row = 3, cancel_row = 4;
    std::shared_ptr<text_input_record_t> record;
    std::string text;

    void show_text()
    {
        auto& row = *rows[text_row];
        row.text_copy = "[" + text + "]";
        row.text = row.text_copy.c_str();
        if (font) auto_width = std::max(auto_width, int(font->Measure(row.text, nullptr, 0).cx));
        Layout();
    }

    void take_typed()
    {
        bool changed = false;
        for (const char* p = app::typed_chars; *p; ++p) {
            const unsigned char c = static_cast<unsigned char>(*p);
            if (c == '\b') {
                if (!text.empty()) {
                    // The last character may be a double-byte one.
                    std::size_t last = 0;
                    for (std::size_t i = 0; i < text.size(); i += CharBytes(text, i))
                        last = i;
                    text.resize(last);
                }
                changed = true;
            } else if (c >= 0x20 && c != 0x7F && int(text.size()) < record->length_limit) {
                text += char(c);
                changed = true;
            }
        }
        app::typed_chars[0] = '\0';
        if (changed) show_text();
    }

    void finish(bool ok)
    {
        if (ok) record->text = text;
        record->ok = ok ? 1 : 0;
        record->state = 3;
        delete this;
    }

    static int events(CMenu* menu, int message, std::intptr_t argument, std::intptr_t)
    {
        // Message 20 comes from the base destructor: only the CMenu part is left then.
        const auto box = [menu] { return static_cast<text_input_box_t*>(menu); };
        switch (message) {
        case 1:
            if (argument != ok_row && argument != cancel_row) return 0;
            box()->finish(argument == ok_row);
            return 1;
        case 2:
            // Space and Backspace are typing here; only Escape cancels.
            if (!(di_application().keyboard_state[DIK_ESCAPE] & 0x80)) return 1;
            box()->finish(false);
            return 1;
        case 17: box()->take_typed(); return 0;
        default: return 0;
        }
    }
};

int find_file(lua_State* L, bool directories)
{
    const std::string pattern = lua_gettop(L) > 0 && lua_isstring(L, 1) ? lua_tostring(L, 1) : "";
    lua_settop(L, 0);
    if (!pattern.empty()) lua_pushstring(L, pattern.c_str());
    const int results = ListFiles(L, directories);
    return results;
}

int lua_find_file(lua_State* L)
{
    return find_file(L, false);
}

int lua_find_dir(lua_State* L)
{
    return find_file(L, true);
}

int lua_input_text(lua_State* L)
{
    const char* prompt = lua_isstring(L, 1) ? lua_tostring(L, 1) : "";
    const char* text = lua_isstring(L, 2) ? lua_tostring(L, 2) : "";
    auto record = std::make_shared<text_input_record_t>();
    record->prompt = prompt;
    record->text = text;
    lua_settop(L, 0);
    // Keys typed before the box opened are not its text.
    app::typed_chars[0] = '\0';
    DI_PollInput();
    if (pending_record && pending_record->state == 0) pending_record->state = 4;
    pending_record = record;
    const LPARAM word = LPARAM(record.get());
    if (!app::main_window || !PostMessageA(app::main_window, text_input_message, 0, word)) OpenTextInputBox(word);
    return 0;
}

int lua_inputed_text(lua_State* L)
{
    lua_settop(L, 0);
    if (!pending_record) {
        lua_pushnumber(L, -2);
        return 1;
    }
    const auto record = std::move(pending_record);
    pending_record.reset();
    lua_pushnumber(L, record->ok ? 1 : 0);
    lua_pushstring(L, record->text.c_str());
    return 2;
}

int lua_argc(lua_State* L)
{
    const int n = lua_gettop(L);
    lua_settop(L, 0);
    lua_pushnumber(L, n);
    return 1;
}

int lua_argv(lua_State* L)
{
    const int count = lua_gettop(L);
    int n = count > 0 ? int(lua_tonumber(L, 1)) : 0;
    if (n < 0) n += count;
    if (n <= 0 || n >= count) {
        lua_settop(L, 0);
        lua_pushnil(L);
        return 1;
    }
    lua_pushvalue(L, n + 1);
    lua_replace(L, 1);
    lua_settop(L, 1);
    return 1;
}

int lua_reduce(lua_State* L)
{
    const int count = lua_gettop(L);
    if (count == 0) return luaL_error(L, "There is nothing in the arguments.");
    const int n = int(lua_tonumber(L, 1));
    const int values = count - 1;
    lua_remove(L, 1);
    if (n < 0) {
        lua_settop(L, std::max(0, values - std::min(-n, values)));
    } else {
        for (int i = 0; i < std::min(n, values); ++i)
            lua_remove(L, 1);
    }
    return lua_gettop(L);
}

int lua_nil_coalescing(lua_State* L)
{
    while (lua_gettop(L) > 0 && lua_isnil(L, 1))
        lua_remove(L, 1);
    if (lua_gettop(L) == 0) return luaL_error(L, "There is no non-nil arguments.");
    lua_settop(L, 1);
    return 1;
}

int lua_remove_no_print_char(lua_State* L)
{
    const std::string text = lua_isstring(L, 1) ? lua_tostring(L, 1) : "";
    const bool marks = lua_toboolean(L, 2) != 0;
    lua_settop(L, 0);
    lua_pushstring(L, RemoveNoPrintChar(text, marks).c_str());
    return 1;
}

template <bool (*test)(double)> int classify(lua_State* L)
{
    const bool result = lua_gettop(L) > 0 && lua_type(L, 1) == LUA_TNUMBER && test(lua_tonumber(L, 1));
    lua_settop(L, 0);
    lua_pushboolean(L, result);
    return 1;
}

bool finite(double v)
{
    return std::isfinite(v);
}
bool infinite(double v)
{
    return std::isinf(v);
}
bool not_a_number(double v)
{
    return std::isnan(v);
}

} // namespace

namespace {
seams::slot_t<lua_registration_t> battle_lua_registration;
} // namespace

void set_battle_lua_registration(lua_registration_t* registration)
{
    battle_lua_registration.install("set_battle_lua_registration", registration);
}

std::shared_ptr<text_input_record_t> pending_text_input()
{
    return pending_record;
}

std::string RemoveNoPrintChar(const std::string& text, bool marks)
{
    std::wstring wide = to_wide(text);
    if (marks) wide.erase(0, leading_marks(wide));
    std::wstring out;
    for (std::size_t i = 0; i < wide.size();) {
        const wchar_t open = wide[i];
        if (open == L'[' || open == L'{') {
            const wchar_t close = open == L'[' ? L']' : L'}';
            std::size_t j = i + 1;
            while (j < wide.size() && is_alnum_wide(wide[j]))
                ++j;
            if (j < wide.size() && wide[j] == close) {
                i = j + 1;
                continue;
            }
        }
        out += wide[i++];
    }
    return to_multibyte(out);
}

void OpenTextInputBox(LPARAM word)
{
    if (!pending_record || LPARAM(pending_record.get()) != word) {
        log_write_line("text input: warning: a stale request was not opened\r\n");
        return;
    }
    auto* box = new text_input_box_t();
    box->record = pending_record;
    if (!CMenu::Open(box, CMenu::centred, int(1.2 * message_font_size()), text_input_box_t::events, 0, 0)) return;
    const std::string lines[] = {program_file_description(), box->record->prompt, box->record->text, " OK ",
                                 " Cancel "};
    for (int i = 0; i < 5; ++i) {
        CMenuItem item;
        item.text = lines[i].c_str();
        const bool choosable = i == text_input_box_t::ok_row || i == text_input_box_t::cancel_row;
        item.flags = choosable ? CMenuItem::flag_centred : CMenuItem::flag_disabled | CMenuItem::flag_no_highlight;
        box->AddItem(item);
    }
    box->text = box->record->text;
    box->show_text();
    box->record->state = 2;
    box->record->ok = 0;
    box->current = text_input_box_t::ok_row;
    box->SetFocus();
}

bool bind_to_global_for_lua(lua_State* L)
{
    if (!script_host() || !L) return false;
    const std::pair<const char*, lua_CFunction> functions[] = {
        {"_find_file", lua_find_file},
        {"_find_dir", lua_find_dir},
        {"_input_text", lua_input_text},
        {"_inputed_text", lua_inputed_text},
        {"_argc", lua_argc},
        {"_argv", lua_argv},
        {"_reduce", lua_reduce},
        {"_nil_coalescing", lua_nil_coalescing},
        {"_remove_no_print_char", lua_remove_no_print_char},
        {"IsFinite", classify<finite>},
        {"IsInfinite", classify<infinite>},
        {"IsNaN", classify<not_a_number>},
    };
    for (const auto& [name, function] : functions) {
        lua_pushcfunction(L, function);
        lua_setglobal(L, name);
    }
    lua::bind_once_per_state(L, "_halvex::bind_to_global_for_lua", [](lua_State* state) {
        if (auto* battle = battle_lua_registration.get()) battle->bind(state);
    });
    return true;
}

} // namespace halvex::script
