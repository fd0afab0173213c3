#pragma once
// Short presentations anchored to the dungeon scene: pictures and unit sprites that pop up
// above a floor cell, the exclamation over a noticed cell and the satellite puppet that fades
// in and out. Each runs on its own timer in the core and ends itself; nobody else holds it.
#include "base/object.h"
#include "battle/floor/geometry.h"
#include "core/advancer/node.h"
#include "core/draw/node.h"
#include "core/suicider/node.h"

#include <cstdint>
#include <memory>

class ISprite;

namespace halvex::core {
class core_t;
}
namespace halvex::widget {
class image_box_t;
}
namespace halvex::puppet {
class puppet_t;
}

namespace halvex::Interface {

class implement_t;
struct actorinf_t;

// A world point on the 1280 × 720 canvas; a floor cell's through its world point (NaN for an
// unset coordinate).
D3DXVECTOR2 project_to_canvas(const D3DXVECTOR3& world);
D3DXVECTOR2 project_cell_to_canvas(stratum::grid_point_t cell);

namespace POP_ANY {

// How a pop-up fades, rises and grows, in seconds and canvas pixels.
struct timing_t {
    double fade_in_end;
    double hold_end;
    double end;
    double rise_time;
    float y_offset;
    float rise; // negative is upwards
    double scale_time;
    float start_scale;
    float end_scale;
};
extern const timing_t picture_timing;
extern const timing_t sprite_timing;
extern const timing_t item_timing;
extern const timing_t burn_timing;

// A singly effect on a unit that an item pop-up plays shortly before it ends.
struct pop_request_t {
    implement_t* implement = nullptr;
    std::int32_t key = 0;
    std::int32_t unit_id = 0;
    stratum::grid_rect_t rect;
    double delay = 0.0; // fires when elapsed ≥ end + delay
};

// What a pop-up moves: canvas position, scale and alpha.
class shape_t : public virtual_t {
public:
    virtual void set_position(float x, float y) = 0;
    virtual void set_scale(float scale) = 0;
    virtual void set_alpha(double alpha) = 0;
};

class image_shape_t : public shape_t {
public:
    image_shape_t(core::core_t& core, std::int32_t picture_id);
    void set_position(float x, float y) override;
    void set_scale(float scale) override;
    void set_alpha(double alpha) override;

    std::shared_ptr<widget::image_box_t> picture;
};

// A unit kind's sprite; one that did not load draws nothing.
class sprite_shape_t : public draw::node_t, public shape_t {
public:
    sprite_shape_t(core::core_t& core, const actorinf_t& record);
    ~sprite_shape_t() override;
    void draw(draw::state_t& state) override;
    void set_position(float x, float y) override;
    void set_scale(float scale) override;
    void set_alpha(double alpha) override;

    std::unique_ptr<ISprite> sprite;
    float base_scale;
};

class pop_any_t : public advancer::node_t, public suicider::node_t {
public:
    pop_any_t(stratum::grid_point_t cell, const timing_t& timing, std::unique_ptr<pop_request_t> request,
              std::shared_ptr<shape_t> shape);
    void advance(const advancer::input_gate_t& gate) override;
    void update();

    D3DXVECTOR3 world;
    const timing_t* timing;
    std::shared_ptr<shape_t> shape;
    std::unique_ptr<pop_request_t> request;
    double elapsed = 0.0;
};

std::shared_ptr<pop_any_t> make_pop_any(core::core_t& core, stratum::grid_point_t cell,
                                        std::unique_ptr<image_shape_t> shape);
std::shared_ptr<pop_any_t> make_pop_any_request(core::core_t& core, stratum::grid_point_t cell, const timing_t& timing,
                                                std::unique_ptr<pop_request_t> request,
                                                std::unique_ptr<image_shape_t> shape);
std::shared_ptr<sprite_shape_t> make_sprite_shape(core::core_t& core, const actorinf_t& record);
std::shared_ptr<pop_any_t> make_pop_sprite(core::core_t& core, stratum::grid_point_t cell,
                                           std::shared_ptr<sprite_shape_t> shape);

} // namespace POP_ANY

// The facade's pop-ups, made now over the cell: the picture of a kotodama's kind (1015 + its
// kind bits), the plain picture 1014, an item's icon (nothing for a kind without a record) and
// a sprite kind's sprite (nothing for other kinds).
void pop_image(implement_t& implement, std::uint32_t id, stratum::grid_point_t cell);
void pop_plain_image(implement_t& implement, stratum::grid_point_t cell);
void pop_item(implement_t& implement, std::int32_t kind_id, stratum::grid_point_t cell, bool burn,
              std::int32_t unit_id);
void pop_unit(implement_t& implement, std::int32_t kind_id, stratum::grid_point_t cell);

// The exclamation: picture 1011 springs up over the cell for one second, with "sc701".
class pop_exclamation_t : public suicider::node_t, public advancer::node_t {
public:
    pop_exclamation_t(core::core_t& core, stratum::grid_point_t cell);
    void advance(const advancer::input_gate_t& gate) override;
    void update(double t);

    std::shared_ptr<widget::image_box_t> picture;
    float base_scale = 0.25f;
    stratum::grid_point_t cell;
    double time = 0.0;
};

// Fades a satellite puppet in, holds it and fades it out over `total` seconds, then lets it go.
class satellite_fader_t : public advancer::node_t, public suicider::node_t, public suicider::has_on_suicide {
public:
    satellite_fader_t(core::core_t& core, std::shared_ptr<puppet::puppet_t> puppet, double total, double fade_in,
                      double fade_out);
    void advance(const advancer::input_gate_t& gate) override;
    void on_suicide(bool forced) override;

    core::core_t* core;
    std::shared_ptr<puppet::puppet_t> puppet;
    std::shared_ptr<double> visibility;
    double total, fade_in, fade_out, fade_out_start;
    double time = 0.0;
    std::int32_t state = 0;
    // Keeps a looping motion running.
    std::shared_ptr<void> motion;
};
std::shared_ptr<satellite_fader_t> make_satellite_fader(core::core_t& core, std::shared_ptr<puppet::puppet_t> puppet,
                                                        double total, double fade_in, double fade_out);

} // namespace halvex::Interface
