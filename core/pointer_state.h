#pragma once
// The process-wide pointer state of the frame core: pointer directions act only while armed.
#include <map>
#include <memory>

namespace halvex::core {

struct pointer_state_t {
    // Drops the entries whose owner has gone and arms the pointer.
    void arm();
    void disarm() { armed_ = false; }
    bool armed() const { return armed_; }
    // Entries keyed by their owner (e.g. the cell marks of a drawer).
    std::map<const void*, std::weak_ptr<void>> entries;
    // 2 normally, 3 once the player was turned toward the pointer.
    int mark_kind = 2;

private:
    bool armed_ = false;
};

pointer_state_t& pointer_state();

} // namespace halvex::core
