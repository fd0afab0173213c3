#pragma once
// The objects an action moves beside its user: thrown objects flying along their arcs, items
// spilling out of a unit to the cells around it, and item images popping up over the user.
// Each presenter only pushes commands into the action's side timeline, so the objects move
// beside the user's sequence and never hold it up.
#include "battle/act/action.h"

#include <cstdint>
#include <vector>

namespace halvex::battle::act {

struct timeline_pair_t;

// How much larger an object is drawn at the peak of a flight along (dx, dz) in cells: 1.125
// across the screen, up to 1.5 along its depth, which the camera foreshortens.
float flight_scale(float dx, float dz);
// The length of the flight in cells, from its start to its end cell.
float flight_distance(const flight_t& flight);

// The object leaves at point 6 and arrives point 11 seconds later (the builder's flight delay).
// A landed object sinks and is put on its end cell, a broken one sinks with a crack and goes,
// any other goes as it arrives; the flight's line joins the log at the end. `log_serial` is
// the action's log sequence.
void present_flight(const flight_t& flight, Interface::interface_t& iface, timeline_pair_t& timelines,
                    const timing_t& timing, std::uint64_t log_serial);
// Every flight of an action, in list order, each as present_flight shows one.
void present_flights(const std::vector<flight_t>& flights, Interface::interface_t& iface, timeline_pair_t& timelines,
                     const timing_t& timing, std::uint64_t log_serial);

// The dropped items all leave the drop's centre together at point 6 and land on their cells
// after a random arc; a landing without a cell, or on the centre, drops in place. The broken
// items follow the landings: one gone for good crackles and goes, one that lost pieces
// crackles and stays, each with its line.
void present_scatter(const item_drops_t& drops, Interface::interface_t& iface, timeline_pair_t& timelines,
                     const timing_t& timing, std::uint64_t log_serial);

// The items' images pop up 0.5 s apart over the first cell of the user's area, from 0.2 s
// after the side timeline's start (0.35 s when `early`).
void present_popups(const std::vector<std::int32_t>& item_ids, Interface::interface_t& iface,
                    timeline_pair_t& timelines, const area_t& user_area, bool early);

// The scatter's own one-word random state, seeded on first use from the program's seed source;
// never the battle's generators, so that showing a drop changes no game draw. Tests set it.
std::uint32_t& scatter_random_state();
// Uniform draws in [a, b) from a one-word state: a float from one step, a double from two.
// Equal bounds give a (the state still steps); reversed bounds are swapped first.
float scatter_uniform_float(std::uint32_t& state, float a, float b);
double scatter_uniform_double(std::uint32_t& state, double a, double b);

} // namespace halvex::battle::act
