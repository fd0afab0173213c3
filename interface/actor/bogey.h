#pragma once
// The companion link: a companion unit's actor keeps next to its leader, 136° round from the
// leader's facing at 3.75 units, easing there when the leader turns, and copies the leader's
// facing, scale, mirror flag and standing motions. Holds both actors weakly; the companion's
// `bogey_link` owns it.
#include "core/advancer/node.h"
#include "interface/actor/actor.h"
#include "interface/helpers/angles.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace halvex::Interface {

class actor_t::connect_bogey_t : public advancer::node_t {
public:
    static constexpr std::int32_t order_key = 0x7ffffffc;

    struct mirrored_t {
        std::weak_ptr<void> leader_passive;
        passive_handle bogey_passive;
    };

    // Puts the companion beside the leader at once, with the leader's looks.
    connect_bogey_t(const std::shared_ptr<actor_t>& leader, const std::shared_ptr<actor_t>& bogey);

    void advance(const advancer::input_gate_t& gate) override;

    std::weak_ptr<actor_t> leader;
    std::weak_ptr<actor_t> bogey;
    std::vector<std::weak_ptr<void>> follow_holds;
    std::vector<std::weak_ptr<void>> motion_holds;
    std::vector<mirrored_t> mirrored;
    spherical_t target_offset{};
    spherical_t current_offset{};
    bool free = true;
    core::vec3_t offset;
    core::vec3_t leader_position;
    float leader_multiplier = 1.0f;
    float leader_facing = 0.0f;
    float leader_pitch = 0.0f;
    bool leader_mirror = false;

private:
    void follow(actor_t& l, actor_t& b, double dt);
    void mirror_passive(actor_t& l, actor_t& b);
    void turn_bogey(actor_t& b) const;
};

// Makes the companion follow the leader, replacing the companion's older link.
void connect_bogey(actor_t& leader, actor_t& bogey);
// Bit 0 of `flags` holds the companions' follow, bit 1 their motion copy, while `token` lives.
void suspend_bogeys(actor_t& leader, const std::weak_ptr<void>& token, std::int32_t flags);
// A token that holds the leader's companions where they stand; null without companions.
std::shared_ptr<void> suspend_bogey_follow(actor_t& leader);

struct bogey_ids_t {
    std::int32_t bogey_kind = 0;
    std::int32_t bogey_unit = 0;
    std::int32_t leader_unit = 0;
};
// The newest live link in the program, each id 0 where its actor is gone.
bogey_ids_t first_bogey_link();

// The wanted spherical offset of a companion from its leader, 136° (224° in the rear) from
// the leader's facing.
spherical_t bogey_offset(bool rear, float facing);
// The companion's cell beside the leader's cell for the leader's direction 0..7.
std::pair<float, float> bogey_cell(std::int32_t x, std::int32_t y, std::uint32_t direction);
// Puts the actor's puppet on the cell, or as a companion of someone standing there.
void place_puppet(actor_t& actor, bool as_companion, float x, float y);

} // namespace halvex::Interface
