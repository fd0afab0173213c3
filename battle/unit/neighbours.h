#pragma once
// What the unit rules need from modules that come later (battle actions, presentation orders,
// the camp). Each hook does nothing until its module installs it.
#include <cstdint>
#include <memory>
#include <vector>

namespace halvex::info {
struct conditioninf_t;
}

namespace halvex::battle::unit {
class unit_t;

struct unit_neighbours_t {
    // Gives the unit a condition for the duration an effect record's column holds for the
    // unit's side (0x7FFF unlimited).
    void (*apply_condition)(unit_t& unit, const info::conditioninf_t& condition, unit_t* source, int duration,
                            bool flag) = nullptr;
    // For a unit that can hide: 1 when hide orders are due, 2 when show orders are; others nothing.
    int (*visibility_decision)(const unit_t& unit) = nullptr;
    // Append the hide or show orders of the unit.
    void (*emit_hide)(std::vector<std::shared_ptr<void>>& orders, unit_t& unit) = nullptr;
    void (*emit_show)(std::vector<std::shared_ptr<void>>& orders, unit_t& unit) = nullptr;
};
unit_neighbours_t& unit_neighbours();

} // namespace halvex::battle::unit
