#pragma once
// The DP panel behind the valet list: three tiers of three gauges each, the reached tiers
// stacked with the older ones shrunk towards the lower right, and the DP as a percentage.
#include "interface/helpers/widgets_drawer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

namespace halvex::widget {
class image_box_t;
class image_gauge_t;
class image_text_t;
} // namespace halvex::widget

namespace halvex::Interface {

// The largest DP requirement among the deviltry skills up to level 99, read once per run.
std::int32_t dp_total();
// The process-wide slot behind dp_total (empty: read at the next call); tests fill and clear
// it.
std::optional<std::int32_t>& dp_total_slot();

class dp_drawer_t : public movable_widgets_drawer_t, public has_update_loss_t {
public:
    static constexpr float shown_x = 0, hidden_x = -300, row_y = 50;
    static constexpr float tier_x = 65, tier_y = 16; // tier 0 of the first reach

    dp_drawer_t(core::core_t& core, double visibility);
    void advance(const advancer::input_gate_t& gate) override;
    void apply_visibility() override { refresh(); }

    void show(bool immediate);
    // Slides out and removes itself on arrival.
    void hide(bool immediate);
    // Clamped to [0, total].
    void set_value(std::int32_t value, bool immediate);
    void refresh();

    // The highest reached tier (0..2) for a DP value; one tier while the tier size is 0.
    static std::int32_t reached_tier(std::int32_t value, std::int32_t third);
    // The DP as a percentage of the base; a base of 0 or less counts as 100.
    static std::int32_t percent(std::int32_t value, std::int32_t base);

    animated_value_t dp;
    std::int32_t total;
    std::int32_t third;
    std::int32_t percent_base; // btConfig 42
    std::shared_ptr<widget::image_box_t> plate;
    std::array<std::shared_ptr<widget::image_box_t>, 3> frames;
    std::array<std::shared_ptr<widget::image_gauge_t>, 9> gauges;
    std::shared_ptr<widget::image_text_t> number;
    double hide_delay = -1.0; // seconds until the hide; -1 after a show
};

std::shared_ptr<dp_drawer_t> make_dp_drawer(core::core_t& core, double visibility);

} // namespace halvex::Interface
