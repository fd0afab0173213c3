#include "script/functions/stage_functions.h"

#include "app/process.h"
#include "app/settings.h"
#include "base/file.h"
#include "base/log.h"
#include "base/path.h"
#include "base/registry.h"
#include "base/seams.h"
#include "graphics/device/application.h"
#include "graphics/texture/texture.h"
#include "script/LuaScript/replay.h"
#include "script/LuaScript/script_flow.h"
#include "script/bindings/function_index.h"
#include "script/bindings/tolua_bindings.h"
#include "script/functions/variable_functions.h"
#include "script/message/message_bank.h"
#include "script/process/checkpoint.h"
#include "script/process/page_commands.h"
#include "script/process/script_process.h"
#include "script/scenario/scenario_state.h"
#include "script/stage/layer_actions.h"
#include "script/stage/scene.h"
#include "script/stage/snapshot.h"
#include "script/stage/stage_sound.h"
#include "sound/device.h"
#include "sound/sound_settings.h"

#include <cstring>
#include <lua.hpp>
#include <string>

namespace halvex::script {
namespace {

using k = arg_kind;

// The canvas every client size is measured against.
constexpr int canvas_base_width = 1280, canvas_base_height = 720;
constexpr int branch_count = 16;

class movie_stand_in final : public movie_player_t {
public:
    bool play(const char*) override
    {
        log_missing_part("movie player (movies are skipped)");
        return false;
    }
    bool playing() const override { return false; }
    void stop() override {}
};

movie_stand_in movie_stand_in_player;
seams::slot_t<movie_player_t> movie_slot(movie_stand_in_player);

int branch(lua_State* L)
{
    arg_kind kinds[1 + branch_count] = {k::as_int};
    for (int i = 1; i <= branch_count; ++i)
        kinds[i] = k::text;
    check_arguments(L, "_branch", kinds, 1 + branch_count);
    const std::int32_t index = arg_int(L, 1);
    if (index < 0 || index >= branch_count) {
        log_printf("Branch(%d): error no. (%d)", branch_count, index);
        return 0;
    }
    const char* label = arg_text(L, 2 + index);
    if (label && *label) JumpScript(label);
    return 0;
}

int saved_label(lua_State* L)
{
    check_arguments(L, "_saved_label", nullptr, 0);
    lua_pushstring(L, loaded_save_label().c_str());
    return 1;
}

int abort_save_point(lua_State* L)
{
    check_arguments(L, "_abort_save_point", nullptr, 0);
    // The replay ends at its next step.
    if (replaying_to_save_point()) page_counter = std::max(page_counter, replay_state().target);
    return 0;
}

int curtain(lua_State* L)
{
    check_arguments(L, "_curtain", {k::boolean, k::as_double});
    ScriptCmdCurtain(arg_boolean(L, 1), arg_double(L, 2));
    return 0;
}

int play_movie(lua_State* L)
{
    check_arguments(L, "_playmovie", {k::text});
    ScriptCmdPlayMovie(arg_text(L, 1));
    if (const std::string& path = last_movie_path(); !path.empty()) movie_player().play(path.c_str());
    // Scripts wait with `_waitmovie`; the start itself never reports success.
    return push_boolean(L, false);
}

int wait_movie(lua_State* L)
{
    check_arguments(L, "_waitmovie", nullptr, 0);
    return push_boolean(L, movie_player().playing());
}

int stop_movie(lua_State* L)
{
    check_arguments(L, "_stopmovie", nullptr, 0);
    movie_player().stop();
    return 0;
}

// An empty script name or one beginning with '*' asks the innermost running script.
int is_exist_label(lua_State* L)
{
    check_arguments(L, "_is_exist_label", {k::text, k::text});
    const char* label = arg_text_or_empty(L, 1);
    const char* script = arg_text_or_empty(L, 2);
    if (!*script || *script == '*') return push_boolean(L, ExistScriptLabel(nullptr, label));
    if (!is_contained_name(script, "_is_exist_label")) return push_boolean(L, false);
    const char* path = ResourcePath(resource_path_table, resource_kind::script, script);
    return push_boolean(L, path && ExistScriptLabel(path, label));
}

int is_exist(lua_State* L)
{
    check_arguments(L, "_is_exist", {k::text, k::as_int});
    const char* name = arg_text_or_empty(L, 1);
    switch (arg_int(L, 2)) {
    case 1: {
        if (!is_contained_name(name, "_is_exist")) return push_boolean(L, false);
        const char* path = ResourcePath(resource_path_table, resource_kind::file, name);
        return push_boolean(L, path && FileExists(path) == 1);
    }
    case 2: return push_boolean(L, *name && D3D_FindTexture(name, true) != nullptr);
    case 3: return push_boolean(L, FindLayerPlane(name) != nullptr);
    case 4: return push_boolean(L, FindLayerSprite(name) != nullptr);
    default: return push_boolean(L, false);
    }
}

int client_width(lua_State* L)
{
    check_arguments(L, "_ClientWidth", nullptr, 0);
    return push_number(L, screen_width > 0 ? screen_width : canvas_base_width);
}

int client_height(lua_State* L)
{
    check_arguments(L, "_ClientHeight", nullptr, 0);
    return push_number(L, screen_height > 0 ? screen_height : canvas_base_height);
}

int client_width_base(lua_State* L)
{
    check_arguments(L, "_ClientWidthBase", nullptr, 0);
    return push_number(L, canvas_base_width);
}

int client_height_base(lua_State* L)
{
    check_arguments(L, "_ClientHeightBase", nullptr, 0);
    return push_number(L, canvas_base_height);
}

int visual_width(lua_State* L)
{
    check_arguments(L, "_VisualWidth", nullptr, 0);
    const RECT c = canvas_rect();
    return push_number(L, c.right - c.left);
}

int visual_height(lua_State* L)
{
    check_arguments(L, "_VisualHeight", nullptr, 0);
    const RECT c = canvas_rect();
    return push_number(L, c.bottom - c.top);
}

int capture(lua_State* L)
{
    check_arguments(L, "_capture", {k::text, k::text, k::as_int, k::as_double, k::as_double});
    ScriptCmdCapture(arg_text(L, 1), arg_text(L, 2), arg_int(L, 3), arg_double(L, 4), arg_double(L, 5));
    return 0;
}

int clear(lua_State* L)
{
    check_arguments(L, "_clear", {k::text});
    // A save snapshot is wanted, without arming the next one.
    auto& snap = snapshot_state();
    if (snap.request || scenario().flags[DisableSavePoint] == 0) snap.pending = true;
    const char* name = arg_text(L, 1);
    if (name && *name) {
        ReleaseLayers(name);
    } else {
        scenario().background_colour = 0xFF000000;
        ReleaseLayers(nullptr);
    }
    return 0;
}

int font(lua_State* L)
{
    check_arguments(
        L, "_font",
        {k::as_float, k::as_int, k::boolean, k::boolean, k::boolean, k::text, k::as_int, k::as_int, k::as_int});
    ScriptCmdFont(arg_float(L, 1), arg_int(L, 2), arg_boolean(L, 3), arg_boolean(L, 4), arg_boolean(L, 5),
                  arg_text(L, 6), arg_int(L, 7), arg_int(L, 8), arg_int(L, 9));
    return 0;
}

int skip(lua_State* L)
{
    check_arguments(L, "_skip", {k::as_double});
    ScriptCmdSkip(arg_double(L, 1));
    return 0;
}

// Gain on the sound layer's scale: 10000 full, 0 silent, from a percentage of a master level.
int target_gain(int volume, int master)
{
    return volume * master / 100 - 10000;
}

DWORD fade_milliseconds(double seconds)
{
    const double ms = seconds * 1000.0;
    return ms > 0.0 ? (ms < 4294967295.0 ? DWORD(ms) : DWORD(4294967295u)) : 0;
}

int fade_sound(lua_State* L)
{
    check_arguments(L, "_fadesound", {k::text, k::as_int, k::as_double});
    if (DSSound* sound = FindSoundByName(arg_text(L, 1)))
        sound->FadeVolume(target_gain(arg_int(L, 2), sound::sound_effect_level()), fade_milliseconds(arg_double(L, 3)));
    return 0;
}

int fade_voice(lua_State* L)
{
    check_arguments(L, "_fadevoice", {k::as_int, k::as_double});
    const int target = target_gain(arg_int(L, 1), sound::voice_level());
    const DWORD milliseconds = fade_milliseconds(arg_double(L, 2));
    for (DSSound* voice : PlayedVoices())
        voice->FadeVolume(target, milliseconds);
    return 0;
}

// Every speaker's row allows a voice to be played more than once, whether or not its value
// is stored: the answer is always true.
int is_once_play_voice(lua_State* L)
{
    check_arguments(L, "_is_onceplayvoice", {k::text});
    return push_boolean(L, true);
}

} // namespace

movie_player_t& movie_player()
{
    return *movie_slot;
}

void set_movie_player(movie_player_t* player)
{
    movie_slot.install("set_movie_player", player);
}

void ScriptCmdFont(float size, int weight, bool italic, bool underline, bool strikeout, const char* face, int red,
                   int green, int blue)
{
    MessageBank& bank = current_bank();
    // The settings choose no message font of their own: the system font is the start-up default.
    const FontDesc system = default_message_font_description();
    FontDesc desc = system;
    const bool own_face = face && *face;
    if (own_face) {
        std::memset(desc.logfont.lfFaceName, 0, sizeof desc.logfont.lfFaceName);
        std::strncpy(desc.logfont.lfFaceName, face, sizeof desc.logfont.lfFaceName - 1);
    }
    bank.stored_desc_flag = !own_face;
    if (weight >= 0) desc.logfont.lfWeight = weight;
    const float height = float(message_line_height()) * size;
    // A size that is no height (NaN, or beyond any font) keeps the system height.
    if (height > -65536.0f && height < 65536.0f) desc.logfont.lfHeight = LONG(height);
    desc.logfont.lfItalic = italic;
    desc.logfont.lfUnderline = underline;
    desc.logfont.lfStrikeOut = strikeout;
    bank.stored_desc = desc;
    bank.face_adjustment = v1_font_setting(desc.logfont.lfFaceName, true);
    bank.draw_quality = desc.logfont.lfWeight == system.logfont.lfWeight && (system.flags & 3) == 0 ? 4 : 3;
    bank.text_colour = D3DCOLOR(0xFF000000u | std::uint32_t(red & 255) << 16 | std::uint32_t(green & 255) << 8 |
                                std::uint32_t(blue & 255));
}

void ScriptCmdSkip(double seconds)
{
    if (auto& replay = replay_state(); replay.active) {
        replay.time += seconds;
        return;
    }
    AdvanceScenarioEffects(seconds);
    // The first active process under the scenario and its menus moves on with the scene.
    for (auto it = process_stack().rbegin(); it != process_stack().rend(); ++it) {
        CProcess* process = *it;
        if (!process->active) break;
        if (process->name == "Script" || process->name == "SystemMenu") continue;
        process->Update(seconds);
        break;
    }
    AdvanceLayers(seconds);
    auto& s = scenario();
    s.wait_ms = 0;
    s.strict_deadline = 0.0;
}

void ScriptCmdCurtain(bool on, double seconds)
{
    auto& s = scenario();
    const RECT c = canvas_rect();
    if (c.left > 0 || c.top > 0) {
        s.curtain_closing = on ? 1 : 0;
        s.curtain = seconds < 0.0 ? 0.5 : seconds;
    }
    EndModeIndicator();
    if (!app::shell_settings().MsgSkipLowCancel) s.flags[MsgSkipMode] = s.flags[MsgSkipFlag] = 0;
}

void ScriptCmdCapture(const char* layer, const char* source, int priority, double scale, double interval)
{
    const std::string name = layer && *layer ? layer : "BG";
    DrawScenarioScene(1.0f);
    // Scales beyond any texture size go as 0, which the capture refuses with a log line.
    const float factor = scale > 0.0 && scale <= 64.0 ? float(scale) : 0.0f;
    CaptureLayer(name.c_str(), source, factor, priority < 0 ? 1 : priority);
    last_layer_name() = name;
    if (interval > 0.0) scenario().capture = {name, interval, 0.0};
}

void install_stage_functions()
{
    set_script_function("_branch", branch);
    set_script_function("_saved_label", saved_label);
    set_script_function("_abort_save_point", abort_save_point);
    set_script_function("_curtain", curtain);
    set_script_function("_playmovie", play_movie);
    set_script_function("_waitmovie", wait_movie);
    set_script_function("_stopmovie", stop_movie);
    set_script_function("_is_exist_label", is_exist_label);
    set_script_function("_is_exist", is_exist);
    set_script_function("_ClientWidth", client_width);
    set_script_function("_ClientHeight", client_height);
    set_script_function("_ClientWidthBase", client_width_base);
    set_script_function("_ClientHeightBase", client_height_base);
    set_script_function("_VisualWidth", visual_width);
    set_script_function("_VisualHeight", visual_height);
    set_script_function("_capture", capture);
    set_script_function("_clear", clear);
    set_script_function("_font", font);
    set_script_function("_skip", skip);
    set_script_function("_fadesound", fade_sound);
    set_script_function("_fadevoice", fade_voice);
    set_script_function("_is_onceplayvoice", is_once_play_voice);
}

} // namespace halvex::script
