// The script functions of the scenario stage: background colour, layers, actions,
// transitions, standing portraits, sprites and links, snapshots, music, sounds and voices.
#include "script/stage/stage_bindings.h"

#include "script/LuaScript/replay.h"
#include "script/bindings/tolua_bindings.h"
#include "script/message/message_log.h"
#include "script/scenario/scenario_state.h"
#include "script/stage/back_voice.h"
#include "script/stage/layer_actions.h"
#include "script/stage/links.h"
#include "script/stage/scene.h"
#include "script/stage/snapshot.h"
#include "script/stage/stage_sound.h"
#include "script/stage/stand.h"
#include "sound/voice_volume.h"

#include <lua.hpp>
#include <tolua++.h>

namespace halvex::script {

namespace {

using k = arg_kind;

int setbgcolor(lua_State* L)
{
    check_arguments(L, "_setbgcolor", {k::as_int, k::as_int, k::as_int});
    scenario().background_colour =
        D3DCOLOR(0xFF000000u | std::uint32_t(arg_int(L, 1) & 255) << 16 | std::uint32_t(arg_int(L, 2) & 255) << 8 |
                 std::uint32_t(arg_int(L, 3) & 255));
    return 0;
}

int layer(lua_State* L)
{
    check_arguments(
        L, "_layer",
        {k::text, k::text, k::as_int, k::as_int, k::as_int, k::as_int, k::as_int, k::as_double, k::as_double});
    ScriptCmdLayer(arg_text(L, 1), arg_text(L, 2), arg_int(L, 3), arg_int(L, 4), arg_int(L, 5), arg_int(L, 6),
                   arg_int(L, 7), arg_double(L, 8), arg_double(L, 9));
    return 0;
}

int effect(lua_State* L)
{
    check_arguments(L, "_effect",
                    {k::as_int, k::as_double, k::as_double, k::as_int, k::as_int, k::as_int, k::as_int, k::text,
                     k::as_double, k::as_int});
    ScriptCmdEffect(arg_int(L, 1), arg_double(L, 2), arg_double(L, 3), arg_int(L, 4), arg_int(L, 5), arg_int(L, 6),
                    arg_int(L, 7), arg_text(L, 8), arg_double(L, 9), arg_int(L, 10));
    return 0;
}

int trans(lua_State* L)
{
    check_arguments(L, "_trans", {k::text, k::text, k::as_double});
    ScriptCmdTrans(arg_text(L, 1), arg_text(L, 2), float(arg_double(L, 3)));
    return 0;
}

int stand(lua_State* L)
{
    check_arguments(L, "_stand", {k::text, k::as_double, k::as_double, k::as_double});
    ScriptCmdStand(arg_text(L, 1), int(arg_double(L, 2)), arg_double(L, 3), int(arg_double(L, 4)));
    return 0;
}

int playmusic(lua_State* L)
{
    check_arguments(L, "_playmusic", {k::as_int, k::as_unsigned, k::as_int});
    PlayMusic(arg_int(L, 1), int(arg_unsigned(L, 2)), arg_int(L, 3));
    return 0;
}

int stopmusic(lua_State* L)
{
    check_arguments(L, "_stopmusic", {});
    StopMusic();
    return 0;
}

int playsound(lua_State* L)
{
    check_arguments(L, "_playsound", {k::text, k::text, k::as_int, k::as_unsigned});
    // The loop flag arrives unsigned: −1 (named sounds loop) comes back as int.
    PlaySoundEffect(arg_text(L, 1), arg_text(L, 2), arg_int(L, 3), int(arg_unsigned(L, 4)));
    return 0;
}

int stopsound(lua_State* L)
{
    check_arguments(L, "_stopsound", {k::text});
    StopSound(arg_text(L, 1));
    return 0;
}

int playvoice(lua_State* L)
{
    check_arguments(L, "_playvoice", {k::text, k::boolean});
    // The message keeps its voice so that the backlog can replay it.
    if (!scenario().flags[DisableRecord]) GetMessageLog().AddVoice(arg_text(L, 1));
    // The background channels look at the new voice in their next update.
    if (!replay_state().active) WakeBackVoices();
    lua_pushboolean(L, PlayVoice(arg_text(L, 1), arg_boolean(L, 2)));
    return 1;
}

int stopvoice(lua_State* L)
{
    check_arguments(L, "_stopvoice", {});
    StopAllVoices();
    WakeBackVoices();
    return 0;
}

int volume(lua_State* L)
{
    check_arguments(L, "_volume", {k::as_int, k::as_double});
    SetMusicVolume(arg_int(L, 1), arg_double(L, 2));
    return 0;
}

int getvoicetime(lua_State* L)
{
    check_arguments(L, "_getvoicetime", {k::text});
    lua_pushnumber(L, GetVoiceTime(arg_text(L, 1)));
    return 1;
}

int getvoicevolume(lua_State* L)
{
    check_arguments(L, "_getvoicevolume", {k::text});
    lua_pushnumber(L, VoiceVolumeFor(arg_text(L, 1), true));
    return 1;
}

int backvoice(lua_State* L)
{
    // The two flags after the channel are checked but do nothing.
    arg_kind kinds[23] = {k::as_int, k::boolean, k::boolean};
    for (int i = 0; i < 10; ++i) {
        kinds[3 + 2 * i] = k::text;
        kinds[4 + 2 * i] = k::as_int;
    }
    check_arguments(L, "_backvoice", kinds, 23);
    back_voice_line_t lines[10];
    for (int i = 0; i < 10; ++i)
        lines[i] = {arg_text(L, 4 + 2 * i), arg_int(L, 5 + 2 * i)};
    ScriptCmdBackVoice(arg_int(L, 1), lines, 10);
    return 0;
}

int stopbackvoice(lua_State* L)
{
    check_arguments(L, "_stopbackvoice", {k::as_int});
    StopBackVoice(arg_int(L, 1));
    return 0;
}

int sprite(lua_State* L)
{
    check_arguments(L, "_sprite", {k::text, k::text, k::as_double, k::as_double, k::text, k::boolean});
    ScriptCmdSprite(arg_text(L, 1), arg_text(L, 2), arg_text(L, 5), arg_boolean(L, 6), arg_double(L, 3),
                    arg_double(L, 4));
    return 0;
}

int patch(lua_State* L)
{
    check_arguments(L, "_patch", {k::text, k::text, k::as_int, k::as_int});
    ScriptCmdPatch(arg_text(L, 1), arg_int(L, 3), arg_int(L, 4));
    return 0;
}

int setlink(lua_State* L)
{
    check_arguments(L, "_setlink", {k::text, k::as_int, k::text, k::text, k::text, k::text, k::text});
    const char* animations[5] = {arg_text(L, 3), arg_text(L, 4), arg_text(L, 5), arg_text(L, 6), arg_text(L, 7)};
    ScriptCmdSetLink(arg_text(L, 1), arg_int(L, 2), animations);
    return 0;
}

int startlink(lua_State* L)
{
    check_arguments(L, "_startlink", {k::boolean, k::text, k::text});
    ScriptCmdStartLink(arg_boolean(L, 1), arg_text(L, 2), arg_text(L, 3));
    return 0;
}

int clearlink(lua_State* L)
{
    check_arguments(L, "_clearlink", {});
    ScriptCmdClearLinks();
    return 0;
}

int block_thumbnail(lua_State* L)
{
    check_arguments(L, "_block_thumbnail", {k::text, k::boolean});
    const char* name = arg_text(L, 1);
    if (LayerEntry* e = FindLayer(name && *name ? name : last_layer_name().c_str())) {
        e->motion_exempt = !arg_boolean(L, 2);
        last_layer_name() = e->name;
    }
    return 0;
}

int request_snapshot(lua_State* L)
{
    check_arguments(L, "_request_snapshot_for_save", {k::boolean});
    // Forced: wanted now and armed, whatever DisableSavePoint says.
    if (arg_boolean(L, 1)) {
        snapshot_state().pending = snapshot_state().request = true;
    } else {
        MarkSavePoint();
    }
    return 0;
}

int snapshot_for_save(lua_State* L)
{
    check_arguments(L, "_snapshot_for_save", {k::boolean});
    ScriptCmdSnapshotForSave(arg_boolean(L, 1));
    return 0;
}

} // namespace

void stage_binding_family(lua_State* L)
{
    tolua_function(L, "_setbgcolor", setbgcolor);
    tolua_function(L, "_layer", layer);
    tolua_function(L, "_effect", effect);
    tolua_function(L, "_trans", trans);
    tolua_function(L, "_stand", stand);
    tolua_function(L, "_playmusic", playmusic);
    tolua_function(L, "_stopmusic", stopmusic);
    tolua_function(L, "_playsound", playsound);
    tolua_function(L, "_stopsound", stopsound);
    tolua_function(L, "_playvoice", playvoice);
    tolua_function(L, "_stopvoice", stopvoice);
    tolua_function(L, "_volume", volume);
    tolua_function(L, "_getvoicetime", getvoicetime);
    tolua_function(L, "_getvoicevolume", getvoicevolume);
    tolua_function(L, "_backvoice", backvoice);
    tolua_function(L, "_stopbackvoice", stopbackvoice);
    tolua_function(L, "_sprite", sprite);
    tolua_function(L, "_patch", patch);
    tolua_function(L, "_setlink", setlink);
    tolua_function(L, "_startlink", startlink);
    tolua_function(L, "_clearlink", clearlink);
    tolua_function(L, "_block_thumbnail", block_thumbnail);
    tolua_function(L, "_request_snapshot_for_save", request_snapshot);
    tolua_function(L, "_snapshot_for_save", snapshot_for_save);
}

} // namespace halvex::script
