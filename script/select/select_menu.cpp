#include "script/select/select_menu.h"

#include "app/main_window.h"
#include "app/settings.h"
#include "base/ascii.h"
#include "base/format.h"
#include "base/log.h"
#include "graphics/device/application.h"
#include "graphics/input/di_application.h"
#include "platform/input/dinput.h"
#include "script/LuaScript/lua_script_host.h"
#include "script/LuaScript/replay.h"
#include "script/bindings/function_index.h"
#include "script/bindings/tolua_bindings.h"
#include "script/message/message_bank.h"
#include "script/message/message_log.h"
#include "script/message/message_text.h"
#include "script/message/message_window.h"
#include "script/message/read_records.h"
#include "script/process/page_commands.h"
#include "script/process/save_point.h"
#include "script/process/script_process.h"
#include "script/scenario/choice_log.h"
#include "script/scenario/scenario_state.h"
#include "script/variables/script_variables.h"

#include <algorithm>
#include <cmath>
#include <lua.hpp>
#include <tolua++.h>

CSelectMenu::~CSelectMenu() = default;

namespace halvex::script {

namespace {

// "選択" and "キャンセル" in the program's code page.
constexpr const char* select_speaker = "\x91\x49\x91\xF0";
constexpr const char* cancel_text = "\x83\x4C\x83\x83\x83\x93\x83\x5A\x83\x8B";
constexpr D3DCOLOR marked_colour = 0xFF0090FF;

bool menu_alive(const CMenu* menu)
{
    return menu && CMenu::listed(menu);
}

std::string top_script_path()
{
    LuaScriptHost* host = script_host();
    return host && !host->entries.empty() ? host->entries.back().path : std::string();
}

void record_decision(int result, int code)
{
    set_script_variable("Result", std::uint32_t(result));
    set_script_variable("Code", std::uint32_t(code));
    record_choice(result, code);
}

// Shortcut keys are virtual-key codes; the input layer reads scan codes.
int scan_code_of(int vk)
{
    static constexpr BYTE letters[26] = {DIK_A, DIK_B, DIK_C, DIK_D, DIK_E, DIK_F, DIK_G, DIK_H, DIK_I,
                                         DIK_J, DIK_K, DIK_L, DIK_M, DIK_N, DIK_O, DIK_P, DIK_Q, DIK_R,
                                         DIK_S, DIK_T, DIK_U, DIK_V, DIK_W, DIK_X, DIK_Y, DIK_Z};
    static constexpr BYTE digits[10] = {DIK_0, DIK_1, DIK_2, DIK_3, DIK_4, DIK_5, DIK_6, DIK_7, DIK_8, DIK_9};
    static constexpr BYTE pad[10] = {DIK_NUMPAD0, DIK_NUMPAD1, DIK_NUMPAD2, DIK_NUMPAD3, DIK_NUMPAD4,
                                     DIK_NUMPAD5, DIK_NUMPAD6, DIK_NUMPAD7, DIK_NUMPAD8, DIK_NUMPAD9};
    if (vk >= 'A' && vk <= 'Z') return letters[vk - 'A'];
    if (vk >= '0' && vk <= '9') return digits[vk - '0'];
    if (vk >= 0x60 && vk <= 0x69) return pad[vk - 0x60];
    return 0;
}

bool key_went_down(int vk)
{
    const int code = scan_code_of(vk);
    if (!code) return false;
    const auto& di = di_application();
    return (di.keyboard_state[code] & 0x80) && !(di.keyboard_prev[code] & 0x80);
}

// Message 17: a shortcut key that went down puts the cursor on its row and decides it.
int shortcut_keys(CSelectMenu* menu)
{
    if (!menu->key_map || !app::window_active) return 0;
    for (const auto& [vk, row] : *menu->key_map) {
        if (!key_went_down(vk) || !menu->row_confirmable(row)) continue;
        if (menu->current != row) menu->MoveCursor(row - menu->current);
        if (!CMenu::listed(menu)) return 1;
        return menu->CallCallback(1, row);
    }
    return 0;
}

} // namespace

select_state_t& select_state()
{
    static select_state_t state;
    return state;
}

void ResetSelectState()
{
    CloseSelectMenu();
    select_state() = {};
    choice_log() = {};
}

choice_marks_t ParseChoiceMarks(const std::string& text)
{
    choice_marks_t marks;
    std::size_t i = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '!') {
            marks.make_default = true;
        } else if (c == '&') {
            if (i + 1 < text.size() && (text[i + 1] == '+' || text[i + 1] == '-')) marks.key_shown = text[++i] == '+';
            if (i + 1 >= text.size()) {
                i = text.size();
                break;
            }
            // A double-byte key is passed over whole; only single-byte keys can be pressed.
            marks.key = static_cast<unsigned char>(text[i + 1]);
            i += CharBytes(text, i + 1);
        } else if (c == '*') {
            marks.flags |= CMenuItem::flag_disabled;
            marks.colour = marked_colour;
        } else if (c == '@') {
            marks.flags |= CMenuItem::flag_no_confirm;
            marks.colour = marked_colour;
        } else if (c == '+') {
            marks.flags |= CMenuItem::flag_centred;
        } else {
            break;
        }
    }
    marks.rest = text.substr(std::min(i, text.size()));
    return marks;
}

