// A message box opened by the game in the middle of a frame, in a headless run played by an
// input log: the box waits on frames of the log's clock, so the log's keys answer it on the
// frames they were recorded at, and each of its frames shows the box over the game's last
// frame; a box opened once the log has played out is answered by its default button.
#include "app/application.h"
#include "app/hooks.h"
#include "app/main/subsystems.h"
#include "app/shell.h"
#include "base/log.h"
#include "golden/golden.h"
#include "platform/image/image.h"
#include "platform/win32/file.h"
#include "testing/temp_env.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct opened_t {
    unsigned at_frame; // the main loop's frame the box opened in
    UINT type;
    int answer = 0; // what MessageBoxA gave
    unsigned answered_at = 0;
};

std::vector<std::uint32_t> picture(const std::string& path, int& w, int& h)
{
    const std::string bytes = testing_env::read_file_bytes(path);
    platform::image::image_t image;
    std::vector<std::uint32_t> argb;
    if (bytes.empty() || !platform::image::decode(bytes.data(), bytes.size(), image)) return argb;
    w = image.width;
    h = image.height;
    for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4)
        argb.push_back(0xFF000000u | std::uint32_t(image.rgba[i]) << 16 | std::uint32_t(image.rgba[i + 1]) << 8 |
                       image.rgba[i + 2]);
    return argb;
}

TEST(MessageBoxReplay, TheLogAnswersTheBoxOnItsFramesAndOnceItEndsTheDefaultDoes)
{
    const std::string root = testing_env::make_temp_dir("message_box_replay");
    // The box opens during frame 30 of the log's clock: its first frame is 31.
    testing_env::write_file_bytes(root + "/answer.log", "seed 1\n"
                                                        "33 key down Right\n"
                                                        "33 key up Right\n"
                                                        "36 key down Return\n"
                                                        "37 key up Return\n");
    static std::vector<opened_t> boxes;
    boxes = {{30, MB_YESNO}, {60, MB_YESNOCANCEL | MB_DEFBUTTON3}};
    // Before the processes: the box stops the frame where the game would call it.
    halvex::app::add_frame_hook(halvex::app::frame_slot::planes_update, [](const halvex::app::frame_args_t&) {
        for (auto& box : boxes)
            if (!box.answer && halvex::app::main_loop_frames() + 1 == box.at_frame) {
                box.answer = MessageBoxA(nullptr, "Try again?", nullptr, box.type);
                box.answered_at = halvex::app::main_loop_frames() + 1;
            }
        return true;
    });
    halvex::app::register_subsystems();
    const std::string data = testing_env::binary_dir() + "/bin";
    const std::vector<std::string> args{"vellory",
                                        "--data",
                                        data,
                                        "--input-log",
                                        root + "/answer.log",
                                        "--frames",
                                        "80",
                                        "--screenshot-at",
                                        "29:" + root + "/before.png",
                                        "--screenshot-at",
                                        "34:" + root + "/box.png"};
    std::vector<const char*> argv;
    for (const auto& a : args)
        argv.push_back(a.c_str());
    ASSERT_EQ(halvex::app::run_program(int(argv.size()), argv.data()), 0);

    EXPECT_EQ(boxes[0].answer, IDNO) << "Right, then Return";
    EXPECT_EQ(boxes[0].answered_at, 35u) << "the frames the box waited on count as the main loop's";
    EXPECT_EQ(boxes[1].answer, IDCANCEL) << "the log had ended: the default button";

    const std::string log = testing_env::read_file_bytes(platform::native_path(log_file_path()));
    EXPECT_NE(log.find("MessageBox: answered 7"), std::string::npos) << log;
    EXPECT_NE(log.find("the default button answers 2"), std::string::npos) << log;
    EXPECT_NE(log.find("frames: 80 on the log's clock"), std::string::npos) << log;

    // The box's frame is the last game frame with the box over its middle.
    int w = 0, h = 0, bw = 0, bh = 0;
    const auto before = picture(root + "/before.png", w, h);
    const auto box = picture(root + "/box.png", bw, bh);
    ASSERT_FALSE(before.empty());
    ASSERT_EQ(box.size(), before.size());
    std::size_t corner_changes = 0, middle_changes = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool middle = std::abs(x - w / 2) < 40 && std::abs(y - h / 2) < 20;
            const bool corner = (x < w / 5 || x >= w * 4 / 5) && (y < h / 5 || y >= h * 4 / 5);
            if (before[std::size_t(y) * w + x] == box[std::size_t(y) * w + x]) continue;
            middle_changes += middle;
            corner_changes += corner;
        }
    EXPECT_EQ(corner_changes, 0u) << "the game's frame shows around the box";
    EXPECT_GT(middle_changes, 400u) << "the box covers the middle";
}

} // namespace
