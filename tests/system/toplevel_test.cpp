// The system menu layer on a headless process stack: one run, one process and one freeze for
// every menu alive together, menus closing themselves, the group, the listeners and the handlers.
#include "app/process.h"
#include "app/toplevel_listeners.h"
#include "golden/back_buffer.h"
#include "graphics/device/application.h"
#include "layer_fixture.h"
#include "menu/classic/menu.h"
#include "menu/layer/widgets.h"
#include "platform/window/window.h"
#include "script/variables/script_variables.h"
#include "sprite/sprite/sprite.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace halvex::system {
namespace {

TEST_F(SystemLayer, MenusOpenTogetherShareOneRunOneFreezeAndOneProcessUntilTheLastGoes)
{
    ISprite sprite;
    sprite.flags = ISprite::flag_auto_draw | ISprite::flag_playing | ISprite::flag_loop;
    CMenu* classic = new CMenu();
    CMenuItem row;
    row.text = "Row";
    row.colour = 0xFF204060;
    classic->AddItem(row);
    const DWORD classic_flags = classic->flags;

    test_menu_t* first = open(1);
    test_menu_t* second = open(0);
    EXPECT_EQ(system_menu_processes(), 1);
    EXPECT_EQ(top_process()->name, "SystemMenu");
    EXPECT_EQ(events, (std::vector<std::string>{"camp open"})) << "one run, begun before the process";
    EXPECT_EQ(sprite.flags, ISprite::flag_loop) << "hidden and stopped";
    EXPECT_EQ(classic->rows[0]->colour, 0xFF102030u) << "dimmed once, to half";
    EXPECT_EQ(classic->flags & 0x8002u, 0x8002u);
    const std::uint32_t floor = widget_root().input_floor;
    EXPECT_GT(floor, 0u);
    EXPECT_GT(first->menu().group, floor);
    EXPECT_GT(second->menu().group, first->menu().group) << "the newer menu stands in front";
    EXPECT_EQ(toplevel_menu_stack().front().get(), second);

    first->close(0);
    EXPECT_EQ(system_menu_processes(), 1);
    EXPECT_EQ(events.size(), 1u);
    second->close(0);
    EXPECT_EQ(system_menu_processes(), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"camp open", "camp close"})) << "thawed before the listeners hear";
    EXPECT_EQ(sprite.flags, ISprite::flag_auto_draw | ISprite::flag_playing | ISprite::flag_loop);
    EXPECT_EQ(classic->rows[0]->colour, 0xFF204060u);
    EXPECT_EQ(classic->flags, classic_flags);
    EXPECT_EQ(widget_root().input_floor, 0u);
    delete classic;
}

TEST_F(SystemLayer, AMenuClosesItselfInItsOwnDecideAndItsOwnMessage)
{
    for (const bool by_message : {false, true}) {
        SCOPED_TRACE(by_message ? "message" : "decide");
        events.clear();
        test_menu_t* menu = open(1);
        bool gone = false;
        menu->on_gone = [&] { gone = true; };
        menu->on_decide = [](test_menu_t& self, bool) { self.close(0); };
        menu->on_message = [menu](UINT msg) {
            if (msg == toplevel_frame_message) menu->close(0);
            return false;
        };
        if (by_message) {
            // As the frame driver holds it: by its place on the process stack.
            CProcess* layer = top_process();
            EXPECT_FALSE(layer->Update(1.0 / 60));
        } else {
            auto widget = std::static_pointer_cast<menu2::CMenu2>(menu->menu().shared_from_this());
            widget->NotifyResult(true, nullptr, false);
        }
        EXPECT_TRUE(gone);
        EXPECT_TRUE(toplevel_menu_stack().empty());
        EXPECT_EQ(system_menu_processes(), 0);
        EXPECT_EQ(events, (std::vector<std::string>{"camp open", "camp close"}));
    }
}

TEST_F(SystemLayer, CloseAllKeepsAScriptMenuThatClearRemovesMarkingTheRunChanged)
{
    open(1);
    open(1);
    test_menu_t* script_menu = open(0);
    EXPECT_TRUE(toplevel_has_group_menu());
    EXPECT_TRUE(toplevel_close_all(0));
    ASSERT_EQ(toplevel_menu_stack().size(), 1u);
    EXPECT_EQ(toplevel_menu_stack().front().get(), script_menu);
    EXPECT_FALSE(toplevel_has_group_menu());
    EXPECT_FALSE(toplevel_close_all(0)) << "nothing of the group is left";
    toplevel_clear();
    EXPECT_TRUE(toplevel_menu_stack().empty());
    EXPECT_EQ(events, (std::vector<std::string>{"camp open", "camp close changed"}));
}

std::uint32_t result_when_heard = 0;
void read_result(bool, bool, void*, std::intptr_t)
{
    result_when_heard = get_script_variable("Result");
}

