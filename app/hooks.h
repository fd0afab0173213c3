#pragma once
// Where later subsystems plug into the shell: ordered per-frame slots of the frame driver,
// and the start-up and exit steps (the window's own services are in app/window_services.h).
// Every slot does nothing until a subsystem registers into it.
#include "platform/win32/types.h"

#include <functional>

namespace halvex::app {

// The per-frame slots of the frame driver's Present (app/application.h), in call order.
enum class frame_slot : int {
    device_check,   // false from any hook skips the frame (device lost and not reset yet)
    input_tick,     // poll keyboard, mouse and pads
    sprites_update, // ISprite::UpdateAll (frame time)
    planes_update,
    menus_update,   // UpdateMenus (seconds)
    widgets_update, // menu2::UpdateWidgets (seconds)
    balloons_reset, // clear the drawn flag of every text balloon
    // … the processes are updated here …
    begin_scene, // false from any hook: nothing is drawn this frame
    // … the top process draws here …
    planes_draw,
    sprites_draw,  // registered sprites not yet drawn this frame
    menus_draw,    // DrawMenus
    widgets_draw,  // menu2::DrawWidgets, then the widget root's frame numbers advance
    balloons_draw, // DrawBalloons
    overlay_draw,  // frame-rate text
    end_scene,
    disguise_draw, // false from any hook: the frame is not presented
    present,
    after_present, // TakeSaveSnapshot while one is pending
    count
};

struct frame_args_t {
    double elapsed = 0.0;         // capped frame time in seconds
    double process_elapsed = 0.0; // what processes get: 0 while paused or in a dialog
    unsigned frame = 0;           // frames run so far
};

using frame_hook_t = std::function<bool(const frame_args_t&)>;

// Adds a hook to a slot; within a slot, lower `order` runs first, equal orders as added.
// Answers an id for remove_frame_hook.
int add_frame_hook(frame_slot slot, frame_hook_t hook, int order = 0);
void remove_frame_hook(int id);
void clear_frame_hooks();
// Runs a slot's hooks in order; true unless one answered false.
bool run_frame_slot(frame_slot slot, const frame_args_t& args);

// Start-up steps in order. The shell implements some itself; the others are empty until
// their subsystem registers.
enum class startup_step : int {
    com_initialize, // probe for the device library
    user_folders,   // settings key and per-user write folder
    safety_quit,    // recovery after a run that did not end cleanly
    log_open,
    archives_mount,
    system_info,
    settings_read, // the shell values, then the voice settings
    update_check,
    launcher,
    main_window,
    sound,         // "\r\n[DirectSound]", DirectSound::Initialize, the hidden "MUSIC" window
    device,        // the Direct3D device with the 1280×720 letterbox
    menu_frames,   // LoadMenuFrames("frame.png")
    input,         // keyboard, raw mouse, pads
    script_engine, // Lua state and script functions
    first_script,  // the first scenario script from label "top"
    count
};

enum class exit_step : int {
    safety_quit_clear,
    script_engine, // script engine and Lua closed
    sound_buffers, // DirectSound::ReleaseAllBuffers
    sound,
    graphics,
    input,
    com_uninitialize,
    count
};

// A start-up hook answers false to stop the start (the program then exits with an error).
using startup_hook_t = std::function<bool()>;
int add_startup_hook(startup_step step, startup_hook_t hook);
int add_exit_hook(exit_step step, std::function<void()> hook);
void clear_startup_hooks();
// Runs every step in order; false at the first step that failed (logged with its number) or
// that stopped the start.
bool run_startup();
// For a step that ends the program as the user asked (the launcher's Quit): the step calls
// this and answers false; the start stops there without an error line and the program exits
// with `exit_code`.
void stop_startup(int exit_code);
// The code a stopped start asked for; -1 while none did.
int startup_stop_code();
// Runs every exit step in order (each at most once per start).
void run_exit();

} // namespace halvex::app
