#pragma once
// One visibility update of the player's view, as the order makers turn it into hiding,
// discarding and marker orders. The battle logic fills it; it lives for that one update.
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace halvex::battle::logic {
class pc_t;

struct visibility_batch {
    struct hidden_t {
        std::int32_t id = 0;
        std::shared_ptr<int> token;
    };
    // Hide tokens of objects shown again, the alert token of a spotting and dropped scope
    // holders: the presentation lets go of what they hold once it has played them.
    std::vector<std::shared_ptr<int>> shown_tokens;
    std::set<std::int32_t> seen_ids; // the objects the viewer perceives: their markers show
    bool changed = false;
    // The persistent marker state: its blind count and the ids last shown. Never null when
    // the order makers use the batch.
    pc_t* marker_state = nullptr;
    bool marker_flag = false;
    std::vector<hidden_t> newly_hidden; // objects hidden in this update, with their new tokens
};

// The ids a visibility update by room sees whatever else holds; the update destroys the set.
using pending_ids_t = std::unique_ptr<std::set<std::int32_t>>;

} // namespace halvex::battle::logic
