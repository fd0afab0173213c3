#include "interface/actor/footer.h"

#include "app/settings.h"
#include "core/core.h"
#include "graphics/device/application.h"
#include "interface/actor/actor.h"
#include "interface/actor/decorations.h"
#include "interface/helpers/widget_helpers.h"
#include "interface/implement.h"
#include "menu/widget/font_text.h"
#include "menu/widget/image_box.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace halvex::Interface {
namespace {

std::vector<std::weak_ptr<void>> show_tokens, hide_tokens;
std::weak_ptr<footer_t::input_t> live_input;

void append_token(std::vector<std::weak_ptr<void>>& list, const std::shared_ptr<void>& token)
{
    while (!list.empty() && list.back().expired())
        list.pop_back();
    list.push_back(token);
}

bool any_alive(std::vector<std::weak_ptr<void>>& list)
{
    while (!list.empty() && list.back().expired())
        list.pop_back();
    return std::any_of(list.begin(), list.end(), [](const auto& t) { return !t.expired(); });
}

bool in_range(std::int32_t v, std::int32_t low, std::int32_t high)
{
    return v >= low && v <= high;
}

} // namespace

footer_t::footer_t(const std::shared_ptr<actor_t>& actor, const std::int32_t* display_flags, std::int32_t footer_class)
    : draw::has_children_t(draw_key), actor(actor), display_flags(display_flags), footer_class(footer_class),
      special(in_range(footer_class, 6, 13)), numbered(in_range(footer_class, 6, 11)), class2(footer_class == 2),
      input(input_t::of(actor->implement->core()))
{
    text_view = {special, input.get(), false};
    hp_view = {special, special ? nullptr : input.get(), false};
}

void footer_t::show_text(basic_string_t<char> text)
{
    if (hp_part) hp_part->release();
    hp_part.reset();
    set_text(std::move(text), false, white);
}

void footer_t::set_text(basic_string_t<char> text, bool small, std::uint32_t colour)
{
    if (!text_part) {
        text_part = std::make_shared<text_t>();
    } else if (!shared_string_differs(text_part->text, text) && text_part->small == small &&
               text_part->colour == colour) {
        return;
    }
    text_part->text = std::move(text);
    text_part->small = small;
    text_part->colour = colour;
    text_part->dirty = true;
}

void footer_t::set_hp(const actorinf_t& record, std::int32_t kind, double maximum, double value)
{
    if (record.has_flag(actorinf_t::no_hp_footer_bit)) return;
    // NaN counts as the least value; the percentage is clamped so no cast overflows.
    const double m = maximum >= 1.0 ? maximum : 1.0;
    const double v = value >= 1.0 ? std::min(value, m) : 0.0;
    const double ratio = v * 100.0 / m;
    const std::int32_t percent = ratio >= 0.0 ? std::int32_t(std::min(ratio, 100.0)) : 0;
    const bool alt = kind == 1;
    if (!hp_part) {
        hp_part = std::make_shared<hp_t>();
        hp_part->percent.set(percent, true);
        hp_part->alt = alt;
        if (const auto followed = actor.lock()) followed->implement->core().advancers.add(hp_part);
    } else {
        if (percent != hp_part->percent.target) {
            hp_part->percent.set(percent, false);
            hp_part->dirty = true;
        }
        if (alt != hp_part->alt) {
            hp_part->alt = alt;
            hp_part->release();
            hp_part->dirty = true;
        }
    }
    if (!numbered) return;
    std::int32_t n = 0;
    if (value >= 1.0) {
        const double cap = std::max(std::min(m, 2147483647.0), 1.0);
        n = std::max(std::int32_t(std::min(value, cap)), 1);
    }
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%d%s", n, "");
    set_text(shared_string_from_chars(buffer, -1), true, alt ? pinch_colour : white);
}

void footer_t::hide_hp()
{
    hidden = true;
    if (hp_part) hp_part->release();
}

void footer_t::update_part(view_t& view, drawer_t& part)
{
    const bool flag = display_flags && ((*display_flags >> 5) & 1);
    if (view.input && view.input->shown != view.shown) {
        view.shown = view.input->shown;
        view.last_flag = flag;
        part.dirty = true;
    } else if (class2 && flag != view.last_flag) {
        view.last_flag = flag;
        part.dirty = true;
    }
    if (!part.dirty) return;
    part.dirty = false;
    const bool shown = view.shown && (!class2 || flag);
    if (!part.build(*this, shown, footer_class)) return;
    if (auto* text = dynamic_cast<text_t*>(&part)) add_child(text->widget);
    if (auto* hp = dynamic_cast<hp_t*>(&part)) {
        add_child(hp->background);
        add_child(hp->gauge);
    }
}

