#include "app/shell.h"

#include "app/application.h"
#include "app/hooks.h"
#include "app/main_window.h"
#include "app/process.h"
#include "app/screenshot.h"
#include "app/settings.h"
#include "base/archive/archive.h"
#include "base/file.h"
#include "base/log.h"
#include "base/path.h"
#include "base/random.h"
#include "base/registry.h"
#include "base/seams.h"
#include "base/system_info.h"
#include "platform/input/input_events.h"
#include "platform/win32/file.h"
#include "platform/win32/stdio.h"
#include "platform/win32/time.h"
#include "platform/win32/timer.h"
#include "platform/window/window.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <tuple>

namespace halvex::app {

namespace {

// The empty first process: the scenario replaces it once the script engine exists.
class first_process_t : public CProcess {
public:
    first_process_t() : CProcess("Shell") {}
};

first_process_t* first_process = nullptr;

void log_line(const std::string& text)
{
    log_write_line((text + "\r\n").c_str());
}

// Whether files can be made in the folder (created when missing); `reason` says why not.
// Tried by making a file: permission bits alone do not tell (root, read-only mounts).
bool folder_writable(const std::wstring& folder, std::string& reason)
{
    if (!create_folders(folder)) {
        reason = platform::error_text(GetLastError());
        return false;
    }
    const std::wstring probe = platform::create_temp_file(folder, save_temp_prefix);
    if (probe.empty()) {
        reason = platform::error_text(GetLastError());
        return false;
    }
    DeleteFileW(probe.c_str());
    return true;
}

// Says once on stderr that a user folder cannot be written; the program goes on without it.
bool check_user_folder(const std::wstring& folder, const char* loses)
{
    std::string reason;
    if (folder_writable(folder, reason)) return true;
    platform::write_debug_output(("vellory: warning: cannot write to the folder \"" +
                                  halvex::paths::display_path(folder) + "\": " + reason + ". " + loses + "\n")
                                     .c_str());
    return false;
}

// The data the program needs to start: at least one readable archive in the program folder.
bool mount_program_data()
{
    const std::wstring folder = halvex::paths::program_folder();
    const std::string shown = halvex::paths::display_path(folder);
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        log_line("vellory: error: the data folder \"" + shown + "\" " +
                 (attributes == INVALID_FILE_ATTRIBUTES ? "does not exist" : "is not a folder") +
                 ". Give the folder that holds data.pak with --data.");
        return false;
    }
    WIN32_FIND_DATAW entry;
    if (HANDLE listing = FindFirstFileW((folder + L"\\*").c_str(), &entry); listing != INVALID_HANDLE_VALUE) {
        FindClose(listing);
    } else if (GetLastError() != ERROR_FILE_NOT_FOUND) {
        log_line("vellory: error: cannot read the data folder \"" + shown +
                 "\": " + platform::error_text(GetLastError()) + ".");
        return false;
    }
    const int mounted = halvex::archive::mount_folder(folder);
    log_line("archives: " + std::to_string(mounted) + " mounted from \"" + shown + "\"");
    for (const auto& path : halvex::archive::mounted())
        log_line("  " + halvex::paths::display_path(path));
    if (mounted > 0) return true;
    log_line("vellory: error: no readable archive (*.pak) in the data folder \"" + shown +
             "\". Give the folder that holds data.pak with --data.");
    return false;
}

// Command-line paths are taken from the current folder, not the program folder.
std::wstring command_line_path(const std::string& path)
{
    const std::wstring wide = platform::wide_from_utf8(path);
    if (halvex::paths::is_absolute(wide)) return wide;
    return platform::wide_from_utf8(platform::window::current_directory()) + L"/" + wide;
}

// Reads and checks a whole input log before the program starts: a bad line stops the start.
bool read_input_log(const std::string& path, input_log_t& out)
{
    const std::wstring wide = command_line_path(path);
    const file_buffer_t file = load_file(wide.c_str());
    if (!file) {
        log_line("vellory: error: cannot read the input log \"" + path + "\"");
        return false;
    }
    std::string error;
    if (!parse_input_log({reinterpret_cast<const char*>(file.data()), file.size()}, out, error)) {
        log_line("vellory: error: input log \"" + path + "\": " + error);
        return false;
    }
    return true;
}

// Records every input event the window gets, stamped with the frame it reaches.
class recorded_input_t final : public platform::input::event_recorder_t {
public:
    void start(const std::wstring& path, std::uint32_t seed, const log_clock_t& clock)
    {
        std::string error;
        if (!recorder_.open(path, seed, error)) {
            log_line("vellory: warning: cannot record the input into \"" + halvex::paths::display_path(path) +
                     "\": " + error);
            return;
        }
        clock_ = &clock;
        platform::input::set_event_recorder(this);
        log_line("input: recording into \"" + halvex::paths::display_path(path) + "\"");
    }
    void stop()
    {
        platform::input::set_event_recorder(nullptr);
        recorder_.close();
    }
    ~recorded_input_t() { stop(); }
    void record(const void* sdl_event) override
    {
        platform::input::input_event_t event;
        if (!platform::input::input_event_from_sdl(sdl_event, event)) return;
        RECT client{0, 0, screen_size.cx, screen_size.cy};
        if (main_window) GetClientRect(main_window, &client);
        recorder_.record(clock_->now(), event, client.right, client.bottom);
    }

private:
    input_recorder_t recorder_;
    const log_clock_t* clock_ = nullptr;
};

// Which frames --skip-drawing draws: each kept picture's frame with a few before it (what
// blends with the frames before settles), the last few of a run, and those around each input
// event, as what a press opens may take a picture of the screen (the backlog, a save's
// picture). Any other picture taken of an undrawn frame is counted by the device.
bool frame_drawn(const options_t& options, const input_player_t& player, log_time_t now, unsigned frames)
{
    constexpr unsigned lead = 6, after_event = 12, before_event = 2;
    if (frames && now.frame + lead >= frames) return true;
    for (const auto& shot : options.screenshots_at)
        if (now <= shot.at && shot.at.frame <= now.frame + lead) return true;
    return player.event_near(now, before_event, after_event);
}

// One seam name a line, sorted.
bool write_seam_report(const std::wstring& path)
{
    std::string text;
    for (const std::string& name : seams::installed())
        text += name + "\n";
    if (SaveBuffer(path.c_str(), text.data(), DWORD(text.size()), false)) return true;
    log_line("vellory: error: cannot write the seam report into \"" + halvex::paths::display_path(path) + "\"");
    return false;
}

} // namespace

