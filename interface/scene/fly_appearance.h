#pragma once
// An item flying from one point to another: the item sprite moves along a straight line in
// x and z, rises and falls on a curve through the peak, and swells a little midway.
#include "core/advancer/node.h"
#include "core/effect_port.h"
#include "core/has_3d.h"
#include "core/suicider/node.h"

#include <memory>
#include <string>

namespace halvex::core {
class core_t;
}
namespace halvex::puppet {
class puppet_t;
}

namespace halvex::Interface {

class fly_appearance_t : public suicider::node_t, public advancer::node_t {
public:
    // The quadratic through (0, at_start), (0.5, at_middle) and (1, at_end).
    struct curve_t {
        float a, b, c;
        static curve_t through(float at_start, float at_middle, float at_end);
        float operator()(float t) const { return (a * t + b) * t + c; }
    };

    // From the request's position to its second point, in as many seconds as its value
    // (int or float), peaking its second value above the middle, at its scale; the core's
    // containers own it.
    static std::shared_ptr<fly_appearance_t> make(core::core_t& core, const core::EffectRequest& request, float seconds,
                                                  const std::string& motion);

    // A null puppet moves nothing and still ends after the duration.
    fly_appearance_t(const core::vec3_t& from, const core::vec3_t& to, float seconds, float peak,
                     std::shared_ptr<puppet::puppet_t> puppet, const std::string& motion);
    ~fly_appearance_t() override;

    void advance(const advancer::input_gate_t& gate) override;

    const curve_t& height() const { return height_; }
    const curve_t& scale() const { return scale_; }
    const std::shared_ptr<puppet::puppet_t>& puppet() const { return puppet_; }

private:
    void place(const core::vec3_t& at, float scale);

    core::vec3_t from_, to_;
    double duration_;
    curve_t height_;
    curve_t scale_;
    double elapsed_ = 0.0;
    std::shared_ptr<puppet::puppet_t> puppet_;
    std::shared_ptr<void> motion_;
};

} // namespace halvex::Interface
