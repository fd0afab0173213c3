#include "interface/hud/caption_drawer.h"

#include "core/core.h"
#include "menu/widget/font_text.h"
#include "menu/widget/image_table.h"
#include "menu/widget/shapes.h"

#include <algorithm>

namespace halvex::Interface {

namespace {
constexpr std::uint32_t bar_body = 0xc8001040, bar_edge = 0x00001040;
constexpr std::uint32_t text_size = 25;
constexpr float text_y = 29.6f;
constexpr std::int32_t long_caption_icon = 1013;
constexpr double fade_per_second = 2.0;
} // namespace

caption_drawer_t::caption_drawer_t(core::core_t& core, std::uint8_t which)
    : widgets_drawer_t(core, draw_key, {640, 42}), group(std::make_shared<draw::has_children_t>()), which(which)
{
    group->set_alpha(0.0);
    add_child(group);
}

void caption_drawer_t::attach()
{
    widgets_drawer_t::attach();
    core.advancers.add(std::static_pointer_cast<caption_drawer_t>(shared_from_this()));
}

void caption_drawer_t::lay_out(const entry_t& entry)
{
    if (!bars[0]) {
        const float w = which == 1 ? 640.0f : 250.0f;
        bars[0] = std::make_shared<widget::gradation_box_t>(widget::rect_t{-w, 0, 0, 37}, 0.7f * w,
                                                            widget::directional_t::left, bar_body, bar_edge);
        bars[1] = std::make_shared<widget::gradation_box_t>(widget::rect_t{0, 0, w, 37}, 0.7f * w,
                                                            widget::directional_t::right, bar_body, bar_edge);
        group->add_child(bars[0]);
        group->add_child(bars[1]);
    }
    if (!texts[0]) {
        texts[0] = std::make_shared<widget::font_text_t>(text_size, D3DXVECTOR2{0, text_y}, 0xffffffff);
        texts[0]->set_align(0, 1);
        group->add_child(texts[0]);
    }
    if (which == 1 && !texts[1]) {
        texts[1] = std::make_shared<widget::font_text_t>(std::uint32_t(text_size * 0.75), D3DXVECTOR2{448, text_y},
                                                         0xffffffff);
        texts[1]->set_align(1, 1);
        texts[1]->set_user_icon(make_user_icon(long_caption_icon));
        group->add_child(texts[1]);
    } else if (which != 1) {
        texts[1].reset();
    }
    if (texts[0]->text().view() != entry.text1.view()) texts[0]->set_text(entry.text1);
    if (texts[1] && texts[1]->text().view() != entry.text2.view()) texts[1]->set_text(entry.text2);
    shown_which = entry.which;
}

void caption_drawer_t::advance(const advancer::input_gate_t& gate)
{
    if (!gate.advancing) return;
    // A change of state goes on with the new state in the same step.
    if (state == fading_in) {
        const double alpha = group->alpha() + fade_per_second * gate.dt;
        if (alpha < 1.0) {
            group->set_alpha(alpha);
            return;
        }
        group->set_alpha(1.0);
        state = showing;
    }
    if (state == showing) {
        while (!entries.empty() && entries.back().holder.expired())
            entries.pop_back();
        if (!entries.empty()) {
            lay_out(entries.back());
            return;
        }
        if (shown_which == 1) group->set_alpha(0.0);
        state = fading_out;
    }
    if (state == fading_out) {
        const double alpha = group->alpha() - fade_per_second * gate.dt;
        if (alpha > 0.0) {
            group->set_alpha(alpha);
            return;
        }
        group->set_alpha(0.0);
        state = idle;
        release_widgets();
    }
}

void caption_drawer_t::release_widgets()
{
    bars[0].reset(), bars[1].reset();
    texts[0].reset(), texts[1].reset();
}

std::shared_ptr<caption_drawer_t> make_caption_drawer(core::core_t& core, std::uint8_t which)
{
    auto drawer = std::make_shared<caption_drawer_t>(core, which);
    drawer->attach();
    return drawer;
}

} // namespace halvex::Interface
