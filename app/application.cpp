#include "app/application.h"

#include "app/cursor.h"
#include "app/input_log.h"
#include "app/main_window.h"
#include "app/process.h"
#include "app/settings.h"
#include "base/clock.h"
#include "base/log.h"
#include "core/debugdraw.h"
#include "platform/win32/time.h"
#include "platform/win32/timer.h"
#include "platform/window/window.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace halvex::app {

bool catch_up_flag = false;

namespace {
// Runs the slots from `first` to `last` (both included) in order.
void run_frame_slots(frame_slot first, frame_slot last, const frame_args_t& args)
{
    for (int s = static_cast<int>(first); s <= static_cast<int>(last); ++s)
        run_frame_slot(static_cast<frame_slot>(s), args);
}
} // namespace

frame_driver_t::frame_driver_t(clock_t clock, sleep_t sleep) : clock_(std::move(clock)), sleep_(std::move(sleep))
{
    if (!clock_) clock_ = [] { return now_seconds(); };
    if (!sleep_) sleep_ = [](unsigned ms) { platform::window::sleep_ms(ms); };
}

void frame_driver_t::set_clock(clock_t clock)
{
    clock_ = std::move(clock);
    last_ = -1.0;
    rate_start_ = -1.0;
    rate_frames_ = 0;
    rate_measured_ = false;
}

void frame_driver_t::set_vsync(bool wanted, double refresh_hz, bool driver_syncs)
{
    vsync_ = wanted;
    refresh_hz_ = refresh_hz > 0.0 ? refresh_hz : 60.0;
    self_paced_ = wanted && !driver_syncs;
    next_due_ = 0.0;
    if (self_paced_)
        log_printf("vsync: the video driver cannot wait for vertical sync: frames are paced to %.0f Hz", refresh_hz_);
}

void frame_driver_t::check_vsync()
{
    // A driver that accepts the swap interval but does not wait (a virtual display, say)
    // shows up as a rate well above the display's.
    if (!vsync_ || self_paced_ || frame_rate_ < refresh_hz_ * 1.5) return;
    self_paced_ = true;
    next_due_ = 0.0;
    log_printf("vsync: the video driver does not wait for vertical sync (%.0f fps): frames are paced to %.0f Hz",
               frame_rate_, refresh_hz_);
}

// Waits until the frame is due and answers the time then. Frames never run within 1/990 s of
// each other; self-paced, they keep a schedule of one display interval each. The sleeps are
// bounded so that a stopped clock cannot hang here.
double frame_driver_t::wait_for_turn(double now)
{
    if (frames_ == 0) return now;
    if (!self_paced_) {
        for (int i = 0; i < 20 && now - last_ < 1.0 / 990.0; ++i) {
            sleep_(1);
            now = clock_();
        }
        return now;
    }
    const double interval = 1.0 / refresh_hz_;
    // A frame more than an interval late starts a new schedule rather than rushing to catch up.
    if (now - next_due_ > interval) next_due_ = now;
    for (int i = 0; i < 40 && now < next_due_; ++i) {
        sleep_(std::max(1u, static_cast<unsigned>((next_due_ - now) * 1000.0)));
        now = clock_();
    }
    next_due_ += interval;
    return now;
}

void frame_driver_t::update_processes(double elapsed)
{
    auto& stack = process_stack();
    auto system_menu = find_process("SystemMenu");
    if (system_menu != stack.rend()) {
        CProcess* menu = *system_menu;
        if (menu->Update(elapsed) && stack.size() >= 2) {
            CProcess* below_top = stack[stack.size() - 2];
            if (below_top != menu && below_top->active) {
                below_top->AddRef();
                below_top->Update(elapsed);
                below_top->Release();
            }
        }
        return;
    }
    if (CProcess* top = top_process(); top && top->active) {
        // A process may be released from inside its own Update (a script popping its entry).
        top->AddRef();
        top->Update(elapsed);
        top->Release();
    }
}

void frame_driver_t::draw_process()
{
    if (CProcess* top = top_process(); top && top->visible) {
        top->AddRef();
        top->Draw();
        top->Release();
    }
}

void frame_driver_t::Present()
{
    double now = clock_();
    if (last_ < 0.0) last_ = now;
    now = wait_for_turn(now);
    const double elapsed = std::clamp(now - last_, 0.0, step_cap());
    last_ = now;
    last_elapsed_ = elapsed;
    app_state.time = now;

    frame_args_t args;
    args.elapsed = elapsed;
    const bool paused = dialog_box_mode || dialog_flag || pause_flag || inactive_paused;
    args.process_elapsed = paused ? 0.0 : elapsed;
    args.frame = frames_;

    if (run_frame_slot(frame_slot::device_check, args)) {
        run_frame_slots(frame_slot::input_tick, frame_slot::balloons_reset, args);
        update_processes(args.process_elapsed);
        if (run_frame_slot(frame_slot::begin_scene, args)) {
            draw_process();
            run_frame_slots(frame_slot::planes_draw, frame_slot::end_scene, args);
            if (run_frame_slot(frame_slot::disguise_draw, args)) run_frame_slot(frame_slot::present, args);
            run_frame_slot(frame_slot::after_present, args);
        }
    }
    if (main_window) glide_pointer(main_window, elapsed);

    ++frames_;
    app_state.frame = static_cast<int>(frames_);
    if (rate_start_ < 0.0) rate_start_ = now;
    ++rate_frames_;
    if (now - rate_start_ >= 1.0) {
        frame_rate_ = rate_frames_ / (now - rate_start_);
        rate_start_ = now;
        rate_frames_ = 0;
        rate_measured_ = true;
        check_vsync();
    } else if (!rate_measured_ && now > rate_start_) {
        // Until a whole second has passed, the rate so far.
        frame_rate_ = (rate_frames_ - 1) / (now - rate_start_);
    }
}

