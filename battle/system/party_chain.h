#pragma once
// The party chain: the valets in the order they follow the player, and what the actions, the
// AI and the valets ask about the party. Only the outermost walk of the chain erases expired
// entries, so a query made from inside another walk never erases under it.
#include "battle/unit/classes.h"
#include "battle/unit/world.h"

#include <compare>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace halvex::battle {

// A member's place in the party chain: ordered by `order`, then `sub`.
struct chain_key_t {
    std::int32_t order = 0;
    std::uint8_t sub = 0;
    friend auto operator<=>(const chain_key_t&, const chain_key_t&) = default;
};

class party_chain_t {
public:
    using walk_body_t = std::function<bool(const std::shared_ptr<unit::unit_t>&)>;
    using entries_t = std::map<chain_key_t, std::weak_ptr<unit::unit_t>>;

    // The world answers the player; it outlives the chain.
    explicit party_chain_t(const unit::world_t& world) : world_(world) {}
    party_chain_t(const party_chain_t&) = delete;
    party_chain_t& operator=(const party_chain_t&) = delete;

    // Walks the live valets in chain order until `body` answers true, and answers that valet
    // (null when the walk ran out).
    std::shared_ptr<unit::unit_t> walk_valets(const walk_body_t& body);
    // The same walk over the whole party: the player first, then the valets.
    std::shared_ptr<unit::unit_t> walk_party(const walk_body_t& body);
    void link_into_chain(const std::shared_ptr<unit::unit_t>& unit);
    void add_to_chain(const std::shared_ptr<unit::unit_t>& unit);
    void add_all_to_chain(const std::vector<std::shared_ptr<unit::unit_t>>& list);
    void reorder_chain();
    void clear();
    // An entry as given, without the chain's renumbering (a restored or hand-made chain).
    void place(chain_key_t key, const std::shared_ptr<unit::unit_t>& unit, std::int32_t member_id);

    std::int32_t count_living_members();
    bool has_member_in_chain(bool living_only);
    bool has_member(std::int32_t member_id, bool living_only);
    std::shared_ptr<unit::unit_t> find_member(std::int32_t member_id, bool living_only);
    // Without the departing valets (passive 131).
    std::vector<std::shared_ptr<unit::unit_t>> party_members(bool living_only);
    std::shared_ptr<unit::unit_t> first_living_member();
    // The player first, then the keyed allies; everyone else last.
    chain_key_t chain_order(const unit::unit_t& unit) const;
    std::optional<chain_key_t> key_of(std::int32_t unit_id) const;
    // The entries, expired ones included.
    const entries_t& entries() const { return chain_; }
    bool walking() const { return depth_ > 0; }

    // The world's chain questions (unit::world_t). `last_actor` leads when asked to and it is
    // a party unit other than the one asking.
    std::shared_ptr<unit::unit_t> next_in_chain(const unit::unit_t& unit, bool living_only);
    std::shared_ptr<unit::unit_t> previous_in_chain(const unit::unit_t& unit, bool player_alive_only,
                                                    bool member_alive_only,
                                                    const std::shared_ptr<unit::unit_t>& last_actor);
    std::shared_ptr<unit::unit_t> first_in_chain(bool living_only);
    unit::unit_chain_t connected_chain(const unit::unit_t& unit);

private:
    friend class chain_walk_t;
    const unit::world_t& world_;
    entries_t chain_;
    std::int32_t depth_ = 0;
    std::map<std::int32_t, chain_key_t> keys_;                  // by unit id
    std::map<std::int32_t, std::weak_ptr<unit::unit_t>> by_id_; // by member id
};

} // namespace halvex::battle