const char* usage_text()
{
    return "usage: vellory [options] [key=value...]\n"
           "  --frames N         run N frames (1 to 4294967295), then exit; frames are counted as\n"
           "                     input logs count them, without those a dungeon turn is shown\n"
           "  --screenshot PATH  save the last frame as PNG\n"
           "  --data DIR         use DIR as the program/data folder (it holds data.pak)\n"
           "  --hidden           keep the window hidden\n"
           "  --input-log FILE   play back the input recorded in FILE\n"
           "  --record-input FILE  record the input into FILE (the same format)\n"
           "  --screenshot-at FRAME:PATH  save the picture of that frame as PNG (repeatable)\n"
           "  --turn-digests FILE  write the digest of every battle turn into FILE, one line a turn\n"
           "  --turn-times FILE  write the logic time of every battle turn into FILE (microseconds)\n"
           "  --turn-units FILE  write the units every battle turn leaves into FILE, one line a turn\n"
           "  --seam-report FILE  at the end, write the names of the seams the run filled into FILE\n"
           "  --skip-drawing     with no display, draw only the frames around kept pictures and input\n"
           "                     events (the pictures come out the same, sooner)\n"
           "  --launcher         open the launcher first, also without a display or with --frames\n"
           "  --help             show this text\n"
           "  key=value          a start parameter the game reads by its key (any number)\n";
}

bool parse_command_line(int argc, const char* const* argv, options_t& out, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i] ? argv[i] : "";
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                error = std::string(name) + " needs a value";
                return nullptr;
            }
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            out.help = true;
        } else if (arg == "--hidden") {
            out.hidden = true;
        } else if (arg == "--skip-drawing") {
            out.skip_drawing = true;
        } else if (arg == "--launcher") {
            out.launcher = true;
        } else if (arg == "--frames") {
            const char* v = value("--frames");
            if (!v) return false;
            // 0 would mean "until the window closes", which is leaving the option out.
            const char* end = v + std::strlen(v);
            unsigned n = 0;
            const auto [stop, failure] = std::from_chars(v, end, n);
            if (!*v || stop != end || failure != std::errc() || n == 0) {
                error = "--frames needs a whole number from 1 to 4294967295, not \"" + std::string(v) + "\"";
                return false;
            }
            out.frames = n;
        } else if (arg == "--screenshot") {
            const char* v = value("--screenshot");
            if (!v) return false;
            out.screenshot = v;
        } else if (arg == "--input-log" || arg == "--record-input") {
            const char* v = value(arg.c_str());
            if (!v) return false;
            (arg == "--input-log" ? out.input_log : out.record_input) = v;
        } else if (arg == "--turn-digests" || arg == "--turn-times" || arg == "--turn-units") {
            const char* v = value(arg.c_str());
            if (!v) return false;
            (arg == "--turn-digests" ? out.turn_digests : arg == "--turn-times" ? out.turn_times : out.turn_units) = v;
        } else if (arg == "--seam-report") {
            const char* v = value("--seam-report");
            if (!v) return false;
            out.seam_report = v;
        } else if (arg == "--screenshot-at") {
            const char* v = value("--screenshot-at");
            if (!v) return false;
            screenshot_at_t shot;
            if (!parse_screenshot_at(v, shot, error)) return false;
            out.screenshots_at.push_back(shot);
        } else if (arg == "--data") {
            const char* v = value("--data");
            if (!v) return false;
            out.data = v;
        } else if (arg.starts_with("-")) {
            error = "unknown option \"" + arg + "\"";
            return false;
        } else if (arg.find('=') == std::string::npos) {
            error = "unexpected argument \"" + arg + "\"";
            return false;
        }
    }
    return true;
}

