#pragma once
// Darkness: the 3-D field darkens through a negative directional light and a darkened ambient
// colour, fading in over 0.75 s, holding, and fading out over 1.5 s once let go.
#include "base/object.h"
#include "core/advancer/node.h"
#include "core/suicider/node.h"
#include "interface/screen/dark_state.h"
#include "platform/d3d9/d3d9types.h"

#include <cstdint>
#include <functional>

struct SFieldParam;

namespace halvex::core {
class core_t;
}

namespace halvex::Interface {

class implement_t;

// The field lighting darkness changes: the working settings put on the device every frame and
// the ambient colour the floor was loaded with. No working settings: nothing to darken.
struct field_lighting_t {
    SFieldParam* working = nullptr;
    D3DCOLOR base_ambient = 0;
};
using field_lighting_source_t = std::function<field_lighting_t()>;
// The battle field's, through the implement's camera hook.
field_lighting_t battle_field_lighting(const implement_t& implement);

class dark_t : public suicider::node_t,
               public noncopyable,
               public advancer::node_t,
               public suicider::has_on_suicide,
               public pre_shared::enable_pre_shared_from_this<dark_t> {
public:
    enum : std::int32_t { fading_in = 0, holding = 1, fading_out = 2, finished = 3 };
    static constexpr double fade_in_seconds = 0.75;
    static constexpr double fade_out_seconds = 1.5;

    dark_t(core::core_t& core, field_lighting_source_t lighting, float darkness);

    void advance(const advancer::input_gate_t& gate) override;
    void step();
    // Puts the current darkness on the field's light and ambient.
    void apply();
    // The light goes off and the ambient comes back, whoever ends the effect.
    void on_suicide(bool forced) override;

    std::int32_t state = fading_in;
    // Cleared to let the darkness fade out.
    bool hold = true;
    const double target;
    double time = 0.0;
    double current = 0.0;
    std::int32_t light_slot = -1;
    D3DLIGHT9 light{};
    bool enabled = true;

private:
    field_lighting_source_t lighting_;
};

} // namespace halvex::Interface
