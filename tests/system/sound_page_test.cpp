// The sound page over the loopback sound device: what a drag, a typed number and a mute change
// in the levels, the music window and the playing buffers of each row's group; the test sound
// that loops while a thumb is held; the page without the back-voice archive; the boost box;
// and what closing and the reset write to the settings file.
#include "app/hooks.h"
#include "app/main_window.h"
#include "base/path.h"
#include "base/registry.h"
#include "menu/dialog/layout.h"
#include "menu/dialog/modal.h"
#include "platform/dsound/dsound.h"
#include "platform/win32/file.h"
#include "platform/window/message_box.h"
#include "platform/window/window.h"
#include "program_files.h"
#include "sound/device.h"
#include "sound/music.h"
#include "sound/recording_wave_player.h"
#include "sound/sound_settings.h"
#include "sound/wave.h"
#include "system/box/message_box_host.h"
#include "system/layer/save_notify.h"
#include "system/settings/settings_dialog.h"
#include "system/settings/sound_page.h"
#include "testing/temp_env.h"
#include "testing/wave_bytes.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

using halvex::system::volume_row_t;

const char* const sound_values[] = {"MusicDevice", "MasterVolume", "SoundVolume", "MusicVolume",
                                    "VoiceVolume", "BackVolume",   "MasterMute",  "SoundMute",
                                    "MusicMute",   "VoiceMute",    "BackMute",    "VoicePower"};

struct played_wave_t {
    std::string file;
    int volume;
    float gain;
};
std::vector<played_wave_t> played_waves;

HRESULT record_wave(const char* path, int volume, DWORD, float gain)
{
    const std::string name = path;
    played_waves.push_back({name.substr(name.find_last_of("\\/") + 1), volume, gain});
    return S_OK;
}

class music_recorder_t final : public halvex::sound::music_window_t {
public:
    LRESULT send(UINT message, WPARAM wparam, LPARAM) override
    {
        if (message == halvex::sound::music_level_message) levels.push_back(int(wparam));
        return 0;
    }
    std::vector<int> levels;
};

class SoundPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        program_ = testing_env::make_temp_dir("sound_page");
        for (const char* layout : {"113", "119", "126"}) {
            const std::string from = testing_env::source_dir() + "/data/dialog/" + layout + ".json";
            if (std::filesystem::exists(from))
                write(std::string("dialog/") + layout + ".json", testing_env::read_file_bytes(from));
        }
        const std::string tone = testing_env::pcm_wave(1, 16, 22050, std::vector<std::int16_t>(2205, 1000));
        write("sound/se076.wav", tone);
        write("voice/Ke_01.wav", tone);
        write("voice/Va_01.wav", tone);
        halvex::paths::set_program_folder(platform::wide_from_utf8(program_));
        halvex::system::forget_back_voice_archive();
        halvex::sound::sound_settings() = {};
        halvex::sound::apply_volume_settings();
        platform::dsound::use_loopback_device(true, 44100);
        ASSERT_EQ(DirectSound::Initialize(), S_OK);
        previous_window_ = std::exchange(halvex::sound::music_state().window, &music_);
        static halvex::sound::testing::recording_wave_player_t player(record_wave);
        halvex::sound::set_wave_player(&player);
        played_waves.clear();
        halvex::system::install_settings_pages();
        settings_testing::ask_with_message_box();
    }
    void TearDown() override
    {
        halvex::system::set_settings_page_procedure(halvex::system::sound_page_id, {});
        halvex::sound::set_wave_player(nullptr);
        halvex::sound::music_state().window = previous_window_;
        DirectSound::Shutdown();
        platform::dsound::use_loopback_device(false);
        settings_testing::end_page_test("main", sound_values);
        halvex::sound::sound_settings() = {};
        halvex::sound::refresh_sound_levels();
        halvex::system::forget_back_voice_archive();
        halvex::system::settings_page_index = 0;
        settings_testing::leave_program_folder();
    }
    void write(const std::string& name, const std::string& bytes)
    {
        settings_testing::write_program_file(program_, name, bytes);
    }
    static dialog::template_t layout()
    {
        dialog::template_t t;
        EXPECT_TRUE(dialog::load_layout("dialog\\126.json", t));
        return t;
    }
    // A buffer as the sound layer makes one: of a group, at a share of its row's level.
    static DSSound* live_buffer(int group, int percentage, int volume)
    {
        WAVEFORMATEX format{};
        format.wFormatTag = 1;
        format.nChannels = 1;
        format.nSamplesPerSec = 22050;
        format.wBitsPerSample = 16;
        format.nBlockAlign = 2;
        format.nAvgBytesPerSec = 44100;
        DSSound* s = nullptr;
        EXPECT_EQ(DirectSound::CreateBuffer(&s, DSBCAPS_CTRLVOLUME, format, nullptr, 4410), S_OK);
        s->group = group;
        s->percentage = percentage;
        s->SetVolume(volume);
        return s;
    }
    static void scroll(dialog::dialog_t& page, int trackbar, int position, int code = dialog::code::tb_thumbposition)
    {
        page.set_pos(trackbar, position);
        page.send({dialog::msg::hscroll, trackbar, code, 0});
    }
    static void type(dialog::dialog_t& page, int edit, const char* text)
    {
        page.set_text(edit, text);
        page.command(edit, dialog::code::en_update);
    }

    std::string program_;
    music_recorder_t music_;
    halvex::sound::music_window_t* previous_window_ = nullptr;
};