bool safety_quit_check()
{
    DWORD set = 0;
    registry_read_dword("main", "SafetyQuit", set);
    // A run killed while it wrote the settings file (its first write being this very mark)
    // left the new file beside the old one: the mark it held counts.
    const std::wstring settings = registry_file_path(HKEY_CURRENT_USER);
    const bool interrupted = !leftover_save_temps(settings.substr(0, settings.find_last_of(L"\\/"))).empty();
    registry_write_dword(1, "main", "SafetyQuit");
    return set == 0 && !interrupted;
}

int remove_own_leftover_temps()
{
    int removed = halvex::paths::user_data_folder().empty()
                      ? 0
                      : remove_leftover_save_temps(halvex::paths::user_data_folder(), true);
    for (HKEY root : {HKEY_CURRENT_USER, registry_common_root}) {
        const std::wstring settings = registry_file_path(root);
        removed += remove_leftover_save_temps(settings.substr(0, settings.find_last_of(L"\\/")), false);
    }
    return removed;
}

void log_unclean_exit()
{
    log_line("WinMain: warning: the last run did not end cleanly (SafetyQuit is set). Settings file: \"" +
             halvex::paths::display_path(registry_file_path(HKEY_CURRENT_USER)) + "\"; log: \"" +
             halvex::paths::display_path(log_file_path()) + "\". Starting normally.");
}

void safety_quit_clear()
{
    registry_write_dword(0, "main", "SafetyQuit");
}

namespace {
bool launcher_asked = false;
bool frames_given = false;
bool window_hidden = false;
} // namespace

bool launcher_wanted()
{
    return launcher_asked ||
           (!frames_given && !window_hidden && platform::window::initialized() && !platform::window::offscreen());
}