CSelectMenu* OpenSelectMenu()
{
    auto& st = select_state();
    st.cursor_hook.clear();
    const int row_height = int(1.2 * message_font_size());
    auto* menu = static_cast<CSelectMenu*>(
        CMenu::Open(new CSelectMenu(), 0, row_height, SelectMenuCallback, 0, DWORD(0x80000000u)));
    if (!menu) {
        st.next_anchor = {0.5f, 0.5f};
        st.next_colour = 0xFFFFFFFF;
        return nullptr;
    }
    if (dungeon_visible()) menu->flags |= CMenu::flag_backdrop;
    st.anchors[menu] = st.next_anchor;
    st.next_anchor = {0.5f, 0.5f};
    FontDesc font = classic_menu_font();
    font.logfont.lfHeight = message_font_size();
    menu->SetFont(font);
    // Position and colour apply to this menu only.
    menu->tint = st.next_colour;
    st.next_colour = 0xFFFFFFFF;
    SetContinueMarkerVisible(false);
    return menu;
}

void LayoutSelectMenu()
{
    auto& st = select_state();
    CSelectMenu* menu = st.menu;
    if (!menu_alive(menu)) return;
    if (current_bank().points[2].y == 0) EnsureMessageFrame();
    const RECT canvas = canvas_rect();
    int bottom = canvas.bottom;
    if (IsMessageWindowActive()) {
        const MessageBank& bank = current_bank();
        bottom = std::clamp(int(2 * std::min(bank.points[1].y, bank.points[2].y) - canvas.bottom), int(canvas.top),
                            int(canvas.bottom));
    }
    const int line = std::max(1, int(1.2 * message_font_size()));
    const int room = std::max(1, (bottom - int(canvas.top)) / line - 4);
    const int count = menu->row_count();
    const bool fits = canvas.top + (count + 1) * line <= bottom;
    menu->height = (fits ? std::min(count, room) : room) * line;
    menu->y = CMenu::centred;
    menu->Layout();
    const auto it = st.anchors.find(menu);
    const std::array<float, 2> anchor = it == st.anchors.end() ? std::array<float, 2>{0.5f, 0.5f} : it->second;
    const auto& metrics = canvas_metrics();
    const int w = menu->inner.right - menu->inner.left, h = menu->inner.bottom - menu->inner.top;
    menu->x = int(std::floor((canvas.right - canvas.left) * (anchor[0] - 0.5))) + (metrics.back_buffer_width - w) / 2;
    menu->y = int(std::floor((canvas.bottom - canvas.top) * (anchor[1] - 0.5))) + (metrics.back_buffer_height - h) / 2;
    menu->Layout();
}

void CloseSelectMenu()
{
    auto& st = select_state();
    if (menu_alive(st.menu)) delete st.menu;
    st.cursor_restore = -1;
    st.menu = nullptr;
}

namespace {

CSelectMenu* reuse_or_open()
{
    auto& st = select_state();
    if (menu_alive(st.menu)) return st.menu;
    st.menu = OpenSelectMenu();
    st.cursor_restore = -1;
    return st.menu;
}

void add_choice(CSelectMenu* menu, const std::string& label, int flags, D3DCOLOR colour, int id,
                const std::string& log_text)
{
    CMenuItem item;
    item.flags = flags;
    item.text = label.c_str();
    item.colour = colour;
    menu->AddItem(item);
    menu->choices.push_back({id, log_text});
}

} // namespace

