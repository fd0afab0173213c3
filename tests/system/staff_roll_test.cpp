// The staff roll on a headless device with an injected music clock and keys: roll files of
// whole and broken record counts, a late start, skipping before and after it is allowed,
// fast-forward, the right button's fade, a fixed picture's fade, strips that never close, and
// the sample's roll as a picture.
#include "app/process.h"
#include "base/archive/archive.h"
#include "base/log.h"
#include "base/path.h"
#include "base/registry.h"
#include "golden/back_buffer.h"
#include "golden/golden.h"
#include "graphics/device/application.h"
#include "graphics/font/d3dfont.h"
#include "platform/input/dinput.h"
#include "platform/win32/file.h"
#include "platform/window/window.h"
#include "script/stage/layers.h"
#include "system/staff/staff_roll.h"
#include "testing/staff_records.h"
#include "testing/temp_env.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace halvex::system {
namespace {

struct test_inputs_t final : staff_roll_inputs_t {
    std::uint32_t music_position() override { return position; }
    bool key_down(int key) override { return held.count(key) != 0; }
    std::uint32_t position = 0;
    std::set<int> held;
};

using staff_testing::rec_t;
using staff_testing::records;

class StaffRoll : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = testing_env::make_temp_dir("staff");
        std::filesystem::create_directories(dir_ + "/data");
        std::filesystem::create_directories(dir_ + "/bmp");
        paths::set_program_folder(platform::wide_from_utf8(dir_));
        set_log_file_path(platform::wide_from_utf8(dir_ + "/test.log"));
        app_ = D3DApplication::Create(nullptr, 1280, 720);
        ASSERT_TRUE(app_) << "no headless device";
        set_staff_roll_inputs(&inputs);
        registry_delete_value(HKEY_CURRENT_USER, "main", "StaffSkip");
        staff_state().skip_allowed = 0;
    }
    void TearDown() override
    {
        if (CStaffProcess* p = staff_state().process) p->Release();
        script::ReleaseLayers(nullptr); // the last frames kept as "BG"
        set_staff_roll_inputs(nullptr);
        registry_delete_value(HKEY_CURRENT_USER, "main", "StaffSkip");
        staff_state().skip_allowed = 0;
        D3DApplication::Release();
        set_log_file_path(L"");
        archive::unmount_all();
    }
    void write_roll(const std::string& name, const std::string& bytes)
    {
        testing_env::write_file_bytes(dir_ + "/data/" + name + ".dat", bytes);
    }
    // A white 16 × 16 picture.
    void write_white_picture(const std::string& name)
    {
        std::filesystem::copy_file(testing_env::source_dir() + "/tests/fixtures/system/white16.png",
                                   dir_ + "/bmp/" + name + ".png", std::filesystem::copy_options::overwrite_existing);
    }
    std::string log_text() { return testing_env::read_file_bytes(dir_ + "/test.log"); }
    // One frame of the roll's process: update, then draw.
    void frame(double seconds = 1.0 / 60)
    {
        CProcess* p = staff_state().process;
        ASSERT_TRUE(p);
        p->AddRef();
        p->Update(seconds);
        if (staff_state().process) {
            app_->device->BeginScene();
            p->Draw();
            app_->device->EndScene();
        }
        p->Release();
    }
    CStaffRoll& roll() { return *staff_state().rolls.front(); }

    std::string dir_;
    D3DApplication* app_ = nullptr;
    test_inputs_t inputs;
};

// A strip of two lines of font 3 and a closing space longer than the screen, so that both
// lines have left before the strip ends.
std::vector<rec_t> short_strip(int start = 1000, int duration = 10000)
{
    return {{staff_record::start, start},
            {staff_record::duration, duration},
            {13, 0, 'C', "ONE"},
            {13, 0, 'Q', "TWO"},
            {staff_record::closing, 2000}};
}

TEST_F(StaffRoll, AFileMustHoldWholeRecordsAndAFailedOneStillFadesOutInFourSeconds)
{
    write_roll("two", records({{staff_record::start, 0}, {staff_record::duration, 5000}}));
    CStaffRoll loaded;
    EXPECT_TRUE(staffroll_data_load(loaded, "two")) << "530 bytes: two records";

    write_roll("cut", records({{staff_record::start, 0}, {staff_record::duration, 5000}}) + "x");
    EXPECT_FALSE(BeginStaffroll("cut", true));
    EXPECT_NE(log_text().find("SSRData load error(size:531 265)"), std::string::npos) << log_text();
    EXPECT_NE(log_text().find("staffroll begin error(new CStaffRoll)"), std::string::npos);
    ASSERT_TRUE(staff_state().process) << "the process runs without a roll";
    int frames = 0;
    while (staff_state().process && frames < 1000) {
        frame(0.1);
        ++frames;
    }
    EXPECT_EQ(staff_state().process, nullptr);
    EXPECT_NEAR(frames, 41, 1) << "finished at its first drawing, then four seconds of fade";
    EXPECT_EQ(find_process_ptr("Staffroll"), nullptr);
}