TEST_F(SystemLayer, AQueuedScriptVariableIsWrittenAfterTheListenersHearTheRunEnd)
{
    set_script_variable("Result", 3);
    test_menu_t* menu = open(0);
    app::toplevel_add_listener(&read_result, nullptr);
    auto writer = std::make_shared<toplevel_menu_t::variable_writer_t>("Result", -1);
    toplevel_menu_t::caller_t::current()->writers.push_back(writer);
    writer->value = 7;
    writer.reset();
    menu->close(0);
    app::toplevel_remove_listener(&read_result, nullptr);
    EXPECT_FALSE(toplevel_menu_t::caller_t::current()) << "the run ended";
    EXPECT_EQ(result_when_heard, 3u) << "written once the listeners have heard";
    EXPECT_EQ(get_script_variable("Result"), 7u);
    EraseScriptVariable("Result");
}

// Listeners that add and remove listeners while they are told.
std::vector<std::string> heard;
void quiet(bool opening, bool, void* user, std::intptr_t)
{
    heard.push_back(std::string(static_cast<const char*>(user)) + (opening ? "+" : "-"));
}
void rearranging(bool opening, bool, void* user, std::intptr_t)
{
    heard.push_back(std::string(static_cast<const char*>(user)) + (opening ? "+" : "-"));
    app::toplevel_remove_listener(&quiet, const_cast<char*>("c"));
    app::toplevel_add_listener(&quiet, const_cast<char*>("late"));
    // Removing and adding itself again must not call it twice.
    app::toplevel_remove_listener(&rearranging, user);
    app::toplevel_add_listener(&rearranging, user);
}

TEST_F(SystemLayer, ListenersChangedDuringANotificationAreCalledOnceAtMost)
{
    app::toplevel_remove_listener(&record_listener, const_cast<char*>("camp"));
    struct case_t {
        bool opening;
        std::vector<std::string> expected;
    };
    const case_t cases[] = {
        {true, {"a+", "b+"}},  // oldest first: c was removed by b, late waits
        {false, {"c-", "b-"}}, // newest first: c heard before b removed it
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.opening ? "opening" : "closing");
        heard.clear();
        app::toplevel_add_listener(&quiet, const_cast<char*>("a"));
        app::toplevel_add_listener(&rearranging, const_cast<char*>("b"));
        app::toplevel_add_listener(&quiet, const_cast<char*>("c"));
        app::toplevel_notify(c.opening, false, 0);
        std::vector<std::string> expected = c.expected;
        if (!c.opening) expected.push_back("a-");
        EXPECT_EQ(heard, expected);
        heard.clear();
        app::toplevel_notify(c.opening, false, 0);
        EXPECT_EQ(std::count(heard.begin(), heard.end(), std::string("late") + (c.opening ? "+" : "-")), 1)
            << "the late listener hears the next notification";
        for (const char* name : {"a", "c", "late"})
            app::toplevel_remove_listener(&quiet, const_cast<char*>(name));
        app::toplevel_remove_listener(&rearranging, const_cast<char*>("b"));
    }
    app::toplevel_add_listener(&record_listener, const_cast<char*>("camp"));
}

TEST_F(SystemLayer, AFalseHandlerHoldsTheProcessBelowForThatFrameOnly)
{
    int below_updates = 0;
    struct counted_t : CProcess {
        explicit counted_t(int& n) : CProcess("Script"), count(n) {}
        bool Update(double) override { return ++count, true; }
        int& count;
    } below(below_updates);
    test_menu_t* menu = open(1);
    int frames = 0;
    menu->on_message = [&](UINT msg) { return msg != toplevel_frame_message || ++frames != 2; };
    for (int i = 0; i < 3; ++i) {
        // As the frame driver does: the layer first, the process below when it answered true.
        if (toplevel_t::current()->Update(1.0 / 60)) below.Update(1.0 / 60);
    }
    EXPECT_EQ(below_updates, 2) << "held on the second frame only";
    EXPECT_EQ(toplevel_t::current()->Message(nullptr, WM_KEYDOWN, 0, 0), 1) << "other messages pass";
}

TEST_F(SystemLayer, HandlersAreAskedNewestFirstAndAnEmptiedSlotIsSkipped)
{
    test_menu_t* older = open(1);
    test_menu_t* newer = open(1);
    std::vector<std::string> asked;
    older->on_message = [&](UINT) { return asked.push_back("older"), true; };
    newer->on_message = [&](UINT) { return asked.push_back("newer"), true; };
    EXPECT_TRUE(toplevel_t::current()->dispatch(nullptr, WM_MOUSEMOVE, 0, 0));
    EXPECT_EQ(asked, (std::vector<std::string>{"newer", "older"}));
    newer->close(0);
    asked.clear();
    EXPECT_TRUE(toplevel_t::current()->dispatch(nullptr, WM_MOUSEMOVE, 0, 0));
    EXPECT_EQ(asked, (std::vector<std::string>{"older"}));
    EXPECT_EQ(toplevel_t::current()->add_message_handler({}), nullptr) << "an empty function registers nothing";
}

