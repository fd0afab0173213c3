// Music by number, sound effects and voices of the scenario.
#include "script/stage/stage_sound.h"

#include "base/log.h"
#include "base/path.h"
#include "script/LuaScript/replay.h"
#include "script/scenario/scenario_state.h"
#include "script/variables/script_variables.h"
#include "sound/device.h"
#include "sound/music.h"
#include "sound/sound_settings.h"
#include "sound/voice_volume.h"

#include <string>
#include <vector>

namespace halvex::script {

namespace {

struct looping_sound_t {
    std::string name;
    DSSound* buffer = nullptr;
};

std::vector<looping_sound_t>& looping_sounds()
{
    static std::vector<looping_sound_t> list;
    return list;
}

std::vector<DSSound*>& voices()
{
    static std::vector<DSSound*> list;
    return list;
}

bool voice_stop_requested = false;

DSSound* load_buffer(int kind, const char* file, float gain = 1.0f)
{
    if (!direct_sound || !file || !*file) return nullptr;
    const char* path = ResourcePath(resource_path_table, kind, file);
    DSSound* sound = nullptr;
    if (!path || FAILED(DirectSound::CreateWaveBuffer(path, &sound, 128, 0, gain))) return nullptr;
    return sound;
}

void drop_looping(const char* name)
{
    auto& list = looping_sounds();
    for (auto it = list.begin(); it != list.end();) {
        if (it->name == name) {
            it->buffer->Stop();
            it->buffer->Release();
            it = list.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace

void PlaySoundEffect(const char* file, const char* name_text, int volume, int loop)
{
    const int level = sound::sound_effect_level();
    if (level <= 0) return;
    const std::string name = name_text ? name_text : "";
    if (!name.empty()) drop_looping(name.c_str());
    if (loop < 0) loop = name.empty() ? 0 : 1;
    const bool looping = loop == 1;
    if (replay_state().active && !looping) return;
    DSSound* sound = load_buffer(9, file);
    if (!sound) return;
    if (!name.empty()) sound->SetName(name.c_str());
    sound->SetVolume(volume * level / 100 - 10000);
    if (looping) {
        if (sound->buffer) sound->buffer->Play(0, 0, DSBPLAY_LOOPING);
        looping_sounds().push_back({name, sound});
    } else {
        sound->PlayAndDelete();
    }
}

void StopAllLoopingSounds()
{
    for (auto& s : looping_sounds()) {
        s.buffer->Stop();
        s.buffer->Release();
    }
    looping_sounds().clear();
}

void StopSound(const char* name)
{
    if (!name || !*name)
        StopAllLoopingSounds();
    else
        drop_looping(name);
}

int LoopingSoundCount()
{
    return int(looping_sounds().size());
}

void PlayMusic(int number, int loop, int volume)
{
    auto& replay = replay_state();
    if (number != 0 && std::int32_t(get_script_variable("MusicNo")) == number) return;
    set_script_variable("MusicNo", std::uint32_t(number));
    if (replay.active) {
        replay.music = {number, loop, volume};
        return;
    }
    MusicStop();
    if (number == 0) return;
    const char* path = ResourcePath(resource_path_table, 2, number);
    if (!path) return;
    sound::SendMusicMessage(sound::music_play_message, WPARAM(loop), LPARAM(path));
    const int level = sound::sound_settings().music_mute ? 0 : sound::sound_settings().music_volume;
    sound::SendMusicMessage(sound::music_level_message, WPARAM(volume * level / 100), 0);
    sound::SendMusicMessage(sound::music_pause_message, 0, 0);
}

void StopMusic()
{
    auto& replay = replay_state();
    set_script_variable("MusicNo", 0);
    if (replay.active) {
        replay.music.number = 0;
        return;
    }
    MusicStop();
}

bool PlayVoice(const char* name, bool force)
{
    if (replay_state().active) return true;
    scenario().voice_played = true;
    const int speaker = VoiceVolumeFor(name, true);
    if (speaker <= 0 || (skip_in_effect() && !force)) return true;
    const auto& settings = sound::sound_settings();
    if (!direct_sound) return false;
    DSSound* voice = load_buffer(11, name, settings.voice_power ? settings.voice_boost : 1.0f);
    if (!voice) {
        log_printf("PlayVoice: error: voice \"%s\" not loaded.", name);
        return false;
    }
    if (voice_stop_requested) StopAllVoices();
    voice->SetName(name);
    int gain = sound::voice_level() - 10000;
    if (speaker < 100) gain = (gain + 10000) * speaker / 100 - 10000;
    voice->SetVolume(gain);
    if (voice->buffer) voice->buffer->Play(0, 0, 0);
    voices().push_back(voice);
    auto& s = scenario();
    s.wait_ms = 0;
    s.strict_deadline = 0.0;
    return true;
}

void StopAllVoices()
{
    for (DSSound* v : voices()) {
        v->Stop();
        v->Release();
    }
    voices().clear();
    voice_stop_requested = false;
}

bool VoicesPlaying()
{
    for (DSSound* v : voices())
        if (v->GetStatus() & DSBSTATUS_PLAYING) return true;
    return false;
}

} // namespace halvex::script