TEST_F(SoundPage, TheMasterRowRecomputesEveryLevelAndItsMuteSilencesThePlayingSounds)
{
    DSSound* effect = live_buffer(sound_group_effects, 50, -5);
    DSSound* voice = live_buffer(sound_group_voices, 100, -5);
    {
        dialog::dialog_t page(layout(), halvex::system::sound_page_proc);
        page.open(0);
        EXPECT_EQ(page.pos(1232), 100);
        EXPECT_EQ(page.pos(1236), 35);
        EXPECT_EQ(page.text(1241), "95");
        const int effect_before = effect->volume;
        scroll(page, 1232, 50);
        const auto& s = halvex::sound::sound_settings();
        EXPECT_EQ(s.master_percent, 50);
        EXPECT_EQ(s.music_volume, 1750);
        EXPECT_EQ(s.sound_volume, halvex::sound::sound_percent_level(100.0));
        EXPECT_EQ(s.voice_volume, 9001);
        ASSERT_FALSE(music_.levels.empty());
        EXPECT_EQ(music_.levels.back(), 1750) << "the music window hears the master at once";
        EXPECT_EQ(effect->volume, effect_before) << "a playing sound keeps its level until its own row applies";

        page.set_check(1231, true);
        page.command(1231);
        EXPECT_EQ(s.master_mute, 1);
        EXPECT_EQ(music_.levels.back(), 0);
        EXPECT_EQ(effect->volume, -10000) << "the mute re-levels the sound effects";
        EXPECT_EQ(voice->volume, -10000) << "and the voices";
        for (const int id : {1236, 1237, 1238, 1240, 1241, 1244, 1252})
            EXPECT_FALSE(page.item(id)->enabled) << id;
        EXPECT_FALSE(page.item(1232)->enabled) << "the master row is silenced by its own mute";
        EXPECT_TRUE(page.item(1235)->enabled) << "the mute boxes stay";

        page.set_check(1231, false);
        page.command(1231);
        EXPECT_EQ(effect->volume, s.sound_volume * 50 / 100 - 10000) << "a buffer plays at its share of the level";
        EXPECT_EQ(voice->volume, s.voice_volume - 10000);
    }
    effect->Release();
    voice->Release();
}

