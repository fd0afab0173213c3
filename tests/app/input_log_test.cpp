// Recorded input: the log's text format, its refusals with line numbers, the letterbox mapping
// of mouse positions, events played back through the input state, and the turn digest file.
#include "app/input_log.h"
#include "app/shell.h"
#include "platform/input/dinput.h"
#include "platform/win32/file.h"
#include "testing/temp_env.h"

#include <gtest/gtest.h>
#include <tuple>

namespace {

using halvex::app::input_log_t;
using halvex::app::parse_input_log;
using kind_t = platform::input::input_event_t::kind_t;

TEST(InputLog, EveryKindOfEventReadsBackAsItWasWritten)
{
    const char* lines[] = {
        "1 key down Return", "1 key up Return",           "2 key down Left Ctrl", "3 mouse move 640 360",
        "4 mouse down left", "4 mouse up right 10 20",    "5 wheel -2",           "6 pad 0 down a",
        "6 pad 1 up dpdown", "7 pad 0 axis lefty -32768", "7+3 key down Space",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        input_log_t log;
        std::string error;
        ASSERT_TRUE(parse_input_log(line, log, error)) << error;
        ASSERT_EQ(log.entries.size(), 1u);
        EXPECT_EQ(halvex::app::input_log_line(log.entries[0].time(), log.entries[0].event), line);
    }
}

TEST(InputLog, CommentsBlankLinesAndOrderAreKept)
{
    input_log_t log;
    std::string error;
    ASSERT_TRUE(parse_input_log("# a recording\nseed 4294967295\n\n10 key down Escape  # close it\r\n10 key up "
                                "Escape\n\t12 wheel 1\n",
                                log, error))
        << error;
    EXPECT_EQ(log.seed, 4294967295u);
    ASSERT_EQ(log.entries.size(), 3u);
    EXPECT_EQ(log.entries[0].frame, 10u);
    EXPECT_EQ(log.entries[0].event.kind, kind_t::key_down);
    EXPECT_EQ(log.entries[1].event.kind, kind_t::key_up);
    EXPECT_EQ(log.entries[2].event.value, 1);
    EXPECT_EQ(log.last_frame(), 12u);

    // What --skip-drawing asks of the log: does an event come within two frames, or did one
    // come within the last three (frames 13 to 15 after the last at 12)?
    halvex::app::input_player_t player(log);
    for (auto [frame, near] :
         {std::pair{7u, false}, std::pair{8u, true}, std::pair{10u, true}, std::pair{11u, true}, std::pair{12u, true},
          std::pair{13u, true}, std::pair{14u, true}, std::pair{15u, true}, std::pair{16u, false}}) {
        EXPECT_EQ(player.event_near(frame, 2, 3), near) << "before frame " << frame;
        player.play(frame, 1280, 720);
    }
}

TEST(InputLog, ABadLineIsRefusedWithItsNumber)
{
    struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"1 key down Return\nkey up Return\n", "line 2: expected a frame number"},
        {"0 key down Return\n", "line 1: expected a frame number"},
        {"12x key down Return\n", "line 1: expected a frame number"},
        {"1 key down NoSuchKey\n", "line 1: unknown key \"NoSuchKey\""},
        {"1 key sideways Return\n", "line 1: expected \"key down|up <key name>\""},
        {"# fine\n5 mouse move 1\n", "line 2: expected \"mouse move <x> <y>\""},
        {"5 mouse down thumb\n", "line 1: unknown mouse button \"thumb\""},
        {"5 wheel 0\n", "line 1: expected \"wheel <notches>\" (not 0)"},
        {"5 pad 0 down z\n", "line 1: unknown pad button \"z\""},
        {"5 pad 0 axis leftx 40000\n", "line 1: expected \"pad <n> axis <axis> <value>\""},
        {"5 jump\n", "line 1: unknown event \"jump\""},
        {"9 wheel 1\n8 wheel 1\n", "line 2: frame 8 comes after frame 9"},
        {"seed -1\n", "line 1: expected \"seed\" and a number"},
        {"seed 4294967296\n", "line 1: expected \"seed\" and a number"},
        {"seed 1 2\n", "line 1: expected \"seed\" and a number"},
        {"seed 1\n1 wheel 1\nseed 2\n", "line 3: a second seed line"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        input_log_t log;
        std::string error;
        EXPECT_FALSE(parse_input_log(c.text, log, error));
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << "the error was \"" << error << "\"";
    }
}

