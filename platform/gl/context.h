#pragma once
// An OpenGL 3.3 core context: on an SDL window for the game, or headless (EGL without a
// surface, Mesa's software rasteriser when there is no GPU) for tests and tools. Drawing
// always goes to framebuffer objects; the window's own framebuffer only receives Present.
#include <memory>
#include <string>

namespace platform::gl {

class context_t {
public:
    virtual ~context_t() = default;

    // A context with no window at all. Null, with the reason in `error`, when none can be made.
    static std::unique_ptr<context_t> create_headless(std::string* error = nullptr);
    // A context on an SDL window (passed as an opaque SDL_Window*), which must have been
    // created with SDL_WINDOW_OPENGL after `prepare_window_attributes`.
    static std::unique_ptr<context_t> create_for_window(void* sdl_window, std::string* error = nullptr);
    // Sets the SDL attributes a window needs for `create_for_window`. Call before creating it.
    static void prepare_window_attributes();

    virtual bool make_current() = 0;
    // Shows the window's framebuffer; nothing for a headless context.
    virtual void swap_buffers() = 0;
    virtual bool has_window() const = 0;
    // Size in pixels of the window's framebuffer; 0 × 0 without a window.
    virtual void drawable_size(int& width, int& height) const = 0;
    // 0 = present immediately, 1 = wait for the vertical blank.
    virtual void set_swap_interval(int interval) = 0;

    // The GL_RENDERER and GL_VERSION strings of the current context.
    static std::string renderer_text();
};

} // namespace platform::gl
