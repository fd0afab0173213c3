#pragma once
// The frame driver and the main loop. The frame driver is the shell's half of the Direct3D
// application: it runs the frame slots and the processes and paces the frames. The device
// half, the `D3DApplication` record, lives in graphics (graphics/device/application.h) and
// plugs its device check, scene and present into the slots (graphics/shell_hooks.cpp).
#include "app/hooks.h"
#include "platform/window/window.h"

#include <functional>
#include <string>

namespace halvex::app {

class frame_driver_t {
public:
    using clock_t = std::function<double()>;
    using sleep_t = std::function<void(unsigned milliseconds)>;

    // The driver takes its time from `clock` (seconds) and sleeps through `sleep`, so tests
    // can drive it with a clock of their own.
    explicit frame_driver_t(clock_t clock = {}, sleep_t sleep = {});

    // One frame: measure and cap the elapsed time, the per-frame slots and the processes in
    // their fixed order, then present.
    void Present();

    // Vertical sync ("Vsync"): when it is wanted, the present waits for the display. When the
    // driver cannot sync (`driver_syncs` false, or frames come much faster than `refresh_hz`),
    // the frame driver keeps the display's rate itself. Off (the default, and headless), frames
    // run as fast as they can.
    void set_vsync(bool wanted, double refresh_hz, bool driver_syncs);
    bool self_paced() const { return self_paced_; }

    // Longest frame step: 1/15 s, or 1/30 s in fixed-step mode.
    double step_cap() const { return fixed_step_mode ? 1.0 / 30.0 : 1.0 / 15.0; }
    bool fixed_step_mode = false;
    bool dialog_box_mode = false;

    unsigned frames() const { return frames_; }
    double last_elapsed() const { return last_elapsed_; }
    // Frames per second over the last whole second.
    double frame_rate() const { return frame_rate_; }

    void set_clock(clock_t clock);
    const clock_t& clock() const { return clock_; }

private:
    void update_processes(double elapsed);
    void draw_process();
    double wait_for_turn(double now);
    void check_vsync();

    clock_t clock_;
    sleep_t sleep_;
    double last_ = -1.0;
    double last_elapsed_ = 0.0;
    unsigned frames_ = 0;
    double rate_start_ = -1.0;
    unsigned rate_frames_ = 0;
    double frame_rate_ = 0.0;
    bool rate_measured_ = false;
    bool vsync_ = false;
    bool self_paced_ = false;
    double refresh_hz_ = 60.0;
    double next_due_ = 0.0;
};

// The program's frame driver.
frame_driver_t& application();

// The frame-rate line the overlay slot draws ("60.0 fps"), with the debug text lines below it.
std::string frame_rate_text();

// Runs one frame now (and a second one when the catch-up flag is set, clearing it).
void run_frame_now();
extern bool catch_up_flag;

// The step of the stepped clock (headless runs): one frame at 60 frames a second.
constexpr double fixed_frame_step = 1.0 / 60.0;

// What the main loop does around each frame; frames count from 1.
struct frame_hooks_t {
    std::function<void(unsigned frame)> before; // before the window messages that precede the frame
    std::function<void(unsigned frame)> after;  // once the frame has been presented
    std::function<bool()> done;                 // after `after`: true ends the loop
    // True when no more input will come (a headless run whose log has played out): a modal
    // loop stops waiting for the player then.
    std::function<bool()> input_ended;
};

// Pumps window messages and runs frames until the window is gone or `max_frames` frames
// ran (0 = no limit). With the stepped clock on, each frame moves it by 1/60 s. Answers the
// exit code.
int main_loop(unsigned max_frames = 0, const frame_hooks_t& hooks = {});
// For a failure the game cannot go on from, once its message is in the log: the main loop
// stops after the frame that is running and answers `exit_code` (1 for 0). The first code
// asked for is kept until a main loop has answered it.
void end_main_loop(int exit_code);
// Frames the main loop has run so far.
unsigned main_loop_frames();
// While the pause flag is set (a disguise) and a person is at the window, the main loop waits
// for window messages instead of running frames; this asks it for one frame all the same, so
// that the picture which hides the game is shown. Without a person (no display, or a played
// log, whose events come only with frames) the paused loop runs its frames anyway.
void request_frame();

// One frame of a modal loop that waits for the player from inside a frame or a message handler
// (a message box). The running main loop's hooks go around it as around a frame of the game,
// so the log's clock ticks, the recorded events play and pictures are kept. Input messages
// (keys, characters, the pointer) go to `input`, which answers true when one ended the wait;
// the others are dispatched as the main loop does. Unless the wait ended, `draw` draws between
// the scene's begin and end, and the frame is presented: the game's own processes and menus
// neither run nor draw.
struct modal_frame_t {
    std::function<bool(const MSG&)> input;
    std::function<void()> draw;
};
enum class modal_result_t {
    waiting,  // the next frame waits on
    answered, // `input` ended the wait
    ending,   // stop waiting: the program quits, the run's frames are done, or no input can
              // come any more (headless, the log played out; or no main loop runs)
};
modal_result_t run_modal_frame(const modal_frame_t& frame);
// The hooks for the modal frames that run before any main loop (the launcher's, during the
// start-up), so that the log's clock, the played events and the kept pictures go round them
// as round the game's frames; null for none.
void hook_frames_before_main_loop(const frame_hooks_t* hooks, unsigned max_frames = 0);

} // namespace halvex::app