void ScriptCmdSelect(int initial_cursor, const char* const* texts, int count, bool cancelable, int select_id)
{
    auto& st = select_state();
    MarkSavePoint();
    note_choice_reached();
    if (replaying_to_save_point()) {
        if (const choice_entry_t* c = next_replayed_choice(halvex::format("select(%d)", select_id).c_str())) {
            set_script_variable("Result", std::uint32_t(c->index));
            set_script_variable("Code", std::uint32_t(c->value));
        }
        return;
    }
    CSelectMenu* menu = reuse_or_open();
    if (!menu) return;
    st.cancel_allowed = cancelable ? 1 : 0;
    st.choice_open = true;
    int first = 0;
    if (count > 0 && texts[0] && texts[0][0] == '$') {
        st.cursor_hook = texts[0] + 1;
        first = 1;
    }
    for (int i = first; i < std::min(count, max_select_texts); ++i) {
        if (!texts[i] || !*texts[i]) break;
        add_choice(menu, halvex::format(" %s ", texts[i]), 0, 0xFFFFFFFF, i - first, texts[i]);
    }
    st.select_id = select_id;
    if (menu->row_count() == 0) {
        // A menu without choices could never be decided and would hold the script for good.
        log_write_line(halvex::format("_select: warning: select(%d) has no choices\r\n", select_id).c_str());
        CloseSelectMenu();
        return;
    }
    menu->SetFocus();
    if (!CMenu::listed(menu)) return;
    LayoutSelectMenu();
    const int target = initial_cursor > 0 ? initial_cursor : st.cursor_restore;
    if (target >= 0 && target != menu->current) menu->MoveCursor(target - menu->current);
    st.cursor_restore = -1;
    st.menu = nullptr;
    ShowMessageWindowNow();
    auto& s = scenario();
    if (!app::shell_settings().MsgSkipLowCancel) s.flags[MsgSkipMode] = s.flags[MsgSkipFlag] = 0;
    FlushQueuedTexts();
}

void AddSelectChoice(const char* text, int choice_id, const char* log_text)
{
    auto& st = select_state();
    note_choice_reached();
    if (replaying_to_save_point()) return;
    CSelectMenu* menu = reuse_or_open();
    if (!menu) return;
    const choice_marks_t marks = ParseChoiceMarks(text ? text : "");
    if (marks.rest.empty()) {
        CloseSelectMenu();
        return;
    }
    const bool key_label = marks.key && marks.key_shown && ascii_is_alnum(char(marks.key));
    const std::string label = key_label ? halvex::format(" %s(%c) ", marks.rest.c_str(), marks.key)
                                        : halvex::format(" %s ", marks.rest.c_str());
    add_choice(menu, label, marks.flags, marks.colour, choice_id, log_text ? log_text : "");
    const int index = menu->row_count() - 1;
    if (marks.make_default) st.cursor_restore = index;
    if (marks.key) {
        if (!menu->key_map) menu->key_map = std::make_unique<std::map<int, int>>();
        const int upper = static_cast<unsigned char>(ascii_upper(char(marks.key)));
        (*menu->key_map)[upper] = index;
        if (ascii_is_digit(char(marks.key))) (*menu->key_map)[upper + 0x30] = index;
    }
    LayoutSelectMenu();
}

