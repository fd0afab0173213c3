#include "interface/actor/actor.h"

#include "base/random.h"
#include "battle/floor/floor.h"
#include "graphics/camera/camera.h"
#include "interface/actor/aura.h"
#include "interface/actor/bogey.h"
#include "interface/actor/decorations.h"
#include "interface/actor/fader.h"
#include "interface/actor/hug.h"
#include "interface/actor/take_along.h"
#include "interface/helpers/grid.h"
#include "interface/implement.h"
#include "platform/d3d9/d3d9.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace halvex::Interface {

namespace {

constexpr float nan_f = std::numeric_limits<float>::quiet_NaN();
constexpr std::int32_t permanent_priority = std::int32_t(0x80007fffu);

bool any_nan(const core::vec3_t& v)
{
    return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z);
}

bool same(const core::vec3_t& a, const core::vec3_t& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// 270° ± 60° in steps of 10°, from one generator for the whole program.
float random_base_facing()
{
    static xorshift64_t generator = [] {
        xorshift64_t g;
        xorshift64_seed(g);
        return g;
    }();
    const auto k = std::int32_t(uniform_below(generator, 13));
    return float(k - 6) * 0.17453292f + 4.712389f;
}

} // namespace

residuum_t::residuum_t(const action_informer_t& from)
    : record_(from.record()), drawn_(from.drawn_position()), position_(from.position()), scale_(from.puppet_scale()),
      top_(from.puppet_top())
{
}

float facing_of_direction(std::uint32_t direction)
{
    if (direction >= 8) return nan_f;
    return float(direction * 2 * std::numbers::pi * 0.125);
}

actor_t::actor_t(const unit_actor_init_t& init, const actor_setup_t& setup)
    : puppet(load_kind_puppet(setup.implement->core(), *setup.record, setup.effect_option, init.scale,
                              setup.puppet_option, true)),
      puppet_option(setup.puppet_option), shadow_value(init.shadow_value),
      residua(setup.implement->residua), offset{float(init.cell_size - 1) * 5.0f * 0.5f, 0.0f,
                                                float(init.cell_size - 1) * -5.0f * 0.5f},
      hideable(init.hideable), aura_factor(init.aura.factor), kind_id(init.kind_id), base_scale(init.scale),
      current_scale(init.scale), implement(setup.implement), unit_id(init.unit_id), front_flag(init.front_flag),
      cell_size(init.cell_size), effect_option(setup.effect_option), record_(setup.record), drawn_position_(offset)
{
    const actorinf_t& r = *record_;
    marker.created_class = init.display_class;
    marker.display_class = r.has_flag(actorinf_t::no_hp_footer_bit) ? 3 : init.display_class;
    marker.registered = marker.display_class == 13;
    marker.self_key = {unit_id, weak_from_this()};

    if (r.has_flag(actorinf_t::random_facing_bit)) base_facing = random_base_facing();
    if (const auto name = r.passive_name(); !name.empty())
        keep_alive.push_back(puppet->add_passive(puppet::name_t(name), permanent_priority, true));

    if (!any_nan(setup.world)) {
        position_ = setup.world;
        refresh_drawn_position();
    }
    auto& p = puppet->impl();
    // With no facing given the puppet keeps its own unless the kind turns it at random.
    const float angle = std::isnan(setup.facing) ? base_facing : base_facing + setup.facing;
    if (!std::isnan(setup.facing) || angle != 0.0f) p.holder->yaw = angle;
    p.offset = {0.0f, r.vertical_offset * init.scale, r.depth_offset};
    p.set_default_pull(r.ground_value, 1.0f);
    if (r.is_model()) set_render_callback();
    set_puppet_shadow();
    facing = p.holder->yaw;

    if (init.aura.kind != 0) set_aura(init.aura.kind, init.aura.factor, true);
    if (r.has_flag(actorinf_t::smoke_bit)) set_aura_kind(1, true);
    if (r.has_flag(actorinf_t::smoke2_bit)) set_aura_kind(3, true);
    if (r.has_flag(actorinf_t::twinkle_bit)) set_aura_kind(4, true);
    set_floating(r.has_flag(actorinf_t::floating_bit));
    set_cell({init.cell[0], init.cell[1]});
}

// One snapshot per unit: the first actor destroyed under an id keeps answering for it.
actor_t::~actor_t()
{
    if (const auto map = residua.lock()) map->try_emplace(unit_id, *this);
    while (!keep_alive.empty())
        keep_alive.pop_back();
    // Not through the kind record: its table may be unloaded before the last holder lets go.
    if (has_render_callback_) puppet->set_render_callback({});
}

std::pair<float, float> actor_t::puppet_scale() const
{
    const auto& p = puppet->impl();
    return {p.horizontal_factor, p.vertical_factor};
}

// The puppet registers no top values of its own, so its ground value answers.
float actor_t::puppet_top() const
{
    return puppet->impl().default_pull;
}

void actor_t::place_puppet_at_drawn_position()
{
    if (!is_held()) puppet->impl().position = {drawn_position_.x, drawn_position_.y, drawn_position_.z};
}

void actor_t::set_position(const core::vec3_t& position)
{
    if (same(position, position_)) return;
    position_ = position;
    refresh_drawn_position();
}

void actor_t::refresh_drawn_position()
{
    drawn_position_ = {position_.x + offset.x, position_.y + offset.y, position_.z + offset.z};
    place_puppet_at_drawn_position();
}