void register_shell_steps(const options_t& options)
{
    launcher_asked = options.launcher;
    frames_given = options.frames != 0;
    window_hidden = options.hidden;
    add_startup_hook(startup_step::com_initialize, [] {
        std::string error;
        // Without any video driver the program still runs its frames on a bare window.
        if (!platform::window::initialize(&error)) log_line("WinMain: warning: no video: " + error);
        return true;
    });
    // Without a writable data folder the program runs on, logging to stderr only.
    static bool user_data_writable = true;
    add_startup_hook(startup_step::user_folders, [options] {
        if (!options.data.empty()) {
            halvex::paths::set_program_folder(command_line_path(options.data));
        }
        user_data_writable =
            check_user_folder(halvex::paths::user_data_folder(), "The log, saves and screenshots are not kept.");
        const std::wstring settings = registry_file_path(HKEY_CURRENT_USER);
        check_user_folder(settings.substr(0, settings.find_last_of(L"\\/")), "Settings are not kept.");
        return true;
    });
    // The check comes before the log is open; its line is written once it is.
    static bool last_run_clean = true;
    add_startup_hook(startup_step::safety_quit, [] {
        last_run_clean = safety_quit_check();
        return true;
    });
    add_startup_hook(startup_step::log_open, [] {
        if (user_data_writable)
            set_log_file_path(halvex::paths::user_data_folder() + L"\\" + platform::wide_from_utf8(product_key) +
                              L".log");
        else
            log_hold_early_lines(false);
        log_line("vellory: start");
        if (!last_run_clean) log_unclean_exit();
        // Only after the check above, which reads the settings folder's leftovers as a mark.
        if (const int removed = remove_own_leftover_temps())
            log_line("WinMain: removed " + std::to_string(removed) +
                     " temporary file(s) left by an interrupted save of an earlier run");
        return true;
    });
    add_startup_hook(startup_step::archives_mount, [] { return mount_program_data(); });
    add_startup_hook(startup_step::system_info, [] {
        log_line("video: driver \"" + platform::window::driver_name() + "\"" +
                 (platform::window::offscreen() ? " (no display: offscreen)" : ""));
        log_line("screen: " + std::to_string(GetSystemMetrics(SM_CXSCREEN)) + "x" +
                 std::to_string(GetSystemMetrics(SM_CYSCREEN)));
        const std::string report = system_information_report();
        for (std::size_t begin = 0; begin < report.size();) {
            const std::size_t end = std::min(report.find("\r\n", begin), report.size());
            log_line(report.substr(begin, end - begin));
            begin = end + 2;
        }
        return true;
    });
    add_startup_hook(startup_step::settings_read, [] {
        read_shell_settings();
        update_canvas_metrics();
        return true;
    });
    add_startup_hook(startup_step::main_window, [options] {
        const auto mode = platform::window::offscreen() ? platform::window::mode_t::offscreen
                          : options.hidden              ? platform::window::mode_t::hidden
                                                        : platform::window::mode_t::normal;
        main_window =
            platform::window::create_main_window("vellory", screen_size.cx, screen_size.cy, main_window_proc, mode);
        if (!main_window) return false;
        // Timers set on the main window without a procedure arrive as its WM_TIMER messages.
        class posted_timers_t final : public platform::timer_message_sink_t {
        public:
            void timer(HWND window, UINT_PTR id) override { PostMessageA(window, WM_TIMER, id, 0); }
        };
        static posted_timers_t posted;
        platform::set_timer_message_sink(&posted);
        return true;
    });
    add_startup_hook(startup_step::first_script, [] {
        // Until the scenario exists the stack holds one empty process.
        if (process_stack().empty()) first_process = new first_process_t;
        return true;
    });

    add_exit_hook(exit_step::safety_quit_clear, [] { safety_quit_clear(); });
    add_exit_hook(exit_step::com_uninitialize, [] {
        if (first_process) {
            first_process->Release();
            first_process = nullptr;
        }
        if (main_window) DestroyWindow(main_window);
        main_window = nullptr;
        platform::window::shutdown();
        log_line("vellory: exit");
    });
}

