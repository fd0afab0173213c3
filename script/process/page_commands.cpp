#include "script/process/page_commands.h"

#include "app/process.h"
#include "app/settings.h"
#include "base/format.h"
#include "base/log.h"
#include "base/path.h"
#include "base/text.h"
#include "graphics/texture/texture.h"
#include "platform/win32/file.h"
#include "script/LuaScript/lua_script_host.h"
#include "script/LuaScript/replay.h"
#include "script/LuaScript/scenario_services.h"
#include "script/LuaScript/script_flow.h"
#include "script/message/message_bank.h"
#include "script/message/message_log.h"
#include "script/message/message_text.h"
#include "script/message/message_window.h"
#include "script/message/read_records.h"
#include "script/process/checkpoint.h"
#include "script/process/save_point.h"
#include "script/process/script_process.h"
#include "script/scenario/scenario_state.h"
#include "script/scenario/text_timeline.h"
#include "script/select/select_menu.h"
#include "script/stage/back_voice.h"
#include "script/stage/layer_actions.h"
#include "script/stage/links.h"
#include "script/stage/snapshot.h"
#include "script/stage/stage_sound.h"
#include "script/viewer/variable_viewer.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <lua.hpp>

namespace halvex::script {

namespace {

std::string movie_path;

bool replaying()
{
    return replay_state().active;
}

// Clears the text texture and the timeline for a new page.
void begin_page(MessageBank& bank)
{
    if (bank.text_texture) bank.text_texture->ColorFill(nullptr, 0xFF000000);
    bank.auto_wait = app::shell_settings().MsgAutoInterval;
    bank.line_count = 0;
    ClearTextEntryList();
}

std::uint32_t milliseconds(double seconds)
{
    const double ms = seconds * 1000.0;
    if (!(ms > 0.0)) return 0;
    return ms >= double(UINT32_MAX) ? UINT32_MAX : std::uint32_t(ms);
}

} // namespace

bool ScriptCmdText(const char* raw)
{
    auto& settings = app::shell_settings();
    const std::string text = ExpandMessageVariables(raw);
    MessageBank& bank = current_bank();
    auto& log = GetMessageLog();
    if (!log.IsViewOpen()) {
        if (!bank.speaker.empty() && bank.speaker[0] != '*') log.current.name = bank.speaker;
        log.current.msg.push_back(text);
    }
    AddSnapshotCaption(text, replaying());
    bool fits = true;
    // Without text planes (no device) there is nothing to type with: no font is made.
    if (EnsureMessageTextPlanes()) {
        RefreshMessageFont();
        log.current.font = current_bank_font_description();
        const bool had_lines = bank.line_count > 0;
        if (!had_lines) begin_page(bank);
        const std::uint32_t before = bank.auto_wait;
        if (!bank.speaker.empty() && bank.speaker[0] != '*') {
            TypeSpeakerName(bank.speaker);
            bank.speaker = "*";
        }
        std::size_t consumed = 0;
        type_request_t request;
        do {
            fits = TypeMessageLine(text, consumed, request) && fits;
        } while (consumed < text.size());
        const std::uint32_t d = had_lines ? before : settings.MsgAutoInterval;
        if (bank.auto_wait > d)
            bank.auto_wait =
                std::max<std::uint32_t>(bank.auto_wait, d + std::max<std::uint32_t>(200, settings.MsgAutoInterval));
        D3D_SetRenderTarget(nullptr);
    }
    if (!fits) {
        log_write_line("\r\n");
        log_write_line(halvex::format("%s:%s: warning. %s\r\n", "script", "_text", text.c_str()).c_str());
        DumpMessageLog();
        log_write_line("\r\n");
    }
    return fits;
}

void FlushQueuedTexts()
{
    MessageBank& bank = current_bank();
    std::vector<std::string> texts;
    std::swap(texts, bank.texts);
    for (const auto& text : texts)
        ScriptCmdText(text.c_str());
}

void ScriptCmdPage(int page, bool record, double wait_seconds)
{
    auto& s = scenario();
    auto& settings = app::shell_settings();
    ++page_counter;
    s.page_unread = false;
    if (record && page >= 0) {
        if (const char* name = ScriptEntryName(0)) MarkPageRead(name, page);
    }
    FlushQueuedTexts();
    MarkSavePoint();
    MessageBank& bank = current_bank();
    s.voice_played = false;
    RequestVoiceStop();
    bank.speaker.clear();
    s.wait_ms = 0;
    s.page_click_wait = s.saved_click_wait = 1;
    s.strict_deadline = 0.0;
    if (s.strict_state) s.strict_state = -1;
    UpdateMessageButtonEnables();
    if (s.flags[MsgAutoMode] || s.flags[MsgSkipFlag])
        BeginModeIndicator();
    else
        EndModeIndicator();
    SetContinueMarkerVisible(true);
    const double last = s.text_time - seconds_per_character();
    const std::uint32_t T = milliseconds(last);
    if (wait_seconds > 0.0) {
        const std::uint64_t total = std::uint64_t(milliseconds(wait_seconds)) + T;
        s.wait_ms = std::uint32_t(std::min<std::uint64_t>(total, UINT32_MAX));
    } else if (s.flags[MsgAutoMode]) {
        if (scenario_voices_playing()) {
            s.wait_ms = s.auto_wait_in_use = settings.MsgAutoInterval;
        } else {
            s.wait_ms = settings.MsgAutoNoVoiceToSkip
                            ? bank.auto_wait
                            : std::max<std::uint32_t>(bank.auto_wait, T + settings.MsgAutoInterval);
            s.auto_wait_in_use = s.wait_ms;
        }
    }
    ShowMessageWindowNow();
    SetContinueMarkerVisible(!s.flags[DisableInput] && bank.line_count > 0);
}

void ScriptCmdFrame(const char* frame, const char* background, bool force)
{
    MessageBank& bank = current_bank();
    const std::string f = frame ? frame : "", b = background ? background : "";
    if (!force && f == bank.frame_name && b == bank.background_name) return;
    bank.frame_name = f;
    bank.background_name = b;
    for (int i = 0; i < 2; ++i) {
        MessageBank& each = message_bank(i);
        delete each.frame;
        each.frame = nullptr;
        if (each.background) each.background->Release();
        each.background = nullptr;
        each.points[0] = each.points[1] = each.points[2] = POINT{0, 0};
        each.points[3] = POINT{-1, -1};
    }
    DestroyMessageButtons();
}

void ScriptCmdName(const char* name)
{
    std::string text;
    if (name && name[0] == '#') {
        long long number = 0;
        for (const char* p = name + 1; *p >= '0' && *p <= '9'; ++p)
            number = std::min<long long>(number * 10 + (*p - '0'), INT_MAX);
        text = GetGlobalWord(int(number));
    } else if (name && name[0] != '*') {
        text = name;
    }
    current_bank().speaker = text;
    SetFacePortrait(nullptr);
}

int ScriptCmdWait(const char* layer, double seconds, bool hold)
{
    auto& s = scenario();
    if (hold) {
        snapshot_state().hold = true;
        snapshot_state().pending_caption.clear();
    }
    HideMessageWindow(true);
    EndModeIndicator();
    const double time = !advance_effects_on() || replaying() ? 0.0 : seconds;
    // A named layer is only asked about: 0 none, 2 while it has timed changes, else 1.
    if (layer && *layer) {
        if (const CLayer* plane = FindLayerPlane(layer)) return plane->actions.empty() ? 1 : 2;
        if (const CSprite* sprite = FindLayerSprite(layer)) return sprite->actions.empty() ? 1 : 2;
        return 0;
    }
    s.wait_ms = s.flags[MsgSkipFlag] ? 1 : milliseconds(time);
    if (replaying()) replay_state().time += s.wait_ms / 1000.0;
    return 0;
}

void ScriptCmdStrictWait(double deadline, bool cancelable)
{
    auto& s = scenario();
    HideMessageWindow(true);
    EndModeIndicator();
    double time = !advance_effects_on() || replaying() ? 0.0 : deadline;
    if (s.flags[MsgSkipFlag]) time = scenario_now() + 0.0001;
    s.strict_deadline = replaying() || !(time > 0.0) ? 0.0 : time;
    s.strict_state = !cancelable ? 0 : s.strict_deadline == 0.0 ? -1 : 1;
}

bool ScriptCmdPlayMovie(const char* name)
{
    SetFacePortrait(nullptr);
    ReleaseLayers(nullptr);
    movie_path.clear();
    if (!replaying() && !app::shell_settings().MovieSkip && name) {
        if (const char* path = ResourcePath(resource_path_table, 3, name)) movie_path = path;
    }
    return false;
}

const std::string& last_movie_path()
{
    return movie_path;
}

void ScriptCmdDispDebugMsg(const char* text)
{
    if (!log_enabled || !text) return;
    // The line, its CR LF and the terminator fit 32768 bytes.
    std::string line(text, std::min<std::size_t>(std::strlen(text), 32765));
    line += "\r\n";
    log_write_line(line.c_str());
}

void ScriptCmdMessageBox(const char* text, bool flag)
{
    std::vector<message_box_line_t> lines;
    std::string piece;
    const std::string all = text ? text : "";
    auto finish = [&] {
        if (piece.empty()) return;
        message_box_line_t line;
        if (piece[0] == '*') {
            line.style = 10, line.colour = 0xFF0090FF, line.text = piece.substr(1);
        } else if (piece[0] == '+') {
            line.style = 6, line.text = piece.substr(1);
        } else {
            line.text = piece;
        }
        lines.push_back(std::move(line));
        piece.clear();
    };
    for (std::size_t i = 0; i < all.size(); i += CharBytes(all, i)) {
        const char c = all[i];
        if (c == '\r' || c == '\n' || c == '/')
            finish();
        else
            piece.append(all, i, CharBytes(all, i));
    }
    finish();
    DWORD menu_flags = 0;
    if (dungeon_visible()) menu_flags |= CMenu::flag_backdrop;
    // A box over a choice shares the choice's blurred backdrop.
    for (const CMenu* m : menu_list())
        if (dynamic_cast<const CSelectMenu*>(m) && (m->flags & CMenu::flag_backdrop))
            menu_flags |= CMenu::flag_backdrop;
    std::string joined;
    for (const auto& line : lines) {
        if (!joined.empty()) joined += '\n';
        joined += line.text;
    }
    ScriptCmdMessage(GetMessageLog(), joined.c_str(), nullptr, nullptr, nullptr);
    const int line_height = int(message_font_size() * 1.2);
    if (open_message_box(lines, line_height, flag ? 0x80 : 2, menu_flags)) return;
    // Without a box installed the lines are logged and the box counts as dismissed at once.
    for (const auto& line : lines)
        log_write_line(halvex::format("_Message: %s\r\n", line.text.c_str()).c_str());
}

int ListFiles(lua_State* L, bool directories)
{
    const int top = lua_gettop(L);
    const char* pattern = top > 0 && lua_isstring(L, top) ? lua_tostring(L, top) : "*";
    lua_newtable(L);
    const char* path = ResourcePath(resource_path_table, 0, pattern);
    if (!path) return 1;
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW(to_wide(path).c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return 1;
    int n = 0;
    do {
        const std::wstring name = entry.cFileName;
        if (name.empty() || name[0] == L'.') continue; // hidden, and "." and ".."
        const bool is_dir = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (is_dir != directories) continue;
        lua_pushnumber(L, ++n);
        lua_pushstring(L, to_multibyte(name).c_str());
        lua_settable(L, -3);
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    return 1;
}

void DumpSaveInfo()
{
    const auto line = [](const std::string& text) { log_write_line((text + "\r\n").c_str()); };
    const std::string separator(44, '-');
    line("");
    const std::vector<std::string> header = save_header_lines();
    line("AutoSave   : " + (header.empty() ? std::string() : header.front()));
    line(separator);
    for (std::size_t i = 1; i < header.size(); ++i)
        line(header[i]);
    std::string flags = "Flags      :";
    for (int i = 0; i < system_flag_count; ++i)
        if (scenario().flags[i] && *system_flag_name(i)) flags += std::string(" ") + system_flag_name(i);
    line(flags);
    line("");
    line("");
    LuaScriptHost* host = script_host();
    line(halvex::format("ProcessStack: %d", int(process_stack().size())));
    line(halvex::format("ScriptStack: %d", host ? int(host->entries.size()) : 0));
    line(separator);
    std::string indent;
    std::size_t level = 0;
    for (const CProcess* p : process_stack()) {
        if (p->name == "Script" && host && level < host->entries.size()) {
            const ScriptEntry& e = host->entries[level++];
            line(halvex::format("%s|- %s \"%s\" [%s]", indent.c_str(), p->name.c_str(), e.file_name.c_str(),
                                e.label.c_str()));
            indent += "  ";
        } else {
            line(halvex::format("%s|- %s", indent.c_str(), p->name.c_str()));
        }
    }
    line("");
    line("ScreenInfo");
    line(separator);
    DumpMessageLog();
    line("");
}

void ReleaseMessagePresentation(bool)
{
    ReleaseContinueMarker();
    for (int i = 0; i < 2; ++i) {
        MessageBank& bank = message_bank(i);
        if (bank.background) bank.background->Release();
        bank.background = nullptr;
    }
}

void ResetMessageWindows(bool release_layers)
{
    auto& s = scenario();
    if (release_layers) {
        ReleaseLayers(nullptr);
        pending_actions().clear();
        last_layer_name().clear();
    }
    ScriptCmdClearLinks();
    link_state() = {};
    s.flags[MsgUpper] = s.flags[FaceRight] = s.flags[MultiMsg] = 0;
    ResetMessageBanks();
    ResetMessageButtons();
}

namespace {
// Every scenario process off the stack; a running one lives on through the frame driver's
// reference until its Update returns.
void release_scenario_processes()
{
    auto& stack = process_stack();
    while (CProcess* p = find_process_ptr("Script")) {
        stack.erase(std::find(stack.begin(), stack.end(), p));
        p->Release();
    }
}
} // namespace

void ShutdownScenario()
{
    release_scenario_processes();
    ScriptCmdClearLinks();
    link_state() = {};
    ReleaseLayers(nullptr);
    // Voices and looping sounds hold sound buffers that must go before the sound device.
    StopAllLoopingSounds();
    StopAllVoices();
    DestroyBackVoices();
    pending_actions().clear();
    ReleaseSnapshots();
    ReleaseContinueMarker();
    ClearTextEntryList();
    ResetSelectState();
    CloseVariableViewer();
    ResetMessageBanks();
    ResetMessageButtons();
    GetMessageLog().Clear();
}

void ResetScenario(bool release_layers)
{
    auto& s = scenario();
    DestroyScriptHost();
    ResetSelectState();
    ResetMessageWindows(release_layers);
    ReleaseSnapshots();
    GetMessageLog().Clear();
    ClearTextEntryList();
    s.text_speed_override = -1.0;
    release_scenario_processes();
    reset_game_data_globals();
    ReleaseContinueMarker();
    const scenario_state_t fresh;
    s = fresh;
    s.flags[LoadEnable] = s.flags[SaveEnable] = s.flags[RestartEnable] = 1;
    button_bar().show = app::shell_settings().MsgBtnAutoHide ? 0.0 : 1.0;
    stop_scenario_voices();
    StopAllLoopingSounds();
    DestroyBackVoices();
    StopMusic();
    init_script_engine(true, false);
    image_cache_flush();
    page_counter = 0;
    reset_checkpoint_state();
    replay_state() = {};
}

} // namespace halvex::script