TEST(SystemLayerScale, TheMenuFontAndTheBlurFollowTheUiScale)
{
    struct case_t {
        int width, height;
        int font;
        float blur;
    };
    for (const case_t& c : {case_t{1280, 720, 25, 1.875f}, case_t{384, 216, 10, 0.5625f}}) {
        SCOPED_TRACE(c.width);
        update_canvas_metrics(c.width, c.height);
        EXPECT_EQ(toplevel_t::menu_font_size(), c.font);
        EXPECT_FLOAT_EQ(toplevel_t::blur_offset(), c.blur);
    }
    update_canvas_metrics(1280, 720);
}

TEST_F(SystemLayer, TheBackgroundIsTheDarkenedScreenCopyOrBlackWithoutOne)
{
    for (const bool copied : {true, false}) {
        SCOPED_TRACE(copied ? "copied" : "no copy");
        ASSERT_TRUE(D3DApplication::Create(nullptr, 64, 64)) << "no headless device: " << d3d9_last_error();
        IDirect3DDevice9* device = d3d_application()->device;
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF40C080, 1.0f, 0);
        if (!copied) {
            // A frame whose drawing was skipped leaves no picture to copy.
            device->drop_back_buffer_draws(true);
            device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF40C080, 1.0f, 0);
            device->drop_back_buffer_draws(false);
            ASSERT_TRUE(device->back_buffer_stale());
        }
        open(1);
        EXPECT_EQ(toplevel_t::current()->has_background(), copied);
        device->BeginScene();
        toplevel_t::current()->Draw();
        device->EndScene();
        const std::uint32_t centre = golden::back_buffer_pixels(device)[32 * 64 + 32];
        // Five layers of alpha 32 over black keep 1 - (223/255)^5 of the picture: about half.
        const std::uint32_t expected = copied ? 0x1F5E3E : 0;
        for (int shift : {0, 8, 16}) {
            const int got = int((centre >> shift) & 0xFF), want = int((expected >> shift) & 0xFF);
            EXPECT_NEAR(got, want, 3) << "channel at bit " << shift;
        }
        toplevel_clear();
        D3DApplication::Release();
    }
}

TEST_F(SystemLayer, LaterFramesShowTheFirstFramesBackgroundInsideTheViewportAndAcrossAReset)
{
    constexpr int w = 640, h = 360;
    ASSERT_TRUE(D3DApplication::Create(nullptr, w, h)) << "no headless device: " << d3d9_last_error();
    IDirect3DDevice9* device = d3d_application()->device;
    auto frame = [&] {
        device->BeginScene();
        toplevel_t::current()->Draw();
        device->EndScene();
    };
    // Two colours side by side, so that the blur shows along their edge.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF40C080, 1.0f, 0);
    const RECT left{0, 0, w / 2, h};
    device->Clear(1, &left, D3DCLEAR_TARGET, 0xFFC04020, 1.0f, 0);
    open(1);
    frame();
    const std::vector<std::uint32_t> first = golden::back_buffer_pixels(device);
    for (int i = 0; i < 2; ++i) {
        frame();
        EXPECT_EQ(golden::back_buffer_pixels(device), first) << "frame " << i + 2 << " differs from the first";
    }

    // Inside a viewport of the left half the background is the same; beside it nothing is drawn.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    const D3DVIEWPORT9 half{0, 0, w / 2, h, 0.0f, 1.0f}, whole{0, 0, w, h, 0.0f, 1.0f};
    device->SetViewport(&half);
    frame();
    device->SetViewport(&whole);
    const std::vector<std::uint32_t> bounded = golden::back_buffer_pixels(device);
    for (const int x : {10, w / 2 - 10, w / 2 + 10, w - 10}) {
        SCOPED_TRACE(x);
        const std::size_t at = std::size_t(h / 2) * w + std::size_t(x);
        EXPECT_EQ(bounded[at], x < w / 2 ? first[at] : 0xFF0000FFu);
    }

    // A first frame drawn while the device is lost is not shown again after the reset.
    toplevel_clear();
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF40C080, 1.0f, 0);
    open(1);
    device->simulate_device_loss();
    frame();
    ASSERT_EQ(d3d_application()->Reset(), S_OK);
    frame();
    frame();
    const std::uint32_t centre = golden::back_buffer_pixels(device)[std::size_t(h / 2) * w + w / 2];
    for (const int shift : {0, 8, 16})
        EXPECT_NEAR(int((centre >> shift) & 0xFF), int((0x1F5E3Eu >> shift) & 0xFF), 3) << "channel at bit " << shift;
    toplevel_clear();
    D3DApplication::Release();
}

} // namespace
} // namespace halvex::system