int run_program(int argc, const char* const* argv)
{
    options_t options;
    std::string error;
    if (!parse_command_line(argc, argv, options, error)) {
        log_line("vellory: error: " + error);
        platform::write_debug_output(usage_text());
        return 2;
    }
    if (options.help) {
        platform::write_standard_output(usage_text());
        return 0;
    }
    input_log_t input_log;
    if (!options.input_log.empty() && !read_input_log(options.input_log, input_log)) return 2;
    set_login_params(argc - 1, argv + 1);
    load_private_login_params(halvex::paths::config_folder() + L"/login");
    // Lines written before the log file is open (a broken settings line) still reach it.
    log_hold_early_lines(true);
    register_shell_steps(options);
    // A played log repeats its run's random draws; a recorded one keeps the seed it was made with.
    std::uint32_t seed = 1;
    if (input_log.seed)
        seed = *input_log.seed;
    else if (!options.record_input.empty()) {
        std::uint32_t drawn[4];
        random_seed_source(drawn);
        seed = drawn[0];
    }
    if (!options.input_log.empty() || !options.record_input.empty()) {
        set_random_seed_source_seed(seed);
        seed_global_xorshift();
    }
    // Without a display, runs repeat exactly: time moves one frame step a frame and stands
    // still meanwhile. It is on from the start, so nothing reads the real clock before it.
    // A recorded run keeps it in a window too: its log is played back with the stepped clock,
    // and a page typed by the real clock on a slow frame would be ahead of the playback. So
    // does a played one, which must step as the headless run of the same log does.
    platform::use_stepped_clock(true);
    // A played log points where it pointed when it was recorded, wherever the person's
    // pointer is, and plays on whichever window has the focus.
    if (!options.input_log.empty()) {
        set_input_log_played(true);
        platform::window::set_played_input(true);
    }
    // The clock, the played log and the recording go round the launcher's frames during the
    // start-up as round the game's: a log plays into the launcher on the frames it was
    // recorded at.
    // With no display the program runs a few seconds of frames, or to the end of its input
    // log and a few seconds more for what its last events start, unless told otherwise. Whether
    // there is a display is known once the video has started.
    const unsigned log_end = input_log.entries.empty() ? 300u : input_log.last_frame() + 300u;
    auto frame_limit = [&] { return options.frames ? options.frames : platform::window::offscreen() ? log_end : 0u; };
    int code = 0;
    log_clock_t clock;
    recorded_input_t recording;
    if (!options.record_input.empty()) recording.start(command_line_path(options.record_input), seed, clock);
    // The digests are what a run is checked by, and the times what it is measured by:
    // without the file asked for, the run is no use.
    turn_digest_writer_t digests, times(turn_digest_writer_t::kind_t::times),
        units(turn_digest_writer_t::kind_t::units);
    input_player_t player(std::move(input_log));
    frame_hooks_t hooks;
    bool skip_drawing = false;
    hooks.before = [&](unsigned) {
        const log_time_t now = clock.tick(presentation_busy());
        units.note_time(now);
        if (skip_drawing) drop_frame_drawing(!take_kept_frame() && !frame_drawn(options, player, now, frame_limit()));
        RECT client{0, 0, screen_size.cx, screen_size.cy};
        if (main_window) GetClientRect(main_window, &client);
        player.play(now, client.right, client.bottom);
    };
    std::vector<bool> shot_taken(options.screenshots_at.size());
    hooks.after = [&](unsigned) {
        for (std::size_t i = 0; i < options.screenshots_at.size(); ++i) {
            const auto& shot = options.screenshots_at[i];
            if (shot_taken[i] || clock.now() < shot.at) continue;
            shot_taken[i] = true;
            if (!save_screenshot(command_line_path(shot.path))) code = 3;
        }
    };
    // A played log answers a box as it was answered when recorded; once it has played
    // out, as with no display and no log, nobody is left to answer.
    hooks.input_ended = [&] { return (platform::window::offscreen() || input_log_played()) && player.finished(); };
    // A turn shown for minutes on end is a game that will not give the player back the
    // floor: a run with an end stops there rather than never.
    constexpr unsigned held_limit = 60u * 60u * 5u;
    hooks.done = [&] {
        const unsigned frames = frame_limit();
        if (frames && clock.now().held >= held_limit) {
            log_line("vellory: error: a dungeon turn has been shown for " + std::to_string(held_limit) +
                     " frames; the run stops at frame " + log_time_text(clock.now()));
            code = 3;
            return true;
        }
        return frames && clock.now().frame >= frames;
    };
    hook_frames_before_main_loop(&hooks);
    const bool started = run_startup();
    hook_frames_before_main_loop(nullptr);
    if (!platform::window::offscreen() && options.record_input.empty() && options.input_log.empty())
        platform::use_stepped_clock(false);
    // Without a display the calendar steps too, so the dates a run shows (the slot menus')
    // repeat as its pictures do.
    platform::use_stepped_calendar(platform::window::offscreen());
    if (!started) {
        // A start the user stopped (the launcher's Quit) ends with the code it asked for.
        const int stopped = startup_stop_code();
        code = stopped >= 0 ? (code ? code : stopped) : 1;
    } else {
        for (auto [writer, file, what] : {std::tuple{&digests, &options.turn_digests, "turn digests"},
                                          std::tuple{&times, &options.turn_times, "turn times"},
                                          std::tuple{&units, &options.turn_units, "turn units"}}) {
            if (file->empty()) continue;
            const std::wstring path = command_line_path(*file);
            std::string why;
            if (!writer->open(path, why)) {
                log_line(std::string("vellory: error: cannot write the ") + what + " into \"" +
                         halvex::paths::display_path(path) + "\": " + why);
                run_exit();
                return 2;
            }
        }
        skip_drawing = options.skip_drawing && platform::window::offscreen() && back_buffer_installed();
        const int loop_code = main_loop(0, hooks);
        if (!code) code = loop_code;
        if (skip_drawing) {
            drop_frame_drawing(false);
            if (const unsigned stale = stale_frame_reads()) {
                log_line("vellory: error: " + std::to_string(stale) +
                         " pictures were taken of frames that --skip-drawing left undrawn");
                code = code ? code : 3;
            }
        }
        recording.stop();
        digests.close();
        if (!options.screenshot.empty()) {
            if (!save_screenshot(command_line_path(options.screenshot))) code = code ? code : 3;
        }
        log_line("frames: " + std::to_string(clock.now().frame) + " on the log's clock, " +
                 std::to_string(application().frames()) + " run");
    }
    run_exit();
    if (!options.seam_report.empty() && !write_seam_report(command_line_path(options.seam_report)))
        code = code ? code : 2;
    return code;
}

} // namespace halvex::app