void footer_t::place(actor_t& followed)
{
    const auto& puppet = followed.puppet->impl();
    const D3DXVECTOR3 point{puppet.position.x, 0.05f, puppet.position.z};
    D3DXVECTOR3 screen;
    project_points(&screen, &point, 1);
    if (!depth_visible(screen.z)) {
        set_alpha(0.0);
        return;
    }
    set_key(draw_key + (followed.front_flag ? 1 : 0));
    const std::int32_t ax = std::int32_t(std::lround(screen.x)), ay = std::int32_t(std::lround(screen.y));
    if (ax != anchor[0] || ay != anchor[1]) {
        anchor[0] = ax, anchor[1] = ay;
        const float g = float(display_scale);
        const float d = special ? 10.0f : -4.0f;
        set_translation_bone(*this, own_bone, float(ax - app::visible_screen_rect.left) / g,
                             (float(ay) + d - float(app::visible_screen_rect.top)) / g);
    }
    set_alpha(puppet.opacity);
}

void footer_t::draw(draw::state_t& state)
{
    const auto followed = actor.lock();
    if (!followed || !followed->puppet) return;
    if (hidden && !any_alive(hide_tokens)) {
        hidden = false;
        if (hp_part) hp_part->dirty = true;
    }
    if (text_part) update_part(text_view, *text_part);
    if (hp_part && !hidden) update_part(hp_view, *hp_part);
    if ((text_part && text_part->has_content()) || (hp_part && hp_part->has_content())) place(*followed);
    draw::has_children_t::draw(state);
}

bool footer_t::text_t::build(footer_t&, bool shown, std::int32_t)
{
    if (!shown) {
        release();
        return false;
    }
    const bool made = !widget;
    if (made) {
        widget = std::make_shared<widget::font_text_t>(small ? 12u : 15u, D3DXVECTOR2{0, 0}, colour);
        widget->set_align(0, 1);
    }
    widget->set_text(text);
    widget->set_color(colour);
    return made;
}

std::int32_t footer_t::hp_t::background_image(std::int32_t type, bool alt)
{
    std::int32_t id = 1214;
    if (type == 8) id = 1215;
    if (type == 12) id = 1213;
    if (type == 13) id = 1212;
    if (in_range(type, 9, 11)) id = 1216;
    return alt ? id + 5 : id;
}

std::int32_t footer_t::hp_t::gauge_image(std::int32_t type, bool alt)
{
    return background_image(type, false) + (alt ? 15 : 10);
}

void footer_t::hp_t::release()
{
    background.reset();
    gauge.reset();
}

bool footer_t::hp_t::build(footer_t&, bool shown, std::int32_t type)
{
    if (!shown) {
        release();
        return false;
    }
    bool made = false;
    if (!background) {
        background = widget::make_image_box(background_image(type, alt));
        made = true;
    }
    if (!gauge) {
        gauge = std::make_shared<widget::image_gauge_t>(gauge_image(type, alt), widget::directional_t::right);
        gauge->set_range(0.0, 100.0);
        made = true;
    }
    gauge->set_value(percent.whole());
    return made;
}

void footer_t::hp_t::advance(const advancer::input_gate_t& gate)
{
    if (!gate.advancing) return;
    if (percent.step(gate.dt)) dirty = true;
}

void footer_t::input_t::input(inputter::state_t&)
{
    shown = app::shell_settings().BtlTextVisible != 0 || app::top_binding_pressed() || any_alive(show_tokens);
}

std::shared_ptr<footer_t::input_t> footer_t::input_t::of(core::core_t& core)
{
    auto live = live_input.lock();
    if (live && live->core == &core) return live;
    live = std::make_shared<input_t>(core);
    core.inputters.add(live);
    live_input = live;
    return live;
}

std::shared_ptr<footer_t> footer_of(const actor_t& actor)
{
    return std::static_pointer_cast<footer_t>(actor.footer);
}

footer_t& ensure_footer(actor_t& actor)
{
    auto footer = footer_of(actor);
    if (!footer || footer->footer_class != actor.marker.display_class) {
        footer = std::make_shared<footer_t>(actor.shared_from_this(), &actor.implement->display_flags,
                                            actor.marker.display_class);
        actor.implement->core().draws.add(footer);
        actor.footer = footer;
    }
    return *footer;
}

void set_footer_text(actor_t& actor, basic_string_t<char> text)
{
    ensure_footer(actor).show_text(std::move(text));
}

void set_footer_hp(actor_t& actor, std::int32_t kind, double maximum, double value)
{
    ensure_footer(actor).set_hp(*actor.record(), kind, maximum, value);
}

void set_footer(actor_t& actor, basic_string_t<char> text, std::int32_t kind, double maximum, double value)
{
    footer_t& footer = ensure_footer(actor);
    if (actor.record()->has_flag(actorinf_t::no_hp_footer_bit))
        footer.show_text(std::move(text));
    else
        footer.set_hp(*actor.record(), kind, maximum, value);
}

void add_footer_show_token(const std::shared_ptr<void>& token)
{
    if (token) append_token(show_tokens, token);
}

void add_footer_hide_token(implement_t& implement, const std::shared_ptr<void>& token)
{
    if (!token) return;
    append_token(hide_tokens, token);
    for (const auto& [id, actor] : implement.actors) {
        if (!actor || !in_range(actor->marker.display_class, 12, 13)) continue;
        const auto footer = footer_of(*actor);
        if (footer && !footer->hidden) footer->hide_hp();
    }
}

void reset_footer_globals()
{
    show_tokens.clear();
    hide_tokens.clear();
    live_input.reset();
}

} // namespace halvex::Interface
