#include "interface/hud/popups.h"

#include "app/settings.h"
#include "battle/info/tables.h"
#include "core/core.h"
#include "core/has_3d.h"
#include "graphics/device/application.h"
#include "interface/actor/actor_puppets.h"
#include "interface/helpers/widget_helpers.h"
#include "interface/hud/cockpit.h"
#include "interface/implement.h"
#include "interface/scene/scene_operations.h"
#include "menu/widget/image_box.h"
#include "sound/buffer_cache.h"
#include "sprite/puppet/puppet.h"
#include "sprite/sprite/sprite.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace halvex::Interface {

namespace {

constexpr std::int32_t popup_draw_key = 0x7FFF8006;
constexpr std::int32_t exclamation_draw_key = 0x7FFF8005;
constexpr std::int32_t exclamation_picture = 1011;
constexpr std::int32_t satellite_motion_priority = std::int32_t(0x80007fffu);

template <class Node> void run_node(core::core_t& core, const std::shared_ptr<Node>& node)
{
    core.advancers.add(node);
    core.suiciders.add(node);
}

double clamp01(double v)
{
    return std::clamp(v, 0.0, 1.0);
}

} // namespace

D3DXVECTOR2 project_cell_to_canvas(stratum::grid_point_t cell)
{
    return project_to_canvas(stratum::int_point_world(cell));
}

D3DXVECTOR2 project_to_canvas(const D3DXVECTOR3& world)
{
    const auto& camera = core::current_camera();
    D3DXVECTOR3 screen;
    D3DXVec3Project(&screen, &world, &camera.viewport, nullptr, nullptr, &camera.view_projection);
    const float k = 1.0f / float(display_scale);
    return {(screen.x - float(app::visible_screen_rect.left)) * k,
            (screen.y - float(app::visible_screen_rect.top)) * k};
}

