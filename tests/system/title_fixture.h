#pragma once
// The title screen on a headless device with the sample data: layout and motion files and
// picture sheets written by the test, the pointer and the messages the title posts under the
// test's hand, and the title, its catalogue and its pages gone after every test.
#include "app/main_window.h"
#include "graphics/input/di_application.h"
#include "platform/image/image.h"
#include "platform/window/window.h"
#include "script/bindings/function_index.h"
#include "script/functions/title_data.h"
#include "script/functions/title_pages.h"
#include "script/functions/title_screen.h"
#include "script/scenario_fixture.h"
#include "system/title/title_cursor.h"
#include "system/title/title_hooks.h"
#include "system/title/title_items.h"
#include "system/title/title_process.h"
#include "system/title/title_state.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace title_test {

// A layout record with a 1×1 grid of a 100×40 cell at (x, y), no pictures, no condition.
inline STitleLayout cell(std::int32_t id, int x, int y, std::int32_t left = -1, std::int32_t right = -1)
{
    STitleLayout r;
    r.id = id;
    r.columns = r.rows = r.cell_limit = r.order = 1;
    r.cell_width = 100;
    r.cell_height = 40;
    r.x0 = x;
    r.y0 = y;
    r.left_result = left;
    r.right_result = right;
    return r;
}

inline void put32(std::string& out, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + std::size_t(i)] = char(v >> (8 * i));
}

inline void put_text(std::string& out, std::size_t at, const std::string& text)
{
    const std::string field = text.empty() ? "*" : text;
    std::memcpy(&out[at], field.data(), std::min<std::size_t>(field.size(), 31));
}

inline std::string layout_bytes(const std::vector<STitleLayout>& records)
{
    std::string out;
    for (const STitleLayout& r : records) {
        std::string b(STitleLayout::size, '\0');
        put32(b, 0, std::uint32_t(r.id));
        for (int k = 0; k < 3; ++k)
            put_text(b, 4 + 32 * std::size_t(k), r.pictures[k]);
        const std::int32_t ints[] = {r.layer,      r.flags,       r.columns, r.rows,   r.cell_limit, r.order,
                                     r.cell_width, r.cell_height, r.step_x,  r.step_y, r.x0,         r.y0};
        for (std::size_t i = 0; i < std::size(ints); ++i)
            put32(b, 100 + 4 * i, std::uint32_t(ints[i]));
        for (int k = 0; k < 3; ++k) {
            put32(b, 148 + 8 * std::size_t(k), std::uint32_t(r.source_x[k]));
            put32(b, 152 + 8 * std::size_t(k), std::uint32_t(r.source_y[k]));
        }
        put_text(b, 172, r.script);
        put_text(b, 204, r.label);
        put32(b, 236, std::uint32_t(r.left_result));
        put32(b, 240, std::uint32_t(r.right_result));
        put32(b, 244, std::uint32_t(r.condition));
        put32(b, 248, std::uint32_t(r.page));
        out += b;
    }
    return out;
}

inline std::string motion_bytes(const std::vector<STitleMotion>& motions)
{
    std::string out;
    for (const STitleMotion& m : motions) {
        std::string b(48, '\0');
        auto f = [](float v) {
            std::uint32_t bits;
            std::memcpy(&bits, &v, 4);
            return bits;
        };
        const std::uint32_t words[] = {std::uint32_t(m.id),
                                       std::uint32_t(m.pictures),
                                       f(m.delay),
                                       f(m.duration),
                                       f(m.elapsed),
                                       std::uint32_t(m.kind),
                                       std::uint32_t(m.curve),
                                       std::uint32_t(m.reverse),
                                       f(m.a),
                                       f(m.b),
                                       f(m.c),
                                       f(m.d)};
        for (std::size_t i = 0; i < 12; ++i)
            put32(b, 4 * i, words[i]);
        out += b;
    }
    return out;
}

} // namespace title_test

class TitleFixture : public scenario_window_fixture {
protected:
    void SetUp() override
    {
        halvex::script::install_script_functions();
        scenario_window_fixture::SetUp();
        ASSERT_TRUE(EnsureScriptHost());
        std::filesystem::create_directories(dir_ + "/data");
        std::filesystem::create_directories(dir_ + "/bmp/title");
        halvex::system::install_title(true);
        halvex::system::title_reset_stick();
        halvex::system::title_reset_shadow_colour();
        halvex::app::typed_char_buffer[0] = '\0';
        auto& di = di_application();
        di.has_di_pad = true;
        di.pad_state.range = 500;
        di.repeat = {0.5, 0.1};
        drain();
        SetCursorPos(0, 0);
    }
    void TearDown() override
    {
        halvex::system::title_shutdown();
        halvex::system::title_window_menu_close();
        halvex::system::install_title(false);
        halvex::script::title_lists() = {};
        halvex::script::title_pages() = {};
        halvex::app::typed_char_buffer[0] = '\0';
        di_application().has_di_pad = false;
        drain();
        scenario_window_fixture::TearDown();
    }

    void write_layout(const std::string& name, const std::vector<STitleLayout>& records)
    {
        testing_env::write_file_bytes(dir_ + "/data/" + name + ".dat", title_test::layout_bytes(records));
    }
    void write_motion(const std::string& name, const std::vector<STitleMotion>& motions)
    {
        testing_env::write_file_bytes(dir_ + "/data/" + name + ".dat", title_test::motion_bytes(motions));
    }
    // A sheet of one colour.
    void write_sheet(const std::string& name, int w, int h, std::uint32_t rgba)
    {
        std::vector<std::uint8_t> pixels(std::size_t(w * h) * 4);
        for (std::size_t i = 0; i < pixels.size(); i += 4)
            for (int c = 0; c < 4; ++c)
                pixels[i + std::size_t(c)] = std::uint8_t(rgba >> (24 - 8 * c));
        const auto png = platform::image::encode_png(pixels.data(), w, h, w * 4);
        testing_env::write_file_bytes(dir_ + "/bmp/title/" + name + ".png", std::string(png.begin(), png.end()));
    }
    // A title state with the layout's items, committed, and the process on top.
    void open_title(const std::vector<STitleLayout>& records)
    {
        write_layout("test_layout", records);
        halvex::system::title_init();
        halvex::system::title_begin_add_items();
        ASSERT_TRUE(halvex::system::title_add_item("test_layout", ""));
        halvex::system::title_commit_items();
        halvex::system::title_exec();
        drain();
    }
    STitleState& state() { return *halvex::system::title_state(); }

    // The messages posted since the last drain.
    std::vector<MSG> drain()
    {
        std::vector<MSG> out;
        MSG m{};
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
            out.push_back(m);
        return out;
    }
    // The posted messages handed to the title, as the window procedure would.
    void deliver()
    {
        for (const MSG& m : drain())
            if (CTitleProcess* title = halvex::system::title_process())
                title->Message(halvex::app::main_window, m.message, m.wParam, m.lParam);
    }
    LRESULT send(UINT message, WPARAM wparam = 0)
    {
        return halvex::system::title_process()->Message(halvex::app::main_window, message, wparam, 0);
    }
    void point_at(int x, int y)
    {
        POINT p{x, y};
        ClientToScreen(halvex::app::main_window, &p);
        SetCursorPos(p.x, p.y);
    }
    POINT pointer()
    {
        POINT p{};
        GetCursorPos(&p);
        ScreenToClient(halvex::app::main_window, &p);
        return p;
    }
};
