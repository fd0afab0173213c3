#include "base/registry.h"
#include "graphics/device/application.h"
#include "graphics/device/display_settings.h"
#include "platform/d3d9/display_adapters.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr D3DFORMAT x8 = D3DFMT_X8R8G8B8;
constexpr D3DFORMAT r5 = D3DFMT_R5G6B5;

// CP932 marks of the resolution list.
const std::string no_full_screen =
    "\x81\x69\x83\x74\x83\x8b\x83\x58\x83\x4e\x83\x8a\x81\x5b\x83\x93\x95\x73\x89\xc2\x81\x6a";
const std::string wider = "\x81\x69\x95\x57\x8f\x80\x82\xe6\x82\xe8\x89\xa1\x82\xc9\x92\xb7\x82\xa2\x81\x6a";
const std::string taller = "\x81\x69\x95\x57\x8f\x80\x82\xe6\x82\xe8\x8f\x63\x82\xc9\x92\xb7\x82\xa2\x81\x6a";
const std::string no_mode = "\x91\xce\x89\x9e\x82\xb5\x82\xc4\x82\xa2\x82\xe9\x89\xf0\x91\x9c\x93\x78\x82\xaa"
                            "\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x81\x42";

struct fake_adapter_t {
    D3DDISPLAYMODE desktop;
    std::vector<D3DDISPLAYMODE> modes;
    RECT bounds;
};

class fake_adapters_t final : public platform::d3d9::display_adapters_t {
public:
    std::vector<fake_adapter_t> list;
    unsigned count() override { return unsigned(list.size()); }
    std::vector<D3DDISPLAYMODE> modes(unsigned a) override
    {
        return a < list.size() ? list[a].modes : decltype(list[0].modes){};
    }
    bool desktop_mode(unsigned a, D3DDISPLAYMODE& out) override
    {
        if (a >= list.size()) return false;
        out = list[a].desktop;
        return true;
    }
    bool bounds(unsigned a, RECT& out) override
    {
        if (a >= list.size()) return false;
        out = list[a].bounds;
        return true;
    }
};

std::vector<D3DDISPLAYMODE> modes_of(std::initializer_list<std::pair<UINT, UINT>> sizes, UINT hz = 60, D3DFORMAT f = x8)
{
    std::vector<D3DDISPLAYMODE> out;
    for (auto [w, h] : sizes)
        out.push_back({w, h, hz, f});
    return out;
}

const char* const stored_values[] = {"Fullscreen",     "Vsync",       "Fullcolor",    "DepthFormat", "RefreshRate",
                                     "DisplayAdapter", "ScreenWidth", "ScreenHeight", "DevType"};

class DisplaySettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : stored_values)
            registry_delete_value(HKEY_CURRENT_USER, "main", name);
        display_settings_reset();
        platform::d3d9::set_display_adapters(&fake);
    }
    void TearDown() override
    {
        D3DApplication::Release();
        display_settings_reset();
        platform::d3d9::set_display_adapters(nullptr);
        for (const char* name : stored_values)
            registry_delete_value(HKEY_CURRENT_USER, "main", name);
    }
    void one_adapter(UINT w, UINT h, std::vector<D3DDISPLAYMODE> modes, D3DFORMAT desktop_format = x8)
    {
        fake.list = {{{w, h, 60, desktop_format}, std::move(modes), {0, 0, LONG(w), LONG(h)}}};
    }
    display_page_t load()
    {
        display_page_t page;
        display_settings_load(&page);
        return page;
    }
    static void store(const char* name, DWORD value) { registry_write_dword(value, "main", name); }
    static std::string selected(const display_page_t& p)
    {
        return p.selected >= 0 && p.selected < int(p.items.size()) ? p.items[std::size_t(p.selected)] : "(none)";
    }

    fake_adapters_t fake;
};