TEST(InputLog, AHashThatEndsAnEventIsTheKeysName)
{
    // The recorder writes SDL's key names, two of which end in '#': such a '#' is no comment.
    for (const char* line : {"1 key down #", "1 key up Keypad #", "1 key down #\r", "1 key down Keypad # \t"}) {
        SCOPED_TRACE(line);
        input_log_t log;
        std::string error;
        ASSERT_TRUE(parse_input_log(line, log, error)) << error;
        ASSERT_EQ(log.entries.size(), 1u);
        const std::string_view text(line);
        EXPECT_EQ(halvex::app::input_log_line(log.entries[0].time(), log.entries[0].event),
                  text.substr(0, text.find('#') + 1));
    }
    // A '#' with more after it begins a comment, and a line's first '#' always does.
    input_log_t log;
    std::string error;
    ASSERT_TRUE(parse_input_log("#\n  #\n1 key down Escape #close\n2 key up Escape # a # b\n", log, error)) << error;
    EXPECT_EQ(log.entries.size(), 2u);
}

TEST(InputLog, ALongNameIsCutInItsMessage)
{
    input_log_t log;
    std::string error;
    EXPECT_FALSE(parse_input_log("1 key down " + std::string(1 << 20, 'K') + "\n", log, error));
    EXPECT_EQ(error, "line 1: unknown key \"" + std::string(40, 'K') + "...\" (1048576 bytes)");
    // Cut between characters: 13 three-byte characters fit in the 40 bytes, the 14th does not.
    std::string name;
    for (int i = 0; i < 20; ++i)
        name += "\xE3\x81\x82";
    EXPECT_FALSE(parse_input_log("1 jump" + name + "\n", log, error));
    EXPECT_EQ(error, "line 1: unknown event \"jump" + name.substr(0, 36) + "...\" (64 bytes)");
}