TEST_F(SoundPage, TheBackVoiceRowLevelsOnlyTheBackVoices)
{
    write("backvoice.pak", "");
    DSSound* voice = live_buffer(sound_group_voices, 100, 0);
    DSSound* back = live_buffer(sound_group_back_voices, 100, 0);
    {
        dialog::dialog_t page(layout(), halvex::system::sound_page_proc);
        page.open(0);
        scroll(page, 1252, 10);
        EXPECT_EQ(back->volume, halvex::sound::back_percent_level(100.0) - 10000);
        EXPECT_LT(back->volume, -3000);
        EXPECT_EQ(voice->volume, 0) << "dragging the back-voice slider leaves the voices alone";
    }
    voice->Release();
    back->Release();
}

TEST_F(SoundPage, EditsAreClampedOrRestored)
{
    dialog::dialog_t page(layout(), halvex::system::sound_page_proc);
    page.open(0);
    type(page, 1241, "250");
    EXPECT_EQ(halvex::sound::sound_settings().sound_percent, 100);
    EXPECT_EQ(page.text(1241), "100");
    type(page, 1237, "abc");
    EXPECT_EQ(halvex::sound::sound_settings().music_percent, 35);
    EXPECT_EQ(page.text(1237), "35") << "letters show the volume again";
    type(page, 1237, "60");
    EXPECT_EQ(music_.levels.back(), 6000);
}

TEST_F(SoundPage, ATestSoundLoopsOnlyWhileTheThumbIsHeldAndTheBackVoiceRowPlaysNothing)
{
    write("backvoice.pak", "");
    const auto* effects =
        static_cast<const halvex::system::se_volume_t*>(&halvex::system::sound_page_row(volume_row_t::sound));
    const auto* voices =
        static_cast<const halvex::system::se_volume_t*>(&halvex::system::sound_page_row(volume_row_t::voice));
    const auto* backs =
        static_cast<const halvex::system::se_volume_t*>(&halvex::system::sound_page_row(volume_row_t::back));
    dialog::dialog_t page(layout(), halvex::system::sound_page_proc);
    page.open(0);
    const dialog::rect_t channel = dialog::trackbar_channel(*page.item(1240));
    page.mouse_down(channel.x + channel.w / 2, channel.y);
    ASSERT_NE(effects->test_sound(), nullptr) << "se076 loops";
    EXPECT_TRUE(effects->test_sound()->GetStatus() & DSBSTATUS_LOOPING);
    page.mouse_move(channel.x + channel.w / 4, channel.y);
    EXPECT_EQ(effects->test_sound()->volume, halvex::sound::sound_settings().sound_volume - 10000)
        << "the test sound follows the thumb";
    page.mouse_up(channel.x + channel.w / 4, channel.y);
    EXPECT_EQ(effects->test_sound(), nullptr) << "released with the thumb";

    scroll(page, 1244, 40, dialog::code::tb_thumbtrack);
    ASSERT_NE(voices->test_sound(), nullptr);
    EXPECT_EQ(voices->test_sound()->group, sound_group_voices);
    scroll(page, 1252, 40, dialog::code::tb_thumbtrack);
    EXPECT_EQ(backs->test_sound(), nullptr) << "the back-voice row has no test sound";
    page.send({dialog::msg::destroy, 0, 0, 0});
    EXPECT_EQ(voices->test_sound(), nullptr) << "closing the page stops a held test sound";
}

