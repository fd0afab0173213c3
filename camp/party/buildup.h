#pragma once
// The build-up confirmation: what a valet is now, and the notice that tells the player what a
// build-up plan takes from it before the plan is carried out. A plan that takes nothing is
// carried out at once.
#include "battle/info/record_lookups.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace halvex::core {
class core_t;
}
namespace halvex::Interface {
class notice_msgbox_t;
}

namespace halvex::camp {

// A valet as the game state holds it now.
struct valet_status_t {
    std::int32_t level = 0;  // the level record's own level; 0 without a record
    std::int32_t points = 0; // the stored youriki rank
    // The master entries that apply at this level and rank, each kept (`enabled`).
    std::vector<info::master_skill_entry_t> skills;
    std::array<std::int32_t, 4> categories{}; // the youkon values 0 to 3
};
// Valet id 0 and a valet without records answer zeros and no skills.
valet_status_t valet_status_record(std::int32_t valet_id);

// What a build-up menu plans for a valet. A skill entry counts only while its `enabled` (kept)
// flag is set.
struct buildup_plan_t {
    std::int32_t valet_id = 0;
    std::int32_t level = 0;
    std::int32_t points = 0;
    std::vector<info::master_skill_entry_t> skills;
    std::array<std::int32_t, 4> categories{};
    // Kept alive until the plan is carried out (the pop-ups beside the notice).
    std::vector<std::shared_ptr<void>> kept;
};
// The valet as it is now, as a plan: the party menus take it before a change and compare the
// valet with it afterwards.
buildup_plan_t valet_growth_snapshot(std::int32_t valet_id);

// Group-0 texts of the notice.
namespace buildup_text {
inline constexpr std::int32_t fewer_categories = 225, first_categories = 226;
inline constexpr std::int32_t lower_level = 250, fewer_points = 251, current_level = 252;
inline constexpr std::int32_t lost_value = 253, lost_skill = 254;
// Group-1 texts naming what one youkon value of a category gives: base + category × 256 +
// value, the value 1 to 255.
inline constexpr std::int32_t value_text_base = 0x2C010000;
} // namespace buildup_text

// What the notice says: the warning ids in order, and the lines below them.
struct buildup_notes_t {
    std::vector<std::int32_t> warnings;
    std::vector<std::string> lines;
    bool empty() const { return warnings.empty() && lines.empty(); }
};
buildup_notes_t buildup_notes(const buildup_plan_t& plan, const valet_status_t& current);
// The warnings, each naming the valet, then an empty line and the lines, one a row.
std::string buildup_notice_text(std::int32_t valet_id, const buildup_notes_t& notes);

// Compares the plan with the valet now. With nothing to tell, the plan's kept pointers go and
// `continuation` runs at once (an empty one does nothing); the answer is empty. Otherwise the
// notice is shown by `owner` (moved sideways by `x_shift`, a share of half the canvas) and
// its closing releases the kept pointers, then continues; the answer is the notice. A notice
// that cannot be shown carries the plan out at once too.
std::shared_ptr<Interface::notice_msgbox_t> confirm_buildup(core::core_t* owner, buildup_plan_t plan,
                                                            std::function<void()> continuation, float x_shift = 0.0f);
// The same notice after a change: the valet now stands for the plan and `before`, taken with
// `valet_growth_snapshot` ahead of the change, for what the valet was, so the notice tells what
// the change took. `before`'s kept pointers go when the notice closes (at once without one).
std::shared_ptr<Interface::notice_msgbox_t> report_valet_changes(core::core_t* owner, buildup_plan_t before,
                                                                 std::function<void()> continuation,
                                                                 float x_shift = 0.0f);

} // namespace halvex::camp
