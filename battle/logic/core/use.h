#pragma once
// The request of one use of a skill or an item by a unit. Whoever decides that a unit acts
// builds one on its own stack, hands it by address to the action executor and destroys it
// when the executor returns: it is never shared or stored.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace halvex::info {
struct skillinf_t;
struct unitinf_t;
} // namespace halvex::info
namespace halvex::data {
struct item_t;
}
namespace halvex::battle::unit {
class litem_t;
}
namespace halvex::battle::act {
class action_t;
}

namespace halvex::battle::logic {

class use_t {
public:
    static constexpr std::int32_t not_carried = INT32_MIN; // `bag_index` of a use not from the bag
    static constexpr std::int32_t no_line = -1;            // `text_id`: no announcement line
    static constexpr std::int32_t default_line = 0;        // `text_id`: the executor chooses

    // A skill use; `source` is kept as a weak reference.
    explicit use_t(const info::skillinf_t* skill, std::int32_t value = 0, std::weak_ptr<void> source = {},
                   bool announce = false);
    // The use of the carried item at `index`; the skill record's id is the item's id.
    use_t(std::int32_t index, const info::skillinf_t* skill, std::int32_t value);
    // The use of an item lying on the floor, kept as a weak reference: it may be gone by
    // the time the executor looks.
    use_t(const std::shared_ptr<unit::litem_t>& floor_item, const info::skillinf_t* skill, std::int32_t value);
    // A thrown floor item: a copy of its item is kept, and `taken` goes to whoever lands it.
    use_t(const std::shared_ptr<unit::litem_t>& floor_item, const info::skillinf_t* skill,
          const info::skillinf_t* override_skill, std::shared_ptr<void>&& taken);

    use_t(const use_t&) = delete;
    use_t& operator=(const use_t&) = delete;
    use_t(use_t&&) = default;
    use_t& operator=(use_t&&) = default;
    ~use_t();

    // The skill the executor runs: `override_skill` when set.
    const info::skillinf_t* skill_in_effect() const { return override_skill ? override_skill : skill; }
    // The skill the presentation copies: `shown_skill` when set, else the one in effect.
    const info::skillinf_t* skill_shown() const { return shown_skill ? shown_skill : skill_in_effect(); }

    // Fields in this order, so that they are released in the reverse one.
    const info::skillinf_t* skill = nullptr;
    const info::skillinf_t* override_skill = nullptr;
    const info::skillinf_t* shown_skill = nullptr;
    std::vector<std::shared_ptr<void>> owned_blocks; // released with the record
    std::int32_t item_id = 0;                        // non-zero: the executor marks the item known
    std::weak_ptr<unit::litem_t> floor_item;
    std::int32_t bag_index = not_carried;
    std::shared_ptr<data::item_t> item; // a copy of a thrown floor item's item
    std::int32_t value_a = 0;           // non-zero: the executor skips its block check
    // The info record of the trap that caused the use; null for an ordinary use. A pointer:
    // an address does not fit the 32-bit word this once was.
    const info::unitinf_t* flag_a = nullptr;
    bool announce = false;      // a use made by the turn driver: the default announcement
    std::int32_t source_id = 0; // game id shown as the source of the skill
    bool flag_b = true;         // with `flag_a` set and this clear, targets are settled unhit
    bool started = false;       // set by the executor's entry before the run
    // The alternate skill record the presentation order keeps beside its copy of the skill;
    // a pointer for the same reason as `flag_a`.
    const info::skillinf_t* value_c = nullptr;
    std::weak_ptr<void> origin; // locked by the executor when it starts
    std::shared_ptr<void> held_a;
    std::shared_ptr<void> taken; // handed to the landing of a carried object
    std::int32_t value = 0;
    std::int32_t value_d = 0;
    std::int32_t value_e = 0;
    // Called once at the end of the use with the presentation order, which it may add to.
    std::function<void(act::action_t&)> on_result;
    std::int32_t text_id = default_line; // group-2 text announcing the use
    std::int32_t partner = 0;            // the party member joining a joint skill; 0 none
};

} // namespace halvex::battle::logic