TEST_F(SoundPage, WithoutTheBackVoiceArchiveItsRowIsHiddenAndTheRowsSpreadDown)
{
    const dialog::template_t plain = layout();
    auto y_of = [&plain](int id) {
        for (const auto& c : plain.controls)
            if (c.id == id) return c.rect.y;
        return -1;
    };
    {
        dialog::dialog_t page(layout(), halvex::system::sound_page_proc);
        page.open(0);
        for (const auto& [id, offset] : std::vector<std::pair<int, int>>{
                 {1232, 0}, {1386, 8}, {1236, 16}, {1385, 16}, {1240, 32}, {1239, 32}, {1244, 48}, {1246, 48}}) {
            EXPECT_EQ(page.item(id)->rect.y, y_of(id) + offset) << id;
        }
        for (const int id : {1382, 1250, 1252, 1254, 1256})
            EXPECT_FALSE(page.item(id)->visible) << id;
    }
    write("backvoice.pak", "");
    {
        dialog::dialog_t page(layout(), halvex::system::sound_page_proc);
        page.open(0);
        EXPECT_EQ(page.item(1244)->rect.y, y_of(1244) + 48) << "the archive is looked up once per run";
    }
    halvex::system::forget_back_voice_archive();
    dialog::dialog_t page(layout(), halvex::system::sound_page_proc);
    page.open(0);
    EXPECT_TRUE(page.item(1252)->visible);
    EXPECT_EQ(page.item(1244)->rect.y, y_of(1244));
}

// The volume frame is the page's first group; each row a person sees lies inside it, whether
// the rows were spread down or not.
TEST_F(SoundPage, EveryVisibleRowStaysInsideTheVolumeFrame)
{
    for (const bool back_voices : {false, true}) {
        SCOPED_TRACE(back_voices ? "with the back-voice archive" : "without it");
        halvex::system::forget_back_voice_archive();
        if (back_voices) write("backvoice.pak", "");
        dialog::dialog_t page(layout(), halvex::system::sound_page_proc);
        page.open(0);
        const auto& controls = page.controls();
        const auto frame = std::find_if(controls.begin(), controls.end(),
                                        [](const dialog::control_t& c) { return c.kind == dialog::kind_t::group_box; });
        ASSERT_NE(frame, controls.end());
        for (const int id : {1231, 1232, 1235, 1236, 1239, 1240, 1243, 1244, 1245, 1250, 1252}) {
            const dialog::control_t* c = page.item(id);
            if (!c->visible) continue;
            EXPECT_LT(c->rect.y + c->rect.h, frame->rect.y + frame->rect.h)
                << "control " << id << " ends at y " << c->rect.y + c->rect.h << ", below the frame's foot at "
                << frame->rect.y + frame->rect.h;
        }
        EXPECT_GE(page.item(1247)->rect.y, frame->rect.y + frame->rect.h) << "the boost box lies under the frame";
    }
}

TEST_F(SoundPage, TheRowsGiveHelpBalloonsAndTheResetButtonNone)
{
    dialog::dialog_t page(layout(), halvex::system::sound_page_proc);
    page.open(0);
    for (const int id :
         {1232, 1233, 1236, 1237, 1240, 1241, 1244, 1245, 1252, 1254, 1231, 1235, 1239, 1243, 1250, 1247})
        EXPECT_FALSE(page.item(id)->help.empty()) << id;
    EXPECT_EQ(page.item(1240)->help, page.item(1241)->help) << "a slider and its edit share their text";
    EXPECT_TRUE(page.item(1248)->help.empty());
}

TEST_F(SoundPage, TheBoostBoxPlaysTheFirstHeroinesSampleAtTheVoiceLevel)
{
    dialog::dialog_t page(layout(), halvex::system::sound_page_proc);
    page.open(0);
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        played_waves.clear();
        page.set_check(1247, on);
        page.command(1247);
        EXPECT_EQ(halvex::sound::sound_settings().voice_power, on ? 1 : 0);
        ASSERT_EQ(played_waves.size(), 1u);
        EXPECT_EQ(played_waves[0].file.substr(0, 5), "Va_01");
        EXPECT_EQ(played_waves[0].volume, 0);
        EXPECT_EQ(played_waves[0].gain, on ? 2.0f : 1.0f);
    }
}

