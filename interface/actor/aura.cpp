#include "interface/actor/aura.h"

#include "core/core.h"
#include "core/effect_port.h"
#include "interface/actor/decorations.h"
#include "interface/actor/take_along.h"
#include "interface/records/effect_records.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace halvex::Interface {

namespace {

// The ring bursts of the effect catalogue, by effect id.
constexpr int hit_spark_ring = 568;
constexpr int hit_spark_ring_blue_double = 569;
constexpr int hit_spark_ring_blue = 570;
constexpr int hit_spark_ring_colored = 572;

constexpr ring_t smoke_ring{hit_spark_ring_blue_double, 33, 0.1, 0.0f, 0.7f};
constexpr ring_t watery_ring{hit_spark_ring_blue, 36, 0.1, 0.0f, 1.2f};
constexpr ring_t smoke2_ring{hit_spark_ring_blue_double, 37, 0.1, 1.0f, 0.7f};
constexpr ring_t red_ring{hit_spark_ring, 90, 0.075, 0.0f, 1.2f};

constexpr std::int32_t twinkle_singly_key = 38;
constexpr int preroll_passes = 30;
constexpr double preroll_step = 1.0 / 30.0;
// The pre-roll advances every update group but the actors' (group 2).
constexpr std::uint32_t preroll_update_mask = 0xFFFFFFFDu;

int alpha_byte(double alpha)
{
    return std::clamp(int(alpha * 255.0), 0, 255);
}

void join_preroll(const std::shared_ptr<aura_i>& aura)
{
    auto& list = aura_preroll_list();
    std::erase_if(list, [](const std::weak_ptr<aura_i>& entry) { return entry.expired(); });
    list.push_back(aura);
}

template <class Aura> std::shared_ptr<Aura> start_pulse(core::core_t& core, std::shared_ptr<Aura> aura)
{
    core.advancers.add(aura);
    if (aura->preroll) join_preroll(aura);
    return aura;
}

} // namespace

std::pair<float, float> aura_measure(const actor_t* actor, const singlyinf_t* record)
{
    if (!record) return {actor_t::footprint(actor), 0.0f};
    const float depth = std::bit_cast<float>(record->aura_value);
    if (std::isnan(record->scale_factor)) return {record->scale, depth};
    return {actor_t::footprint(actor) * record->scale_factor, depth};
}

int base_aura_t::locate(core::vec3_t& point, float& scale, double& alpha) const
{
    const auto followed = actor.lock();
    if (!followed || !followed->puppet) return 0;
    const auto& puppet = followed->puppet->impl();
    alpha = double(puppet.opacity);
    if (alpha <= 0.25) return -1;
    point = {puppet.world.x, puppet.world.y, puppet.world.z};
    scale = puppet.scale * size / 1.75f;
    core::pull_toward_camera(point, scale, followed->puppet_top() + depth);
    return 1;
}

bool base_aura_t::held() const
{
    if (!preroll) return false;
    const auto followed = actor.lock();
    if (!followed) return false;
    const auto holder = followed->invert_color.lock();
    if (!holder) return false;
    holder->prune();
    return !holder->entries.empty() && holder->entries.back().second.value;
}

aura_t::aura_t(const std::shared_ptr<actor_t>& actor, std::pair<float, float> measure, float param) : param(param)
{
    this->actor = actor;
    size = measure.first;
    depth = measure.second;
    preroll = actor && actor->effect_option;
}

pulse_aura_t::pulse_aura_t(const std::shared_ptr<actor_t>& actor, float param, std::int32_t singly_key, double interval)
    : aura_t(actor, aura_measure(actor.get(), find_singlyinf(singly_key)), param), interval(interval)
{
}

void pulse_aura_t::update(double elapsed)
{
    countdown -= elapsed;
    if (countdown > 0.0) return;
    core::vec3_t point;
    float scale = 0.0f;
    double alpha = 0.0;
    const int found = locate(point, scale, alpha);
    if (found == 0) {
        countdown = std::numeric_limits<double>::infinity();
        return;
    }
    if (found > 0) emit(point, scale * param);
    countdown = interval; // the overshoot is dropped
}

void pulse_aura_t::advance(const advancer::input_gate_t& gate)
{
    if (!gate.advancing || held()) return;
    update(gate.dt);
}

void pulse_aura_t::dispatch_ring(int effect_id, const core::vec3_t& point, float scale, float param, float param2) const
{
    const core::creation_group_scope_t group(!preroll);
    core::EffectRequest request;
    request.id = effect_id;
    request.position = {point.x, point.y, point.z};
    request.scale = scale;
    request.param = param;
    request.param2 = param2;
    core::effect_port().dispatch(request);
}

ring_aura_t::ring_aura_t(const std::shared_ptr<actor_t>& actor, float param, const ring_t& ring)
    : pulse_aura_t(actor, param, ring.singly_key, ring.interval), ring(ring)
{
}

void ring_aura_t::emit(const core::vec3_t& point, float scale)
{
    dispatch_ring(ring.effect_id, {point.x, point.y, point.z - ring.lowered}, scale, ring.spread, 0.0f);
}

pulse2_aura_t::pulse2_aura_t(const std::shared_ptr<actor_t>& actor, float param, int colour_index,
                             std::int32_t singly_key)
    : pulse_aura_t(actor, param, singly_key, 0.3), colour_index(colour_index)
{
}

