// The sample played from its first page to its end, as a person plays it: the program runs
// headless as scripts/play.sh starts it, fed by the recorded input log, with mouse and keys,
// short and held presses. Every scene must be reached in order, the program must end by itself
// when the title's QUIT is chosen, the log must hold no "not found", "warning" or "error" line, and the
// pictures kept along the way must match their goldens.
#include "golden/golden.h"
#include "run_program.h"
#include "testing/temp_env.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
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

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The lines each scene logs, in the order the sample reaches them.
const char* const scenes[] = {
    "start: top",
    "title: catalogue true",
    "title: menu",
    "title: menu 1", // NEW GAME by a click
    "start: new game",
    "side-trip: top",
    "start: back at top",
    "system_voice: pre_quit",        // the system menu's ゲーム終了 on the first page, answered いいえ
    "system_voice: pre_save_no_ask", // Q.SAVE on the harbour's second page asks nothing
    "saveload: slot 0 saved (save001.dat)",
    "system_voice: post_save",
    "system_voice: pre_load", // Q.LOAD from the third, by the keys, answered はい
    "_global: load_init",
    "start: back at top", // the harbour replayed up to the saved page
    "saveload: slot 0 loaded (save001.dat)",
    "system_voice: post_load",
    "saveload: slot 2 saved (save003.dat)", // セーブ of the system menu, slot 003 by a click
    "system_voice: post_save",
    "system_voice: pre_load", // ロード by the keys, slot 003 by Return, answered はい
    "start: back at top",
    "saveload: slot 2 loaded (save003.dat)",
    "system_voice: post_load",
    "link-choice: picked 2", // by the keys
    "choice: picked 0",      // by the mouse
    "valets: top",
    "back-voices: top",
    "item-scene: top",
    "party-scene: top",
    "stage-tour: top, canvas 1280x720",
    "stage-tour: calm", // the log's seed draws this branch
    "system-tour: top, version 256",
    "system-tour: run 1",
    "saveload: slot 100 saved (save101.dat)",
    "_global: load_init",
    "saveload: slot 100 loaded (save101.dat)",
    "system-tour: loaded, mark 1",
    "dungeon-walk: top",
    "dungeon-run: first",
    "saveload: slot 101 saved (save102.dat)", // the dungeon's floors go round the ring
    "saveload: slot 110 saved (save111.dat)", // 中断 on the practice floor, answered yes
    "battle: return_title",
    "title: menu 2",                           // CONTINUE by the keys
    "saveload: slot 110 loaded (save111.dat)", // the interrupt save, by the keys
    "dungeon-run: restored floor\t5\ttrue",
    "dungeon-run: next floor\t6", // by the stairs of the practice floor
    "dungeon-run: capture\t491",  // the sealing charm on the monster floor
    "dungeon-run: win_event\t7",  // the boss falls
    "dungeon-run: win_event\t8",
    "dungeon-run: top",
    "dungeon-run: done after floor\t14",
    "camp-scene: top",
    "camp-scene: Result\t1", // セーブ by the keys
    "camp-scene: save menu\ttrue",
    "saveload: slot 3 saved (save004.dat)", // slot 004 by the keys
    "camp-scene: Result\t2",                // ロード by the keys
    "camp-scene: load menu\ttrue",
    "system_voice: pre_load", // slot 004 by a click, answered はい
    "saveload: slot 3 loaded (save004.dat)",
    "camp-scene: top",       // back at the camp's save point
    "camp-scene: Result\t0", // the camp closed by the cancel key
    "shop-scene: top",
    "shop-scene: shop Result\t3", // bought and sold
    "shop-scene: exchange Result\t1",
    "shop-scene: refinery Result\t1", // the sword refined
    "shop-scene: storage Result\t-1", // the storage, the delivery counter and the barn report nothing
    "shop-scene: delivery Result\t-1",
    "shop-scene: barn Result\t-1",
    "shop-scene: barn youkon\t536871181\t5\t8\t0", // カゲ: five points of 効力 on the grid
    "shop-scene: barn pool\t55",
    "shop-scene: barn youriki rank\t2", // ハク: both ranks at once by the keys
    "dungeon-run: training",
    "dungeon-run: win_event\t40", // the training ground's master falls
    "system-tour: the end",
    "effect-test: gallery", // a page after the training opens it
    "effect-gallery: 22 effects",
    "effect-gallery: done",
    "effect-test: left", // by Escape
    "effect-test: gallery done",
    "system_voice: pre_save_no_ask", // Q.SAVE on the closing page
    "saveload: slot 0 saved (save001.dat)",
    "staffroll: staffroll begins", // the first showing: not to be skipped
    "system-tour: credits true",
    "staffroll: end",
    "system-tour: credits over",
    "title: menu",
    "title: menu 3",           // GALLERY by the stick and the pad's A
    "title: gallery page 2",   // by the pad's right shoulder
    "title: back to the menu", // by Escape
    "title: menu 2",           // CONTINUE by the keys
    "system_voice: pre_load",  // the quick save, by the keys, answered はい
    "saveload: slot 0 loaded (save001.dat)",
    "staffroll: staffroll begins, skippable",
    "staffroll: skipped", // by Escape
    "staffroll: end",
    "title: menu 6", // CREDITS by a click replays them
    "staffroll: staffroll begins, skippable",
    "title: credits true",
    "staffroll: skipped", // by Escape again
    "title: credits over",
    "disguise: editor", // F1 on the title
    "disguise: kept",   // F1 asks, いいえ by a click
    "disguise: ends",   // F1 asks again, はい by the keys
    "title: menu 5",    // QUIT by the keys
    "system_voice: pre_quit",
    "system_voice: post_quit",
};