TEST_F(SoundPage, ClosingWritesWhatDiffersOrIsStoredAndTheResetDeletesEverything)
{
    registry_write_dword(35, "main", "MusicVolume");
    {
        dialog::dialog_t page(layout(), halvex::system::sound_page_proc);
        page.open(0);
        type(page, 1241, "50");
    }
    EXPECT_EQ(registry_read_dword("main", "SoundVolume"), 50u);
    EXPECT_TRUE(registry_value_exists("main", "MusicVolume")) << "a stored value is written again";
    EXPECT_FALSE(registry_value_exists("main", "MasterVolume")) << "a default is not written";

    // The question defaults to No: a box no one answers resets nothing.
    {
        dialog::dialog_t page(layout(), halvex::system::sound_page_proc);
        page.open(0);
        page.command(1248);
        EXPECT_EQ(halvex::sound::sound_settings().sound_percent, 50);
    }
    EXPECT_EQ(registry_read_dword("main", "SoundVolume"), 50u);

    halvex::sound::sound_settings().voice_power = 1;
    halvex::system::queue_message_box_answer(IDYES);
    {
        dialog::dialog_t page(layout(), halvex::system::sound_page_proc);
        page.open(0);
        page.command(1248);
        const auto& s = halvex::sound::sound_settings();
        EXPECT_EQ(s.sound_percent, 95);
        EXPECT_EQ(page.text(1241), "95");
        EXPECT_EQ(s.voice_power, 0);
        EXPECT_FALSE(page.checked(1247));
        for (const char* name : sound_values)
            EXPECT_FALSE(registry_value_exists("main", name)) << name;
    }
    for (const char* name : sound_values)
        EXPECT_FALSE(registry_value_exists("main", name)) << name << ": every value is its default again";
}

TEST_F(SoundPage, TheMenuCommandOpensTheDialogWhereADraggedSliderIsStored)
{
    write("backvoice.pak", ""); // the rows where the layout puts them
    dialog::template_t frame_layout;
    ASSERT_TRUE(dialog::load_layout("dialog\\113.json", frame_layout));
    const dialog::control_t* tab = nullptr;
    for (const auto& c : frame_layout.controls)
        if (c.id == halvex::system::settings_tab_id) tab = &c;
    ASSERT_NE(tab, nullptr);
    const POINT origin = dialog::centred_origin(halvex::app::screen_size, frame_layout.rect);
    const dialog::template_t page_layout = layout();
    dialog::rect_t channel{};
    for (const auto& c : page_layout.controls)
        if (c.id == 1240) channel = dialog::trackbar_channel(c);
    const int x0 = origin.x + tab->rect.x + dialog::unit_x_pixels(1) + channel.x;
    const int y = origin.y + tab->rect.y + dialog::unit_y_pixels(14) + channel.y;
    auto post = [](UINT message, WPARAM w, int x, int yy) {
        PostMessageA(nullptr, message, w, LPARAM((yy << 16) | (x & 0xFFFF)));
    };
    // Drag the sound-effect thumb to the far left, turn to the message page by Ctrl+Tab, and
    // close by Escape.
    post(WM_LBUTTONDOWN, 1, x0 + channel.w / 2, y);
    post(WM_MOUSEMOVE, 1, x0, y);
    post(WM_LBUTTONUP, 0, x0, y);
    PostMessageA(nullptr, WM_KEYDOWN, 0x11, 0);
    PostMessageA(nullptr, WM_KEYDOWN, 0x09, 0);
    PostMessageA(nullptr, WM_KEYUP, 0x11, 0);
    PostMessageA(nullptr, WM_KEYDOWN, 0x1B, 0);
    halvex::system::save_load_menu_command(41012, 0, 0);
    EXPECT_EQ(halvex::sound::sound_settings().sound_percent, 0);
    EXPECT_EQ(halvex::system::settings_page_index, 1) << "the page turned by keys";
    EXPECT_TRUE(registry_value_exists("main", "SoundVolume"));
    EXPECT_EQ(registry_read_dword("main", "SoundVolume"), 0u) << "the settings file holds the dragged volume";
}

} // namespace
