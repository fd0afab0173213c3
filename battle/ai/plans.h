#pragma once
// What the aiming of one candidate skill works on: one plan per direction with the units the
// skill would hit there, the target chosen per direction, and the units not to be chosen.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace halvex::battle::unit {
class unit_t;
}

namespace halvex::battle::ai {

using unit_ptr = std::shared_ptr<unit::unit_t>;

struct direction_plan_t {
    std::int32_t direction = 0;
    std::int32_t score = 0;
    std::vector<unit_ptr> targets;
};
using plan_list_t = std::vector<direction_plan_t>;

// Direction → the unit chosen as the target there.
using choice_map_t = std::map<std::int32_t, std::weak_ptr<unit::unit_t>>;

// Units compared by identity, kept sorted by address so that membership is a binary search.
class exclusion_list_t {
public:
    void add(const unit_ptr& unit);
    bool contains(const unit::unit_t* unit) const;
    bool empty() const { return units_.empty(); }

private:
    std::vector<unit_ptr> units_;
};

} // namespace halvex::battle::ai
