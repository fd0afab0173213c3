#include "effect/dispatch/catalogue.h"

#include "effect/catalogue/catalogue_effect.h"

#include <string>

namespace efEffect::catalogue {
namespace {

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
    const std::string name = slot_name(slot);
    LogOnce("empty-slot:" + name, "efEffect: warning: the catalogue slot " + name + " is empty; nothing made");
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

} // namespace efEffect::catalogue