frame_driver_t& application()
{
    static frame_driver_t app;
    return app;
}

std::string frame_rate_text()
{
    char line[32];
    std::snprintf(line, sizeof line, "%.1f fps", application().frame_rate());
    std::string text = line;
    for (const auto& debug : halvex::debugdraw::lines())
        text += "\n" + debug;
    return text;
}

void run_frame_now()
{
    // x87 precision control does not exist on x86-64: nothing to set around the frame.
    application().Present();
    if (catch_up_flag) {
        catch_up_flag = false;
        application().Present();
    }
}

namespace {
unsigned loop_frames = 0;
// What end_main_loop asked for; 0 while nothing did.
int failure_exit_code = 0;
// The hooks of the running main loop, for the frames of a modal loop inside it.
const frame_hooks_t* running_hooks = nullptr;
unsigned running_max_frames = 0;
bool frame_requested = false;
const frame_hooks_t* before_loop_hooks = nullptr;
unsigned before_loop_max_frames = 0;

// Whether anyone can send the window a message while the loop waits for one.
bool person_at_window()
{
    return !platform::window::offscreen() && !input_log_played();
}

bool input_message(UINT message)
{
    return (message >= WM_KEYDOWN && message <= WM_KEYDOWN + 9) || (message >= WM_MOUSEMOVE && message <= 0x20E);
}
} // namespace

void end_main_loop(int exit_code)
{
    if (!failure_exit_code) failure_exit_code = exit_code ? exit_code : 1;
}

unsigned main_loop_frames()
{
    return loop_frames;
}

void hook_frames_before_main_loop(const frame_hooks_t* hooks, unsigned max_frames)
{
    before_loop_hooks = hooks;
    before_loop_max_frames = max_frames;
}

void request_frame()
{
    frame_requested = true;
}

int main_loop(unsigned max_frames, const frame_hooks_t& hooks)
{
    MSG msg;
    loop_frames = 0;
    running_hooks = &hooks;
    running_max_frames = max_frames;
    struct forget_t {
        ~forget_t() { running_hooks = nullptr; }
    } forget;
    if (hooks.before) hooks.before(1);
    while (!quit_flag && !failure_exit_code) {
        platform::run_due_timers();
        if (pause_flag && !dialog_flag && !frame_requested && person_at_window()) {
            if (!GetMessageA(&msg, nullptr, 0, 0)) break;
        } else if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            frame_requested = false;
            if (platform::stepped_clock()) platform::advance_stepped_clock(fixed_frame_step);
            run_frame_now();
            ++loop_frames;
            if (hooks.after) hooks.after(loop_frames);
            if (max_frames && loop_frames >= max_frames) break;
            if (hooks.done && hooks.done()) break;
            if (hooks.before) hooks.before(loop_frames + 1);
            continue;
        }
        if (msg.message == WM_QUIT) break;
        if (!translate_accelerator(msg)) DispatchMessageA(&msg);
    }
    // Answered once: the next loop starts without it.
    return std::exchange(failure_exit_code, 0);
}

modal_result_t run_modal_frame(const modal_frame_t& frame)
{
    if (quit_flag || failure_exit_code) return modal_result_t::ending;
    const frame_hooks_t* hooks = running_hooks ? running_hooks : before_loop_hooks;
    const unsigned max_frames = running_hooks ? running_max_frames : before_loop_max_frames;
    if (hooks && hooks->before) hooks->before(loop_frames + 1);
    platform::run_due_timers();
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // The main loop still has to see it.
            PostQuitMessage(int(msg.wParam));
            return modal_result_t::ending;
        }
        if (input_message(msg.message)) {
            if (frame.input && frame.input(msg)) return modal_result_t::answered;
        } else {
            DispatchMessageA(&msg);
        }
        if (quit_flag || failure_exit_code) return modal_result_t::ending;
    }
    // Without a main loop no log plays: with no window to take a person's input either,
    // nothing but what was queued can come.
    const bool input_ended = hooks ? hooks->input_ended && hooks->input_ended()
                                   : !platform::window::initialized() || platform::window::offscreen();
    if (platform::stepped_clock()) platform::advance_stepped_clock(fixed_frame_step);
    frame_args_t args;
    args.elapsed = fixed_frame_step;
    args.frame = application().frames();
    if (run_frame_slot(frame_slot::device_check, args) && run_frame_slot(frame_slot::begin_scene, args)) {
        if (frame.draw) frame.draw();
        run_frame_slot(frame_slot::end_scene, args);
        if (run_frame_slot(frame_slot::disguise_draw, args)) run_frame_slot(frame_slot::present, args);
    }
    if (!hooks) return input_ended ? modal_result_t::ending : modal_result_t::waiting;
    ++loop_frames;
    if (hooks->after) hooks->after(loop_frames);
    if (input_ended || (max_frames && loop_frames >= max_frames) || (hooks->done && hooks->done()))
        return modal_result_t::ending;
    return modal_result_t::waiting;
}

} // namespace halvex::app
