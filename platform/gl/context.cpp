#include "platform/gl/context.h"

#include <SDL.h>
#include <epoxy/egl.h>
#include <epoxy/gl.h>

namespace platform::gl {
namespace {

// The context this thread last made current through us: making it current again costs a
// driver call that may flush, and the device asks before every draw.
thread_local const context_t* current_context = nullptr;

void set_error(std::string* error, std::string text)
{
    if (error) *error = std::move(text);
}

class egl_context_t final : public context_t {
public:
    egl_context_t(EGLDisplay display, EGLContext context, EGLSurface surface)
        : display_(display), context_(context), surface_(surface)
    {
    }
    ~egl_context_t() override
    {
        current_context = nullptr;
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (surface_ != EGL_NO_SURFACE) eglDestroySurface(display_, surface_);
        eglDestroyContext(display_, context_);
        // The display stays initialised: other contexts of the process may share it.
    }
    bool make_current() override
    {
        if (current_context == this) return true;
        if (eglMakeCurrent(display_, surface_, surface_, context_) != EGL_TRUE) return false;
        current_context = this;
        return true;
    }
    void swap_buffers() override {}
    bool has_window() const override { return false; }
    void drawable_size(int& width, int& height) const override { width = height = 0; }
    void set_swap_interval(int) override {}

private:
    EGLDisplay display_;
    EGLContext context_;
    EGLSurface surface_;
};

class sdl_context_t final : public context_t {
public:
    sdl_context_t(SDL_Window* window, SDL_GLContext context) : window_(window), context_(context) {}
    ~sdl_context_t() override
    {
        // Deleting the current context leaves none current.
        if (current_context == this) current_context = nullptr;
        SDL_GL_DeleteContext(context_);
    }
    bool make_current() override
    {
        if (current_context == this) return true;
        if (SDL_GL_MakeCurrent(window_, context_) != 0) return false;
        current_context = this;
        return true;
    }
    void swap_buffers() override { SDL_GL_SwapWindow(window_); }
    bool has_window() const override { return true; }
    void drawable_size(int& width, int& height) const override { SDL_GL_GetDrawableSize(window_, &width, &height); }
    void set_swap_interval(int interval) override { SDL_GL_SetSwapInterval(interval); }

private:
    SDL_Window* window_;
    SDL_GLContext context_;
};

EGLDisplay open_display()
{
    // Surfaceless first (no X server, no GPU needed); the default display otherwise.
    if (epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
        EGLDisplay d = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        if (d != EGL_NO_DISPLAY && eglInitialize(d, &major, &minor)) return d;
    }
    EGLDisplay d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    EGLint major = 0, minor = 0;
    if (d != EGL_NO_DISPLAY && eglInitialize(d, &major, &minor)) return d;
    return EGL_NO_DISPLAY;
}

} // namespace

std::unique_ptr<context_t> context_t::create_headless(std::string* error)
{
    EGLDisplay display = open_display();
    if (display == EGL_NO_DISPLAY) {
        set_error(error, "no EGL display");
        return nullptr;
    }
    if (!eglBindAPI(EGL_OPENGL_API)) {
        set_error(error, "EGL cannot bind the OpenGL API");
        return nullptr;
    }
    const EGLint config_attribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    const bool no_config_ctx = epoxy_has_egl_extension(display, "EGL_KHR_no_config_context") ||
                               epoxy_has_egl_extension(display, "EGL_MESA_configless_context");
    if (!eglChooseConfig(display, config_attribs, &config, 1, &count) || count == 0) {
        if (!no_config_ctx) {
            set_error(error, "no EGL config for OpenGL");
            return nullptr;
        }
        config = nullptr;
    }
    const EGLint context_attribs[] = {
        EGL_CONTEXT_MAJOR_VERSION,           3,       EGL_CONTEXT_MINOR_VERSION, 3, EGL_CONTEXT_OPENGL_PROFILE_MASK,
        EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, context_attribs);
    if (context == EGL_NO_CONTEXT) {
        set_error(error, "eglCreateContext failed for OpenGL 3.3 core");
        return nullptr;
    }
    EGLSurface surface = EGL_NO_SURFACE;
    if (!epoxy_has_egl_extension(display, "EGL_KHR_surfaceless_context") && config) {
        const EGLint pbuffer_attribs[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        surface = eglCreatePbufferSurface(display, config, pbuffer_attribs);
    }
    auto result = std::make_unique<egl_context_t>(display, context, surface);
    if (!result->make_current()) {
        set_error(error, "eglMakeCurrent failed");
        return nullptr;
    }
    return result;
}

void context_t::prepare_window_attributes()
{
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The window's framebuffer is only a target for Present; depth lives in our own buffers.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

std::unique_ptr<context_t> context_t::create_for_window(void* sdl_window, std::string* error)
{
    auto* window = static_cast<SDL_Window*>(sdl_window);
    if (!window) {
        set_error(error, "no window");
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        set_error(error, std::string("SDL_GL_CreateContext: ") + SDL_GetError());
        return nullptr;
    }
    auto result = std::make_unique<sdl_context_t>(window, context);
    if (!result->make_current()) {
        set_error(error, std::string("SDL_GL_MakeCurrent: ") + SDL_GetError());
        return nullptr;
    }
    return result;
}

std::string context_t::renderer_text()
{
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return std::string(renderer ? renderer : "?") + " / " + (version ? version : "?");
}

} // namespace platform::gl
