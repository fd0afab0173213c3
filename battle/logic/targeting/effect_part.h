#pragma once
// The effect part of an action's motion: the effect shown from the user onto the cells it aims
// at. It lives beside the battle logic because a range id as its target mode is searched with
// the logic's range shapes; `install_effect_part` hands its maker to the motion table.
#include "battle/act/parts.h"

#include <cstdint>

namespace halvex::battle::logic {

class effect_t : public act::part_t {
public:
    // Target modes that are not range ids.
    static constexpr std::int32_t aim_at_user = 0x220000F1;
    static constexpr std::int32_t aim_at_subjects = 0x220000F3;
    static constexpr std::int32_t aim_at_struck_a = 0x220000F4;
    static constexpr std::int32_t aim_at_struck_b = 0x220000F6;
    static constexpr std::int32_t aim_at_struck_c = 0x220000F7;
    static constexpr std::int32_t aim_at_valets_a = 0x220000F8;
    static constexpr std::int32_t aim_at_valets_b = 0x220000FC;

    bool takes_timing() const override { return takes; }
    void prepare(act::play_context_t& context, act::action_t& action, double at, act::timing_t& timing) const override;
    void run(const act::node_pair_t& nodes, act::play_context_t& context, act::action_t& action, double at,
             const act::timing_t& timing, bool flight_motion) const override;

    std::uint32_t effect = 0;
    std::int32_t target_mode = aim_at_user;
    bool takes = true;
    bool from_start = false; // aim from the user's area when the action was made
    bool option = false;     // bind the effect to the first locator of the user's puppet
};

act::part_ptr make_effect_part(act::part_args_t& args);
// Makes the motion table's effect entries with `make_effect_part`.
void install_effect_part();

} // namespace halvex::battle::logic
