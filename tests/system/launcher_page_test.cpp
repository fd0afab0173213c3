// The launcher's settings page run headless from its sample layout over fake displays and
// pads: what it shows on opening, and what each control stores.
#include "base/path.h"
#include "base/registry.h"
#include "graphics/device/display_settings.h"
#include "graphics/input/pad_settings.h"
#include "menu/dialog/layout.h"
#include "platform/d3d9/display_adapters.h"
#include "platform/win32/file.h"
#include "platform/window/message_box.h"
#include "system/launcher/settings_page.h"
#include "testing/temp_env.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using halvex::system::launcher_settings_page_proc;

class one_display_t final : public platform::d3d9::display_adapters_t {
public:
    std::vector<D3DDISPLAYMODE> list = {{1280, 720, 60, D3DFMT_X8R8G8B8},
                                        {1600, 900, 60, D3DFMT_X8R8G8B8},
                                        {1024, 768, 60, D3DFMT_X8R8G8B8},
                                        {1920, 1080, 60, D3DFMT_X8R8G8B8}};
    unsigned count() override { return 1; }
    std::vector<D3DDISPLAYMODE> modes(unsigned) override { return list; }
    bool desktop_mode(unsigned a, D3DDISPLAYMODE& out) override
    {
        out = {1920, 1080, 60, D3DFMT_X8R8G8B8};
        return a == 0;
    }
    bool bounds(unsigned, RECT& out) override
    {
        out = {0, 0, 1920, 1080};
        return true;
    }
};

class no_pads_t final : public platform::input::pad_devices_t {
public:
    DWORD capabilities(DWORD, XINPUT_CAPABILITIES&) override { return ERROR_DEVICE_NOT_CONNECTED; }
    bool game_controllers(std::vector<platform::input::game_controller_t>& out) override
    {
        out.clear();
        return true;
    }
};

class answering_box_t final : public platform::window::message_box_host_t {
public:
    int answer = IDNO;
    int asked = 0;
    int show(HWND, const char*, const char*, UINT) override
    {
        ++asked;
        return answer;
    }
};

const char* const page_values[] = {"Fullscreen",     "Fullcolor", "ScreenWidth", "ScreenHeight", "RefreshRate",
                                   "DisplayAdapter", "Vsync",     "HWCursor",    "ShaderEnable", "WheelEnable",
                                   "MipMap",         "MovieSkip", "EvrMode2",    "DepthFormat",  "FieldReduce",
                                   "CharReduce",     "DrawMode",  "PadEnable",   "PadState",     "PadIdentity",
                                   "ConnectNetwork", "AutoUpdate"};

class LauncherPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        clear();
        halvex::paths::set_program_folder(platform::wide_from_utf8(testing_env::source_dir() + "/data"));
        platform::d3d9::set_display_adapters(&displays);
        platform::input::set_pad_devices(&pads);
        platform::window::set_message_box_host(&box);
    }
    void TearDown() override
    {
        page.reset();
        platform::window::set_message_box_host(nullptr);
        platform::input::set_pad_devices(nullptr);
        platform::d3d9::set_display_adapters(nullptr);
        halvex::paths::set_program_folder(L"");
        clear();
    }
    static void clear()
    {
        for (const char* name : page_values)
            registry_delete_value(HKEY_CURRENT_USER, "main", name);
        display_settings_reset();
        pad_lists_reset();
    }
    dialog::dialog_t& open()
    {
        dialog::template_t layout;
        EXPECT_TRUE(dialog::load_layout("dialog\\129.json", layout));
        page = std::make_unique<dialog::dialog_t>(std::move(layout), launcher_settings_page_proc);
        page->open(0);
        return *page;
    }
    void toggle(int id, bool on)
    {
        page->set_check(id, on);
        page->command(id);
    }
    static bool stored(const char* name) { return registry_value_exists("main", name); }
    static DWORD value(const char* name) { return registry_read_dword("main", name); }
    std::string selected_item(int id) const
    {
        const dialog::control_t* c = page->item(id);
        return c && c->value >= 0 && std::size_t(c->value) < c->items.size() ? c->items[std::size_t(c->value)].text
                                                                             : "(none)";
    }

    one_display_t displays;
    no_pads_t pads;
    answering_box_t box;
    std::unique_ptr<dialog::dialog_t> page;
};

TEST_F(LauncherPage, OpensWithTheStoredChoicesAndNoConsentGiven)
{
    dialog::dialog_t& p = open();
    EXPECT_FALSE(p.checked(1272)) << "windowed by default";
    EXPECT_TRUE(p.checked(1278));
    EXPECT_EQ(selected_item(1274).substr(0, 11), "1280 x  720");
    EXPECT_EQ(p.item(1274)->items.size(), 3u) << "1024 × 768, 1280 × 720, 1600 × 900: smaller than the desktop";
    EXPECT_EQ(selected_item(1349), "\x8e\xa9\x93\xae") << "the automatic pad";
    EXPECT_FALSE(p.item(1343)->enabled);
    EXPECT_FALSE(p.checked(1287)) << "online use waits for the player's consent";
    EXPECT_FALSE(p.checked(1288));
    EXPECT_FALSE(stored("ConnectNetwork"));
}

