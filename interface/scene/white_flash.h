#pragma once
// The white bomb-removal flash: a canvas-sized white box above the heads-up display that fades
// in, holds and fades out, then removes itself.
#include "core/advancer/node.h"
#include "core/suicider/node.h"

#include <memory>

namespace halvex::core {
class core_t;
}
namespace halvex::widget {
class solid_box_t;
}

namespace halvex::Interface {

class white_t : public suicider::node_t, public advancer::node_t {
public:
    // Above every heads-up layer.
    static constexpr std::int32_t draw_key = 0x7FFFFFFC;

    // Registers the box with the core's draw list and the flash with its advancer and suicider
    // containers; the core's containers own it from then on.
    static std::shared_ptr<white_t> make(core::core_t& core, bool long_flash);

    explicit white_t(bool long_flash);
    ~white_t() override;

    // Only on advancing sub-steps: a suspended battle keeps the flash where it is.
    void advance(const advancer::input_gate_t& gate) override;

    const std::shared_ptr<widget::solid_box_t>& box() const { return box_; }
    int state() const { return state_; }
    bool long_flash() const { return long_; }

private:
    bool long_;
    // 0 not started, 1 fading in, 2 holding, 3 fading out, 4 done.
    int state_ = 0;
    double elapsed_ = 0.0;
    double duration_ = 0.0;
    std::shared_ptr<widget::solid_box_t> box_;
};

} // namespace halvex::Interface