// Seams whose default is what the game does: the program leaves them alone, and only tests
// fill them.
const std::map<std::string, const char*> seams_left_at_their_defaults = {
    {"set_aura_check", "the marker part's own aura check"},
    {"set_batch_drawer", "the device's indexed draw from user memory"},
    {"set_blocked_areas", "no floor keeps areas a staggering step must avoid"},
    {"set_box_sound", "play_se"},
    {"set_camp_sound", "play_se"},
    {"set_candidate_evaluation", "the candidate evaluation itself"},
    {"set_command_boxes", "the interface's own message boxes"},
    {"set_bt_text_source", "the \"btText\" table"},
    {"set_cd_backend", "a machine without a CD drive"},
    {"set_condition_sink", "the use's own action sink"},
    {"set_defeat_hooks", "no floor keeps records of where its units fell"},
    {"set_floor_step_hooks", "the player's passive 144; no controller steps each turn, the Interface ages nothing"},
    {"set_event_sound", "play_se"},
    {"set_fragment_clock", "now_seconds"},
    {"set_hp_effect_hooks", "the battle's own attack computation and clean-up"},
    {"set_implement_sound", "play_se"},
    {"set_input_device_kind_source", "the settings' input device kind"},
    {"set_input_services", "the platform's clock, the input layer, the main window's pointer and cursor"},
    {"set_link_cursor_mover", "the platform's cursor"},
    {"set_load_clock", "the real clock"},
    {"set_main_idle", "the current battle's main node"},
    {"set_member_switch", "the battle system's own switch of the active member"},
    {"set_motion_table", "the table the program loads from its data"},
    {"set_operation_guide_clock", "now_seconds"},
    {"set_overlay_sound", "play_se"},
    {"set_overlay_text_drawer", "the overlay font's frame-rate line"},
    {"set_reaction_voice_player", "the sound module's voices"},
    {"set_run_clock", "now_seconds"},
    {"set_scenario_active_window", "the platform's answer"},
    {"set_scenario_clock", "the system clock"},
    {"set_scenario_mouse", "the platform's cursor"},
    {"set_speech_clock", "now_seconds"},
    {"set_sprite_services", "the texture cache, the sound device, the resource paths and the scene camera"},
    {"set_staff_roll_inputs", "the music window's position and the keys"},
    {"set_stir_clock", "the real clock"},
    {"set_strip_drawer", "the device's triangle strips"},
    {"set_text_measurer", "the font's own measuring"},
    {"set_texture_loader", "the graphics layer's shared textures"},
    {"set_trap_hooks", "the trap's skill through the executor, and the player's own voices"},
    {"set_voice_service", "the sound module's voices"},
    {"set_wait_sleeper", "the platform's sleep"},
    {"set_window_dpi_source", "the platform's answer"},
};
// Seams whose implementation is not built yet: each stand-in says what it lacks.
const std::map<std::string, const char*> seams_not_built_yet = {
    {"set_movie_player", "the movie player"},
};

