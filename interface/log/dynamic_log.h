#pragma once
// The dynamic log: the last few battle lines at the bottom of the canvas over a translucent
// band. A line stays two seconds after the newest one arrived (longer while its keep object
// lives), then rises a row per second and fades out above the top slot; the log kills itself
// once its last line is gone.
#include "base/object.h"
#include "base/string.h"
#include "core/advancer/node.h"
#include "core/draw/node.h"
#include "core/suicider/node.h"

#include <deque>
#include <limits>
#include <memory>

namespace halvex::core {
class core_t;
}
namespace halvex::widget {
class font_text_t;
class gradation_box_t;
} // namespace halvex::widget

namespace halvex::Interface {

class dynamic_log_t : public suicider::node_t,
                      public noncopyable,
                      public advancer::node_t,
                      public draw::has_children_t,
                      public pre_shared::enable_pre_shared_from_this<dynamic_log_t> {
public:
    static constexpr double line_life = 2.0;  // seconds a line stays after the newest arrived
    static constexpr double bottom_row = 5.0; // the newest line's slot
    static constexpr float line_height = 24.0f;

    struct line_t {
        std::weak_ptr<void> keep;                         // while it lives the line never starts to die
        double life = line_life;                          // seconds left before the line starts to die
        double row = -std::numeric_limits<double>::max(); // so the first placement always moves
        std::shared_ptr<widget::font_text_t> text;
    };

    // Use make_dynamic_log.
    explicit dynamic_log_t(core::core_t* core);
    ~dynamic_log_t() override;

    void add_line(const basic_string_t<char>& text, const std::weak_ptr<void>& keep);
    // Moves the line's text to its slot when the row changed.
    void set_row(line_t& line, double row);
    void advance(const advancer::input_gate_t& gate) override;
    // Draws the band and lines with stage 0's alpha taken from the vertices: the band has no
    // texture, and the default stage states would draw it opaque.
    void draw(draw::state_t& state) override;

    std::deque<line_t> lines; // oldest first
    std::shared_ptr<widget::gradation_box_t> band;
    core::core_t* core;
};

// A new log that joined the core's advancer, draw and suicider registries.
std::shared_ptr<dynamic_log_t> make_dynamic_log(core::core_t* core);

} // namespace halvex::Interface