TEST_F(StaffRoll, ALateStartShortensTheRollAndKeepsItsEndOnTheMusicClock)
{
    inputs.position = 3000;
    write_roll("late", records(short_strip(1000, 10000)));
    ASSERT_TRUE(BeginStaffroll("late", true));
    EXPECT_EQ(roll().origin, 3000u);
    EXPECT_DOUBLE_EQ(roll().roll_end, 8000.0) << "ends at music 11000, its start plus its duration";
    ASSERT_EQ(roll().pending_lines.size(), 2u);
    EXPECT_DOUBLE_EQ(roll().pending_lines.front().begin, 0.0);
    EXPECT_EQ(roll().pending_lines.back().x, roll().pending_lines.front().x)
        << "an unknown alignment keeps the previous line's place";
    EXPECT_NE(log_text().find("font pos err(Q)"), std::string::npos);

    // A line is on screen from its begin to its end and reaches the top at its middle.
    const staff_line_t first = roll().pending_lines.front();
    inputs.position = 3000 + std::uint32_t((first.begin + first.end) / 2);
    frame();
    EXPECT_EQ(roll().active_lines.size(), 2u);
    inputs.position = 3000 + std::uint32_t(first.end) + 1;
    frame();
    EXPECT_EQ(roll().active_lines.size(), 1u) << "the first line has left";
    inputs.position = 11000;
    frame();
    EXPECT_TRUE(staff_state().finished);
}

TEST_F(StaffRoll, LinesStandCentredAtTheLeftOrAtTheRightByTheirWidthInTheirFont)
{
    write_roll("aligned", records({{staff_record::start, 0},
                                   {staff_record::duration, 5000},
                                   {10, 0, 'C', "Centred in the largest"},
                                   {12, 0, 'L', "At the left margin"},
                                   {11, 0, 'R', "At the right margin"},
                                   {14, 0, '?', "Where the last one stood"},
                                   {13, 0, 'L', "Left again"},
                                   {13, 0, 'C', "Centred \x93\xFA\x96\x7B"},
                                   {staff_record::closing, 100}}));
    ASSERT_TRUE(BeginStaffroll("aligned", true));
    const RECT canvas = canvas_metrics().rect;
    const int margin = int(10 * display_scale);
    const auto width = [&](int font, const std::string& text) {
        D3DFont* f = roll().fonts[font];
        return f ? int(f->Measure(text.c_str(), nullptr, 0).cx) : 0;
    };
    for (int font = 0; font < CStaffRoll::font_count; ++font)
        ASSERT_TRUE(roll().fonts[font]) << "font " << font;
    const std::vector<staff_line_t> lines(roll().pending_lines.begin(), roll().pending_lines.end());
    ASSERT_EQ(lines.size(), 6u);
    const int centred = int(canvas.left + (canvas.right - canvas.left - width(0, lines[0].text)) / 2);
    const int right = int(canvas.right - width(1, lines[2].text) - margin);
    const int expected[] = {centred,
                            int(canvas.left + margin),
                            right,
                            right,
                            int(canvas.left + margin),
                            int(canvas.left + (canvas.right - canvas.left - width(3, lines[5].text)) / 2)};
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].x, expected[i]) << "line " << i << ": " << lines[i].text;
    EXPECT_LT(centred, right);
    EXPECT_EQ(lines[5].text, "Centred \x93\xFA\x96\x7B") << "the text is kept as the file has it";
    EXPECT_NE(log_text().find("font pos err(?)"), std::string::npos);
}

