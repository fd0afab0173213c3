#include "interface/actor/take_along.h"

#include "interface/implement.h"

namespace halvex::Interface {

namespace {

// A holder that the core dropped (or never carried) is replaced, so a new entry is never lost
// in a holder that no one prunes.
template <class Holder, class Value>
void add_entry(core::core_t& core, std::weak_ptr<Holder>& slot, const std::shared_ptr<void>& owner, Value value)
{
    auto holder = slot.lock();
    if (!holder || !holder->is_registered()) {
        holder = std::make_shared<Holder>();
        core::TAKE_ALONG_HOLDER::take_along_holder_t::take_along(core, holder);
        slot = holder;
    } else {
        holder->prune();
    }
    holder->entries.emplace_back(owner, std::move(value));
}

} // namespace

inversion_t inversion_handle(puppet::puppet_t* puppet, bool value)
{
    if (!puppet) return {nullptr, value};
    auto handle = std::make_shared<bool>(value);
    puppet->push_invert(handle);
    return {handle, value};
}

void attach(actor_t& actor, const std::shared_ptr<void>& owner, bool value)
{
    if (!owner) return;
    core::core_t& core = actor.implement->core();
    add_entry(core, actor.invert_color, owner, inversion_handle(actor.puppet.get(), value));
    if (value) add_entry(core, actor.stop_passive, owner, actor.freeze_passive(*actor.puppet));
}

void retarget_take_along(actor_t& actor, puppet::puppet_t& fresh)
{
    if (const auto holder = actor.invert_color.lock())
        take_along_retarget(*holder, [&](const inversion_t& e) { return inversion_handle(&fresh, e.value); });
    if (const auto holder = actor.stop_passive.lock())
        take_along_retarget(*holder, [&](const actor_t::passive_handle&) { return actor.freeze_passive(fresh); });
}

} // namespace halvex::Interface
