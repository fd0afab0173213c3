#include "interface/log/dynamic_log.h"

#include "core/core.h"
#include "graphics/font/d3dfont.h"
#include "graphics/state/state_saver.h"
#include "menu/widget/font_text.h"
#include "menu/widget/shapes.h"

#include <algorithm>

namespace halvex::Interface {

namespace {
constexpr std::int32_t log_draw_order = 0x7fff8008;
constexpr int line_font_size = 20;
constexpr std::size_t most_lines = 5;
constexpr float log_canvas_width = 1280.0f;
constexpr float log_canvas_height = 720.0f;
// The band covers at least the five slots and reaches two rows above the highest line.
constexpr float band_least_top = -144.0f;
constexpr float band_margin = 48.0f;
constexpr double fade_in_per_second = 5.0;
constexpr double fade_out_per_second = 2.0;
} // namespace

dynamic_log_t::dynamic_log_t(core::core_t* core) : draw::has_children_t(log_draw_order), core(core)
{
    set_parameter(0.0f);
    band = std::make_shared<widget::gradation_box_t>(widget::rect_t{0, band_least_top, log_canvas_width, 0}, 24.0f,
                                                     widget::directional_t::up, 0x80000000u, 0x00000000u, 1.0);
    auto self = shared_from_this();
    core->advancers.add(self);
    core->draws.add(self);
    core->suiciders.add(self);
    D3DXMATRIX bone;
    D3DXMatrixTranslation(&bone, 0.0f, log_canvas_height, 0.0f);
    set_bone(std::make_shared<const graphic::matrix_t>(bone));
    set_alpha(0.0);
    add_child(band);
}

dynamic_log_t::~dynamic_log_t() = default;

void dynamic_log_t::set_row(line_t& line, double row)
{
    if (row == line.row) return;
    line.row = row;
    line.text->set_position(0.0f, float((row - bottom_row) * line_height));
}

void dynamic_log_t::add_line(const basic_string_t<char>& text, const std::weak_ptr<void>& keep)
{
    // Every line that has not started to die gets its time back.
    double slot = bottom_row;
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        slot -= 1.0;
        set_row(*it, std::min(it->row, slot));
        if (it->life > 0.0) it->life = line_life;
    }
    while (lines.size() >= most_lines)
        lines.pop_front();

    line_t line;
    line.keep = keep;
    line.text = std::make_shared<widget::font_text_t>(line_font_size, D3DXVECTOR2{0, 0}, 0xFFFFFFFFu, 1.0);
    // The lines name units in colours: the text's default flags with its colour tags read.
    line.text->set_flags(0x10C00 | font_colour_tags);
    line.text->set_text(text);
    line.text->set_align(-1, 2);
    set_row(line, bottom_row);
    add_child(line.text);
    lines.push_back(std::move(line));
}

void dynamic_log_t::advance(const advancer::input_gate_t& gate)
{
    if (!gate.advancing) return;
    if (lines.empty()) {
        kill();
        return;
    }
    const double dt = gate.dt;
    if (dt > 0.0)
        for (auto& line : lines)
            line.life -= dt;

    bool seen_live = false;
    int n = 0;         // lines passed
    double k = 1.0;    // the slot right under the last live line
    double target = 0; // group alpha the lines ask for
    float top = 0.0f;  // the highest y any line reaches
    for (auto it = lines.begin(); it != lines.end();) {
        auto& line = *it;
        if (line.life > 0.0 || !line.keep.expired()) {
            ++n;
            k = line.row + 1.0;
            seen_live = true;
            target = 1.0;
            top = std::min(top, line.text->position().y);
            ++it;
            continue;
        }
        // Dying lines rise towards the slot under the last live line, or the top slots.
        set_row(line, std::max(seen_live ? k : double(n), line.row - dt));
        float offset = 0.0f;
        if (line.row >= 1.0) {
            target = 1.0;
        } else {
            const double alpha = std::min(line.text->alpha() - dt, 1.0);
            if (alpha <= 0.0) {
                it = lines.erase(it);
                continue;
            }
            line.text->set_alpha(alpha);
            target = std::max(target, std::min(1.0, 2.0 * alpha));
            offset = float((1.0 - alpha) * line_height);
        }
        ++n;
        top = std::min(top, offset + line.text->position().y);
        if (seen_live) k += 1.0;
        ++it;
    }
    if (lines.empty()) kill();

    const double g = alpha();
    if (target > g)
        set_alpha(std::min(target, g + fade_in_per_second * dt));
    else if (target < g)
        set_alpha(std::max(target, g - fade_out_per_second * dt));

    band->set_rect(widget::rect_t{0, std::min(band_least_top, top - band_margin), log_canvas_width, 0});
}

void dynamic_log_t::draw(draw::state_t& state)
{
    state_saver_t states;
    states.stage(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    states.stage(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    states.stage(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    draw::has_children_t::draw(state);
}

std::shared_ptr<dynamic_log_t> make_dynamic_log(core::core_t* core)
{
    return make_pre_shared<dynamic_log_t>(core);
}

} // namespace halvex::Interface
