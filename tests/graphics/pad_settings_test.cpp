#include "app/settings.h"
#include "base/registry.h"
#include "graphics/input/di_application.h"
#include "graphics/input/pad_settings.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

const std::string connected = "\x90\xda\x91\xb1\x92\x86";
const std::string choose_one = "\x91\x49\x91\xf0\x82\xb5\x82\xc4\x82\xad\x82\xbe\x82\xb3\x82\xa2";
const std::string wide_space = "\x81\x40";

class fake_pads_t final : public platform::input::pad_devices_t {
public:
    DWORD port_results[4] = {ERROR_SUCCESS, ERROR_DEVICE_NOT_CONNECTED, ERROR_DEVICE_NOT_CONNECTED,
                             ERROR_DEVICE_NOT_CONNECTED};
    bool listable = true;
    std::vector<platform::input::game_controller_t> controllers;
    DWORD capabilities(DWORD port, XINPUT_CAPABILITIES& caps) override
    {
        caps = XINPUT_CAPABILITIES{};
        return port < 4 ? port_results[port] : ERROR_INVALID_PARAMETER;
    }
    bool game_controllers(std::vector<platform::input::game_controller_t>& out) override
    {
        if (!listable) return false;
        out = controllers;
        return true;
    }
};

std::array<BYTE, 16> guid_of(BYTE seed)
{
    std::array<BYTE, 16> g{};
    for (int i = 0; i < 16; ++i)
        g[std::size_t(i)] = BYTE(seed + i);
    return g;
}

std::vector<BYTE> guid_bytes(BYTE seed)
{
    const auto g = guid_of(seed);
    return std::vector<BYTE>(g.begin(), g.end());
}

const char* const pad_values[] = {"PadEnable", "PadState", "PadIdentity"};

class PadSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        clear_values();
        pad_lists_reset();
        fake.controllers = {{guid_of(0x40), "Stick \xe2\x98\x85", 2, -1}, {guid_of(0x10), "Gamepad", 0, 1}};
        platform::input::set_pad_devices(&fake);
    }
    void TearDown() override
    {
        platform::input::set_pad_devices(nullptr);
        pad_lists_reset();
        clear_values();
        di_application().pad_port = 0;
        halvex::app::set_pad_selection(-1);
    }
    static void clear_values()
    {
        for (const char* name : pad_values)
            registry_delete_value(HKEY_CURRENT_USER, "main", name);
    }
    static std::vector<std::string> texts(const pad_page_t& page)
    {
        std::vector<std::string> out;
        for (const auto& item : page.items)
            out.push_back(item.text);
        return out;
    }
    fake_pads_t fake;
};

TEST_F(PadSettings, StoredIdentityKindsFollowTheValueSize)
{
    struct {
        const char* name;
        std::vector<BYTE> bytes;
        int kind;
    } cases[] = {
        {"port", {2, 0, 0, 0}, pad_identity_t::xinput},
        {"instance GUID", std::vector<BYTE>(16, 0x5A), pad_identity_t::game_controller},
        {"7 bytes", std::vector<BYTE>(7, 1), pad_identity_t::unset},
        {"20 bytes: not a GUID cut short", std::vector<BYTE>(20, 1), pad_identity_t::unset},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        registry_write_binary("main", "PadIdentity", c.bytes.data(), DWORD(c.bytes.size()));
        const pad_identity_t id = pad_identity_load(1);
        EXPECT_EQ(id.kind, c.kind);
        if (c.kind == pad_identity_t::xinput) EXPECT_EQ(id.port, 2u);
        EXPECT_EQ(pad_identity_load(0).kind, pad_identity_t::automatic);
    }
    registry_delete_value(HKEY_CURRENT_USER, "main", "PadIdentity");
    EXPECT_EQ(pad_identity_load(1).kind, pad_identity_t::unset) << "no identity stored";
}

