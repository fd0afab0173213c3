#pragma once
// The take-along holders of an actor: a colour inversion or a freeze kept on its puppet for as
// long as some owner object lives. The core carries each holder, prunes it every sub-step and
// drops it once it is empty.
#include "core/general/general.h"
#include "interface/actor/actor.h"
#include "interface/maker.h"

#include <memory>

namespace halvex::Interface {

// Entries are pruned from the back only: an owner that outlives a newer one keeps its entry
// until the newer ones are gone, so the newest live entry always decides.
template <class Value>
class take_along_holder_t : public core::TAKE_ALONG_HOLDER::take_along_holder_t, public take_along_t<Value> {
public:
    bool is_empty() const override { return this->entries.empty(); }
    void prune() override
    {
        while (!this->entries.empty() && this->entries.back().first.expired())
            this->entries.pop_back();
    }
    bool is_registered() const { return !node().expired(); }
};

// A shared bool in the puppet's inversion list (null without a puppet) and the value it holds.
struct inversion_t {
    std::shared_ptr<bool> handle;
    bool value = false;
};
inversion_t inversion_handle(puppet::puppet_t* puppet, bool value);

class actor_t::invert_color_t : public take_along_holder_t<inversion_t> {};
class actor_t::stop_passive_t : public take_along_holder_t<actor_t::passive_handle> {};

// Draws the actor inverted while `owner` lives, and also frozen when `value` is true. A null
// owner does nothing.
void attach(actor_t& actor, const std::shared_ptr<void>& owner, bool value);

// Moves both holders' live entries onto the actor's new puppet; entries of gone owners go.
void retarget_take_along(actor_t& actor, puppet::puppet_t& fresh);

} // namespace halvex::Interface
