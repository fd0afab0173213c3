#include "app/core_process.h"

#include "app/main_window.h"
#include "app/settings.h"

#include <algorithm>

namespace halvex::process {

namespace {
common::process_t::body_t* immediate_body = nullptr;
}

std::vector<core::core_t*>& process_advancer_stack()
{
    static std::vector<core::core_t*> stack;
    return stack;
}

frame_input_record* common::shell_frame_input = nullptr;

core::frame_context_t common::make_frame_context(const CProcess* process, double elapsed)
{
    core::frame_context_t f;
    f.input = shell_frame_input;
    f.elapsed = elapsed;
    f.window_active = app::window_active && app::main_window != nullptr;
    f.foreground = app::main_window && GetForegroundWindow() == app::main_window;
    f.on_top = top_process() == process;
    f.pause_inactive = app::inactive_window_switch;
    f.global_pause = app::global_input_lock;
    f.halted = process && (process->suspended || process->activity_state < 0);
    f.fast_forward_key = app::skip_key_held();
    return f;
}

common::process_t::body_t::body_t(const char* name, std::shared_ptr<core::core_t> core)
    : CProcess(name), core_(std::move(core))
{
    if (core_) process_advancer_stack().push_back(core_.get());
}

common::process_t::body_t::~body_t()
{
    auto& stack = process_advancer_stack();
    stack.erase(std::remove(stack.begin(), stack.end(), core_.get()), stack.end());
    if (on_destroy) on_destroy();
}

bool common::process_t::body_t::Update(double elapsed)
{
    if (!core_ || !core_->running) return true;
    core_->update(make_frame_context(this, elapsed));
    return true;
}

bool common::process_t::body_t::Draw()
{
    if (!core_ || !core_->running) return true;
    // A core in draw mode shows over the process beneath it (the camp over the scenario or the
    // dungeon): that one draws first, onto the same frame. The scenario draws the process above
    // it as its own backdrop, which would be this one again: that nested call draws nothing.
    // Only this body's own re-entry is cut short; a body beneath (the dungeon) still draws.
    if (drawing_beneath_) return true;
    if (core_->draw_mode) {
        auto& stack = process_stack();
        const auto self = std::find(stack.begin(), stack.end(), static_cast<CProcess*>(this));
        if (self != stack.end() && self != stack.begin()) {
            CProcess* beneath = *(self - 1);
            if (beneath->visible) {
                drawing_beneath_ = true;
                beneath->AddRef();
                beneath->Draw();
                beneath->Release();
                drawing_beneath_ = false;
            }
        }
    }
    core_->draw();
    return true;
}

LRESULT common::process_t::body_t::Message(HWND, UINT, WPARAM, LPARAM)
{
    return 1;
}

common::process_t::body_t* immediate::registered_body()
{
    return immediate_body;
}

stepping::process_base_t::~process_base_t()
{
    release();
}

int stepping::process_base_t::start(const std::function<std::shared_ptr<core::core_t>()>& factory)
{
    if (body) return -1;
    auto core = factory ? factory() : nullptr;
    if (!core) return -1;
    body = new common::process_t::body_t(name.c_str(), std::move(core));
    body->on_destroy = [this] {
        body = nullptr;
        started = false;
    };
    body->active = 0;
    body->visible = 0;
    body->activity_state = 0;
    body->suspended = false;
    bring_process_to_top(body);
    return 1;
}

bool stepping::process_base_t::run()
{
    if (!body) return false;
    body->active = 1;
    body->visible = 1;
    body->activity_state = 1;
    started = true;
    return true;
}

void stepping::process_base_t::release()
{
    if (body) body->Release();
}

} // namespace halvex::process

int start_immediate_process(const std::function<std::shared_ptr<halvex::core::core_t>()>& factory, const char* name)
{
    using halvex::process::common::process_t;
    if (halvex::process::immediate_body) return -1;
    auto core = factory ? factory() : nullptr;
    if (!core) return -1;
    auto* body = new process_t::body_t(name, std::move(core));
    body->on_destroy = [] { halvex::process::immediate_body = nullptr; };
    halvex::process::immediate_body = body;
    return 1;
}

void release_immediate_process()
{
    if (halvex::process::immediate_body) halvex::process::immediate_body->Release();
}

int start_stepping_process(halvex::process::stepping::process_base_t& process,
                           const std::function<std::shared_ptr<halvex::core::core_t>()>& factory)
{
    return process.start(factory);
}
