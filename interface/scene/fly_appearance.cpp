#include "interface/scene/fly_appearance.h"

#include "core/core.h"
#include "sprite/puppet/puppet.h"

#include <algorithm>
#include <limits>

namespace halvex::Interface {

namespace {
// Above the passives an item sprite has of its own.
constexpr std::int32_t flight_priority = std::int32_t(0x80007fffu);
} // namespace

fly_appearance_t::curve_t fly_appearance_t::curve_t::through(float at_start, float at_middle, float at_end)
{
    return {2.0f * (at_start + at_end) - 4.0f * at_middle, 4.0f * at_middle - 3.0f * at_start - at_end, at_start};
}

std::shared_ptr<fly_appearance_t> fly_appearance_t::make(core::core_t& core, const core::EffectRequest& request,
                                                         float seconds, const std::string& motion)
{
    const core::vec3_t from{request.position[0], request.position[1], request.position[2]};
    const core::vec3_t to{request.direction[0], request.direction[1], request.direction[2]};
    auto puppet = std::make_shared<puppet::puppet_t>(&core, 'S', puppet::name_t("BATTLE\\ITEM"), request.scale);
    auto flight = std::make_shared<fly_appearance_t>(from, to, seconds, request.param2, std::move(puppet), motion);
    core.advancers.add(flight);
    core.suiciders.add(flight);
    return flight;
}

fly_appearance_t::fly_appearance_t(const core::vec3_t& from, const core::vec3_t& to, float seconds, float peak,
                                   std::shared_ptr<puppet::puppet_t> puppet, const std::string& motion)
    : from_(from), to_(to),
      // A flight of no time lands on its first step.
      duration_(std::max(seconds, std::numeric_limits<float>::min())),
      height_(curve_t::through(from.y, from.y + (to.y - from.y) * 0.5f + peak, to.y)),
      scale_(curve_t::through(1.0f, 1.25f, 1.0f)), puppet_(std::move(puppet))
{
    if (!puppet_) return;
    motion_ = puppet_->add_passive(puppet::name_t(motion), flight_priority, true);
    place(from_, scale_(0.0f));
}

fly_appearance_t::~fly_appearance_t() = default;

void fly_appearance_t::place(const core::vec3_t& at, float scale)
{
    if (!puppet_) return;
    auto& p = puppet_->impl();
    p.position = {at.x, at.y, at.z};
    p.horizontal_factor = p.vertical_factor = scale;
}

void fly_appearance_t::advance(const advancer::input_gate_t& gate)
{
    if (!gate.advancing) return;
    elapsed_ += gate.dt;
    if (elapsed_ < duration_) {
        const float k = float(elapsed_ / duration_);
        place({from_.x + (to_.x - from_.x) * k, height_(k), from_.z + (to_.z - from_.z) * k}, scale_(k));
        return;
    }
    place(to_, scale_(1.0f));
    kill();
}

} // namespace halvex::Interface