namespace POP_ANY {

const timing_t picture_timing{0.5, 2.17, 2.5, 1.4, -75.0f, -75.0f, 0.6, 0.25f, 1.0f};
const timing_t sprite_timing{0.5, 2.17, 2.5, 1.4, -75.0f, -100.0f, 0.6, 0.25f, 1.0f};
const timing_t item_timing{0.5, 1.25 - 0.33, 1.25, 0.9, -75.0f, -75.0f, 0.6, 0.25f, 1.0f};
const timing_t burn_timing{0.0, 0.7 - 0.33, 0.7, 0.4, -75.0f, -75.0f, 0.6, 0.66f, 0.66f};

image_shape_t::image_shape_t(core::core_t& core, std::int32_t picture_id) : picture(widget::make_image_box(picture_id))
{
    picture->set_key(popup_draw_key);
    picture->set_round(false);
    core.draws.add(picture);
}

void image_shape_t::set_position(float x, float y)
{
    picture->set_position(x, y);
}

void image_shape_t::set_scale(float scale)
{
    picture->set_scale(scale, scale);
}

void image_shape_t::set_alpha(double alpha)
{
    picture->set_alpha(alpha);
}

sprite_shape_t::sprite_shape_t(core::core_t& core, const actorinf_t& record)
    : draw::node_t(popup_draw_key), base_scale(float(display_scale) * record.scale_factor * 0.5f)
{
    char name[260];
    std::snprintf(name, sizeof name, "unit\\ch%03d", record.number);
    sprite.reset(ISprite::Create(name, 3));
    if (!sprite) return;
    for (const char* motion : {"STAND_1", "RUN_1", "BASIC_1"})
        if (sprite->SetAnimationByName(motion, 0x18, 0.0)) break;
    sprite->blend_mode = 2;
    (void)core; // added to the draw list by its maker, which holds the shared pointer
}

sprite_shape_t::~sprite_shape_t() = default;

void sprite_shape_t::draw(draw::state_t&)
{
    if (!sprite || (sprite->colour >> 24) == 0) return;
    sprite->flags |= ISprite::flag_auto_draw;
    sprite->Draw(true);
    sprite->flags &= ~ISprite::flag_auto_draw;
}

void sprite_shape_t::set_position(float x, float y)
{
    if (!sprite) return;
    const float g = float(display_scale);
    sprite->position[0] = g * x + float(app::visible_screen_rect.left);
    sprite->position[1] = g * y + float(app::visible_screen_rect.top);
    sprite->position[2] = 0.0f;
}

void sprite_shape_t::set_scale(float scale)
{
    if (!sprite) return;
    sprite->scale[0] = sprite->scale[1] = sprite->scale[2] = scale * base_scale;
}

void sprite_shape_t::set_alpha(double alpha)
{
    if (!sprite) return;
    const auto byte = std::uint32_t(std::clamp(int(alpha * 255.0 + 0.5), 0, 255));
    sprite->colour = (sprite->colour & 0x00ffffffu) | byte << 24;
}

pop_any_t::pop_any_t(stratum::grid_point_t cell, const timing_t& timing, std::unique_ptr<pop_request_t> request,
                     std::shared_ptr<shape_t> shape)
    : world(stratum::int_point_world(cell)), timing(&timing), shape(std::move(shape)), request(std::move(request))
{
    // A pop-up that does not grow keeps its scale from the start.
    if (timing.start_scale == timing.end_scale && this->shape) this->shape->set_scale(timing.end_scale);
}

void pop_any_t::advance(const advancer::input_gate_t& gate)
{
    if (!gate.advancing || !(gate.dt > 0.0)) return;
    elapsed += gate.dt;
    if (elapsed < timing->end)
        update();
    else
        kill();
}

void pop_any_t::update()
{
    if (!shape) return;
    const timing_t& t = *timing;
    const D3DXVECTOR2 at = project_to_canvas(world);
    const float cx = at.x, cy = at.y;

    const double rise = t.rise_time == 0.0 ? 1.0 : clamp01(elapsed / t.rise_time);
    shape->set_position(cx, cy + t.y_offset + float(std::pow(rise, 0.2)) * t.rise);

    if (t.start_scale != t.end_scale) {
        const double u = t.scale_time == 0.0 ? 1.0 : elapsed / t.scale_time;
        float s = float(double(t.start_scale) + u * (double(t.end_scale) - double(t.start_scale)));
        s = std::clamp(s, std::min(t.start_scale, t.end_scale), std::max(t.start_scale, t.end_scale));
        shape->set_scale(float(std::pow(double(s), 0.2)));
    }

    if (elapsed < t.fade_in_end)
        shape->set_alpha(std::pow(elapsed / t.fade_in_end, 0.2));
    else if (elapsed < t.hold_end)
        shape->set_alpha(1.0);
    else
        shape->set_alpha(1.0 - (elapsed - t.hold_end) / (t.end - t.hold_end));

    if (request && elapsed >= t.end + request->delay) {
        const auto fired = std::move(request);
        if (fired->implement)
            fired->implement->secondary_container()->push(
                play_singly(*fired->implement, fired->key, fired->rect, fired->unit_id, fired->rect));
    }
}

std::shared_ptr<pop_any_t> make_pop_any(core::core_t& core, stratum::grid_point_t cell,
                                        std::unique_ptr<image_shape_t> shape)
{
    return make_pop_any_request(core, cell, picture_timing, nullptr, std::move(shape));
}

std::shared_ptr<pop_any_t> make_pop_any_request(core::core_t& core, stratum::grid_point_t cell, const timing_t& timing,
                                                std::unique_ptr<pop_request_t> request,
                                                std::unique_ptr<image_shape_t> shape)
{
    auto pop = make_pre_shared<pop_any_t>(cell, timing, std::move(request), std::shared_ptr<shape_t>(std::move(shape)));
    run_node(core, pop);
    pop->update();
    return pop;
}

std::shared_ptr<sprite_shape_t> make_sprite_shape(core::core_t& core, const actorinf_t& record)
{
    auto shape = make_pre_shared<sprite_shape_t>(core, record);
    if (shape->sprite) core.draws.add(shape);
    return shape;
}

std::shared_ptr<pop_any_t> make_pop_sprite(core::core_t& core, stratum::grid_point_t cell,
                                           std::shared_ptr<sprite_shape_t> shape)
{
    auto pop = make_pre_shared<pop_any_t>(cell, sprite_timing, nullptr, std::move(shape));
    run_node(core, pop);
    pop->update();
    return pop;
}

} // namespace POP_ANY

void pop_image(implement_t& implement, std::uint32_t id, stratum::grid_point_t cell)
{
    const std::int32_t picture = id == 0 ? 1015 : 1015 + std::int32_t((id >> 20) & 15);
    POP_ANY::make_pop_any(implement.core(), cell, std::make_unique<POP_ANY::image_shape_t>(implement.core(), picture));
}

void pop_plain_image(implement_t& implement, stratum::grid_point_t cell)
{
    POP_ANY::make_pop_any(implement.core(), cell, std::make_unique<POP_ANY::image_shape_t>(implement.core(), 1014));
}

void pop_item(implement_t& implement, std::int32_t kind_id, stratum::grid_point_t cell, bool burn, std::int32_t unit_id)
{
    const auto* record = info_table_find(kind_id);
    if (!record) return;
    const std::int32_t icon = record->generic_id();
    std::unique_ptr<POP_ANY::pop_request_t> request;
    if (unit_id != 0) {
        request = std::make_unique<POP_ANY::pop_request_t>();
        request->implement = &implement;
        request->key = 82;
        request->unit_id = unit_id;
        request->rect = {cell.x, cell.z, cell.x + 1, cell.z + 1};
        request->delay = -0.3;
    }
    POP_ANY::make_pop_any_request(
        implement.core(), cell, burn ? POP_ANY::burn_timing : POP_ANY::item_timing, std::move(request),
        std::make_unique<POP_ANY::image_shape_t>(implement.core(), icon == 0 ? 0 : icon | 0x200000));
}

