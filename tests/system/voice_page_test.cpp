// The voice page on its sample layout: the group switches over their rows, a row's own box and
// volume, the popup's sample while its thumb is held, what the page stores and its reset.
#include "app/settings.h"
#include "base/path.h"
#include "base/registry.h"
#include "menu/dialog/layout.h"
#include "platform/dsound/dsound.h"
#include "platform/win32/file.h"
#include "platform/window/message_box.h"
#include "platform/window/window.h"
#include "program_files.h"
#include "sound/device.h"
#include "sound/sound_settings.h"
#include "sound/voice_volume.h"
#include "sound/volume.h"
#include "system/box/message_box_host.h"
#include "system/settings/voice_page.h"
#include "testing/temp_env.h"
#include "testing/wave_bytes.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using halvex::sound::gender_off_bit;
using halvex::sound::speaker_off_bit;

const char* const voice_values[] = {"MENS", "VARNE", "KELMOR", "LADIES", "male", "female", "S_VARNE"};

class VoicePage : public ::testing::Test {
protected:
    void SetUp() override
    {
        program_ = testing_env::make_temp_dir("voice_page");
        for (const char* layout : {"131", "132"})
            write(std::string("dialog/") + layout + ".json",
                  testing_env::read_file_bytes(testing_env::source_dir() + "/data/dialog/" + layout + ".json"));
        const std::string tone = testing_env::pcm_wave(1, 16, 22050, std::vector<std::int16_t>(2205, 1000));
        write("voice/Ke_01.wav", tone);
        write("voice/Va_07.wav", tone);
        halvex::paths::set_program_folder(platform::wide_from_utf8(program_));
        halvex::app::shell_settings() = {};
        halvex::sound::sound_settings() = {};
        ReadVoiceSettings();
        halvex::sound::voice_sample_names().clear();
        platform::dsound::use_loopback_device(true, 44100);
        ASSERT_EQ(DirectSound::Initialize(), S_OK);
        settings_testing::ask_with_message_box();
    }
    void TearDown() override
    {
        DirectSound::Shutdown();
        platform::dsound::use_loopback_device(false);
        settings_testing::end_page_test("voice", voice_values);
        registry_delete_value(HKEY_CURRENT_USER, "main", "VoiceSkip");
        halvex::app::shell_settings() = {};
        ReadVoiceSettings();
        halvex::sound::voice_sample_names().clear();
        settings_testing::leave_program_folder();
    }
    void write(const std::string& name, const std::string& bytes)
    {
        settings_testing::write_program_file(program_, name, bytes);
    }
    static dialog::template_t layout(const char* name)
    {
        dialog::template_t t;
        EXPECT_TRUE(dialog::load_layout(name, t));
        return t;
    }
    static std::uint32_t word(int row) { return halvex::sound::voice_speakers()[std::size_t(row)].word(); }
    static void click(dialog::dialog_t& page, int id, bool on)
    {
        page.set_check(id, on);
        page.command(id);
    }
    std::string program_;
};

TEST_F(VoicePage, ASwitchedOffGroupDisablesItsRowsAndWritesOnlyStoredOnes)
{
    registry_write_dword(70, "voice", "VARNE");
    ReadVoiceSettings();
    dialog::dialog_t page(layout("dialog\\131.json"), halvex::system::voice_page_proc);
    page.open(0);
    EXPECT_EQ(page.text(1100), "100 %") << "a row never set shows 100";
    EXPECT_EQ(page.text(1101), "70 %");
    click(page, 1308, false);
    EXPECT_EQ(registry_read_dword("voice", "female"), 0u);
    for (const int row : {1, 2, 3}) {
        SCOPED_TRACE(row);
        EXPECT_TRUE(word(row) & gender_off_bit);
        EXPECT_FALSE(page.item(halvex::system::voice_rows[row].check_box)->enabled);
        EXPECT_FALSE(page.item(1100 + row)->enabled);
    }
    EXPECT_FALSE(word(0) & gender_off_bit) << "the male row is untouched";
    EXPECT_TRUE(page.item(1191)->enabled);
    EXPECT_EQ(registry_read_dword("voice", "VARNE"), 70u | gender_off_bit) << "a stored row is written again";
    EXPECT_FALSE(registry_value_exists("voice", "KELMOR")) << "an absent row stays absent";

    click(page, 1308, true);
    EXPECT_EQ(registry_read_dword("voice", "VARNE"), 70u);
    click(page, 1065, false);
    EXPECT_EQ(registry_read_dword("voice", "KELMOR"), 100u | speaker_off_bit) << "its own box writes it";
    EXPECT_FALSE(page.item(1102)->enabled) << "a switched-off row's volume button";
    EXPECT_TRUE(page.item(1065)->enabled);
}

