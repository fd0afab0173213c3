// The game page on its sample layout: its labels and sliders, the disguise, cursor and sort
// choices, the battle options (the two without a control keep their values), full-screen
// pausing, the filter choices a device offers, and what closing and the reset write.
#include "app/main_window.h"
#include "app/settings.h"
#include "base/path.h"
#include "base/registry.h"
#include "menu/dialog/layout.h"
#include "platform/win32/file.h"
#include "platform/window/message_box.h"
#include "program_files.h"
#include "system/box/message_box_host.h"
#include "system/settings/game_page.h"
#include "testing/temp_env.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

const char* const game_values[] = {
    "BalloonEnable", "BalloonTime",       "AdvEffectEnable", "EnableImageCache",   "ShadowEnable",
    "GlareEnable",   "BumpEnable",        "ReflectLevel",    "CursorAutoMove",     "CursorSpeed",
    "CursorImage",   "LimitDifferenceCG", "HSceneSkip",      "WindowDisguiseType", "FullScreenDisguiseType",
    "PauseInactive", "BtlSkipEnable",     "BtlTextVisible",  "BtlReopen",          "BtlExclamation",
    "BtlSortMode",   "TextureFilterMin",  "TextureFilterMag"};

class GamePage : public ::testing::Test {
protected:
    void SetUp() override
    {
        program_ = testing_env::make_temp_dir("game_page");
        settings_testing::write_program_file(
            program_, "dialog/115.json",
            testing_env::read_file_bytes(testing_env::source_dir() + "/data/dialog/115.json"));
        std::string cursors;
        for (const char* name : {"Arrow", "Sword", "Quill"}) {
            std::string record(360, '\0');
            record.replace(0, std::string(name).size(), name);
            cursors += record;
        }
        settings_testing::write_program_file(program_, "data/mainCursor.dat", cursors);
        halvex::paths::set_program_folder(platform::wide_from_utf8(program_));
        halvex::app::shell_settings() = {};
        halvex::app::shell_settings().EnableImageCache = halvex::app::image_cache_default();
        halvex::app::windowed_flag = true;
        settings_testing::ask_with_message_box();
    }
    void TearDown() override
    {
        settings_testing::end_page_test("main", game_values);
        halvex::app::shell_settings() = {};
        halvex::app::windowed_flag = true;
        settings_testing::leave_program_folder();
    }
    static dialog::template_t layout()
    {
        dialog::template_t t;
        EXPECT_TRUE(dialog::load_layout("dialog\\115.json", t));
        return t;
    }
    static void scroll(dialog::dialog_t& page, int id, int position)
    {
        page.set_pos(id, position);
        page.send({dialog::msg::hscroll, id, dialog::code::tb_thumbposition, 0});
    }
    std::string program_;
};

TEST_F(GamePage, TheLabelsFollowTheirSlidersAndSwitches)
{
    auto& s = halvex::app::shell_settings();
    s.BalloonTime = 1500;
    dialog::dialog_t page(layout(), halvex::system::game_page_proc);
    page.open(0);
    // 表示まで 1.5秒 / 速度(低速)
    EXPECT_EQ(page.text(1207), "\x95\x5c\x8e\xa6\x82\xdc\x82\xc5 1.5\x95\x62");
    EXPECT_EQ(page.pos(1208), 3);
    EXPECT_EQ(page.text(1204), "\x91\xac\x93\x78(\x92\xe1\x91\xac)");
    EXPECT_EQ(page.pos(1205), 1);
    scroll(page, 1208, 0);
    EXPECT_EQ(s.BalloonTime, 0u);
    EXPECT_EQ(page.text(1207), "\x95\x5c\x8e\xa6\x82\xdc\x82\xc5 0.0\x95\x62");
    scroll(page, 1205, 4);
    EXPECT_EQ(s.CursorSpeed, 1u);
    EXPECT_EQ(page.text(1204), "\x91\xac\x93\x78(\x8f\x75\x8e\x9e)"); // 速度(瞬時)
    page.set_check(1206, false);
    page.command(1206);
    EXPECT_EQ(s.BalloonEnable, 0u);
    EXPECT_FALSE(page.item(1208)->enabled);
    EXPECT_FALSE(page.item(1207)->enabled);
    EXPECT_TRUE(page.item(1205)->enabled);
}

TEST_F(GamePage, CombosListTheirChoicesAndTakeTheSelectionAtOnce)
{
    auto& s = halvex::app::shell_settings();
    s.CursorImage = 1;
    dialog::dialog_t page(layout(), halvex::system::game_page_proc);
    page.open(0);
    ASSERT_EQ(page.item(1211)->items.size(), 3u);
    EXPECT_EQ(page.item(1211)->items[2].text, "Quill");
    EXPECT_EQ(page.pos(1211), 1);
    EXPECT_EQ(page.item(1209)->items.size(), 4u);
    EXPECT_EQ(page.item(1210)->items.size(), 3u) << "full screen offers no tray";
    EXPECT_EQ(page.pos(1209), 2);
    EXPECT_EQ(page.item(1359)->items.size(), 4u);
    for (const auto& [combo, value] : std::vector<std::pair<int, DWORD*>>{
             {1209, &s.WindowDisguiseType}, {1211, &s.CursorImage}, {1359, &s.BtlSortMode}}) {
        page.set_focus(combo);
        page.key(0x26); // up: the item before
        EXPECT_EQ(*value, DWORD(page.pos(combo))) << combo;
    }
}