// The seams the modules declare: setters of a maker, hooks, sink, clock or service, and the
// accessors of hook sets, read from the headers of every module and of the platform's window,
// whose message boxes a module shows.
std::set<std::string> declared_seams()
{
    static const std::regex setter(
        R"(^(?:inline )?(?:void|bool) (set_[a-z0-9_]+)\((?:[a-zA-Z_:<>]+\*|std::function|std::unique_ptr|[a-zA-Z_:]+ \(\*|[a-z_:]+_t [a-z_]+\)|const [a-z_:]+_t\* ))");
    static const std::regex accessor(
        R"(^[a-zA-Z_:<>]+& ([a-z_]+(?:_hooks|_runners|_boxes|_hook|_maker|_opener|_action))\(\);)");
    std::set<std::string> names;
    for (const char* module : {"base", "hvlib", "app", "core", "graphics", "sound", "menu", "sprite", "script",
                               "battle", "interface", "effect", "camp", "system", "platform/window"}) {
        const std::filesystem::path folder = std::filesystem::path(testing_env::source_dir()) / module;
        if (!std::filesystem::exists(folder)) continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            if (entry.path().extension() != ".h") continue;
            std::istringstream in(testing_env::read_file_bytes(entry.path().string()));
            for (std::string line; std::getline(in, line);) {
                std::smatch m;
                if (std::regex_search(line, m, setter) || std::regex_search(line, m, accessor)) names.insert(m[1]);
            }
        }
    }
    return names;
}

// Every seam a module declares is filled by the program during the sample, or named above.
void expect_every_seam_filled(const std::string& report)
{
    const auto filled_lines = lines_of(report);
    const std::set<std::string> filled(filled_lines.begin(), filled_lines.end());
    const std::set<std::string> declared = declared_seams();
    ASSERT_GT(declared.size(), 50u) << "the headers' seams were not found";
    for (const std::string& name : declared) {
        const bool left = seams_left_at_their_defaults.count(name) || seams_not_built_yet.count(name);
        if (filled.count(name))
            EXPECT_FALSE(left) << name << " is filled by the program now: take it off the lists";
        else
            EXPECT_TRUE(left) << "the program never fills the seam " << name
                              << ": install its implementation at start-up, or name why its default is right";
    }
    for (const auto* list : {&seams_left_at_their_defaults, &seams_not_built_yet})
        for (const auto& [name, why] : *list)
            EXPECT_TRUE(declared.count(name)) << name << " is no seam any more: take it off the lists";
}

// More frames than the sample needs: it must end by itself before them.
constexpr unsigned frame_cap = 32500;

TEST(PlayThrough, TheSamplePlaysFromItsFirstPageToItsEnd)
{
    const std::string root = testing_env::make_temp_dir("play");
    const auto shots = read_shots();
    ASSERT_FALSE(shots.empty()) << "tests/fixtures/play/shots.txt names no picture";
    std::vector<std::string> args{"--input-log",   testing_env::source_dir() + "/tests/fixtures/play/sample.log",
                                  "--frames",      std::to_string(frame_cap),
                                  "--seam-report", root + "/seams.txt"};
    for (const auto& shot : shots) {
        args.push_back("--screenshot-at");
        args.push_back(shot.at + ":" + root + "/" + shot.name + ".png");
    }
    const int status = run_program(root, args);
    const auto log = lines_of(testing_env::read_file_bytes(program_log_path(root)));
    std::string last_lines;
    for (std::size_t i = log.size() > 12 ? log.size() - 12 : 0; i < log.size(); ++i)
        last_lines += log[i] + "\n";
    ASSERT_EQ(status, 0) << "the program's exit status; its log ends with:\n" << last_lines;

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
        // A dialog opened inside another (the disguise's editor asking before it ends) notes
        // that dialog-box mode was already on; that is no fault of the sample.
        if (line.rfind("EnableDialogBox(", 0) == 0 && line.ends_with("): warning: S_FALSE")) continue;
        const std::string l = lower(line);
        EXPECT_TRUE(l.find("not found") == std::string::npos && l.find("warning") == std::string::npos &&
                    l.find("error") == std::string::npos)
            << "the log says: " << line;
    }

    expect_every_seam_filled(testing_env::read_file_bytes(root + "/seams.txt"));

    for (const auto& shot : shots) {
        SCOPED_TRACE(shot.name + " at frame " + shot.at);
        std::vector<std::uint32_t> argb;
        int w = 0, h = 0;
        ASSERT_TRUE(read_picture(root + "/" + shot.name + ".png", argb, w, h)) << "no picture was kept";
        EXPECT_TRUE(golden::matches("play/" + shot.name, argb, w, h, 8));
    }

    // The last quick save left its slot file and a thumbnail of the closing page that an
    // ordinary bitmap reader opens.
    const std::string saves = root + "/data/QuillmossWorks/vellory_1/save/";
    EXPECT_TRUE(std::filesystem::exists(saves + "save001.dat"));
    std::vector<std::uint32_t> thumbnail;
    int w = 0, h = 0;
    ASSERT_TRUE(read_picture(saves + "save001.bmp", thumbnail, w, h)) << "the quick save has no thumbnail";
    EXPECT_TRUE(golden::matches("play/quick-save-thumbnail", thumbnail, w, h, 8));
}

} // namespace
