// The party chain: the valets in the order they follow the player.
#include "battle/system/party_chain.h"

#include <algorithm>

namespace halvex::battle {

namespace {

struct depth_guard_t {
    explicit depth_guard_t(std::int32_t& depth) : depth(depth) { ++depth; }
    ~depth_guard_t() { --depth; }
    std::int32_t& depth;
};

unit::valet_unit_t* as_valet(unit::unit_t& u)
{
    return dynamic_cast<unit::valet_unit_t*>(&u);
}

chain_key_t own_key_of(unit::unit_t& u)
{
    const auto* v = as_valet(u);
    return v ? chain_key_t{v->chain_key, v->out} : chain_key_t{};
}

// Flag clear before flag set, then by order; stable.
void sort_for_chain(std::vector<std::shared_ptr<unit::unit_t>>& list)
{
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        const auto ka = own_key_of(*a), kb = own_key_of(*b);
        if ((ka.sub != 0) != (kb.sub != 0)) return ka.sub == 0;
        return ka.order < kb.order;
    });
}

} // namespace

void party_chain_t::link_into_chain(const std::shared_ptr<unit::unit_t>& unit)
{
    if (!unit) return;
    depth_guard_t guard(depth_);
    chain_key_t key = own_key_of(*unit);
    if (chain_.count(key)) key = {chain_.rbegin()->first.order + 1, key.sub};
    chain_[key] = unit;
    if (auto* v = as_valet(*unit)) {
        v->chain_key = std::int32_t(key.order);
        by_id_[v->valet_id] = unit;
    }
    keys_[unit->id] = key;
}

void party_chain_t::add_to_chain(const std::shared_ptr<unit::unit_t>& unit)
{
    link_into_chain(unit);
    reorder_chain();
}

void party_chain_t::add_all_to_chain(const std::vector<std::shared_ptr<unit::unit_t>>& list)
{
    auto sorted = list;
    sorted.erase(std::remove(sorted.begin(), sorted.end(), nullptr), sorted.end());
    sort_for_chain(sorted);
    for (const auto& u : sorted)
        link_into_chain(u);
    reorder_chain();
}

void party_chain_t::place(chain_key_t key, const std::shared_ptr<unit::unit_t>& unit, std::int32_t member_id)
{
    chain_[key] = unit;
    keys_[unit->id] = key;
    by_id_[member_id] = unit;
}

void party_chain_t::clear()
{
    chain_.clear();
    keys_.clear();
    by_id_.clear();
}

void party_chain_t::reorder_chain()
{
    // A walk in progress keeps its entries; the next change outside it reorders.
    if (depth_ > 0) return;
    std::vector<std::shared_ptr<unit::unit_t>> live;
    walk_valets([&](const std::shared_ptr<unit::unit_t>& u) {
        live.push_back(u);
        return false;
    });
    auto sorted = live;
    sort_for_chain(sorted);
    clear();
    bool first = true;
    std::int32_t last = 0;
    for (const auto& u : sorted) {
        chain_key_t key = own_key_of(*u);
        if (!first && key.order <= last) key.order = last + 1;
        first = false;
        last = key.order;
        if (auto* v = as_valet(*u)) {
            v->chain_key = key.order;
            by_id_[v->valet_id] = u;
        }
        chain_[key] = u;
        keys_[u->id] = key;
    }
}

} // namespace halvex::battle
