#pragma once
// Processes built on a frame core: the body that sits on the process stack and drives the
// core each frame, the immediate wrapper (the camp: one global body) and the stepping
// wrapper (the dungeon: a body built when asked and started later).
#include "app/process.h"
#include "core/core.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace halvex::process {

namespace common {

// The input of the current frame, as the input layer fills it (null until it exists).
extern frame_input_record* shell_frame_input;

// The frame record a core gets from the shell: window state, the process stack, the
// inactive-pause setting, the global pause and the fast-forward key.
core::frame_context_t make_frame_context(const CProcess* process, double elapsed);

class process_t {
public:
    // A CProcess that drives its core: update with the shell's frame record, then draw.
    class body_t : public CProcess {
    public:
        body_t(const char* name, std::shared_ptr<core::core_t> core);
        ~body_t() override;
        bool Update(double elapsed) override;
        bool Draw() override;
        LRESULT Message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;
        const std::shared_ptr<core::core_t>& system() const { return core_; }
        // Runs when the body is destroyed (the wrappers clear their registration).
        std::function<void()> on_destroy;

    private:
        std::shared_ptr<core::core_t> core_;
        bool drawing_beneath_ = false;
    };
};

} // namespace common

// The cores of the processes on the stack, bottom first; the last is the top's.
std::vector<core::core_t*>& process_advancer_stack();

namespace immediate {
// The one registered immediate body, or null.
common::process_t::body_t* registered_body();

// A reference to the registered immediate body (the camp) with its system's type; dropping
// the wrapper drops its reference.
template <class System> class process_t {
public:
    process_t() : body_(registered_body())
    {
        if (body_) body_->AddRef();
    }
    ~process_t()
    {
        if (body_ && registered_body() == body_) body_->Release();
    }
    process_t(const process_t&) = delete;
    process_t& operator=(const process_t&) = delete;
    std::shared_ptr<System> system() const
    {
        return body_ && registered_body() == body_ ? std::dynamic_pointer_cast<System>(body_->system()) : nullptr;
    }

private:
    common::process_t::body_t* body_;
};
} // namespace immediate

namespace stepping {

// Holds the dungeon's body between its construction and its end.
class process_base_t {
public:
    explicit process_base_t(std::string name) : name(std::move(name)) {}
    virtual ~process_base_t();
    process_base_t(const process_base_t&) = delete;
    process_base_t& operator=(const process_base_t&) = delete;
    // −1 when a body exists; else builds it around the factory's core, inactive and
    // hidden, brings it to the top and answers 1.
    int start(const std::function<std::shared_ptr<core::core_t>()>& factory);
    // Activates a built body (what the dungeon's run command does).
    bool run();
    void release();

    std::string name;
    common::process_t::body_t* body = nullptr;
    bool started = false;
};

template <class System> class process_t : public process_base_t {
public:
    using process_base_t::process_base_t;
    std::shared_ptr<System> system() const
    {
        return body ? std::dynamic_pointer_cast<System>(body->system()) : nullptr;
    }
};

} // namespace stepping

} // namespace halvex::process

// Starts the camp-like process: −1 while a body is registered, else 1.
int start_immediate_process(const std::function<std::shared_ptr<halvex::core::core_t>()>& factory,
                            const char* name = "Camp");
// Drops one reference of the registered immediate body (the data model's reset).
void release_immediate_process();
int start_stepping_process(halvex::process::stepping::process_base_t& process,
                           const std::function<std::shared_ptr<halvex::core::core_t>()>& factory);