TEST_F(LauncherPage, LeavingFullScreenFallsBackOnlyFromDesktopSizedModes)
{
    struct {
        UINT width, height;
        UINT stored_width;
    } cases[] = {{1920, 1080, 1280}, {1024, 768, 1024}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        clear();
        registry_write_dword(1, "main", "Fullscreen");
        registry_write_dword(c.width, "main", "ScreenWidth");
        registry_write_dword(c.height, "main", "ScreenHeight");
        registry_write_dword(60, "main", "RefreshRate");
        dialog::dialog_t& p = open();
        EXPECT_TRUE(p.checked(1272));
        toggle(1272, false);
        EXPECT_EQ(value("Fullscreen"), 0u);
        EXPECT_EQ(value("ScreenWidth"), c.stored_width);
        EXPECT_EQ(value("DisplayAdapter"), 0u);
        EXPECT_FALSE(p.checked(1272));
        EXPECT_EQ(display_settings().present_params.BackBufferWidth, c.stored_width);
    }
}

TEST_F(LauncherPage, ResolutionButtonsAndListStoreTheSize)
{
    dialog::dialog_t& p = open();
    p.command(1277); // standard
    EXPECT_FALSE(stored("Fullscreen")) << "never stored: stays absent";
    EXPECT_EQ(value("ScreenWidth"), 1280u);

    p.command(1276); // the best resolution
    EXPECT_EQ(value("Fullscreen"), 1u);
    EXPECT_EQ(value("ScreenWidth"), 1920u);
    EXPECT_EQ(value("ScreenHeight"), 1080u);
    EXPECT_EQ(value("RefreshRate"), 60u);
    EXPECT_TRUE(p.checked(1272));
    EXPECT_EQ(selected_item(1274), "1920 x 1080 60Hz");

    // Choosing the first item stores its mode.
    p.item(1274)->value = 0;
    p.command(1274, dialog::code::cbn_selchange);
    EXPECT_EQ(value("ScreenWidth"), 1024u);
    EXPECT_EQ(value("ScreenHeight"), 768u);

    p.command(1275); // back to the standard size
    EXPECT_EQ(value("ScreenWidth"), 1280u);
    EXPECT_EQ(value("ScreenHeight"), 720u);
    EXPECT_EQ(value("Fullscreen"), 1u) << "the size only";
}

TEST_F(LauncherPage, CheckBoxesStoreOnlyWhatDiffersFromTheDefaults)
{
    open();
    toggle(1278, false);
    EXPECT_EQ(value("Vsync"), 0u);
    EXPECT_FALSE(stored("HWCursor")) << "unchanged and never stored";
    EXPECT_FALSE(stored("Fullcolor")) << "fixed on this system";
    toggle(1281, false);
    EXPECT_EQ(value("MipMap"), 0u);
    toggle(1287, true);
    EXPECT_EQ(value("ConnectNetwork"), 1u);
    toggle(1287, false);
    EXPECT_EQ(value("ConnectNetwork"), 0u) << "a stored consent is taken back";
}

TEST_F(LauncherPage, PadBoxAndModeList)
{
    dialog::dialog_t& p = open();
    toggle(1283, false);
    EXPECT_EQ(value("PadEnable"), 0u);
    EXPECT_FALSE(p.item(1349)->enabled);
    registry_delete_value(HKEY_CURRENT_USER, "main", "PadEnable");
    toggle(1283, true);
    EXPECT_FALSE(stored("PadEnable")) << "absent reads as on";

    p.item(1349)->value = 1; // "選ぶ"
    p.command(1349, dialog::code::cbn_selchange);
    EXPECT_EQ(value("PadState"), 1u);
    EXPECT_TRUE(p.item(1343)->enabled);
    EXPECT_EQ(p.item(1343)->items.size(), 5u) << "four ports and the choose-one item";
    p.item(1343)->value = 2; // port 3
    p.command(1343, dialog::code::cbn_selchange);
    EXPECT_EQ(pad_identity_load(1).kind, pad_identity_t::xinput);
    EXPECT_EQ(pad_identity_load(1).port, 2u);
}

TEST_F(LauncherPage, DefaultsAskFirstAndTakeTheConsentBack)
{
    registry_write_dword(1, "main", "ConnectNetwork");
    registry_write_dword(1, "main", "AutoUpdate");
    registry_write_dword(0, "main", "Vsync");
    registry_write_dword(1600, "main", "ScreenWidth");
    registry_write_dword(0, "main", "PadEnable");
    dialog::dialog_t& p = open();
    box.answer = IDNO;
    p.command(1295);
    EXPECT_EQ(box.asked, 1);
    EXPECT_EQ(value("ScreenWidth"), 1600u) << "No changes nothing";
    EXPECT_TRUE(stored("Vsync"));

    box.answer = IDYES;
    p.command(1295);
    for (const char* name : {"Vsync", "PadEnable", "ConnectNetwork", "AutoUpdate", "Fullscreen"})
        EXPECT_FALSE(stored(name)) << name;
    EXPECT_EQ(value("ScreenWidth"), 1280u);
    EXPECT_EQ(value("DepthFormat"), 0u);
    EXPECT_TRUE(stored("DepthFormat"));
    EXPECT_TRUE(p.checked(1278));
    EXPECT_TRUE(p.checked(1283));
    EXPECT_FALSE(p.checked(1287));
}

} // namespace
