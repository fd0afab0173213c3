#pragma once
// The player's MP pips, TP number and the floor number.
#include "interface/helpers/widgets_drawer.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace halvex::widget {
class image_box_t;
class image_text_t;
} // namespace halvex::widget

namespace halvex::Interface {

class mp_drawer_t : public widgets_drawer_t, public has_update_loss_t, public advancer::node_t {
public:
    static constexpr std::int32_t draw_key = 0x7fff800d;

    mp_drawer_t(core::core_t& core, std::int32_t current, std::int32_t maximum, bool visible);
    void attach() override;
    void advance(const advancer::input_gate_t& gate) override;
    void apply_visibility() override;

    // Maximum at least 0, current within [0, maximum]; the pips are rebuilt when either changed.
    void set_mp(std::int32_t current, std::int32_t maximum, bool immediate);
    // Canvas offset of pip i from the drawer: two zigzag rows.
    static D3DXVECTOR2 pip_position(std::int32_t i);
    // A copy of the full pip at pip i that grows fourfold while fading out over 0.75 s.
    std::weak_ptr<widget::image_box_t> mp_flash(std::int32_t pip, core::core_t& core);

    std::shared_ptr<widget::image_box_t> plate;
    std::vector<std::shared_ptr<widget::image_box_t>> pips;
    std::int32_t current_mp = 0, maximum_mp = 0;
    std::shared_ptr<widget::image_text_t> number;
    animated_value_t shown_mp;

private:
    void rebuild_pips();
};

class tp_drawer_t : public widgets_drawer_t, public advancer::node_t, public has_update_loss_t {
public:
    static constexpr std::int32_t draw_key = 0x7fff800e;

    tp_drawer_t(core::core_t& core, std::int32_t current, std::int32_t maximum, bool visible);
    void attach() override;
    void advance(const advancer::input_gate_t& gate) override;
    void apply_visibility() override;
    void set_tp(std::int32_t value, bool immediate);

    std::shared_ptr<widget::image_box_t> plate;
    std::shared_ptr<widget::image_text_t> number;
    animated_value_t shown_tp;
};

class floor_drawer_t : public widgets_drawer_t {
public:
    static constexpr std::int32_t draw_key = 0x7fff800e;

    floor_drawer_t(core::core_t& core, std::int32_t floor, bool visible);

    std::shared_ptr<widget::image_box_t> plate;
    std::shared_ptr<widget::image_text_t> number;
    std::int32_t floor;
};

std::shared_ptr<mp_drawer_t> make_mp_drawer(core::core_t& core, std::int32_t current, std::int32_t maximum,
                                            bool visible);
std::shared_ptr<tp_drawer_t> make_tp_drawer(core::core_t& core, std::int32_t current, std::int32_t maximum,
                                            bool visible);
std::shared_ptr<floor_drawer_t> make_floor_drawer(core::core_t& core, std::int32_t floor, bool visible);

} // namespace halvex::Interface
