#include "interface/hud/hp_drawers.h"

#include "battle/btConfig/bt_config.h"
#include "graphics/device/application.h"
#include "interface/actor/actor_puppets.h"
#include "interface/helpers/widget_helpers.h"
#include "menu/widget/image_box.h"
#include "menu/widget/image_table.h"
#include "menu/widget/image_text.h"
#include "menu/widget/shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace halvex::Interface {

const hp_layout_t pc_drawer_t::layout_record = {
    1100, 2, 1000, {40, 27}, {40, 27}, 3, 4, {193, 22}, {136, 23, 252, 27}, 0xff36c100, 0xfff2be17,
};
const hp_layout_t vl_drawer_t::layout_record = {
    1109, 2, 1000, {38, 22}, {38, 23}, 4, 7, {114, 17}, {76, 19, 148, 21}, 0xff36c100, 0xfff2be17,
};

std::string format_short(const char* format, int value)
{
    char buffer[32];
    const int n = std::snprintf(buffer, sizeof buffer, format, value);
    return n < 0 ? std::string() : std::string(buffer);
}

bool base_hp_drawer_t::set_pc_hp(double current, double maximum, bool immediate)
{
    const double m = std::max(1.0, maximum);
    // NaN would make the integer cast undefined; it counts as no HP.
    const double c = std::isnan(current) ? 0.0 : std::clamp(current, 0.0, m);
    // The cast of m saturates: a maximum beyond the int range still shows as a full gauge.
    const std::int32_t new_max =
        std::max(1, m >= 2147483647.0 ? std::numeric_limits<std::int32_t>::max() : std::int32_t(m));
    const std::int32_t target = std::clamp(c >= 2147483647.0 ? new_max : std::int32_t(c), 0, new_max);
    const bool changed = target != hp.target || new_max != max_hp;
    hp.set(target, immediate);
    max_hp = new_max;
    return changed;
}

void base_hp_drawer_t::refresh_hp(bool rebuild)
{
    draw::has_children_t& parent = hp_parent();
    const hp_layout_t& l = *layout;
    if (rebuild || !frame) {
        // One back-buffer pixel around the gauge at any canvas scale.
        const float margin = next_float_up(float(1.0 / display_scale));
        frame = widget::make_solid_box(
            {l.gauge.left - margin, l.gauge.top - margin, l.gauge.right + margin, l.gauge.bottom + margin}, 0xff000000);
        parent.add_child(frame);
    }
    if (rebuild || !gauge) {
        gauge = widget::make_solid_gauge(l.gauge, widget::directional_t::right, l.normal_color);
        parent.add_child(gauge);
    }
    if (rebuild || !maximum_number) {
        maximum_number = widget::make_image_text(l.maximum_glyphs, l.hp_anchor);
        maximum_number->set_symbol_prefix();
        widget::set_horizontal_align(*maximum_number, -1);
        parent.add_child(maximum_number);
    }
    if (rebuild || !current_number) {
        current_number = widget::make_image_text(l.current_glyphs, l.hp_anchor);
        widget::set_horizontal_align(*current_number, 1);
        parent.add_child(current_number);
    }
    const std::int32_t shown = hp.whole();
    maximum_number->set_number(std::uint32_t(max_hp));
    current_number->set_number(std::uint32_t(std::max(0, shown)));
    gauge->set_range(0.0, double(max_hp)).set_value(shown);
    const float pinch = bt_config_get_float(26, 0.0f);
    gauge->set_color(float(shown) / float(max_hp) < pinch ? l.low_color : l.normal_color);
    apply_visibility();
}

void base_hp_drawer_t::apply_visibility()
{
    if (frame) frame->set_alpha(visibility);
    if (gauge) gauge->set_alpha(visibility);
    if (current_number) current_number->set_alpha(visibility);
    if (maximum_number) maximum_number->set_alpha(visibility);
}

hp_panel_t::hp_panel_t(core::core_t& core, D3DXVECTOR2 position, const hp_layout_t& layout, std::int32_t kind_id,
                       std::int32_t level)
    : movable_widgets_drawer_t(core, position), base_hp_drawer_t(layout), kind_id(kind_id), level(level)
{
}

void hp_panel_t::advance(const advancer::input_gate_t& gate)
{
    if (!gate.advancing) return;
    if (hp.step(gate.dt)) refresh_hp(false);
    step_move(gate.dt);
}