int SelectMenuCallback(CMenu* menu, int message, std::intptr_t argument, std::intptr_t)
{
    auto& st = select_state();
    switch (message) {
    case 1: {
        if (argument < 0 || argument >= menu->row_count()) return 0;
        auto* select = dynamic_cast<CSelectMenu*>(menu);
        const CSelectMenu::choice_t choice = select && std::size_t(argument) < select->choices.size()
                                                 ? select->choices[std::size_t(argument)]
                                                 : CSelectMenu::choice_t{int(argument), {}};
        if (const std::string script = top_script_path(); !script.empty())
            MarkChoiceTaken(script.c_str(), st.select_id, std::uint32_t(choice.id));
        record_decision(int(argument), choice.id);
        if (!choice.log_text.empty())
            ScriptCmdMessage(GetMessageLog(), choice.log_text.c_str(), select_speaker, nullptr, nullptr);
        play_interface_sound("se001");
        delete menu;
        return 1;
    }
    case 2:
        if (!st.cancel_allowed) return 0;
        record_decision(-1, -1);
        ScriptCmdMessage(GetMessageLog(), cancel_text, select_speaker, nullptr, nullptr);
        play_interface_sound("se002");
        delete menu;
        scenario().wheel_accumulator = 0;
        DI_PollInput();
        return 1;
    case 14: {
        if (st.cursor_hook.empty() || !script_host()) return 0;
        auto* select = dynamic_cast<CSelectMenu*>(menu);
        const int row = menu->current;
        const int id = select && row >= 0 && std::size_t(row) < select->choices.size()
                           ? select->choices[std::size_t(row)].id
                           : row;
        ScriptValueVector arguments;
        arguments.PushNumber(double(argument));
        arguments.PushNumber(double(id));
        const std::string hook = st.cursor_hook; // the call may open another menu
        script_host()->CallFunction(hook.c_str(), nullptr, 0, &arguments);
        return 0;
    }
    case 16: {
        // Rows that cannot be chosen draw with the dim-cursor bit; the text is never re-aligned.
        const auto* row = reinterpret_cast<const CMenuRowDraw*>(argument);
        const bool unchoosable = row && row->item && (row->item->flags & 0x19);
        menu->cursor_flags =
            (unchoosable ? menu->cursor_flags | 0x800 : menu->cursor_flags & ~DWORD(0x800)) & ~DWORD(7);
        return 0;
    }
    case 18: menu->cursor_flags &= ~DWORD(0x807); return 0;
    case 17:
        if (auto* select = dynamic_cast<CSelectMenu*>(menu)) return shortcut_keys(select);
        return 0;
    case 20: {
        // Sent from the base destructor: only the CMenu part is left.
        auto& s = scenario();
        st.choice_open = false;
        current_bank().line_count = -1;
        st.anchors.erase(menu);
        if (st.menu == menu) st.menu = nullptr;
        s.wheel_accumulator = 0;
        DI_PollInput();
        current_bank().speaker.clear();
        return 0;
    }
    default: return 0;
    }
}

namespace {

using k = arg_kind;

int select_function(lua_State* L)
{
    static const arg_kind kinds[] = {k::as_int, k::boolean, k::as_int, k::text, k::text, k::text, k::text,
                                     k::text,   k::text,    k::text,   k::text, k::text, k::text, k::text,
                                     k::text,   k::text,    k::text,   k::text, k::text};
    // Scripts give only the choices they have: missing texts count as nil.
    check_arguments(L, "_select", kinds, std::clamp<std::size_t>(std::size_t(lua_gettop(L)), 3, std::size(kinds)));
    const char* texts[max_select_texts];
    for (int i = 0; i < max_select_texts; ++i)
        texts[i] = arg_text(L, 4 + i);
    ScriptCmdSelect(arg_int(L, 3), texts, max_select_texts, arg_boolean(L, 2), arg_int(L, 1));
    return 0;
}

int param_function(lua_State* L)
{
    static const arg_kind kinds[] = {k::text, k::as_int, k::text};
    check_arguments(L, "_param", kinds, std::clamp<std::size_t>(std::size_t(lua_gettop(L)), 2, std::size(kinds)));
    AddSelectChoice(arg_text(L, 1), arg_int(L, 2), arg_text(L, 3));
    return 0;
}

int set_menu_pos(lua_State* L)
{
    check_arguments(L, "_SetMenuPos", {k::as_double, k::as_double});
    select_state().next_anchor = {float(arg_double(L, 1)), float(arg_double(L, 2))};
    return 0;
}

int set_menu_color(lua_State* L)
{
    check_arguments(L, "_SetMenuColor", {k::as_int, k::as_int, k::as_int, k::as_int});
    select_state().next_colour =
        D3DCOLOR(std::uint32_t(arg_int(L, 1) & 255) << 24 | std::uint32_t(arg_int(L, 2) & 255) << 16 |
                 std::uint32_t(arg_int(L, 3) & 255) << 8 | std::uint32_t(arg_int(L, 4) & 255));
    return 0;
}

} // namespace

void install_select_functions()
{
    set_script_function("_select", select_function);
    set_script_function("_param", param_function);
    set_script_function("_SetMenuPos", set_menu_pos);
    set_script_function("_SetMenuColor", set_menu_color);
}

void select_binding_family(lua_State* L)
{
    static const bool indexed = (install_select_functions(), true);
    (void)indexed;
    tolua_function(L, "_select", select_function);
    tolua_function(L, "_param", param_function);
    tolua_function(L, "_SetMenuPos", set_menu_pos);
    tolua_function(L, "_SetMenuColor", set_menu_color);
}

} // namespace halvex::script
