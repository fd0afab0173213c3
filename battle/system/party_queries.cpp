// What the actions, the AI and the valets ask about the party chain.
#include "battle/system/party_chain.h"

#include <climits>
#include <cstdlib>

namespace halvex::battle {

// Raises the chain depth while a walk runs; only the outermost walk prunes.
class chain_walk_t {
public:
    explicit chain_walk_t(party_chain_t& s) : s_(s), prune_(s.depth_ == 0) { ++s_.depth_; }
    ~chain_walk_t() { --s_.depth_; }
    chain_walk_t(const chain_walk_t&) = delete;
    chain_walk_t& operator=(const chain_walk_t&) = delete;
    using iterator = std::map<chain_key_t, std::weak_ptr<unit::unit_t>>::iterator;

    // The live unit at `it`; an expired entry is erased (outermost walk) or stepped over, and
    // `it` then points to the entry after it.
    std::shared_ptr<unit::unit_t> take(iterator& it)
    {
        auto u = it->second.lock();
        if (u) return u;
        it = prune_ ? s_.chain_.erase(it) : std::next(it);
        return nullptr;
    }
    // Visits live members in chain order until `f` answers true.
    template <class F> std::shared_ptr<unit::unit_t> find(F&& f)
    {
        for (auto it = s_.chain_.begin(); it != s_.chain_.end();) {
            auto u = take(it);
            if (!u) continue;
            if (f(u)) return u;
            ++it;
        }
        return nullptr;
    }
    // The unit's entry: by its own chain key when that entry holds it, else by a scan.
    iterator position_of(const unit::unit_t& unit)
    {
        auto& chain = s_.chain_;
        if (const auto key = s_.keys_.find(unit.id); key != s_.keys_.end()) {
            const auto it = chain.find(key->second);
            if (it != chain.end() && it->second.lock().get() == &unit) return it;
        }
        for (auto it = chain.begin(); it != chain.end(); ++it)
            if (it->second.lock().get() == &unit) return it;
        return chain.end();
    }
    bool prune() const { return prune_; }

private:
    party_chain_t& s_;
    bool prune_;
};

namespace {
bool adjacent(const unit::unit_t& a, const unit::unit_t& b)
{
    return std::abs(a.area_[0] - b.area_[0]) <= 1 && std::abs(a.area_[1] - b.area_[1]) <= 1;
}
} // namespace

std::shared_ptr<unit::unit_t>
party_chain_t::walk_valets(const std::function<bool(const std::shared_ptr<unit::unit_t>&)>& body)
{
    return chain_walk_t(*this).find(body);
}

std::shared_ptr<unit::unit_t>
party_chain_t::walk_party(const std::function<bool(const std::shared_ptr<unit::unit_t>&)>& body)
{
    if (auto player = world_.player_unit(); player && body(player)) return player;
    return walk_valets(body);
}

std::int32_t party_chain_t::count_living_members()
{
    std::int32_t n = 0;
    walk_valets([&](const auto& u) {
        n += u->has_hp();
        return false;
    });
    return n;
}

bool party_chain_t::has_member_in_chain(bool living_only)
{
    return walk_valets([&](const auto& u) { return !living_only || u->has_hp(); }) != nullptr;
}

std::shared_ptr<unit::unit_t> party_chain_t::find_member(std::int32_t member_id, bool living_only)
{
    if (member_id == 0) return nullptr;
    const auto it = by_id_.find(member_id);
    if (it == by_id_.end()) return nullptr;
    auto u = it->second.lock();
    return u && (!living_only || u->has_hp()) ? u : nullptr;
}

bool party_chain_t::has_member(std::int32_t member_id, bool living_only)
{
    return find_member(member_id, living_only) != nullptr;
}

std::vector<std::shared_ptr<unit::unit_t>> party_chain_t::party_members(bool living_only)
{
    std::vector<std::shared_ptr<unit::unit_t>> list;
    walk_valets([&](const auto& u) {
        if ((!living_only || u->has_hp()) && !u->has_passive(131)) list.push_back(u);
        return false;
    });
    return list;
}

std::shared_ptr<unit::unit_t> party_chain_t::first_living_member()
{
    if (auto u = walk_valets([](const auto& m) { return m->has_hp(); })) return u;
    auto player = world_.player_unit();
    return player && player->has_hp() ? player : nullptr;
}

std::optional<chain_key_t> party_chain_t::key_of(std::int32_t unit_id) const
{
    if (const auto it = keys_.find(unit_id); it != keys_.end()) return it->second;
    return std::nullopt;
}

chain_key_t party_chain_t::chain_order(const unit::unit_t& unit) const
{
    if (unit.flags & unit::player_flag) return {-1, 0};
    if (unit.flags & 0xFF)
        if (const auto it = keys_.find(unit.id); it != keys_.end()) return it->second;
    return {INT_MAX, 0};
}

std::shared_ptr<unit::unit_t> party_chain_t::next_in_chain(const unit::unit_t& unit, bool living_only)
{
    chain_walk_t walk(*this);
    auto it = walk.position_of(unit);
    if (it == chain_.end()) return nullptr;
    for (++it; it != chain_.end();) {
        auto u = walk.take(it);
        if (!u) continue;
        if (!living_only || u->has_hp()) return u;
        ++it;
    }
    return nullptr;
}

std::shared_ptr<unit::unit_t> party_chain_t::previous_in_chain(const unit::unit_t& unit, bool player_alive_only,
                                                               bool member_alive_only,
                                                               const std::shared_ptr<unit::unit_t>& last_actor)
{
    // The trigger unit leads first when it is a party unit other than the one asking.
    if (last_actor && last_actor.get() != &unit && (!member_alive_only || last_actor->has_hp()) &&
        (last_actor == world_.player_unit() || keys_.contains(last_actor->id)))
        return last_actor;
    {
        chain_walk_t walk(*this);
        auto it = walk.position_of(unit);
        if (it != chain_.end())
            while (it != chain_.begin()) {
                --it;
                auto u = walk.take(it); // an erased entry leaves `it` on the entry after it
                if (u && (!member_alive_only || u->has_hp())) return u;
            }
    }
    auto player = world_.player_unit();
    if (!player) return nullptr;
    if (player_alive_only && !player->has_hp()) return nullptr;
    return player;
}

std::shared_ptr<unit::unit_t> party_chain_t::first_in_chain(bool living_only)
{
    return walk_valets([&](const auto& u) { return !living_only || u->has_hp(); });
}

unit::unit_chain_t party_chain_t::connected_chain(const unit::unit_t& unit)
{
    std::vector<std::shared_ptr<unit::unit_t>> list;
    if (auto player = world_.player_unit(); player && player->has_hp()) list.push_back(player);
    walk_valets([&](const auto& u) {
        if (u->has_hp()) list.push_back(u);
        return false;
    });
    std::size_t at = 0;
    while (at < list.size() && list[at].get() != &unit)
        ++at;
    if (at == list.size()) return {};
    std::size_t first = at, last = at + 1;
    while (first > 0 && adjacent(*list[first], *list[first - 1]))
        --first;
    while (last < list.size() && adjacent(*list[last - 1], *list[last]))
        ++last;
    return {std::vector(list.begin() + std::ptrdiff_t(first), list.begin() + std::ptrdiff_t(last)), int(at - first)};
}

} // namespace halvex::battle