TEST_F(PadSettings, RefreshListsPortsAndControllersAndSelectsTheStoredOne)
{
    fake.port_results[3] = ERROR_INVALID_PARAMETER; // a failing query: not listed
    registry_write_dword(1, "main", "PadState");
    pad_page_t page;
    pad_controls_refresh(page);
    const std::vector<std::string> expected = {
        "XInput: Port 1" + wide_space + connected,
        "XInput: Port 2" + wide_space,
        "XInput: Port 3" + wide_space,
        "Gamepad",
        "Stick \x81\x9a", // the UTF-8 name in CP932, sorted by joystick id
        choose_one,
    };
    EXPECT_EQ(texts(page), expected);
    EXPECT_EQ(page.selected, 5) << "nothing stored yet";
    EXPECT_TRUE(page.device_list_enabled);
    EXPECT_EQ(registry_read_dword("main", "PadState"), 1u);

    // Choosing the second controller stores its GUID; the refresh selects it.
    ASSERT_TRUE(pad_identity_store(page.items[4].record));
    DWORD type = 0, size = 0;
    BYTE bytes[16];
    ASSERT_TRUE(registry_read_value(HKEY_CURRENT_USER, "main", "PadIdentity", &type, bytes, 16, &size));
    EXPECT_EQ(type, REG_BINARY);
    EXPECT_EQ(size, 16u);
    pad_controls_refresh(page);
    EXPECT_EQ(page.selected, 4);
    EXPECT_EQ(page.items.size(), 5u) << "no choose-one item once one is selected";

    // A port is stored as a DWORD.
    ASSERT_TRUE(pad_identity_store(page.items[1].record));
    EXPECT_EQ(pad_identity_load(1).kind, pad_identity_t::xinput);
    pad_controls_refresh(page);
    EXPECT_EQ(page.selected, 1);

    EXPECT_FALSE(pad_identity_store(nullptr));
    EXPECT_FALSE(pad_identity_store(&fake)) << "a pointer into neither list";
}

TEST_F(PadSettings, AbsentDeviceAndUnlistableControllers)
{
    registry_write_dword(1, "main", "PadState");
    const auto gone = guid_of(0x77);
    registry_write_binary("main", "PadIdentity", gone.data(), 16);
    fake.listable = false;
    pad_page_t page;
    pad_controls_refresh(page);
    EXPECT_EQ(page.items.size(), 5u) << "four ports and the choose-one item";
    EXPECT_EQ(page.items[std::size_t(page.selected)].text, choose_one);
}

TEST_F(PadSettings, StatesAndTheAutomaticChoice)
{
    EXPECT_FALSE(pad_state_store(0)) << "nothing stored: the automatic choice writes nothing";
    EXPECT_FALSE(registry_value_exists("main", "PadState"));
    EXPECT_TRUE(pad_state_store(1));
    EXPECT_TRUE(pad_state_store(0));
    EXPECT_EQ(registry_read_dword("main", "PadState"), 0u);

    pad_page_t page;
    pad_controls_refresh(page);
    EXPECT_TRUE(page.items.empty());
    EXPECT_FALSE(page.device_list_enabled);
    EXPECT_EQ(page.mode_selected, 0);

    registry_write_dword(0, "main", "PadEnable");
    pad_controls_refresh(page);
    EXPECT_FALSE(page.pads_box);
    EXPECT_FALSE(page.mode_list_enabled);

    // A refresh from inside the page's own notification does nothing.
    registry_write_dword(1, "main", "PadEnable");
    registry_write_dword(1, "main", "PadState");
    ++pad_page_busy();
    pad_controls_refresh(page);
    --pad_page_busy();
    EXPECT_TRUE(page.items.empty());
}

TEST_F(PadSettings, TheChoiceReachesTheInputLayerAndTheKeyTexts)
{
    struct {
        const char* name;
        DWORD enable, state;
        std::vector<BYTE> identity;
        int port, selection;
    } cases[] = {
        {"automatic with pad 1 connected", 1, 0, {}, 0, 0},
        {"pads off", 0, 1, {2, 0, 0, 0}, -1, -1},
        {"port 3 chosen", 1, 1, {2, 0, 0, 0}, 2, 2},
        {"a controller read through port 2", 1, 1, guid_bytes(0x10), 1, 1},
        {"a controller not read as a pad", 1, 1, guid_bytes(0x40), -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clear_values();
        registry_write_dword(c.enable, "main", "PadEnable");
        registry_write_dword(c.state, "main", "PadState");
        if (!c.identity.empty())
            registry_write_binary("main", "PadIdentity", c.identity.data(), DWORD(c.identity.size()));
        pad_selection_apply();
        EXPECT_EQ(di_application().pad_port, c.port);
        EXPECT_EQ(halvex::app::pad_selection(), c.selection);
    }
    // Automatic without a pad connected names none.
    clear_values();
    fake.port_results[0] = ERROR_DEVICE_NOT_CONNECTED;
    pad_selection_apply();
    EXPECT_EQ(halvex::app::pad_selection(), -1);
}

} // namespace
