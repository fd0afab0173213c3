#include "interface/actor/hug.h"

#include "core/core.h"
#include "interface/helpers/angles.h"
#include "interface/implement.h"
#include "interface/maker.h"

#include <cmath>
#include <numbers>

namespace halvex::Interface {

namespace {

constexpr float half_turn = std::numbers::pi_v<float>;
// Beyond 100° from the target's front the hugger rides behind it.
constexpr float front_limit = 1.7453292f;

core::vec3_t hug_vec(const D3DXVECTOR3& v)
{
    return {v.x, v.y, v.z};
}

// from + (to − from) × k, raised by a hop of height 3 at mid-way.
core::vec3_t hop(const core::vec3_t& from, const core::vec3_t& to, float k)
{
    core::vec3_t p;
    lerp_position(p, from, to, k);
    p.y += 12.0f * k * (1.0f - k);
    return p;
}

void set_puppet_position(puppet::puppet_t& puppet, const core::vec3_t& p)
{
    puppet.impl().position = {p.x, p.y, p.z};
}

std::shared_ptr<actor_t::hug_t> make_hug(actor_t& hugger, actor_t& target, bool immediate)
{
    auto made = make_pre_shared<actor_t::hug_t>(target, hugger, immediate);
    core::core_t& core = hugger.implement->core();
    made->set_depth_key(1.0f);
    if (const auto& hook = core.hook_3d()) hook->render_container.add(made);
    core.advancers.add(made);
    core.suiciders.add(made);
    hugger.hug = made;
    return made;
}

} // namespace

actor_t::hug_t::hug_t(actor_t& target, actor_t& hugger, bool immediate)
    : target_ref(target.weak_from_this()), hugger_ref(hugger.weak_from_this()), puppet_ref(hugger.puppet),
      pose(hugger.puppet->add_passive(puppet::name_t("NONE"), 0, true)), elapsed(immediate ? 10.0 : 0.0),
      start(hug_vec(hugger.puppet->impl().position)), target_pos(target.position()), target_offset(target.offset),
      published(std::make_shared<core::vec3_t>(hugger.drawn_position()))
{
    start.y = 0.0f;
    target.motion_passives.clear();
    auto& positions = hugger.hug_positions;
    while (!positions.empty() && positions.back().expired())
        positions.pop_back();
    positions.push_back(published);
}

void actor_t::hug_t::prepare(const render::prepare_context_t*)
{
    const auto by = hugger_ref.lock();
    if (!by) return;
    if (state == putting_down) {
        put_down(*by);
    } else if (state != ended) {
        // A target that is gone leaves the puppet where it was last placed.
        if (const auto on = target_ref.lock()) place_beside(*on, *by);
    }
}

void actor_t::hug_t::place_beside(const actor_t& on, const actor_t& by)
{
    target_pos = on.position();
    target_offset = on.offset;
    const core::vec3_t h = by.position();
    const float d = std::atan2(h.z - target_pos.z, h.x - target_pos.x);
    const float a = wrap_to_period(two_pi, half_turn / 2 - d + half_turn) - half_turn;
    const D3DXVECTOR3 v = from_spherical({a, 0.0f, std::fabs(target_offset.x) + 1.5f});
    core::vec3_t t{v.x + target_pos.x + target_offset.x, v.y + target_pos.y + target_offset.y,
                   v.z + target_pos.z + target_offset.z};
    t.y += std::fabs(a) / half_turn * 1.95f + 0.05f;
    t.z += std::fabs(a) < front_limit ? 0.75f : -0.75f;

    core::vec3_t p = t;
    if (state == lifting) {
        float k = float(elapsed / hop_seconds);
        if (elapsed >= hop_seconds) {
            k = 1.0f;
            state = holding;
        }
        p = hop(start, t, k);
    }
    if (const auto puppet = puppet_ref.lock()) {
        puppet->set_default_pull(0.0f, 0.0f);
        set_puppet_position(*puppet, p);
        puppet->impl().holder->yaw = a + half_turn;
    }
    *published = p;
}

void actor_t::hug_t::put_down(const actor_t& by)
{
    float k = float(elapsed / hop_seconds);
    bool done = false;
    if (elapsed >= hop_seconds) {
        k = 1.0f;
        done = true;
    }
    const core::vec3_t p = hop(start, by.drawn_position(), k);
    if (const auto puppet = puppet_ref.lock()) set_puppet_position(*puppet, p);
    if (published) *published = p;
    if (done) {
        state = ended;
        published.reset();
    }
}

void actor_t::hug_t::advance(const advancer::input_gate_t& gate)
{
    if (gate.advancing) elapsed += gate.dt;
    const auto by = hugger_ref.lock();
    // A hugger that is gone ends the hug as a release would, with nothing to put back.
    if (!by && state != ended) {
        state = ended;
        published.reset();
    }
    if (state != ended) return;
    if (by) {
        if (const auto puppet = puppet_ref.lock()) {
            const core::vec3_t& drawn = by->drawn_position_ref();
            set_puppet_position(*puppet, drawn);
            puppet->impl().holder->yaw = by->facing;
            puppet->set_default_pull(by->record()->ground_value, 1.0f);
        }
    }
    puppet_ref.reset();
    pose.reset();
    hugger_ref.reset();
    kill();
}

void actor_t::hug_t::release(bool immediate)
{
    if (immediate) {
        published.reset();
        puppet_ref.reset();
        pose.reset();
        state = ended;
        kill();
        return;
    }
    if (state >= putting_down) return;
    state = putting_down;
    elapsed = 0.0;
    if (const auto puppet = puppet_ref.lock()) start = hug_vec(puppet->impl().position);
    pose.reset();
}

void hug(actor_t& hugger, actor_t& target, bool immediate)
{
    if (const auto running = hugger.hug.lock()) {
        if (running->target_ref.lock().get() == &target) return;
        running->release(running->hugger_ref.lock().get() == &hugger);
    }
    make_hug(hugger, target, immediate);
}

void hug_now(actor_t& hugger, actor_t& target)
{
    if (const auto running = hugger.hug.lock()) running->release(true);
    make_hug(hugger, target, true);
}

std::shared_ptr<actor_callback_t> make_hug_callback(implement_t& implement, std::int32_t unit_id, std::int32_t other_id,
                                                    bool immediate)
{
    return std::make_shared<actor_callback_t>(&implement, unit_id, [&implement, other_id, immediate](actor_t& a) {
        if (const auto other = implement.find_actor(other_id)) hug(a, *other, immediate);
    });
}

std::shared_ptr<actor_callback_t> make_hug_now_callback(implement_t& implement, std::int32_t unit_id,
                                                        std::int32_t other_id)
{
    return std::make_shared<actor_callback_t>(&implement, unit_id, [&implement, other_id](actor_t& a) {
        if (const auto other = implement.find_actor(other_id)) hug_now(a, *other);
    });
}

std::shared_ptr<actor_callback_t> make_unhug_callback(implement_t& implement, std::int32_t unit_id)
{
    return std::make_shared<actor_callback_t>(&implement, unit_id, [](actor_t& a) {
        if (const auto running = a.hug.lock()) running->release(false);
    });
}

} // namespace halvex::Interface