TEST_F(GamePage, ClosingKeepsTheBattleOptionsWithoutAControl)
{
    auto& s = halvex::app::shell_settings();
    s.BtlReopen = 1;
    s.LimitDifferenceCG = 1;
    {
        dialog::dialog_t page(layout(), halvex::system::game_page_proc);
        page.open(0);
        page.set_check(1336, true);
        page.set_check(1358, false);
    }
    EXPECT_EQ(s.BtlReopen, 1u) << "no control on the page: left as it was";
    EXPECT_EQ(s.LimitDifferenceCG, 1u);
    EXPECT_FALSE(registry_value_exists("main", "BtlReopen")) << "its default is not written";
    EXPECT_EQ(registry_read_dword("main", "LimitDifferenceCG"), 1u);
    EXPECT_EQ(s.BtlSkipEnable, 1u);
    EXPECT_EQ(registry_read_dword("main", "BtlSkipEnable"), 1u);
    EXPECT_EQ(registry_read_dword("main", "BtlExclamation"), 0u);
    EXPECT_FALSE(registry_value_exists("main", "BalloonTime"));
    EXPECT_FALSE(registry_value_exists("main", "CursorImage")) << "the start-up image is the page's default";

    // The battle options read back at start-up.
    s = {};
    halvex::system::load_battle_options();
    EXPECT_EQ(s.BtlSkipEnable, 1u);
    EXPECT_EQ(s.BtlExclamation, 0u);
    EXPECT_EQ(s.BtlReopen, 1u);
}

TEST_F(GamePage, InFullScreenThePauseBoxIsTickedDisabledAndNotStored)
{
    halvex::app::windowed_flag = false;
    {
        dialog::dialog_t page(layout(), halvex::system::game_page_proc);
        page.open(0);
        EXPECT_TRUE(page.checked(1212));
        EXPECT_FALSE(page.item(1212)->enabled);
    }
    EXPECT_EQ(halvex::app::shell_settings().PauseInactive, 0u);
    EXPECT_FALSE(registry_value_exists("main", "PauseInactive"));
    halvex::app::windowed_flag = true;
    {
        dialog::dialog_t page(layout(), halvex::system::game_page_proc);
        page.open(0);
        page.set_check(1212, true);
        page.set_check(1352, halvex::app::image_cache_default() == 0);
    }
    EXPECT_EQ(registry_read_dword("main", "PauseInactive"), 1u);
    EXPECT_EQ(registry_read_dword("main", "EnableImageCache"), halvex::app::image_cache_default() == 0 ? 1u : 0u)
        << "the box against the memory-based default";
}

TEST_F(GamePage, TheResetPutsTheDefaultsBack)
{
    auto& s = halvex::app::shell_settings();
    s.BalloonTime = 1000;
    s.BtlSortMode = 3;
    s.WindowDisguiseType = 0;
    registry_write_dword(1000, "main", "BalloonTime");
    registry_write_dword(3, "main", "BtlSortMode");
    registry_write_dword(0, "main", "TextureFilterMin");
    halvex::system::queue_message_box_answer(IDYES);
    dialog::dialog_t page(layout(), halvex::system::game_page_proc);
    page.open(0);
    page.command(1216);
    EXPECT_EQ(s.BalloonTime, 500u);
    EXPECT_EQ(page.pos(1208), 1);
    EXPECT_EQ(s.BtlSortMode, 2u);
    EXPECT_EQ(page.pos(1359), 2);
    EXPECT_EQ(page.pos(1209), 2);
    EXPECT_FALSE(registry_value_exists("main", "BalloonTime"));
    EXPECT_FALSE(registry_value_exists("main", "BtlSortMode"));
    EXPECT_EQ(registry_read_dword("main", "TextureFilterMin"), 1u) << "a stored filter is written as linear";
    EXPECT_FALSE(registry_value_exists("main", "TextureFilterMag"));
}

TEST(TextureFilters, TheChoicesADeviceOffers)
{
    const struct {
        const char* name;
        DWORD caps, anisotropy;
        std::vector<int> min, mag;
    } cases[] = {
        {"point and linear", 0x0300 | 0x03000000, 16, {0, 1}, {0, 1}},
        {"anisotropic up to x4", 0x0700 | 0x07000000, 4, {0, 1, 2, 3}, {0, 1, 2, 3}},
        {"anisotropic min only", 0x0600 | 0x01000000, 16, {1, 2, 3, 4, 5}, {0}},
        {"anisotropy of 1 offers none", 0x0400, 1, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        D3DCAPS9 caps;
        caps.TextureFilterCaps = c.caps;
        caps.MaxAnisotropy = c.anisotropy;
        EXPECT_EQ(halvex::system::texture_filter_choices(caps, true), c.min);
        EXPECT_EQ(halvex::system::texture_filter_choices(caps, false), c.mag);
    }
}

} // namespace