void hp_panel_t::refresh_level()
{
    draw::has_children_t& parent = level_parent();
    const hp_layout_t& l = *layout;
    const double alpha = level_image ? level_image->alpha() : 1.0;
    level_number = widget::make_image_text(l.level_glyphs, l.level_anchor);
    widget::set_horizontal_align(*level_number, -1);
    level_number->set_number(std::uint32_t(std::max(0, level)));
    level_number->set_alpha(alpha);
    level_image = widget::make_image_box(l.level_image, l.level_image_position);
    level_image->set_alpha(alpha);
    parent.add_child(level_number);
    parent.add_child(level_image);
}

void hp_panel_t::make_portrait(double alpha)
{
    portrait.reset();
    const actorinf_t* record = unit_info(kind_id);
    if (!record) return;
    imageinf_t picture{};
    picture.origin_x = 0, picture.origin_y = 0;
    picture.source_right = std::numeric_limits<float>::quiet_NaN();
    picture.source_bottom = std::numeric_limits<float>::quiet_NaN();
    const std::string file = format_short("battle\\ch%03d", record->number);
    std::strncpy(picture.file, file.c_str(), sizeof picture.file - 1);
    portrait = widget::make_image_box(&picture);
    portrait->set_alpha(alpha);
    portrait_group->add_child(portrait);
}

pc_drawer_t::pc_drawer_t(core::core_t& core, std::int32_t kind_id, std::int32_t level, double hp_now, double hp_max,
                         bool visible)
    : hp_panel_t(core, {0, 10}, layout_record, kind_id, level)
{
    const double alpha = visible ? 1.0 : 0.0;
    plate = widget::make_image_box(layout_record.plate_image);
    plate->set_alpha(alpha);
    add_child(plate);
    portrait_group = std::make_shared<draw::has_children_t>();
    add_child(portrait_group);
    if (visible) make_portrait(1.0);
    refresh_level();
    level_number->set_alpha(alpha);
    level_image->set_alpha(alpha);
    set_pc_hp(hp_now, hp_max, visible);
    refresh_hp(true);
}

void pc_drawer_t::show()
{
    plate->set_alpha(1.0);
    level_number->set_alpha(1.0);
    level_image->set_alpha(1.0);
    make_portrait(1.0);
}

vl_drawer_t::vl_drawer_t(core::core_t& core, std::int32_t kind_id, std::int32_t level, double hp_now, double hp_max,
                         bool visible)
    : hp_panel_t(core, {-300, -100}, layout_record, kind_id, level), key_kind_id(kind_id)
{
    plate_group = std::make_shared<draw::has_children_t>();
    portrait_group = std::make_shared<draw::has_children_t>();
    level_group = std::make_shared<draw::has_children_t>();
    hp_group = std::make_shared<draw::has_children_t>();
    for (const auto& group : {plate_group, portrait_group, level_group, hp_group}) {
        group->set_alpha(visible ? 1.0 : 0.0);
        add_child(group);
    }
    plate = widget::make_image_box(layout_record.plate_image);
    plate_group->add_child(plate);
    if (visible) make_portrait(1.0);
    refresh_level();
    set_vl_hp(hp_now, hp_max, visible);
    refresh_hp(true);
}

void vl_drawer_t::place(std::int32_t slot, bool immediate)
{
    if (!placed || !attached()) return;
    const float y = 52.0f + 26.0f * float(slot);
    if (position.y < 0.0f && !immediate) move_to(-300.0f, y, true, false);
    move_to(0.0f, y, immediate, false);
    make_portrait(1.0);
    refresh_level();
    refresh_hp(true);
}

std::shared_ptr<pc_drawer_t> make_pc_drawer(core::core_t& core, std::int32_t kind_id, std::int32_t level, double hp,
                                            double max_hp, bool visible)
{
    auto drawer = std::make_shared<pc_drawer_t>(core, kind_id, level, hp, max_hp, visible);
    drawer->attach();
    return drawer;
}

std::shared_ptr<vl_drawer_t> make_vl_drawer(core::core_t& core, std::int32_t kind_id, std::int32_t level, double hp,
                                            double max_hp, bool visible)
{
    auto drawer = std::make_shared<vl_drawer_t>(core, kind_id, level, hp, max_hp, visible);
    drawer->attach();
    return drawer;
}

} // namespace halvex::Interface