// The coloured ring takes the colour index in `param` and its spread (the scale again) second.
void pulse2_aura_t::emit(const core::vec3_t& point, float scale)
{
    dispatch_ring(hit_spark_ring_colored, point, scale, float(colour_index), scale);
}

pre_resident_aura_t::pre_resident_aura_t() : record(find_singlyinf(twinkle_singly_key)) {}

resident_aura_t::resident_aura_t(const std::shared_ptr<actor_t>& actor, float param)
    : aura_t(actor, aura_measure(actor.get(), record), param)
{
}

resident_aura_t::~resident_aura_t()
{
    drop_effect();
}

bool resident_aura_t::start()
{
    core::vec3_t point;
    float scale = 0.0f;
    double alpha = 0.0;
    if (!record || locate(point, scale, alpha) == 0) return false;
    scale *= param;
    auto& port = core::effect_port();
    {
        const core::creation_group_scope_t group(!preroll);
        const float at[3] = {point.x, point.y, point.z};
        effect = DispatchEffectScaled(record->effect_id, at, nullptr, scale);
    }
    if (effect) {
        // Kept by the aura: the table only unlists it when it ends, and never deletes it.
        port.set_held(effect);
        registered = port.registered(effect);
        port.set_alpha(effect, alpha_byte(alpha));
    }
    return true;
}

void resident_aura_t::drop_effect()
{
    if (effect) core::remove_effect(effect);
    effect = nullptr;
}

void resident_aura_t::update(double elapsed)
{
    if (!effect) return;
    auto& port = core::effect_port();
    if (registered && !port.registered(effect)) {
        // The effect ended and was unlisted; it is ours to delete.
        port.destroy(effect);
        effect = nullptr;
        return;
    }
    core::vec3_t point;
    float scale = 0.0f;
    double alpha = 0.0;
    const int found = locate(point, scale, alpha);
    if (found == 0) {
        drop_effect();
        return;
    }
    port.set_alpha(effect, alpha_byte(alpha));
    if (found > 0) {
        const float at[3] = {point.x, point.y, point.z};
        port.set_position(effect, at);
        port.set_scale(effect, scale * param);
    }
    if (registered) return; // the effect table advances it
    if (!port.advance(effect, elapsed)) {
        port.destroy(effect);
        effect = nullptr;
    }
}

void resident_aura_t::advance(const advancer::input_gate_t& gate)
{
    if (!gate.advancing) return;
    update(!registered && held() ? 0.0 : gate.dt);
}

void manpu_aura_t::set_param(float value)
{
    if (value == param) return;
    param = value;
    if (mark) mark->set_size(value);
}

angry_aura_t::angry_aura_t(core::core_t& core, const std::shared_ptr<actor_t>& actor, float param)
    : manpu_aura_t(actor, {1.0f, 0.0f}, param)
{
    mark = make_manpu(core, actor, {1019, 1020}, param);
}

std::shared_ptr<aura_t> make_aura(core::core_t& core, const std::shared_ptr<actor_t>& actor, std::int32_t kind,
                                  const float* factor)
{
    const float param = factor ? *factor : 1.0f;
    const auto colored = [&](int colour, std::int32_t key) {
        return start_pulse(core, make_pre_shared<pulse2_aura_t>(actor, param, colour, key));
    };
    switch (kind) {
    case 1: return start_pulse(core, make_pre_shared<ring_aura_t>(actor, param, smoke_ring));
    case 2: return start_pulse(core, make_pre_shared<ring_aura_t>(actor, param, watery_ring));
    case 3: return start_pulse(core, make_pre_shared<ring_aura_t>(actor, param, smoke2_ring));
    case 4: {
        auto aura = make_pre_shared<twinkle_aura_t>(actor, param);
        if (aura->start()) core.advancers.add(aura);
        if (aura->preroll) join_preroll(aura);
        return aura;
    }
    case 5: return start_pulse(core, make_pre_shared<ring_aura_t>(actor, param, red_ring));
    case 6: return colored(4, 91);
    case 7: return colored(1, 92);
    case 8: return make_pre_shared<angry_aura_t>(core, actor, param);
    case 9: return colored(3, 93);
    case 10: return colored(2, 94);
    case 11: return colored(6, 95);
    case 12: return colored(7, 96);
    default: return nullptr;
    }
}

std::vector<std::weak_ptr<aura_i>>& aura_preroll_list()
{
    static std::vector<std::weak_ptr<aura_i>> list;
    return list;
}

void run_effect_preroll()
{
    auto& list = aura_preroll_list();
    auto& port = core::effect_port();
    const std::uint32_t saved_mask = EffectUpdateMask;
    for (int pass = 0; pass < preroll_passes; ++pass) {
        for (std::size_t i = 0; i < list.size();) {
            const auto aura = list[i].lock();
            if (!aura) {
                list.erase(list.begin() + std::ptrdiff_t(i));
                continue;
            }
            aura->update(preroll_step);
            ++i;
        }
        EffectUpdateMask = preroll_update_mask;
        port.setup_camera();
        port.bind_lights();
        port.update(preroll_step);
        port.invalidate_camera();
    }
    EffectUpdateMask = saved_mask;
}

} // namespace halvex::Interface
