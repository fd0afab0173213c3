#pragma once
// The white screen flash after a successful refine: the whole canvas in one colour, fading from
// the colour's alpha to nothing in half a second of advanced time, then gone. It draws over
// everything else of the frame.
#include "base/object.h"
#include "camp/flash/has_toplevel_draw.h"
#include "core/advancer/node.h"
#include "core/suicider/node.h"

#include <cstdint>
#include <memory>

namespace halvex::core {
class core_t;
}

namespace halvex::camp {

class solid_flash_t : public advancer::node_t,
                      public suicider::node_t,
                      public has_toplevel_draw_t,
                      public pre_shared::enable_pre_shared_from_this<solid_flash_t> {
public:
    static constexpr std::uint32_t white = 0xFFFFFFFF;
    static constexpr double default_duration = 0.5; // seconds

    // Use make_solid_flash: the flash joins the system's advancers and self-ending nodes.
    explicit solid_flash_t(core::core_t& system);

    // Counts the sub-step's time while the system runs; ends itself once the time is up.
    void advance(const advancer::input_gate_t& gate) override;
    // Fills the canvas with the colour at alpha().
    void draw_toplevel() override;
    // trunc(A × (1 − elapsed / duration)), 0 to 255, with A the colour's alpha.
    std::uint8_t alpha() const;

    std::uint32_t colour = white; // ARGB
    double duration = default_duration;
    double elapsed = 0.0;

private:
    core::core_t* system_;
};

std::shared_ptr<solid_flash_t> make_solid_flash(core::core_t& system);

} // namespace halvex::camp
