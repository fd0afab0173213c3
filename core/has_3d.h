#pragma once
// The 3-D hook of a frame core: the render container whose passes the graphics layer runs,
// the camera and field-perspective slots, and work posted to the next 3-D step.
#include "core/advancer/node.h"
#include "core/graphic/matrix.h"
#include "core/render/container.h"
#include "platform/d3d9/d3d9types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace halvex::core {

class core_t;

// The 3-D field of a hook: the graphics layer makes it, the hook's owner fills it through its
// field work, the hook draws it under its render container.
class field_t {
public:
    virtual ~field_t() = default;
    virtual void render(const render::pass_context_t& pass) = 0;
    // The camera and the perspective that the field's settings give.
    virtual void refit(graphic::camera_ptr_t& camera, graphic::field_perspective_ptr& perspective) const = 0;
    // What must outlive the field for the next one to find in the caches.
    virtual void collect_resources(std::vector<std::shared_ptr<void>>& out) const { (void)out; }
};
// The graphics layer installs its maker at start-up; without one no field can be built.
class field_maker_t {
public:
    virtual std::unique_ptr<field_t> make() = 0;

protected:
    ~field_maker_t() = default;
};
// The caller keeps it alive; null leaves no maker.
void set_field_maker(field_maker_t* maker);

class has_3d_t;

// What a render state runs before (true) and after (false) each pass of its render container,
// with the pass's number: a higher layer's drawing state around the passes.
class pass_wrapper_t {
public:
    virtual void around_pass(has_3d_t& render_state, bool begin, int pass) = 0;

protected:
    ~pass_wrapper_t() = default;
};

class has_3d_t {
public:
    has_3d_t() = default;
    virtual ~has_3d_t() = default;
    has_3d_t(const has_3d_t&) = delete;
    has_3d_t& operator=(const has_3d_t&) = delete;

    // Called by the core once per sub-step: runs the posted work and advances the effects.
    virtual void step(const advancer::input_gate_t& gate);
    // Called once per frame before the render passes: every node of the render container
    // prepares (puppets place themselves and move their depth keys).
    virtual void prepare(const render::prepare_context_t* context);
    // Called by the core once per frame for each render pass.
    virtual void render(const render::pass_context_t& pass);
    // One pass of the render container, between the pass wrapper's begin and end calls.
    void render_pass(const render::pass_context_t& pass);

    void bind(core_t* core) { core_ = core; }
    core_t* bound_core() const { return core_; }
    // Runs f on the next 3-D step.
    void post(std::function<void()> f) { posted_.push_back(std::move(f)); }
    // Makes a new field, runs `work` on it and, when it succeeds, keeps the field and refits
    // the camera and the field perspective; the previous field stays otherwise.
    bool build_field(const std::function<bool(field_t&)>& work);
    const std::shared_ptr<field_t>& field() const { return field_; }

    render::container_t render_container;
    graphic::camera_ptr_t camera;
    graphic::field_perspective_ptr field_perspective;
    float default_view_distance = 80.0f;

    // The world stop: while the token lives, the per-sub-step update advances only the
    // presentation's own effects (group 2) and the rest of the scene stands still.
    std::weak_ptr<int> world_token;
    // The graphics layer's inverted-colour state (a shared optional inversion scope), which the
    // pass wrapper fills around the passes shown inverted while it lives.
    std::weak_ptr<void> inverted_colour;
    // The caller keeps it alive; null draws the passes bare.
    void set_pass_wrapper(pass_wrapper_t* wrapper) { pass_wrapper_ = wrapper; }

private:
    core_t* core_ = nullptr;
    pass_wrapper_t* pass_wrapper_ = nullptr;
    std::vector<std::function<void()>> posted_;
    std::shared_ptr<field_t> field_;
};

struct vec3_t {
    float x = 0, y = 0, z = 0;
};

// The current camera that puppets and grid drawers project with.
struct current_camera_t {
    vec3_t eye;
    // Rises (never to 0) whenever the viewport or the transform changed.
    std::uint32_t change_counter = 1;
    D3DVIEWPORT9 viewport{};
    // World space to projection space.
    graphic::matrix_t view_projection = graphic::identity_matrix();
};
current_camera_t& current_camera();
// The 3-D hook's per-frame refresh of the current camera.
void refresh_current_camera(const D3DVIEWPORT9& viewport, const graphic::matrix_t& view_projection, const vec3_t& eye);

// Moves a point toward the eye by v (not closer than 5, and never past where it was when
// nearer than 5), scaling size by the ratio of the distances. False when nothing moved.
bool pull_toward_camera(vec3_t& point, float& size, float v, const vec3_t& eye);
bool pull_toward_camera(vec3_t& point, float& size, float v);

} // namespace halvex::core