void pop_unit(implement_t& implement, std::int32_t kind_id, stratum::grid_point_t cell)
{
    const actorinf_t* record = unit_info(kind_id);
    if (!record || record->puppet_kind != 'S') return;
    POP_ANY::make_pop_sprite(implement.core(), cell, POP_ANY::make_sprite_shape(implement.core(), *record));
}

pop_exclamation_t::pop_exclamation_t(core::core_t& core, stratum::grid_point_t cell)
    : picture(widget::make_image_box(exclamation_picture)), cell(cell)
{
    picture->set_key(exclamation_draw_key);
    core.draws.add(picture);
    update(0.0);
    play_se("sc701", 1.0f, 0.0f);
}

void pop_exclamation_t::advance(const advancer::input_gate_t& gate)
{
    if (!gate.advancing) return;
    time += gate.dt;
    if (time < 1.0) {
        update(time);
        return;
    }
    picture.reset();
    kill();
}

void pop_exclamation_t::update(double t)
{
    if (!picture) return;
    const D3DXVECTOR2 at = project_cell_to_canvas(cell);
    picture->set_position(at.x, at.y - 100.0f);
    double alpha = 1.0;
    if (t < 0.1)
        alpha = clamp01(t / 0.1);
    else if (t > 0.9)
        alpha = clamp01(1.0 - (t - 0.9) / (1.0 - 0.9));
    picture->set_alpha(alpha);

    // Up from a flat line to full height by 0.15 s, a dip to 95 % at 0.25 s, full again by 0.35 s.
    constexpr float low = 0.95f, flat = 0.05f;
    double v;
    if (t < 0.15)
        v = std::clamp(t / 0.15 * low + flat, double(flat), 1.0);
    else if (t < 0.25)
        v = std::clamp(1.0 - (t - 0.15) / 0.1 * (1.0 - low), double(low), 1.0);
    else
        v = std::clamp(low + (t - 0.25) / (1.0 - 0.9) * (1.0 - low), double(low), 1.0);
    picture->set_scale(base_scale, base_scale * float(v));
}

satellite_fader_t::satellite_fader_t(core::core_t& core, std::shared_ptr<puppet::puppet_t> puppet, double total,
                                     double fade_in, double fade_out)
    : core(&core), puppet(std::move(puppet)), total(total), fade_in(fade_in), fade_out(fade_out),
      fade_out_start(total - fade_out)
{
    if (this->puppet) visibility = this->puppet->add_shared_value(0.0);
}

void satellite_fader_t::advance(const advancer::input_gate_t& gate)
{
    if (!gate.advancing) return;
    time += gate.dt;
    if (visibility) {
        if (state == 0) {
            if (time < fade_in) {
                *visibility = time / fade_in;
            } else {
                *visibility = 1.0;
                state = 1;
            }
        }
        if (state == 1 && time >= fade_out_start) state = 2;
        if (state == 2) {
            if (time < total) {
                *visibility = 1.0 - (time - fade_out_start) / (total - fade_out_start);
            } else {
                *visibility = 0.0;
                state = 3;
            }
        }
    }
    if (time >= total) kill();
}

void satellite_fader_t::on_suicide(bool)
{
    motion.reset();
    puppet.reset();
}

std::shared_ptr<satellite_fader_t> make_satellite_fader(core::core_t& core, std::shared_ptr<puppet::puppet_t> puppet,
                                                        double total, double fade_in, double fade_out)
{
    auto fader = make_pre_shared<satellite_fader_t>(core, std::move(puppet), total, fade_in, fade_out);
    run_node(core, fader);
    return fader;
}

void cockpit_t::pop_exclamation(const stratum::grid_point_t& cell)
{
    run_node(*core, std::make_shared<pop_exclamation_t>(*core, cell));
}

void cockpit_t::satellite(std::int32_t kind, const D3DXVECTOR3& position, float facing, const std::string& motion,
                          double total, double fade_in, double fade_out)
{
    const actorinf_t* record = unit_info(kind);
    if (!record) return;
    auto puppet = load_kind_puppet(*core, *record, false, 1.0f, false, true);
    puppet->impl().position = position;
    puppet->impl().holder->yaw = facing;
    std::shared_ptr<void> running;
    if (total != 0.0)
        running = puppet->add_passive(puppet::name_t(motion), satellite_motion_priority, true);
    else
        puppet->play_motion(puppet::name_t(motion));
    make_satellite_fader(*core, std::move(puppet), total, fade_in, fade_out)->motion = std::move(running);
}

} // namespace halvex::Interface
