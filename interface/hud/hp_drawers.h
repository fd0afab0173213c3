#pragma once
// The HP panels: the player's (with portrait and level) and one per valet, which slides into
// its row of the valet list.
#include "interface/helpers/widgets_drawer.h"
#include "menu/widget/base.h"

#include <cstdint>
#include <memory>
#include <string>

namespace halvex::widget {
class image_box_t;
class image_text_t;
class solid_box_t;
class solid_gauge_t;
} // namespace halvex::widget

namespace halvex::Interface {

struct hp_layout_t {
    std::int32_t plate_image;
    std::int32_t level_glyphs;
    std::int32_t level_image;
    D3DXVECTOR2 level_anchor;
    D3DXVECTOR2 level_image_position;
    std::int32_t current_glyphs;
    std::int32_t maximum_glyphs;
    D3DXVECTOR2 hp_anchor; // current HP ends here, the separator and maximum start here
    widget::rect_t gauge;
    std::uint32_t normal_color;
    std::uint32_t low_color; // below the pinch ratio (btConfig 26)
};

// printf into a 32-character buffer (longer results are cut).
std::string format_short(const char* format, int value);

class base_hp_drawer_t : public has_update_loss_t {
public:
    explicit base_hp_drawer_t(const hp_layout_t& layout) : layout(&layout) {}

    // Current clamped to [0, max(1, maximum)]; true when the target or the maximum changed.
    bool set_pc_hp(double current, double maximum, bool immediate);
    bool set_vl_hp(double current, double maximum, bool immediate) { return set_pc_hp(current, maximum, immediate); }
    // Writes the maximum, numbers, gauge and colour; `rebuild` makes the widgets afresh.
    void refresh_hp(bool rebuild);
    void apply_visibility() override;

    std::int32_t max_hp = 1;
    animated_value_t hp;
    const hp_layout_t* layout;
    std::shared_ptr<widget::solid_box_t> frame;
    std::shared_ptr<widget::solid_gauge_t> gauge;
    std::shared_ptr<widget::image_text_t> current_number, maximum_number;

protected:
    virtual draw::has_children_t& hp_parent() = 0;
};

// Shared by both panels: plate, portrait, level and HP widgets.
class hp_panel_t : public movable_widgets_drawer_t, public base_hp_drawer_t {
public:
    hp_panel_t(core::core_t& core, D3DXVECTOR2 position, const hp_layout_t& layout, std::int32_t kind_id,
               std::int32_t level);
    void advance(const advancer::input_gate_t& gate) override;
    // Remakes the level number and image.
    void refresh_level();
    // Remakes the portrait of the kind (none without a unit record) with this alpha.
    void make_portrait(double alpha);

    std::int32_t kind_id;
    std::int32_t level;
    std::shared_ptr<widget::image_box_t> plate;
    std::shared_ptr<draw::has_children_t> portrait_group;
    std::shared_ptr<widget::image_box_t> portrait;
    std::shared_ptr<widget::image_text_t> level_number;
    std::shared_ptr<widget::image_box_t> level_image;

protected:
    virtual draw::has_children_t& level_parent() = 0;
};

class pc_drawer_t : public hp_panel_t {
public:
    static const hp_layout_t layout_record;
    pc_drawer_t(core::core_t& core, std::int32_t kind_id, std::int32_t level, double hp, double max_hp, bool visible);
    // Plate opaque, portrait made again.
    void show();

protected:
    draw::has_children_t& hp_parent() override { return *this; }
    draw::has_children_t& level_parent() override { return *this; }
};

class vl_drawer_t : public hp_panel_t {
public:
    static const hp_layout_t layout_record;
    vl_drawer_t(core::core_t& core, std::int32_t kind_id, std::int32_t level, double hp, double max_hp, bool visible);
    // Slides a placed, attached drawer to row `slot` (y = 52 + 26 × slot); a first placement
    // that is not immediate enters from x = -300.
    void place(std::int32_t slot, bool immediate);

    bool placed = true;
    std::int32_t key_kind_id;
    std::uint32_t order_key = 0xffffffff;
    bool order_flag = false;
    std::shared_ptr<draw::has_children_t> plate_group, level_group, hp_group;

protected:
    draw::has_children_t& hp_parent() override { return *hp_group; }
    draw::has_children_t& level_parent() override { return *level_group; }
};

std::shared_ptr<pc_drawer_t> make_pc_drawer(core::core_t& core, std::int32_t kind_id, std::int32_t level, double hp,
                                            double max_hp, bool visible);
std::shared_ptr<vl_drawer_t> make_vl_drawer(core::core_t& core, std::int32_t kind_id, std::int32_t level, double hp,
                                            double max_hp, bool visible);

} // namespace halvex::Interface
