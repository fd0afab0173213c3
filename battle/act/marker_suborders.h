#pragma once
// The suborders that change what the map and radar show while an action plays: which units
// are marked, the marker display flags, the blind, radar cells, a unit's hidden marker and the
// scope view. Each pushes its commands into the side timeline's wait node for its start.
#include "battle/act/order.h"

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace halvex::battle::act {

// The scope view around `value` at t7, keeping the source while it shows.
class scope_so : public suborder_t {
public:
    void play(Interface::interface_t& iface, timeline_pair_t& timelines, const timing_t& timing) override;
    std::int32_t value = 0;
    std::weak_ptr<std::int32_t> source;
    bool flag = false;
};

// Every actor marked when its id is in the set, unmarked otherwise: at t2 when early, else t7.
class marker_so : public suborder_t {
public:
    void play(Interface::interface_t& iface, timeline_pair_t& timelines, const timing_t& timing) override;
    std::set<std::int32_t> ids;
    bool early = false;
};

// The blind over every actor's marker set (or cleared) at t7.
class marker_blind_so : public suborder_t {
public:
    void play(Interface::interface_t& iface, timeline_pair_t& timelines, const timing_t& timing) override;
    bool single = false;
};

// At t2 the listed actors' markers are reset, after storing the display flags when
// `has_value` is set.
class reset_marker_t : public suborder_t {
public:
    void play(Interface::interface_t& iface, timeline_pair_t& timelines, const timing_t& timing) override;
    bool has_value = true;
    std::int32_t value = 0;
    std::set<std::int32_t> ids;
};

// Every marker refreshed (the map redrawn with `show_flag` when the flags changed), after
// storing the display flags when `has_value` is set: at t2, or `delay` seconds after t9.
class update_marker_t : public suborder_t {
public:
    void play(Interface::interface_t& iface, timeline_pair_t& timelines, const timing_t& timing) override;
    bool has_value = false;
    std::int32_t value = 0;
    bool show_flag = false;
    double delay = unset_real; // NaN: none
};

// The display flags stored just before t2, so that what starts at t2 sees them.
class update_detect_so : public suborder_t {
public:
    void play(Interface::interface_t& iface, timeline_pair_t& timelines, const timing_t& timing) override;
    std::int32_t value = 0;
};

// The cells (indices x + width × z) marked on the radar just before t3.
class touch_ladar_so : public suborder_t {
public:
    void play(Interface::interface_t& iface, timeline_pair_t& timelines, const timing_t& timing) override;
    std::vector<std::int32_t> cells;
};

// The unit's marker hidden while `ref` lives, from 0.1 s before t2 (not before 0); nothing when
// `ref` has already gone.
class hide_marker_t : public suborder_t {
public:
    void play(Interface::interface_t& iface, timeline_pair_t& timelines, const timing_t& timing) override;
    unit_id_t unit_id = 0;
    std::weak_ptr<void> ref;
};

} // namespace halvex::battle::act
