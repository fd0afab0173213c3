#pragma once
// Throwaway field draws for start-up warm-ups made where nothing shows (graphics/state/hidden_draw.h),
// so that the first floor's frame does not wait for the driver to build its code for them.
class IDirect3DDevice9;

namespace halvex::graphic {

// The states a field sets before its pieces and the scene's other nodes draw (RenderField),
// lit by one directional light as a field description usually lights it, under plain
// transforms that put a triangle of the unit square on the target.
void apply_warm_up_scene_states(IDirect3DDevice9* device);

// A field batch of an opaque and a translucent piece, drawn in the scene and translucent passes
// with the device's states (those above, for a floor's).
void warm_up_field_draws(IDirect3DDevice9* device);

} // namespace halvex::graphic
