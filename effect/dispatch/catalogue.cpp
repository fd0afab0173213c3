#include "effect/dispatch/catalogue.h"

namespace efEffect::catalogue {
namespace {

constexpr std::size_t kept_calls = 1024;

const char* const names[] = {
#define CATALOGUE_SLOT(name) #name,
#include "effect/dispatch/catalogue_slots.def"
#undef CATALOGUE_SLOT
};
static_assert(std::size(names) == slot_count);

std::array<slot_fn, slot_count>& slots()
{
    static std::array<slot_fn, slot_count> table{};
    return table;
}

// A ring of the latest calls of empty slots.
struct kept_calls_t {
    std::vector<call_t> ring;
    std::size_t next = 0;
};

kept_calls_t& calls()
{
    static kept_calls_t kept = [] {
        kept_calls_t k;
        k.ring.reserve(kept_calls);
        return k;
    }();
    return kept;
}

} // namespace

call_t::call_t(slot_t s, const halvex::core::EffectRequest& r)
    : slot(s), request(r), position(r.position[0], r.position[1], r.position[2]),
      direction(r.direction[0], r.direction[1], r.direction[2]), size(r.scale)
{
}

call_t& call_t::with(std::initializer_list<float> list)
{
    value_count = 0;
    for (float v : list) {
        if (std::size_t(value_count) == values.size()) break;
        values[std::size_t(value_count++)] = v;
    }
    return *this;
}

CEffect* call_t::run() const
{
    if (slot == slot_t::count) return nullptr;
    if (slot_fn fn = slots()[std::size_t(slot)]) return fn(*this);
    auto& kept = calls();
    if (kept.ring.size() < kept_calls)
        kept.ring.push_back(*this);
    else
        kept.ring[kept.next] = *this;
    kept.next = (kept.next + 1) % kept_calls;
    return nullptr;
}

slot_fn& slot(slot_t s)
{
    return slots()[std::size_t(s)];
}

const char* slot_name(slot_t s)
{
    return std::size_t(s) < slot_count ? names[std::size_t(s)] : "";
}

void clear_slots()
{
    slots().fill(nullptr);
}

std::vector<call_t> empty_slot_calls()
{
    const auto& kept = calls();
    if (kept.ring.size() < kept_calls) return kept.ring;
    std::vector<call_t> ordered(kept.ring.begin() + std::ptrdiff_t(kept.next), kept.ring.end());
    ordered.insert(ordered.end(), kept.ring.begin(), kept.ring.begin() + std::ptrdiff_t(kept.next));
    return ordered;
}

void clear_empty_slot_calls()
{
    calls().ring.clear();
    calls().next = 0;
}

} // namespace efEffect::catalogue
