#include "system/settings/sound_page.h"

#include "base/file.h"
#include "base/path.h"
#include "base/registry.h"
#include "base/text.h"
#include "platform/win32/sync.h"
#include "sound/device.h"
#include "sound/sound_settings.h"
#include "sound/volume_limit.h"
#include "sound/wave.h"
#include "system/settings/settings_dialog.h"

#include <array>
#include <memory>
#include <utility>

namespace halvex::system {

se_volume_t::se_volume_t(controls_t controls, int* volume, int* mute, callback_t callback, int group,
                         std::string test_sound)
    : volume_t(controls, volume, mute, std::move(callback)), group_(group), test_name_(std::move(test_sound))
{
}

se_volume_t::~se_volume_t()
{
    release_test();
}

void se_volume_t::release_test()
{
    if (!test_) return;
    critical_section_lock lock(sound_lock);
    test_->Stop();
    test_->Release();
    test_ = nullptr;
}

void se_volume_t::start_test()
{
    if (!test_ && !test_name_.empty() && direct_sound) {
        const int kind = group_ == sound_group_effects ? resource_kind::sound : resource_kind::voice;
        const char* path = ResourcePath(resource_path_table, kind, test_name_.c_str());
        DSSound* sound = nullptr;
        // A file that does not load leaves the row silent; the sound layer logs it.
        if (path && SUCCEEDED(DirectSound::CreateWaveBuffer(path, &sound, 128, 0, 1.0f)) && sound) {
            sound->group = group_;
            sound->percentage = 100;
            test_ = sound;
            if (test_->buffer) test_->buffer->Play(0, 0, DSBPLAY_LOOPING);
        }
    }
    apply();
}

void se_volume_t::stop_test()
{
    release_test();
    apply();
}

void se_volume_t::apply()
{
    if (!direct_sound) return;
    const long level = notify(notify_t::effective);
    critical_section_lock lock(sound_lock);
    for (DSSound* s : direct_sound->buffers)
        if (s->group == group_) s->SetVolume(int(level * s->percentage / 100 - 10000));
}

namespace {

constexpr int back_voice_line = 1386;
constexpr int voice_power_box = 1247;
constexpr int sound_reset_button = 1248;

using notify_t = volume_t::notify_t;

struct sound_rows_t {
    std::array<std::unique_ptr<volume_t>, std::size_t(volume_row_t::count)> rows;
    volume_t& operator[](volume_row_t r) { return *rows[std::size_t(r)]; }
};

// The other rows than the master, in the order the page offers them events.
constexpr volume_row_t dependent_rows[] = {volume_row_t::music, volume_row_t::sound, volume_row_t::voice,
                                           volume_row_t::back};
constexpr volume_row_t offered_rows[] = {volume_row_t::master, volume_row_t::music, volume_row_t::sound,
                                         volume_row_t::voice, volume_row_t::back};

sound_rows_t& rows();

// The answers of a row over one of the logarithmic levels.
long level_row_answer(notify_t n, int sound::sound_settings_t::*level, int (*compute)(double), int* percent,
                      int default_percent, int* mute)
{
    auto& s = sound::sound_settings();
    switch (n) {
    case notify_t::changed:
        s.*level = compute(100.0);
        sound::refresh_sound_levels();
        return 0;
    case notify_t::restore_defaults:
        *percent = default_percent;
        *mute = 0;
        return 0;
    case notify_t::silenced: return s.master_mute || *mute;
    case notify_t::effective: return s.*level;
    default: return 0;
    }
}

sound_rows_t build_rows()
{
    auto& s = sound::sound_settings();
    sound_rows_t r;
    r.rows[std::size_t(volume_row_t::master)] = std::make_unique<volume_t>(
        volume_t::controls_t{1232, 1233, 1231, 1234}, &s.master_percent, &s.master_mute, [](notify_t n) -> long {
            auto& settings = sound::sound_settings();
            switch (n) {
            case notify_t::changed:
                for (const volume_row_t other : dependent_rows)
                    rows()[other].notify(notify_t::changed);
                return 0;
            case notify_t::mute_changed:
                for (const volume_row_t other : dependent_rows)
                    rows()[other].show_mute();
                return 0;
            case notify_t::restore_defaults:
                settings.master_percent = 100;
                settings.master_mute = 0;
                return 0;
            case notify_t::silenced: return settings.master_mute;
            default: return 0;
            }
        });
    r.rows[std::size_t(volume_row_t::music)] = std::make_unique<volume_t>(
        volume_t::controls_t{1236, 1237, 1235, 1238}, &s.music_percent, &s.music_mute, [](notify_t n) -> long {
            auto& settings = sound::sound_settings();
            switch (n) {
            case notify_t::changed:
                settings.music_volume = sound::music_percent_level(100.0);
                sound::send_music_volume();
                return 0;
            case notify_t::restore_defaults:
                settings.music_percent = 35;
                settings.music_mute = 0;
                return 0;
            case notify_t::silenced: return settings.master_mute || settings.music_mute;
            case notify_t::effective: return settings.music_volume;
            default: return 0;
            }
        });
    r.rows[std::size_t(volume_row_t::sound)] = std::make_unique<se_volume_t>(
        volume_t::controls_t{1240, 1241, 1239, 1242}, &s.sound_percent, &s.sound_mute,
        [&s](notify_t n) {
            return level_row_answer(n, &sound::sound_settings_t::sound_volume, sound::sound_percent_level,
                                    &s.sound_percent, 95, &s.sound_mute);
        },
        sound_group_effects, "se076");
    r.rows[std::size_t(volume_row_t::voice)] = std::make_unique<se_volume_t>(
        volume_t::controls_t{1244, 1245, 1243, 1246}, &s.voice_percent, &s.voice_mute,
        [&s](notify_t n) {
            return level_row_answer(n, &sound::sound_settings_t::voice_volume, sound::voice_percent_level,
                                    &s.voice_percent, 100, &s.voice_mute);
        },
        sound_group_voices, second_heroine_sample);
    // Back voices have a group of their own: sharing the voices' one would re-level every
    // voice to the back-voice level whenever this row applies.
    r.rows[std::size_t(volume_row_t::back)] = std::make_unique<se_volume_t>(
        volume_t::controls_t{1252, 1254, 1250, 1256}, &s.back_percent, &s.back_mute,
        [&s](notify_t n) {
            return level_row_answer(n, &sound::sound_settings_t::back_volume, sound::back_percent_level,
                                    &s.back_percent, 100, &s.back_mute);
        },
        sound_group_back_voices, "");
    return r;
}

sound_rows_t& rows()
{
    static sound_rows_t built = build_rows();
    return built;
}

int& back_voice_archive_state()
{
    static int state = -1; // -1 not looked up yet
    return state;
}

void spread_rows_without_back_voice(dialog::dialog_t& page)
{
    offset_dialog_item(page, back_voice_line, 8);
    const struct {
        int ids[5];
        int offset;
    } moves[] = {
        {{1385, 1235, 1236, 1237, 1238}, 16},
        {{1384, 1239, 1240, 1241, 1242}, 32},
        {{1383, 1243, 1244, 1245, 1246}, 48},
    };
    for (const auto& m : moves)
        for (const int id : m.ids)
            offset_dialog_item(page, id, m.offset);
    for (const int id : {1382, 1250, 1252, 1254, 1256})
        page.show(id, false);
}

void play_boost_sample(bool boosted)
{
    const auto& s = sound::sound_settings();
    const char* path = ResourcePath(resource_path_table, resource_kind::voice, first_heroine_sample);
    if (path) DS_PlayWave(path, s.voice_volume - 10000, 128, boosted ? s.voice_boost : 1.0f);
}

void reset_sound_page(dialog::dialog_t& page)
{
    auto& s = sound::sound_settings();
    s.music_device = 1;
    for (const volume_row_t row : offered_rows)
        rows()[row].reset();
    s.voice_power = 0;
    s.voice_boost = 2.0f;
    if (const dialog::control_t* box = page.item(voice_power_box); box && box->enabled)
        page.set_check(voice_power_box, false);
    for (const char* name : {"MusicDevice", "MasterVolume", "SoundVolume", "MusicVolume", "VoiceVolume", "BackVolume",
                             "MasterMute", "SoundMute", "MusicMute", "VoiceMute", "BackMute", "VoicePower"})
        registry_delete_value(HKEY_CURRENT_USER, "main", name);
}

void store_sound_page()
{
    const auto& s = sound::sound_settings();
    const struct {
        const char* name;
        int value, def;
    } values[] = {
        {"MasterVolume", s.master_percent, 100}, {"SoundVolume", s.sound_percent, 95},
        {"MusicVolume", s.music_percent, 35},    {"VoiceVolume", s.voice_percent, 100},
        {"BackVolume", s.back_percent, 100},     {"MasterMute", s.master_mute, 0},
        {"SoundMute", s.sound_mute, 0},          {"MusicMute", s.music_mute, 0},
        {"VoiceMute", s.voice_mute, 0},          {"BackMute", s.back_mute, 0},
        {"VoicePower", s.voice_power, 0},
    };
    for (const auto& v : values)
        registry_update_dword("main", v.name, DWORD(v.value), DWORD(v.def));
}

} // namespace

// The page's help balloons.
const help_text_t sound_help_texts[] = {
    {1232, "\x91\x53\x91\xcc\x82\xcc\x89\xb9\x97\xca\x82\xf0\x92\xb2\x90\xae\x82\xb5\x82\xdc\x82\xb7\x81"
           "\x42"}, // 全体の音量を調整します。
    {1233, "\x91\x53\x91\xcc\x82\xcc\x89\xb9\x97\xca\x82\xf0\x92\xb2\x90\xae\x82\xb5\x82\xdc\x82\xb7\x81"
           "\x42"}, // 全体の音量を調整します。
    {1236, "\x89\xb9\x8a\x79\x82\xcc\x89\xb9\x97\xca\x82\xf0\x92\xb2\x90\xae\x82\xb5\x82\xdc\x82\xb7\x81"
           "\x42"}, // 音楽の音量を調整します。
    {1237, "\x89\xb9\x8a\x79\x82\xcc\x89\xb9\x97\xca\x82\xf0\x92\xb2\x90\xae\x82\xb5\x82\xdc\x82\xb7\x81"
           "\x42"}, // 音楽の音量を調整します。
    {1240, "\x8c\xf8\x89\xca\x89\xb9\x82\xcc\x89\xb9\x97\xca\x82\xf0\x92\xb2\x90\xae\x82\xb5\x82\xdc\x82"
           "\xb7\x81\x42"}, // 効果音の音量を調整します。
    {1241, "\x8c\xf8\x89\xca\x89\xb9\x82\xcc\x89\xb9\x97\xca\x82\xf0\x92\xb2\x90\xae\x82\xb5\x82\xdc\x82"
           "\xb7\x81\x42"}, // 効果音の音量を調整します。
    {1244, "\x89\xb9\x90\xba\x82\xcc\x89\xb9\x97\xca\x82\xf0\x92\xb2\x90\xae\x82\xb5\x82\xdc\x82\xb7\x81"
           "\x42"}, // 音声の音量を調整します。
    {1245, "\x89\xb9\x90\xba\x82\xcc\x89\xb9\x97\xca\x82\xf0\x92\xb2\x90\xae\x82\xb5\x82\xdc\x82\xb7\x81"
           "\x42"}, // 音声の音量を調整します。
    {1252, "\x83\x6f\x83\x62\x83\x4e\x83\x7b\x83\x43\x83\x58\x82\xcc\x89\xb9\x97\xca\x82\xf0\x92\xb2\x90"
           "\xae\x82\xb5\x82\xdc\x82\xb7\x81\x42"}, // バックボイスの音量を調整します。
    {1254, "\x83\x6f\x83\x62\x83\x4e\x83\x7b\x83\x43\x83\x58\x82\xcc\x89\xb9\x97\xca\x82\xf0\x92\xb2\x90"
           "\xae\x82\xb5\x82\xdc\x82\xb7\x81\x42"}, // バックボイスの音量を調整します。
    {1231, "\x89\xb9\x82\xf0\x96\xc2\x82\xe7\x82\xb3\x82\xc8\x82\xa2\x82\xe6\x82\xa4\x82\xc9\x82\xb5\x82"
           "\xdc\x82\xb7\x81\x42"}, // 音を鳴らさないようにします。
    {1235, "\x89\xb9\x8a\x79\x82\xf0\x96\xc2\x82\xe7\x82\xb3\x82\xc8\x82\xa2\x82\xe6\x82\xa4\x82\xc9\x82"
           "\xb5\x82\xdc\x82\xb7\x81\x42"}, // 音楽を鳴らさないようにします。
    {1239, "\x8c\xf8\x89\xca\x89\xb9\x82\xf0\x96\xc2\x82\xe7\x82\xb3\x82\xc8\x82\xa2\x82\xe6\x82\xa4\x82"
           "\xc9\x82\xb5\x82\xdc\x82\xb7\x81\x42"}, // 効果音を鳴らさないようにします。
    {1243, "\x89\xb9\x90\xba\x82\xf0\x96\xc2\x82\xe7\x82\xb3\x82\xc8\x82\xa2\x82\xe6\x82\xa4\x82\xc9\x82"
           "\xb5\x82\xdc\x82\xb7\x81\x42"}, // 音声を鳴らさないようにします。
    {1250, "\x83\x6f\x83\x62\x83\x4e\x83\x7b\x83\x43\x83\x58\x82\xf0\x96\xc2\x82\xe7\x82\xb3\x82\xc8\x82\xa2\x82"
           "\xe6\x82\xa4\x82\xc9\x82\xb5\x82\xdc\x82\xb7\x81\x42"}, // バックボイスを鳴らさないようにします。
    {1247, "\x89\xb9\x90\xba\x82\xcc\x89\xb9\x97\xca\x82\xf0\x91\x9d\x95\x9d\x82\xb5\x82\xdc\x82\xb7\x81"
           "\x42"}, // 音声の音量を増幅します。
    {1248, ""},     //
};

volume_t& sound_page_row(volume_row_t row)
{
    return rows()[row];
}

bool back_voice_archive_present()
{
    int& state = back_voice_archive_state();
    if (state < 0) {
        const char* path = ResourcePath(resource_path_table, resource_kind::file, "backvoice.pak");
        state = path && FileExistsWide(to_wide(path).c_str()) ? 1 : 0;
    }
    return state == 1;
}

void forget_back_voice_archive()
{
    back_voice_archive_state() = -1;
}

long sound_page_proc(dialog::dialog_t& page, const dialog::message_t& message)
{
    switch (message.message) {
    case dialog::msg::init_dialog:
        for (const volume_row_t row :
             {volume_row_t::back, volume_row_t::voice, volume_row_t::sound, volume_row_t::music, volume_row_t::master})
            rows()[row].attach(page);
        page.set_check(voice_power_box, sound::sound_settings().voice_power != 0);
        if (!back_voice_archive_present()) spread_rows_without_back_voice(page);
        install_help_texts(page, sound_help_texts);
        return 1;
    case dialog::msg::hscroll:
        for (const volume_row_t row : offered_rows)
            if (rows()[row].on_scroll(message.id, message.code)) return 0;
        return 0;
    case dialog::msg::command:
        for (const volume_row_t row : offered_rows)
            if (rows()[row].on_command(message.id, message.code)) return 0;
        if (message.id == voice_power_box) {
            const bool on = page.checked(voice_power_box);
            sound::sound_settings().voice_power = on ? 1 : 0;
            play_boost_sample(on);
        } else if (message.id == sound_reset_button && message.code == dialog::code::bn_clicked &&
                   confirm_page_reset()) {
            reset_sound_page(page);
        }
        return 0;
    case dialog::msg::destroy:
        for (const volume_row_t row : offered_rows) {
            rows()[row].stop_test();
            rows()[row].detach();
        }
        store_sound_page();
        return 0;
    default: return 0;
    }
}

} // namespace halvex::system