TEST_F(StaffRoll, TheFirstShowingCannotBeSkippedAndMakesTheNextOneSkippable)
{
    write_roll("roll", records(short_strip()));
    ASSERT_TRUE(BeginStaffroll("roll", true));
    EXPECT_EQ(staff_state().skip_allowed, 0u);
    EXPECT_EQ(registry_read_dword("main", "StaffSkip"), 1u) << "written on the first showing";
    inputs.held = {VK_ESCAPE, VK_RBUTTON, VK_CONTROL};
    frame(0.5);
    EXPECT_EQ(staff_state().fade_time, staff_no_end) << "no skip yet";
    EXPECT_NEAR(roll().extra_time, 0.5, 1e-9) << "no fast-forward yet: the frame's seconds alone";

    ASSERT_TRUE(BeginStaffroll("roll", true));
    EXPECT_EQ(staff_state().skip_allowed, 1u);
    inputs.held = {VK_CONTROL};
    frame(0.5);
    EXPECT_NEAR(roll().extra_time, 5000.0, 1e-6) << "Ctrl adds ten thousand times the frame";
    inputs.held = {VK_RBUTTON};
    frame(0.5);
    EXPECT_NEAR(staff_state().fade_time, 0.5, 1e-9) << "the right button starts the fade at once";
    EXPECT_NE(log_text().find("staffroll: skipped"), std::string::npos);
    inputs.held = {VK_CONTROL};
    frame(0.4);
    EXPECT_EQ(staff_state().process, nullptr) << "a held Ctrl runs the fade ten times faster";
}

TEST_F(StaffRoll, AFixedPictureFadesInAndOutAndAStripThatNeverClosesStillEnds)
{
    write_white_picture("white");
    write_roll("fixed", records({{staff_record::start, 0},
                                 {staff_record::duration, 4000},
                                 {staff_record::fixed_centre, 1000, 0, "white"},
                                 {staff_record::space, 400},
                                 {staff_record::fixed_end, 1000, 0, "white"},
                                 {staff_record::space, 400}}));
    ASSERT_TRUE(BeginStaffroll("fixed", true));
    EXPECT_NE(log_text().find("staffroll: fixed begins"), std::string::npos);
    EXPECT_DOUBLE_EQ(roll().roll_end, 4000.0) << "no closing space: it ends at its start plus its duration";
    ASSERT_EQ(roll().pending_pictures.size(), 1u);
    const staff_picture_t& p = roll().pending_pictures.front();
    EXPECT_DOUBLE_EQ(p.end, 2000.0);
    EXPECT_DOUBLE_EQ(p.fade_out, 1000.0);
    const int x = p.x + 8, y = canvas_metrics().rect.top + 8;
    const auto grey_at = [&](std::uint32_t ms) {
        inputs.position = ms;
        frame(0);
        return int(golden::back_buffer_pixels(app_->device)[std::size_t(y * 1280 + x)] & 0xFF);
    };
    EXPECT_NEAR(grey_at(500), 127, 2) << "half faded in";
    EXPECT_NEAR(grey_at(1000), 255, 2);
    EXPECT_NEAR(grey_at(1500), 127, 2) << "half faded out";
    EXPECT_EQ(grey_at(2500), 0) << "gone at its end";

    // A strip of no height has no time at all.
    write_roll("empty", records({{staff_record::start, 0}, {staff_record::duration, 4000}, {13, 0, 'C', "X"}}));
    CStaffRoll empty;
    std::fill(std::begin(empty.line_heights), std::end(empty.line_heights), 0.0);
    ASSERT_TRUE(staffroll_data_load(empty, "empty"));
    EXPECT_DOUBLE_EQ(empty.roll_end, 0.0);
    EXPECT_TRUE(staffroll_draw(empty)) << "an empty strip ends at once";
    EXPECT_TRUE(empty.active_lines.empty());
}

TEST_F(StaffRoll, TheSamplesRollDarkAndLight)
{
    ASSERT_GT(archive::mount_folder(platform::wide_from_utf8(testing_env::binary_dir() + "/bin")), 0)
        << "build the sample data (target sample_data) first";
    paths::set_program_folder(platform::wide_from_utf8(testing_env::binary_dir() + "/bin"));
    for (const bool dark : {true, false}) {
        SCOPED_TRACE(dark);
        inputs.position = 0;
        ASSERT_TRUE(BeginStaffroll("staffroll", dark));
        EXPECT_EQ(log_text().find("error"), std::string::npos) << log_text();
        // Mid-strip, under the fixed emblem.
        inputs.position = dark ? 9800 : 6000;
        frame();
        EXPECT_TRUE(golden::matches(dark ? "../system/staff-roll-dark" : "../system/staff-roll-light",
                                    golden::back_buffer_pixels(app_->device), 1280, 720, 8));
        staff_state().process->Release();
    }
}

} // namespace
} // namespace halvex::system