void actor_t::set_cell(const std::int32_t (&cell)[2])
{
    if (cell[0] == marker.last_cell[0] && cell[1] == marker.last_cell[1]) return;
    marker.last_cell[0] = cell[0];
    marker.last_cell[1] = cell[1];
    const stratum::floor_t* floor = implement->floor_holder ? implement->floor_holder->floor : nullptr;
    marker.cell_entry = floor ? grid_cell_index(*floor, std::uint32_t(cell[0]), std::uint32_t(cell[1])) : -1;
}

bool actor_t::is_held() const
{
    const auto running = hug.lock();
    return running && running->hugger_ref.lock().get() == this;
}

std::shared_ptr<float> actor_t::add_scale_factor(float value)
{
    auto factor = std::make_shared<float>(value);
    scale_factors.push_back(factor);
    if (value != 1.0f) apply_scale();
    return factor;
}

void actor_t::apply_scale()
{
    float product = scale_multiplier;
    std::erase_if(scale_factors, [](const std::weak_ptr<float>& f) { return f.expired(); });
    for (const auto& f : scale_factors)
        if (const auto live = f.lock()) product *= *live;
    auto& p = puppet->impl();
    p.horizontal_factor = p.vertical_factor = product;
}

std::shared_ptr<double> actor_t::add_puppet_value(double value)
{
    return puppet->add_shared_value(value);
}

void actor_t::set_aura(std::int32_t kind, float factor, bool on)
{
    if (on) aura_factor = factor;
    if (kind < 0 || kind >= aura_slots) return;
    if (on && kind != 0)
        auras[std::size_t(kind)] = make_aura(implement->core(), shared_from_this(), kind, &aura_factor);
    else
        auras[std::size_t(kind)].reset();
}

// The icons go to the condition icons; the auras a condition brings keep their largest factor.
void actor_t::set_conditions(const std::vector<std::int32_t>& condition_ids,
                             const std::vector<std::pair<std::int32_t, float>>& list)
{
    set_condition_icons(*this, condition_ids);
    std::map<std::int32_t, float> next;
    for (const auto& [kind, factor] : list) {
        float& kept = next.try_emplace(kind, 0.0f).first->second;
        kept = std::max(kept, factor);
    }
    for (std::int32_t kind = 0; kind < aura_slots; ++kind) {
        if (const auto it = next.find(kind); it != next.end())
            set_aura(kind, it->second, true);
        else if (condition_auras.count(kind))
            set_aura(kind, 1.0f, false);
    }
    condition_auras = std::move(next);
}

void actor_t::set_hungry(bool on)
{
    if (!on) {
        hungry.reset();
        return;
    }
    if (hungry) return;
    motion_passives.clear();
    hungry = puppet->add_passive(motion_name(2), 2, true);
}

actor_t::passive_handle actor_t::freeze_passive(puppet::puppet_t& target) const
{
    return target.add_passive(motion_name(3), 3, false);
}

float actor_t::scaled_height() const
{
    if (std::isnan(record_->height_factor)) return 1.0f;
    return puppet->impl().vertical_factor * record_->height_factor * relative_scale;
}

float actor_t::footprint(const actor_t* actor)
{
    if (!actor || std::isnan(actor->record_->footprint_factor)) return 5.0f;
    return actor->record_->footprint_factor * 5.0f * actor->puppet->impl().horizontal_factor * actor->relative_scale;
}

const puppet::name_t& actor_t::motion_name(std::uint32_t state)
{
    static const std::array<puppet::name_t, 11> names = {
        puppet::name_t(""),       puppet::name_t("STAND"),  puppet::name_t("HUNGRY"), puppet::name_t("FREEZE"),
        puppet::name_t("DAMAGE"), puppet::name_t("DEAD"),   puppet::name_t("READY"),  puppet::name_t("CHARGE"),
        puppet::name_t("CAST"),   puppet::name_t("DAMAGE"), puppet::name_t("RUN")};
    return names[state < names.size() ? state : 0];
}

void actor_t::set_puppet_shadow()
{
    puppet->set_shadow({0.0f, 0.0f, -record_->depth_offset}, record_->shadow_size, float(shadow_value));
}

// Units are drawn without the darkness of the field. The callback never stops the draw.
void actor_t::set_render_callback()
{
    puppet->set_render_callback([this](puppet::render_callback_param_t& param) {
        const auto* model = dynamic_cast<puppet::model_render_callback_param_t*>(&param);
        if (model) lift_darkness(model->has_pointer, scene_device);
        return false;
    });
    has_render_callback_ = true;
}

void actor_t::lift_darkness(bool before, IDirect3DDevice9* device)
{
    if (!device) return;
    if (!before) {
        if (ambient_changed) {
            ambient_changed = false;
            device->SetRenderState(D3DRS_AMBIENT, saved_ambient);
        }
        if (light_was_on) {
            light_was_on = false;
            device->LightEnable(DWORD(saved_light), TRUE);
        }
        return;
    }
    const dark_state_t dark = implement ? implement->dark_state() : dark_state_t{};
    if (!dark.active) return;
    BOOL on = FALSE;
    light_was_on = SUCCEEDED(device->GetLightEnable(DWORD(dark.light_slot), &on)) && on;
    if (light_was_on) {
        saved_light = dark.light_slot;
        device->LightEnable(DWORD(saved_light), FALSE);
    }
    DWORD ambient = 0;
    ambient_changed = SUCCEEDED(device->GetRenderState(D3DRS_AMBIENT, &ambient)) && ambient != dark.base_ambient;
    if (ambient_changed) {
        saved_ambient = ambient;
        device->SetRenderState(D3DRS_AMBIENT, dark.base_ambient);
    }
}

} // namespace halvex::Interface
