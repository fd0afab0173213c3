#pragma once
// The program from start to exit: command line, start-up steps, main loop, exit steps.
#include "app/input_log.h"

#include <string>
#include <vector>

namespace halvex::app {

struct options_t {
    unsigned frames = 0;    // run this many frames of the log's clock, then exit (0 = until the window closes)
    std::string screenshot; // save the last frame here
    std::string data;       // the program/data folder
    bool help = false;
    bool hidden = false;                         // never show the window
    std::string input_log;                       // play this recorded input back
    std::string record_input;                    // record the input into this file
    std::vector<screenshot_at_t> screenshots_at; // keep the picture of these frames
    std::string seam_report;                     // the seams the run filled, one name a line
    std::string turn_digests;                    // write each battle turn's digest here
    std::string turn_times;                      // write each battle turn's logic time here
    std::string turn_units;                      // write the units each battle turn leaves here
    bool skip_drawing = false;                   // with no display, draw only the frames needed
    bool launcher = false;                       // show the launcher even headless or with --frames
};

// False with a message for an unknown option or a bad value. "key=value" arguments are
// left for login_params.
bool parse_command_line(int argc, const char* const* argv, options_t& out, std::string& error);
const char* usage_text();

// Reads "SafetyQuit", then sets it for this run. False when it was still set, or when a
// write of the settings file was cut short (its temporary file is still there): the last run
// did not end cleanly. There is no recovery dialog here: the start logs it (once the log is
// open, see log_unclean_exit) and goes on.
bool safety_quit_check();
// The recovery line: where the settings and the log are, so the user can look or reset.
void log_unclean_exit();
void safety_quit_clear();
// Deletes the temporary files that saves cut short by a kill left in the program's own
// folders (the user data folder with its subfolders, the settings folders); answers how many.
int remove_own_leftover_temps();

// Whether this run opens the launcher before the game: with a display, unless --frames or
// --hidden was given; --launcher asks for it in any run.
bool launcher_wanted();

// Registers the shell's own start-up and exit steps.
void register_shell_steps(const options_t& options);

// Everything main does; answers the exit code.
int run_program(int argc, const char* const* argv);

} // namespace halvex::app