TEST(DisplayModeOrder, IsAStrictWeakOrderOverSizesOfOneScale)
{
    // 1280 × 1024 and 1600 × 720 share the scale key 10000: one is narrower, the other lower.
    const std::vector<display_mode_t> modes = {
        {1280, 1024, 60, x8, 0}, {1600, 720, 60, x8, 0},  {1280, 720, 60, x8, 0},  {1280, 720, 75, x8, 0},
        {1280, 720, 60, x8, 1},  {1920, 1080, 60, x8, 0}, {1920, 1080, 60, r5, 0}, {800, 600, 60, x8, 0},
        {2560, 1080, 60, x8, 0}, {1366, 768, 60, x8, 0},
    };
    for (const auto& a : modes) {
        EXPECT_FALSE(display_mode_less(a, a));
        for (const auto& b : modes) {
            SCOPED_TRACE(::testing::Message() << a.width << "x" << a.height << " vs " << b.width << "x" << b.height);
            EXPECT_FALSE(display_mode_less(a, b) && display_mode_less(b, a)) << "both orders hold";
            for (const auto& c : modes)
                if (display_mode_less(a, b) && display_mode_less(b, c)) EXPECT_TRUE(display_mode_less(a, c));
        }
    }
    EXPECT_TRUE(display_mode_less({1920, 1080, 60, r5, 0}, {800, 600, 60, x8, 0})) << "16 bits before 32";
    EXPECT_TRUE(display_mode_less({1600, 720, 60, x8, 0}, {1280, 1024, 60, x8, 0})) << "same key: the lower first";
    EXPECT_TRUE(display_mode_less({1280, 720, 60, x8, 0}, {1280, 720, 75, x8, 0}));
    EXPECT_TRUE(display_mode_less({1280, 720, 60, x8, 0}, {1280, 720, 60, x8, 1}));
}

TEST_F(DisplaySettings, WindowedListHoldsSizesSmallerThanTheDesktopAndMarksThem)
{
    one_adapter(1920, 1080, modes_of({{1920, 1080}, {1280, 1024}, {1600, 900}, {1024, 768}, {640, 480}, {2560, 1080}}));
    fake.list[0].modes.push_back({1440, 900, 60, r5}); // another format: not listed
    fake.list[0].modes.push_back({1152, 864, 75, x8});
    fake.list[0].modes.push_back({1152, 864, 60, x8}); // the same size twice: once
    const display_page_t page = load();
    const display_settings_t& s = display_settings();
    std::vector<std::string> expected = {
        "1024 x  768" + taller,         "1152 x  864" + taller,
        "1280 x  720" + no_full_screen, // added: the adapter has no 1280 × 720
        "1280 x 1024" + taller,         "1600 x  900",
    };
    EXPECT_EQ(page.items, expected);
    EXPECT_EQ(selected(page), "1280 x  720" + no_full_screen);
    EXPECT_EQ(s.present_params.BackBufferWidth, 1280u);
    EXPECT_EQ(s.present_params.BackBufferHeight, 720u);
    EXPECT_TRUE(s.present_params.Windowed);
    EXPECT_EQ(s.present_params.FullScreen_RefreshRateInHz, 0u);
    EXPECT_FALSE(page.split_button);
    ASSERT_TRUE(page.box(1272));
    EXPECT_FALSE(page.box(1272)->checked);
    EXPECT_TRUE(page.box(1272)->enabled);
    EXPECT_TRUE(page.box(1278)->checked) << "vsync by default";
}

TEST_F(DisplaySettings, SmallDesktopFallsBackTo800x600)
{
    one_adapter(1024, 768, modes_of({{1024, 768}, {800, 600}, {640, 480}}));
    display_page_t page = load();
    EXPECT_EQ(page.items, std::vector<std::string>{" 800 x  600" + taller});
    EXPECT_EQ(display_settings().screen_width, 800u);
    EXPECT_EQ(display_settings().present_params.BackBufferHeight, 600u);
    EXPECT_EQ(registry_read_dword("main", "ScreenWidth"), 0u) << "the store is not written";
    // Without an 800 × 600 mode of its own the list gets one.
    display_settings_reset();
    one_adapter(1024, 700, modes_of({{1024, 768}}));
    page = load();
    EXPECT_EQ(page.items, std::vector<std::string>{" 800 x  600" + no_full_screen + taller});
}

