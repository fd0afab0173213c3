// Music by number, sound effects and voices of the scenario.
#include "script/stage/stage_sound.h"

#include "base/file.h"
#include "base/log.h"
#include "base/path.h"
#include "script/LuaScript/replay.h"
#include "script/scenario/scenario_state.h"
#include "script/variables/script_variables.h"
#include "sound/device.h"
#include "sound/music.h"
#include "sound/sound_settings.h"
#include "sound/voice_volume.h"
#include "sound/volume.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace halvex::script {

namespace {

// What a looping sound needs to start again after a replay.
struct looping_sound_t {
    std::string name;
    std::string file;
    int volume = 100; // percent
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
bool music_restart = false;
// Voices replayed from the backlog are named "@@<voice>": their name is no speaker's, so
// every background channel keeps quiet under them.
bool replaying_backlog = false;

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

// A one-shot sound of that name that still plays is cut off; its end-of-play poll deletes it.
void stop_one_shots(const std::string& name)
{
    if (!direct_sound) return;
    critical_section_lock lock(sound_lock);
    for (DSSound* s : direct_sound->buffers)
        if (s->poll == DSSound::poll_t::delete_when_stopped && s->name && name == s->name) s->Stop();
}

// The music level in percent of full.
int music_level()
{
    const auto& settings = sound::sound_settings();
    return settings.music_mute ? 0 : settings.music_volume;
}

} // namespace

void PlaySoundEffect(const char* file, const char* name_text, int volume, int loop)
{
    const int level = sound::sound_effect_level();
    if (level <= 0) return;
    const std::string name = name_text ? name_text : "";
    if (!name.empty()) {
        stop_one_shots(name);
        drop_looping(name.c_str());
    }
    if (loop < 0) loop = name.empty() ? 0 : 1;
    const bool looping = loop == 1;
    if (replay_state().active && !looping) return;
    DSSound* sound = load_buffer(9, file);
    if (!sound) return;
    if (!name.empty()) sound->SetName(name.c_str());
    sound->group = sound_group_effects;
    sound->percentage = volume;
    sound->SetVolume(volume * level / 100 - 10000);
    if (looping) {
        if (sound->buffer) sound->buffer->Play(0, 0, DSBPLAY_LOOPING);
        looping_sounds().push_back({name, file ? file : "", volume, sound});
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

void RestartLoopingSounds()
{
    const auto sounds = looping_sounds();
    StopAllLoopingSounds();
    for (const auto& s : sounds)
        PlaySoundEffect(s.file.c_str(), s.name.c_str(), s.volume, 1);
}

void PlayMusic(int number, int loop, int volume)
{
    auto& replay = replay_state();
    // The replay keeps the restart for the request it applies at its end.
    const bool restart = music_restart;
    if (!replay.active) music_restart = false;
    if (number != 0 && std::int32_t(get_script_variable("MusicNo")) == number && !restart) return;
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
    sound::SendMusicMessage(sound::music_level_message, WPARAM(volume * music_level() / 100), 0);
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

void SetMusicVolume(int volume, double seconds)
{
    auto& replay = replay_state();
    if (replay.active) {
        replay.music.volume = volume;
        return;
    }
    const int milliseconds = skip_in_effect() ? 0 : int(std::max(seconds, 0.0) * 1000.0);
    MusicFade(milliseconds, volume * music_level() / 100);
}

void RequestMusicRestart()
{
    music_restart = true;
}

HRESULT LoadVoice(const char* name, DSSound** out, int* speaker_out, bool force)
{
    *out = nullptr;
    const int speaker = VoiceVolumeFor(name, true);
    *speaker_out = speaker;
    if (speaker <= 0) return S_OK;
    // Skipping passes over a voice that is there; a missing one still fails.
    if (skip_in_effect() && !force && name && FileExists(ResourcePath(resource_path_table, 11, name))) return S_OK;
    if (!direct_sound) return E_FAIL;
    const auto& settings = sound::sound_settings();
    *out = load_buffer(11, name, settings.voice_power ? settings.voice_boost : 1.0f);
    if (!*out) return E_FAIL;
    (*out)->group = sound_group_voices;
    (*out)->percentage = speaker;
    return S_OK;
}

namespace {
int share_of_level(int level, int percent)
{
    return percent < 100 ? level * percent / 100 - 10000 : level - 10000;
}
} // namespace

int VoiceBufferVolume(int speaker)
{
    return share_of_level(sound::voice_level(), speaker);
}

int BackVoiceBufferVolume(int percent)
{
    return share_of_level(sound::back_voice_level(), percent);
}

bool PlayVoice(const char* name, bool force)
{
    if (replay_state().active) return true;
    scenario().voice_played = true;
    DSSound* voice = nullptr;
    int speaker = 0;
    if (FAILED(LoadVoice(name, &voice, &speaker, force))) {
        // Without a sound device every voice fails quietly.
        if (direct_sound) log_printf("PlayVoice: error: voice \"%s\" not loaded.", name ? name : "");
        return false;
    }
    if (!voice) return true;
    if (voice_stop_requested) StopAllVoices();
    voice->SetName(replaying_backlog ? ("@@" + std::string(name)).c_str() : name);
    voice->SetVolume(VoiceBufferVolume(speaker));
    if (voice->buffer) voice->buffer->Play(0, 0, 0);
    voices().push_back(voice);
    auto& s = scenario();
    s.wait_ms = 0;
    if (s.strict_deadline != 0.0) s.strict_state = -1; // the voice cut the strict wait short
    s.strict_deadline = 0.0;
    return true;
}

void RequestVoiceStop()
{
    voice_stop_requested = true;
}

void ReplayVoices(const std::vector<std::string>& names)
{
    voice_stop_requested = true;
    replaying_backlog = true;
    for (const std::string& name : names)
        if (!name.empty()) PlayVoice(name.c_str(), true);
    replaying_backlog = false;
}

DSSound* FindSoundByName(const char* name)
{
    if (!name || !*name) return nullptr;
    for (const auto& s : looping_sounds())
        if (s.name == name) return s.buffer;
    return nullptr;
}

const std::vector<DSSound*>& PlayedVoices()
{
    return voices();
}

double GetVoiceTime(const char* name)
{
    if (name && *name && std::string_view(name) != "*") {
        DSSound* voice = load_buffer(11, name);
        if (!voice) return 0.0;
        double length = 0.0;
        voice->GetLength(&length);
        voice->Release();
        return length;
    }
    double furthest = 0.0;
    for (DSSound* v : voices()) {
        if ((v->GetStatus() & DSBSTATUS_PLAYING) == 0) continue;
        double length = 0.0, left = 0.0;
        v->GetLength(&length);
        v->GetRemainingTime(&left);
        furthest = std::max(furthest, length - left);
    }
    return furthest;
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
