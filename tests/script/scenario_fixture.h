#pragma once
// The scenario window on a headless 1280×720 device with the sample data (frame, marker,
// background, face, name styles and the global script) and test scripts on disk; a clock,
// the mouse and the keyboard driven by the test.
#include "app/main_window.h"
#include "app/process.h"
#include "app/settings.h"
#include "base/archive/archive.h"
#include "base/text.h"
#include "golden/back_buffer.h"
#include "golden/golden.h"
#include "graphics/device/application.h"
#include "graphics/input/di_application.h"
#include "menu/classic/menu.h"
#include "menu/widget/image_table.h"
#include "scenario_hooks_double.h"
#include "script/LuaScript/script_flow.h"
#include "script/message/message_bank.h"
#include "script/message/message_log.h"
#include "script/message/read_records.h"
#include "script/message/speaker_names.h"
#include "script/process/page_commands.h"
#include "script/process/script_process.h"
#include "script/scenario/scenario_state.h"
#include "script/scenario/text_timeline.h"
#include "script_fixture.h"
#include "sprite/sprite/sprite.h"

#include <string>
#include <vector>

namespace scenario_test {
inline double clock_now = 100.0;
inline POINT mouse{640, 360};
inline std::vector<std::string> sounds;
// UTF-8 test text as the scenario's CP932.
inline std::string cp932(const char* utf8)
{
    return to_multibyte(to_wide(utf8, -1, 65001));
}
} // namespace scenario_test

class scenario_window_fixture : public script_fixture {
protected:
    void SetUp() override
    {
        script_fixture::SetUp();
        app = D3DApplication::Create(nullptr, back_buffer_width, back_buffer_height);
        ASSERT_TRUE(app) << "no headless device";
        // The sample data beside the program: sprites, pictures, name styles, "_global". Only
        // for this test: later tests of the same process expect no archive.
        halvex::archive::unmount_all();
        ASSERT_GT(halvex::archive::mount_folder(platform::wide_from_utf8(testing_env::binary_dir() + "/bin")), 0)
            << "build the sample data (target sample_data) first";
        using namespace halvex::script;
        scenario_test::clock_now = 100.0;
        scenario_test::mouse = {640, 360};
        scenario_test::sounds.clear();
        set_scenario_clock(&clock);
        set_scenario_mouse(&mouse);
        halvex::app::shell_settings() = {};
        halvex::app::window_active = true;
        ForgetReadRecords();
        for (int number : {900, 901})
            DeleteFileW(ResourcePathW(user_path_table, 1, number));
        clear_input();
        install_scenario();
        neighbours.sound = [](const char* name) { scenario_test::sounds.push_back(name); };
        set_scenario_hooks(&neighbours);
        ResetScenario(true);
    }
    void TearDown() override
    {
        using namespace halvex::script;
        // Menus a test left open (a choice, a box, one of a failed test) would reach the next.
        const std::vector<CMenu*> left = menu_list();
        for (CMenu* m : left)
            delete m;
        ShutdownScenario();
        scenario() = {};
        set_scenario_hooks(nullptr);
        set_scenario_clock(nullptr);
        set_scenario_mouse(nullptr);
        halvex::app::window_active = false;
        halvex::app::shell_settings() = {};
        ForgetReadRecords();
        clear_input();
        // The pictures drawn for glyph codes were loaded on this test's device and folder.
        halvex::unload_picture_tables();
        script_fixture::TearDown();
        D3DApplication::Release();
        halvex::archive::unmount_all();
    }

    struct test_clock_t final : halvex::script::scenario_clock_t {
        double now() override { return scenario_test::clock_now; }
    } clock;
    struct test_mouse_t final : halvex::script::scenario_mouse_t {
        POINT position() override { return scenario_test::mouse; }
    } mouse;
    scenario_hooks_double_t neighbours;

    static void clear_input()
    {
        auto& di = di_application();
        std::fill(std::begin(di.keyboard_state), std::end(di.keyboard_state), BYTE(0));
        std::fill(std::begin(di.keyboard_prev), std::end(di.keyboard_prev), BYTE(0));
        std::fill(std::begin(di.mouse_state.buttons), std::end(di.mouse_state.buttons), BYTE(0));
        std::fill(std::begin(di.mouse_state.buttons_prev), std::end(di.mouse_state.buttons_prev), BYTE(0));
        di.mouse_state.wheel = 0;
        di.pad_state.state = {};
        di.pad_state.prev = {};
        di.pad_state.stick_x = di.pad_state.stick_y = 0;
    }
    // The input's "previous" copies catch up, as a poll does.
    static void poll()
    {
        auto& di = di_application();
        std::copy(std::begin(di.keyboard_state), std::end(di.keyboard_state), di.keyboard_prev);
        std::copy(std::begin(di.mouse_state.buttons), std::end(di.mouse_state.buttons), di.mouse_state.buttons_prev);
        di.pad_state.prev = di.pad_state.state;
        di.mouse_state.wheel = 0;
    }

    // Enters a test script that runs `body` (Lua, with the sample's wait(), call() …) at "top"
    // and then stays.
    void enter(const std::string& name, const std::string& body)
    {
        write_script(name,
                     "Script(\"" + name + "\", { top = function()\n" + body + "\nwhile true do wait() end end })\n");
        ASSERT_EQ(ExecScriptLabel(path_of(name).c_str(), "top"), 1);
    }
    // One frame of the top process: update and draw, then the input's previous state catches up.
    void frame(double dt = 1.0 / 60.0)
    {
        scenario_test::clock_now += dt;
        CProcess* top = top_process();
        ASSERT_TRUE(top);
        top->AddRef();
        top->Update(dt);
        top->Draw();
        top->Release();
        poll();
    }
    void frames(int n, double dt = 1.0 / 60.0)
    {
        for (int i = 0; i < n; ++i)
            frame(dt);
    }
    void click()
    {
        di_application().mouse_state.buttons[0] = 0x80;
        frame();
        di_application().mouse_state.buttons[0] = 0;
        frame();
    }
    void press(int key)
    {
        di_application().keyboard_state[key] = 0x80;
        frame();
        di_application().keyboard_state[key] = 0;
        frame();
    }
    std::vector<std::uint32_t> picture() { return golden::back_buffer_pixels(app->device); }
    std::string printed() { return log_text(); }

    D3DApplication* app = nullptr;
    int back_buffer_width = 1280, back_buffer_height = 720; // set before SetUp for another shape
};