TEST_F(DisplaySettings, FullScreenListsEveryAdapterAndTakesTheNearestMode)
{
    fake.list = {
        {{1920, 1080, 60, x8}, modes_of({{1280, 720}, {1920, 1080}, {2560, 1080}}), {0, 0, 1920, 1080}},
        {{1600, 900, 75, x8}, modes_of({{1600, 900}, {1920, 1080}}, 75), {1920, 0, 3520, 900}}, // 1920 × 1080 too big
    };
    store("Fullscreen", 1);
    store("ScreenWidth", 1700);
    store("ScreenHeight", 950);
    store("RefreshRate", 60);
    const display_page_t page = load();
    const display_settings_t& s = display_settings();
    const std::vector<std::string> expected = {
        "#1  1280 x  720 60Hz",
        "#2  1600 x  900 75Hz",
        "#1  1920 x 1080 60Hz",
        "#1  2560 x 1080 60Hz" + wider,
    };
    EXPECT_EQ(page.items, expected);
    EXPECT_TRUE(page.split_button);
    EXPECT_EQ(s.best_adapter, 0u) << "1920 × 1080 and 2560 × 1080 share the key; the higher first, then the wider";
    // The scan's candidate grows while narrower or lower than 1700 × 950.
    EXPECT_EQ(selected(page), "#1  1920 x 1080 60Hz");
    EXPECT_FALSE(s.present_params.Windowed);
    EXPECT_EQ(s.present_params.BackBufferWidth, 1920u);
    EXPECT_EQ(s.present_params.FullScreen_RefreshRateInHz, 60u);
    EXPECT_EQ(s.device_adapter, 0u);

    // An exact stored mode on the second adapter is kept.
    display_settings_reset();
    store("ScreenWidth", 1600);
    store("ScreenHeight", 900);
    store("RefreshRate", 75);
    store("DisplayAdapter", 1);
    const display_page_t second = load();
    EXPECT_EQ(selected(second), "#2  1600 x  900 75Hz");
    EXPECT_EQ(display_settings().device_adapter, 1u);
    EXPECT_EQ(display_settings().present_params.FullScreen_RefreshRateInHz, 75u);
}

TEST_F(DisplaySettings, MissingAdapterFallsBackToTheFirstAtTheDesktopRate)
{
    one_adapter(1920, 1080, modes_of({{1280, 720}, {1920, 1080}}, 75));
    fake.list[0].desktop.RefreshRate = 75;
    store("Fullscreen", 1);
    store("DisplayAdapter", 3);
    store("RefreshRate", 144);
    const display_page_t page = load();
    EXPECT_EQ(selected(page), "1280 x  720 75Hz") << "one adapter: no number";
    EXPECT_EQ(display_settings().device_adapter, 0u);
    EXPECT_EQ(display_settings().present_params.FullScreen_RefreshRateInHz, 75u);
}

TEST_F(DisplaySettings, FormatsFollowTheFullColourChoiceAndTheDesktop)
{
    struct {
        const char* name;
        bool vista;
        DWORD fullcolor;
        bool full_screen;
        D3DFORMAT desktop, back_buffer;
        std::size_t items;
    } cases[] = {
        {"16-bit full screen before the later systems", false, 0, true, x8, r5, 1},
        {"full colour ignored on later systems", true, 0, true, x8, x8, 2},
        {"a window takes the desktop format", false, 0, false, r5, r5, 1},
        {"a desktop no window can use forces full screen", true, 1, true, D3DFMT_A8R8G8B8, x8, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        display_settings_reset();
        one_adapter(1920, 1080, modes_of({{1280, 720}, {1600, 900}}), c.desktop);
        fake.list[0].modes.push_back({1280, 720, 60, r5});
        store("Fullcolor", c.fullcolor);
        store("Fullscreen", c.desktop == D3DFMT_A8R8G8B8 ? 0 : c.full_screen);
        display_settings().vista_or_later = c.vista;
        const display_page_t page = load();
        const display_settings_t& s = display_settings();
        EXPECT_EQ(s.present_params.Windowed == FALSE, c.full_screen);
        EXPECT_EQ(s.present_params.BackBufferFormat, c.back_buffer);
        EXPECT_EQ(page.items.size(), c.items);
        EXPECT_EQ(s.present_params.AutoDepthStencilFormat, D3DFMT_D24S8);
        EXPECT_EQ(page.box(1273)->visible, !c.vista);
    }
}

TEST_F(DisplaySettings, NoUsableModeShowsOneItemAndKeepsTheSize)
{
    one_adapter(1920, 1080, modes_of({{640, 480}}));
    store("Fullscreen", 1);
    store("ScreenWidth", 1600);
    store("ScreenHeight", 900);
    const display_page_t page = load();
    EXPECT_EQ(page.items, std::vector<std::string>{no_mode});
    EXPECT_EQ(page.selected, 0);
    EXPECT_EQ(display_settings().screen_width, 1600u);
}

TEST_F(DisplaySettings, TheDeviceIsMadeWithTheLoadedParameters)
{
    one_adapter(1920, 1080, modes_of({{1280, 720}, {1600, 900}}));
    store("ScreenWidth", 1600);
    store("ScreenHeight", 900);
    store("Vsync", 0);
    display_settings_load();
    D3DApplication* app = D3DApplication::Create(nullptr, display_settings());
    ASSERT_TRUE(app) << d3d9_last_error();
    EXPECT_EQ(app->back_buffer_width, 1600u);
    EXPECT_EQ(app->back_buffer_height, 900u);
    EXPECT_EQ(app->present_params.PresentationInterval, D3DPRESENT_INTERVAL_IMMEDIATE);
}

} // namespace
