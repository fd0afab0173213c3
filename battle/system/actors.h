#pragma once
// The actors of units and floor objects entering the floor: their init records, the nodes that
// make them, and the lane each goes to.
#include "battle/system/interface.h"

#include <memory>

namespace halvex::battle {
class system_t;
namespace unit {
class object_t;
class unit_t;
} // namespace unit

class battle_actors_t {
public:
    // The battle outlives its actors' maker.
    explicit battle_actors_t(system_t& battle) : battle_(battle) {}
    battle_actors_t(const battle_actors_t&) = delete;
    battle_actors_t& operator=(const battle_actors_t&) = delete;

    std::shared_ptr<Interface::unit_actor_init_t> unit_actor_init(const unit::unit_t& unit) const;
    std::shared_ptr<Interface::unit_actor_init_t> lower_actor_init(const unit::object_t& object) const;
    Interface::node_ptr make_unit_actor(const std::shared_ptr<unit::unit_t>& unit, int mode);
    Interface::node_ptr make_lower_actor(const std::shared_ptr<unit::object_t>& object, int mode);
    void refresh_sight(const Interface::node_ptr& node, int mode);
    // The makers of the factories' callers: the node pushed while the battle is set up into
    // the primary container, afterwards into the second one when asked, else the current one.
    Interface::node_ptr make_party_actor(const std::shared_ptr<unit::unit_t>& unit);
    Interface::node_ptr make_enemy_actor(const std::shared_ptr<unit::unit_t>& unit, bool to_second);
    Interface::node_ptr make_lower_actor_pushed(const std::shared_ptr<unit::object_t>& object, bool to_second);
    Interface::node_ptr make_item_actor(const std::shared_ptr<unit::object_t>& item);
    // Where new actors go: the primary lane before the battle has started, then the secondary
    // or the current one.
    Interface::lane_t& actor_lane(bool to_second);

private:
    void setup_unit_actor(const Interface::node_ptr& node, const std::shared_ptr<unit::unit_t>& unit, int mode);
    void setup_lower_actor(const Interface::node_ptr& node, const unit::object_t& object, int mode);

    system_t& battle_;
};

} // namespace halvex::battle