TEST(InputLog, MousePositionsAreCanvasPixelsThroughTheLetterbox)
{
    struct {
        int w, h;
        POINT client, canvas;
    } cases[] = {
        {1280, 720, {640, 360}, {640, 360}},
        {2560, 1440, {1280, 720}, {640, 360}},
        // A 4:3 client: bars above and below the canvas.
        {1280, 960, {0, 120}, {0, 0}},
        {1280, 960, {1280, 840}, {1280, 720}},
        // A tall narrow one, bars at the sides.
        {1920, 720, {320, 0}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const POINT canvas = halvex::app::canvas_from_client(c.client, c.w, c.h);
        EXPECT_EQ(canvas.x, c.canvas.x);
        EXPECT_EQ(canvas.y, c.canvas.y);
        const POINT back = halvex::app::client_from_canvas(c.canvas, c.w, c.h);
        EXPECT_EQ(back.x, c.client.x);
        EXPECT_EQ(back.y, c.client.y);
    }
}

class InputPlayback : public ::testing::Test {
protected:
    void SetUp() override { platform::input::reset(); }
    void TearDown() override { platform::input::reset(); }

    static bool key_down(BYTE code)
    {
        BYTE keys[256];
        platform::input::get_keyboard_state(keys);
        return keys[code] & 0x80;
    }
};

TEST_F(InputPlayback, EventsEnterOnTheirFrameAndAShortPressCountsOnce)
{
    input_log_t log;
    std::string error;
    ASSERT_TRUE(parse_input_log("3 key down Return\n3 key up Return\n5 key down Down\n7 key up Down\n", log, error));
    halvex::app::input_player_t player(log);

    player.play(2, 1280, 720);
    EXPECT_FALSE(key_down(DIK_RETURN)) << "nothing is stamped for frame 2";
    player.play(3, 1280, 720);
    EXPECT_TRUE(key_down(DIK_RETURN)) << "a press released within its frame still shows once";
    EXPECT_FALSE(key_down(DIK_RETURN)) << "and only once";

    player.play(5, 1280, 720);
    EXPECT_TRUE(key_down(DIK_DOWN));
    player.play(6, 1280, 720);
    EXPECT_TRUE(key_down(DIK_DOWN)) << "a held key stays down";
    EXPECT_FALSE(player.finished());
    player.play(7, 1280, 720);
    EXPECT_FALSE(key_down(DIK_DOWN));
    EXPECT_TRUE(player.finished());
}

TEST_F(InputPlayback, ShortClicksAndPadTapsCountOnce)
{
    input_log_t log;
    std::string error;
    ASSERT_TRUE(parse_input_log("1 mouse move 100 200\n1 mouse down left\n1 mouse up left\n"
                                "1 pad 0 down a\n1 pad 0 up a\n",
                                log, error));
    halvex::app::input_player_t player(log);
    player.play(1, 1280, 720);

    DIMOUSESTATE2 mouse;
    platform::input::get_mouse_state(mouse);
    EXPECT_EQ(mouse.rgbButtons[0], 0x80);
    platform::input::get_mouse_state(mouse);
    EXPECT_EQ(mouse.rgbButtons[0], 0);

    XINPUT_STATE pad;
    ASSERT_EQ(XInputGetState(0, &pad), ERROR_SUCCESS);
    EXPECT_TRUE(pad.Gamepad.wButtons & XINPUT_GAMEPAD_A);
    ASSERT_EQ(XInputGetState(0, &pad), ERROR_SUCCESS);
    EXPECT_FALSE(pad.Gamepad.wButtons & XINPUT_GAMEPAD_A);
}

TEST(InputLogOptions, TheCommandLineTakesLogsAndScreenshotFrames)
{
    halvex::app::options_t o;
    std::string error;
    const char* argv[] = {"vellory",         "--input-log", "play.log",        "--record-input", "out.log",
                          "--screenshot-at", "120:a.png",   "--screenshot-at", "240:b/c.png"};
    ASSERT_TRUE(halvex::app::parse_command_line(9, argv, o, error)) << error;
    EXPECT_EQ(o.input_log, "play.log");
    EXPECT_EQ(o.turn_digests, "") << "no digest file unless asked";
    EXPECT_EQ(o.record_input, "out.log");
    ASSERT_EQ(o.screenshots_at.size(), 2u);
    EXPECT_EQ(o.screenshots_at[0].at, halvex::app::log_time_t(120));
    EXPECT_EQ(o.screenshots_at[1].path, "b/c.png");
    EXPECT_FALSE(o.skip_drawing) << "every frame is drawn unless asked";

    const char* held[] = {"vellory", "--screenshot-at", "120+30:held.png"};
    ASSERT_TRUE(halvex::app::parse_command_line(3, held, o, error)) << error;
    EXPECT_EQ(o.screenshots_at.back().at, halvex::app::log_time_t(120, 30)) << "30 frames into a turn shown at 120";

    const char* digests[] = {"vellory", "--turn-digests", "turns.txt", "--skip-drawing"};
    ASSERT_TRUE(halvex::app::parse_command_line(4, digests, o, error)) << error;
    EXPECT_EQ(o.turn_digests, "turns.txt");
    EXPECT_TRUE(o.skip_drawing);
    EXPECT_FALSE(halvex::app::parse_command_line(2, digests, o, error));
    EXPECT_EQ(error, "--turn-digests needs a value");

    for (const char* bad : {"120", "0:a.png", "x:a.png", "120:", "120+:a.png", "+3:a.png", "1+x:a.png"}) {
        SCOPED_TRACE(bad);
        const char* args[] = {"vellory", "--screenshot-at", bad};
        halvex::app::options_t out;
        EXPECT_FALSE(halvex::app::parse_command_line(3, args, out, error));
        EXPECT_NE(error.find("--screenshot-at needs FRAME:PATH"), std::string::npos) << error;
    }
}

TEST(TurnDigestFile, EachTurnIsALineNumberedFromOneAndClosingLetsTheFileGo)
{
    const std::string folder = testing_env::make_temp_dir("turn_digests");
    std::string error;
    {
        halvex::app::turn_digest_writer_t writer;
        EXPECT_FALSE(halvex::app::turn_digests_wanted()) << "nobody listens before a file is open";
        ASSERT_TRUE(writer.open(platform::wide_from_utf8(folder + "/turns.txt"), error)) << error;
        ASSERT_TRUE(halvex::app::turn_digests_wanted());
        halvex::app::write_turn_digest(0x1);
        halvex::app::write_turn_digest(0xfedcba9876543210ull);
        // Each line is on disk as soon as its turn ends.
        EXPECT_EQ(testing_env::read_file_bytes(folder + "/turns.txt"), "1 0000000000000001\n2 fedcba9876543210\n");
    }
    EXPECT_FALSE(halvex::app::turn_digests_wanted()) << "the closed file takes no more turns";

    // A run that cannot write its digests is told why, and nothing listens.
    halvex::app::turn_digest_writer_t writer;
    EXPECT_FALSE(writer.open(platform::wide_from_utf8(folder + "/turns.txt/inside_a_file.txt"), error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(halvex::app::turn_digests_wanted());
}

TEST(TurnUnitsFile, EachTurnsUnitsFollowItsNumberAndTheFrameItEndedAt)
{
    const std::string folder = testing_env::make_temp_dir("turn_units");
    std::string error;
    {
        halvex::app::turn_digest_writer_t writer(halvex::app::turn_digest_writer_t::kind_t::units);
        ASSERT_TRUE(writer.open(platform::wide_from_utf8(folder + "/units.txt"), error)) << error;
        ASSERT_TRUE(halvex::app::turn_units_wanted());
        EXPECT_FALSE(halvex::app::turn_digests_wanted()) << "the digests are a file of their own";
        writer.note_time({9, 4});
        halvex::app::write_turn_units("[1 f1 4,4 d2 hp30/30]");
        writer.note_time({44});
        halvex::app::write_turn_units("");
        EXPECT_EQ(testing_env::read_file_bytes(folder + "/units.txt"), "1 @9+4 [1 f1 4,4 d2 hp30/30]\n2 @44 \n");
    }
    EXPECT_FALSE(halvex::app::turn_units_wanted()) << "the closed file takes no more turns";
}

TEST(TurnTimeFile, EachTurnsTimeIsInMicrosecondsWithOneDecimalAndLeavesTheDigestsAlone)
{
    const std::string folder = testing_env::make_temp_dir("turn_times");
    std::string error;
    {
        halvex::app::turn_digest_writer_t writer(halvex::app::turn_digest_writer_t::kind_t::times);
        ASSERT_TRUE(writer.open(platform::wide_from_utf8(folder + "/times.txt"), error)) << error;
        EXPECT_FALSE(halvex::app::turn_digests_wanted()) << "the times take the time file only";
        halvex::app::write_turn_time(123449);  // 123.449 us
        halvex::app::write_turn_time(123450);  // rounds up
        halvex::app::write_turn_time(2000000); // 2 ms
        EXPECT_EQ(testing_env::read_file_bytes(folder + "/times.txt"), "1 123.4\n2 123.5\n3 2000.0\n");
    }
    halvex::app::write_turn_time(5);
    EXPECT_EQ(testing_env::read_file_bytes(folder + "/times.txt"), "1 123.4\n2 123.5\n3 2000.0\n")
        << "the closed file takes no more turns";

    const char* args[] = {"vellory", "--turn-times", "t.txt"};
    halvex::app::options_t out;
    ASSERT_TRUE(halvex::app::parse_command_line(3, args, out, error)) << error;
    EXPECT_EQ(out.turn_times, "t.txt");
    EXPECT_TRUE(out.turn_digests.empty());
}

} // namespace

TEST_F(InputPlayback, TheLogsClockStandsStillWhileATurnIsShown)
{
    // The game shows a turn on frames 4 to 6 of the run: the clock stands at 3 meanwhile, with
    // those frames held. A key pressed at 2 stays down through them until 5; an event stamped
    // 3+2 comes on the second held frame, and one stamped 3+9 (a turn that ended sooner than
    // when it was logged) with the next frame that comes after it.
    input_log_t log;
    std::string error;
    ASSERT_TRUE(parse_input_log("2 key down Right\n3+2 key down Space\n3+9 key up Space\n5 key up Right\n", log, error))
        << error;
    halvex::app::input_player_t player(log);
    halvex::app::log_clock_t clock;
    EXPECT_EQ(clock.tick(true), halvex::app::log_time_t(1)) << "the first frame counts, shown or not";
    std::vector<std::string> seen;
    for (unsigned run_frame = 2; run_frame <= 9; ++run_frame) {
        const halvex::app::log_time_t now = clock.tick(run_frame >= 4 && run_frame <= 6);
        player.play(now, 1280, 720);
        seen.push_back(halvex::app::log_time_text(now) + (key_down(DIK_RIGHT) ? " R" : "") +
                       (key_down(DIK_SPACE) ? " S" : ""));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"2 R", "3 R", "3+1 R", "3+2 R S", "3+3 R S", "4 R", "5", "6"}));
    EXPECT_TRUE(player.finished());
}
