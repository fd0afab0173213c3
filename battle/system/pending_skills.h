#pragma once
// Skills a use handed over for the battle to run later, kept as a binary heap of owned entries
// ordered by their value; `lowest_first` turns the order round.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace halvex::info {
struct skillinf_t;
}

namespace halvex::battle {

struct pending_skill_t {
    const info::skillinf_t* skill = nullptr;
    std::int32_t a = 0, b = -1; // read by the decision logic that runs the entry
    std::int32_t value = 0;     // the heap's key
    bool done = false;
};

struct pending_skill_queue_t {
    std::vector<std::unique_ptr<pending_skill_t>> entries; // heap order
    bool lowest_first = false;

    void push(std::unique_ptr<pending_skill_t> entry)
    {
        entries.push_back(std::move(entry));
        std::push_heap(entries.begin(), entries.end(), [this](const auto& a, const auto& b) {
            return lowest_first ? a->value > b->value : a->value < b->value;
        });
    }
    // The entry that comes out first, null when empty.
    const pending_skill_t* top() const { return entries.empty() ? nullptr : entries.front().get(); }
};

} // namespace halvex::battle
