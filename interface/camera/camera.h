#pragma once
// Camera, focus and light commands of the presentation: aim the battle's camera at a point,
// a cell or a rectangle, set or restore its view and perspective values, shake it, follow a
// unit's actor, and add timed lights to its eight slots. Each command does its work when it
// runs; without a battle camera it does nothing.
#include "battle/floor/geometry.h"
#include "interface/command/command.h"
#include "platform/d3d9/d3d9types.h"
#include "platform/d3d9/d3dx9math.h"

#include <cstdint>
#include <memory>

namespace halvex::Interface {

class implement_t;
using callback_ptr = std::shared_ptr<callback_t>;

// A NaN coordinate leaves the target alone; a NaN lag takes the default target lags.
callback_ptr set_camera_target(implement_t& implement, float x, float y, float z, float lag);
// At a grid point (NaN stays NaN), y = height or 0 when NaN, default lags.
callback_ptr camera_to(implement_t& implement, stratum::float_point_t point, float height);
// At a cell (INT_MIN for an unset coordinate), y = height or 0 when NaN.
callback_ptr camera_to_cell(implement_t& implement, stratum::grid_point_t cell, float height, float lag);
callback_ptr camera_to_rect(implement_t& implement, const stratum::grid_rect_t& rect, float height);
// Per value: a number overrides it, NaN restores the default after an override and leaves
// it alone otherwise. A NaN time takes the component's default lag.
callback_ptr set_camera_view(implement_t& implement, float first, float second, float third, float time);
callback_ptr set_camera_perspective(implement_t& implement, float first, float second, float time);
callback_ptr shake_camera(implement_t& implement, float strength, double duration);
// Keeps the old focus when the unit has no actor.
callback_ptr set_focus(implement_t& implement, std::int32_t unit_id);
callback_ptr follow_unit(implement_t& implement, std::int32_t unit_id);
callback_ptr stop_follow(implement_t& implement);
// The follow step at once, or the camera straight onto the focus actor when nothing is followed.
callback_ptr snap_to_focus(implement_t& implement);
// A light in the first free slot for as long as `owner` lives, fading in and, after the owner
// has gone, out (seconds). With all eight slots taken the light is dropped.
callback_ptr light(implement_t& implement, std::shared_ptr<void> owner, const D3DLIGHT9& light, double fade_in,
                   double fade_out);

bool follow_active(const implement_t& implement);
// Pixels from the camera's look-at point to the focus actor on the viewport; (0, 0) without one.
D3DXVECTOR2 focus_screen_offset(const implement_t& implement);

// Starts following the unit's actor now; without one the followed actor is cleared.
void follow(implement_t& implement, std::int32_t unit_id);
// The implement's per-sub-step step: the camera after the followed actor.
void follow_step(implement_t& implement);

} // namespace halvex::Interface
