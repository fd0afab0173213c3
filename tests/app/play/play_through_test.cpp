// The sample played from its first page to its end, as a person plays it: the program runs
// headless as scripts/play.sh starts it, fed by the recorded input log, with mouse and keys,
// short and held presses. Every scene must be reached in order, the program must end by itself
// after the closing page, the log must hold no "not found", "warning" or "error" line, and the
// pictures kept along the way must match their goldens.
#include "golden/golden.h"
#include "run_program.h"
#include "testing/temp_env.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct listed_shot_t {
    std::string at;
    std::string name;
};

// "<frame> <name>" lines of tests/fixtures/play/shots.txt.
std::vector<listed_shot_t> read_shots()
{
    std::istringstream in(testing_env::read_file_bytes(testing_env::source_dir() + "/tests/fixtures/play/shots.txt"));
    std::vector<listed_shot_t> shots;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        listed_shot_t shot;
        if (words >> shot.at >> shot.name) shots.push_back(shot);
    }
    return shots;
}

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The lines each scene logs, in the order the sample reaches them.
const char* const scenes[] = {
    "start: top",
    "side-trip: top",
    "start: back at top",
    "link-choice: picked 2", // by the keys
    "choice: picked 0",      // by the mouse
    "valets: top",
    "back-voices: top",
    "item-scene: top",
    "party-scene: top",
    "stage-tour: top, canvas 1280x720",
    "stage-tour: calm", // the log's seed draws this branch
    "system-tour: top, version 256",
    "system-tour: loaded, mark 1",
    "dungeon-walk: top",
    "dungeon-run: first",
    "dungeon-run: next floor\t6", // by the stairs of the practice floor
    "dungeon-run: capture\t491",  // the sealing charm on the monster floor
    "dungeon-run: win_event\t7",  // the boss falls
    "dungeon-run: win_event\t8",
    "dungeon-run: top",
    "dungeon-run: done after floor\t14",
    "camp-scene: top",
    "camp-scene: Result\t0", // the camp closed by the cancel key
    "shop-scene: top",
    "shop-scene: shop Result\t3", // bought and sold
    "shop-scene: exchange Result\t1",
    "shop-scene: refinery Result\t1", // the sword refined
    "shop-scene: storage Result\t-1", // the storage and the delivery counter report nothing
    "shop-scene: delivery Result\t-1",
    "system-tour: the end",
};

// More frames than the sample needs: it must end by itself before them.
constexpr unsigned frame_cap = 20000;

TEST(PlayThrough, TheSamplePlaysFromItsFirstPageToItsEnd)
{
    const std::string root = testing_env::make_temp_dir("play");
    const auto shots = read_shots();
    ASSERT_FALSE(shots.empty()) << "tests/fixtures/play/shots.txt names no picture";
    std::vector<std::string> args{"--input-log", testing_env::source_dir() + "/tests/fixtures/play/sample.log",
                                  "--frames", std::to_string(frame_cap)};
    for (const auto& shot : shots) {
        args.push_back("--screenshot-at");
        args.push_back(shot.at + ":" + root + "/" + shot.name + ".png");
    }
    ASSERT_EQ(run_program(root, args), 0) << "the program's exit status";

    const auto log = lines_of(testing_env::read_file_bytes(program_log_path(root)));
    ASSERT_FALSE(log.empty()) << "the program wrote no log";
    auto at = log.begin();
    for (const char* scene : scenes) {
        const auto found = std::find(at, log.end(), scene);
        EXPECT_NE(found, log.end()) << "the log has no line \"" << scene << "\" after line " << (at - log.begin())
                                    << ": the sample stopped before that scene";
        if (found == log.end()) break;
        at = found + 1;
    }
    const auto frames =
        std::find_if(log.begin(), log.end(), [](const std::string& l) { return l.rfind("frames: ", 0) == 0; });
    ASSERT_NE(frames, log.end());
    EXPECT_LT(std::stoul(frames->substr(8)), frame_cap) << "the sample did not end by itself";
    for (const auto& line : log) {
        const std::string l = lower(line);
        EXPECT_TRUE(l.find("not found") == std::string::npos && l.find("warning") == std::string::npos &&
                    l.find("error") == std::string::npos)
            << "the log says: " << line;
    }

    for (const auto& shot : shots) {
        SCOPED_TRACE(shot.name + " at frame " + shot.at);
        std::vector<std::uint32_t> argb;
        int w = 0, h = 0;
        ASSERT_TRUE(read_picture(root + "/" + shot.name + ".png", argb, w, h)) << "no picture was kept";
        EXPECT_TRUE(golden::matches("play/" + shot.name, argb, w, h, 8));
    }
}

} // namespace
