#include "battle/act/flights.h"

#include "base/random.h"
#include "battle/act/playback.h"
#include "battle/act/record_line.h"
#include "battle/act/timeline.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>

namespace halvex::battle::act {

namespace {

// Below this peak a flight is flat: no arc and no scaling. NaN counts as flat.
constexpr float flat_flight_height = 0.01f;
// A flight whose arc ends at least this far along lands without sinking; the single-precision
// 0.99 widened, so that a ratio of exactly 0.99 still sinks.
constexpr double no_sink_ratio = double(0.99f);
// The heights an object starts from: a flown or dropped-in-place one above its cell, a
// scattered one above the drop's centre.
constexpr float lifted_height = 3.0f;
constexpr float scatter_start_height = 5.0f;
constexpr double sink_seconds = 1.0;

bool flies_flat(float height)
{
    return !(height > flat_flight_height);
}

bool has_text(const text_t& text)
{
    return !text.view().empty();
}

void schedule_line(const timing_t& timing, double start, std::string line)
{
    if (timing.context) timing.context->schedule(start, std::move(line));
}

// One object of a scatter, as the drop's landings and breaks give it.
struct scatter_entry_t {
    unit_id_t object_id = 0;
    std::weak_ptr<void> watched;
    std::shared_ptr<void> token;
    std::int32_t x = INT_MIN, z = INT_MIN;
    // 1 or 2 sound the crack, others the plain landing; 0 and 2 keep the object.
    std::int32_t mode = 0;
    text_t text;
};

std::vector<scatter_entry_t> scatter_entries(const item_drops_t& drops)
{
    std::vector<scatter_entry_t> entries;
    entries.reserve(drops.landings.size() + drops.breaks.size());
    // A landing's first word is its mode: 0, a plain landing that stays, for every drop so far.
    for (const item_landing_t& landing : drops.landings)
        entries.push_back(
            {unit_id_t(landing.unit_id), landing.token_ref, landing.token, landing.x, landing.y, landing.words[0], {}});
    // A broken item has no cell of its own: it drops where it is.
    for (const item_break_t& broken : drops.breaks)
        entries.push_back({unit_id_t(broken.unit_id), {}, {}, INT_MIN, INT_MIN, broken.kind, broken.text});
    return entries;
}

void present_scatter_entry(const scatter_entry_t& entry, const driver::node_ptr& base, const float origin[2],
                           Interface::interface_t& iface, std::uint64_t log_serial)
{
    const std::int32_t id = view_id(entry.object_id);
    auto k = std::make_shared<int>(0);
    // A wait on nothing finishes at once.
    const std::shared_ptr<void> watched = entry.watched.lock();
    driver::node_ptr c = push_command(iface, base, iface.wait_watch(watched));
    c = push_command(iface, c, iface.keep_token_on_actor(id, k));
    c = push_command(iface, c, iface.release_later(entry.token));

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float dx = entry.x == INT_MIN ? nan : float(entry.x) - origin[0];
    const float dz = entry.z == INT_MIN ? nan : float(entry.z) - origin[1];
    const float d = std::sqrt(dx * dx + dz * dz);
    if (std::isnan(d) || d <= 0.1f) {
        c = push_command(iface, c, iface.set_position(id, lifted_height));
        c = push_command(iface, c, iface.subside(id, sink_seconds));
    } else {
        std::uint32_t& random = scatter_random_state();
        const float spread = std::pow(d, 0.8f);
        const double per_spread = scatter_uniform_double(random, 0.1, 0.3);
        const double extra = scatter_uniform_double(random, 0.0, 0.2);
        const double duration = per_spread * double(spread) + extra;
        const float peak = 2.0f * spread + scatter_uniform_float(random, 1.0f, 5.0f);
        c = push_command(iface, c, iface.snap_to_cell(id, {origin[0], origin[1]}, scatter_start_height));
        push_command(iface, c, iface.hiscale(id, k, peak, flight_scale(dx, dz)));
        push_command(iface, c, iface.toss(id, peak, duration, 1.0));
        c = push_command(iface, c, iface.fly_to(id, {entry.x, entry.z}, duration));
    }

    const bool cracks = entry.mode == 1 || entry.mode == 2;
    push_command(iface, c, iface.play_se(cracks ? "ef093" : "sc033", cracks ? 1.0f : 0.75f));
    if (entry.mode != 0 && entry.mode != 2) push_command(iface, c, iface.remove_actor(id));
    if (has_text(entry.text)) push_command(iface, c, iface.dynamic_log2(log_serial, entry.text.str(), nullptr, false));
    push_command(iface, c, iface.release_later(std::move(k)));
}

} // namespace

float flight_scale(float dx, float dz)
{
    // The float quarter turn, as the scale was tuned with.
    constexpr float quarter_turn = 1.5707964f;
    const float angle = std::atan2(std::fabs(dz), std::fabs(dx));
    return std::clamp(1.125f + 0.375f * angle / quarter_turn, 1.125f, 1.5f);
}

float flight_distance(const flight_t& flight)
{
    const float dx = float(flight.end.x - flight.start.x), dz = float(flight.end.y - flight.start.y);
    return std::sqrt(dx * dx + dz * dz);
}

void present_flight(const flight_t& flight, Interface::interface_t& iface, timeline_pair_t& timelines,
                    const timing_t& timing, std::uint64_t log_serial)
{
    const std::int32_t id = view_id(flight.object_id);
    const float height = flight.fparam0;
    const double arc_ratio = double(flight.fparam1);
    const double seconds = timing.at(11);
    const std::int32_t mode = flight.outcome;
    schedule_line(timing, timing.at(6),
                  line_t("flight")
                      .id("object", flight.object_id)
                      .cell(flight.end.x, flight.end.y)
                      .val("mode", mode)
                      .val("seconds", seconds_text(seconds))
                      .str());

    auto k = std::make_shared<int>(0);
    driver::node_ptr c =
        push_command(iface, timelines.side.node_at(timing.at(6)), iface.set_position(id, lifted_height));
    c = push_command(iface, c, iface.keep_token_on_actor(id, k));
    // The order keeps its own reference; this one lets go as the object leaves.
    c = push_command(iface, c, iface.release_later(flight.taken));

    if (flight.pierce) push_command(iface, c, iface.blur(id, k));
    if (!flies_flat(height)) {
        if (flight.start != flight.end)
            push_command(iface, c,
                         iface.hiscale(
                             id, k, height,
                             flight_scale(float(flight.end.x - flight.start.x), float(flight.end.y - flight.start.y))));
        push_command(iface, c, iface.toss(id, height, seconds, arc_ratio));
    }
    c = push_command(iface, c, iface.fly_to(id, {flight.end.x, flight.end.y}, seconds));

    if (mode == flight_landed || mode == flight_broke) {
        if (flies_flat(height) || arc_ratio < no_sink_ratio)
            c = push_command(iface, c, iface.subside(id, sink_seconds));
        if (mode == flight_broke) push_command(iface, c, iface.play_se("ef093", 1.0f));
    }
    if (mode != flight_landed) {
        push_command(iface, push_command(iface, c, iface.remove_actor(id)), iface.release_token_later(k));
    } else {
        push_command(iface, push_command(iface, c, iface.place_actor(id, {flight.end.x, flight.end.y})),
                     iface.release_token_later(k));
    }
    if (has_text(flight.text))
        push_command(iface, c, iface.dynamic_log2(log_serial, flight.text.str(), nullptr, false));
}

void present_flights(const std::vector<flight_t>& flights, Interface::interface_t& iface, timeline_pair_t& timelines,
                     const timing_t& timing, std::uint64_t log_serial)
{
    for (const flight_t& flight : flights)
        present_flight(flight, iface, timelines, timing, log_serial);
}

void present_scatter(const item_drops_t& drops, Interface::interface_t& iface, timeline_pair_t& timelines,
                     const timing_t& timing, std::uint64_t log_serial)
{
    const std::vector<scatter_entry_t> entries = scatter_entries(drops);
    if (entries.empty()) return;
    const driver::node_ptr base = timelines.side.node_at(timing.at(6));
    for (const scatter_entry_t& entry : entries) {
        schedule_line(
            timing, timing.at(6),
            line_t("scatter").id("object", entry.object_id).cell(entry.x, entry.z).val("mode", entry.mode).str());
        present_scatter_entry(entry, base, drops.center, iface, log_serial);
    }
}

void present_popups(const std::vector<std::int32_t>& item_ids, Interface::interface_t& iface,
                    timeline_pair_t& timelines, const area_t& user_area, bool early)
{
    if (item_ids.empty()) return;
    const driver::node_ptr base = timelines.side.node_at(early ? 0.35 : 0.2);
    for (std::size_t k = 0; k < item_ids.size(); ++k) {
        const driver::node_ptr wait = push_command(iface, base, iface.wait_time(0.5 * double(k)));
        push_command(iface, wait, iface.pop_item(item_ids[k], {user_area[0], user_area[1]}, false, 0));
    }
}

std::uint32_t& scatter_random_state()
{
    // Seeded once, on the first scatter; the one-time initialisation is thread-safe.
    static std::uint32_t state = [] {
        std::uint32_t seeded = 0;
        random_state_seed32(seeded);
        return seeded;
    }();
    return state;
}

float scatter_uniform_float(std::uint32_t& state, float a, float b)
{
    if (b < a) std::swap(a, b);
    return xorshift_float_canonical({a, b}, state);
}

double scatter_uniform_double(std::uint32_t& state, double a, double b)
{
    if (b < a) std::swap(a, b);
    return a + xorshift32_canonical(state) * (b - a);
}

} // namespace halvex::battle::act