TEST_F(VoicePage, TheVolumePopupSetsTheRowsVolume)
{
    dialog::dialog_t page(layout("dialog\\131.json"), halvex::system::voice_page_proc);
    page.open(0);
    for (const UINT vk : {VK_LEFT, VK_LEFT, VK_LEFT, VK_RETURN})
        PostMessageA(nullptr, WM_KEYDOWN, vk, 0);
    page.command(1102);
    EXPECT_EQ(word(2) & 0xFFFF, 97u);
    EXPECT_EQ(registry_read_dword("voice", "KELMOR"), 97u);
    EXPECT_EQ(page.text(1102), "97 %");
    // A popup that no one answers changes nothing.
    page.command(1102);
    EXPECT_EQ(registry_read_dword("voice", "KELMOR"), 97u);
}

TEST_F(VoicePage, ThePopupLoopsTheRowsSampleWhileItsThumbIsHeld)
{
    halvex::sound::voice_sample_names()[1] = "Va_07";
    const struct {
        int row;
        bool plays;
    } cases[] = {{1, true}, {2, true}, {0, false}, {3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        halvex::system::voice_popup_record_t record{nullptr, c.row, true, 100};
        dialog::dialog_t popup(layout("dialog\\132.json"), [&record](dialog::dialog_t& d, const dialog::message_t& m) {
            return halvex::system::voice_volume_popup_proc(d, m, record);
        });
        popup.open(0);
        popup.set_pos(1244, 50);
        popup.send({dialog::msg::hscroll, 1244, dialog::code::tb_thumbtrack, 0});
        EXPECT_EQ(record.volume, 50);
        EXPECT_EQ(popup.text(1245), "50");
        DSSound* test = halvex::system::voice_popup_test_sound();
        EXPECT_EQ(test != nullptr, c.plays);
        if (test) {
            EXPECT_TRUE(test->GetStatus() & DSBSTATUS_LOOPING);
            EXPECT_EQ(test->volume, apply_volume_centibel(0, 0.5));
        }
        popup.send({dialog::msg::hscroll, 1244, dialog::code::tb_thumbposition, 0});
        EXPECT_EQ(halvex::system::voice_popup_test_sound(), nullptr);
        popup.set_text(1245, "250");
        popup.command(1245, dialog::code::en_update);
        EXPECT_EQ(record.volume, 100) << "typed numbers are clamped";
        EXPECT_EQ(popup.pos(1244), 100);
    }
}

TEST_F(VoicePage, TheOptionIsStoredOnCloseAndTheResetWritesOnlyStoredRows)
{
    {
        dialog::dialog_t page(layout("dialog\\131.json"), halvex::system::voice_page_proc);
        page.open(0);
        page.set_check(1309, true);
    }
    EXPECT_EQ(halvex::app::shell_settings().VoiceSkip, 1u);
    EXPECT_EQ(registry_read_dword("main", "VoiceSkip"), 1u);

    registry_write_dword(40 | speaker_off_bit, "voice", "LADIES");
    registry_write_dword(0, "voice", "male");
    ReadVoiceSettings();
    halvex::system::queue_message_box_answer(IDYES);
    dialog::dialog_t page(layout("dialog\\131.json"), halvex::system::voice_page_proc);
    page.open(0);
    page.command(1310);
    EXPECT_FALSE(page.checked(1309));
    EXPECT_FALSE(registry_value_exists("main", "VoiceSkip"));
    EXPECT_FALSE(registry_value_exists("voice", "male"));
    EXPECT_TRUE(page.checked(1307));
    EXPECT_EQ(registry_read_dword("voice", "LADIES"), 100u) << "a stored row is set to 100 and on";
    EXPECT_FALSE(registry_value_exists("voice", "MENS")) << "an unstored one stays unstored";
    for (int row = 0; row < halvex::system::voice_row_count; ++row)
        EXPECT_EQ(word(row), 100u) << row;
    EXPECT_TRUE(page.item(1103)->enabled);
}

} // namespace
