#pragma once
// The presentation orders the battle logic records for the act playback: the order and
// suborder bases, the node a toppable order plays on, the timing points of an action and the
// unit snapshots through which orders refer to units (by id, never by pointer, so an order
// outlives the removal of its unit).
#include "base/object.h"
#include "base/string.h"
#include "battle/system/interface.h"
#include "core/driver/kept_memory.h"

#include <array>
#include <climits>
#include <cstdint>
#include <deque>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace halvex::battle {
class system_t;
namespace unit {
class unit_t;
}
} // namespace halvex::battle
namespace halvex::info {
struct passiveinf_t;
struct unitinf_t;
} // namespace halvex::info

namespace halvex::battle::act {

using unit_id_t = std::uint32_t;
using text_t = basic_string_t<char>;
// left, top, right, bottom; right and bottom exclusive.
using area_t = std::array<std::int32_t, 4>;
inline constexpr std::int32_t unset_int = INT_MIN;
inline constexpr area_t unset_area{unset_int, unset_int, unset_int, unset_int};
inline constexpr double unset_real = std::numeric_limits<double>::quiet_NaN();
using logic_unit_t = battle::unit::unit_t;
// A place in the driver tree that commands are pushed into: a command or a lane.
using node_ptr = std::shared_ptr<driver::has_push_t>;

struct play_context_t;
struct timing_t;
struct timeline_pair_t;
class action_t;

class order_t {
public:
    virtual ~order_t() = default;
    virtual void play(play_context_t& context) = 0;
};
using order_list_t = std::vector<std::shared_ptr<order_t>>;

// One actor to hide or show, and the token that keeps it hidden.
struct hide_entry_t {
    unit_id_t unit_id = 0;
    std::weak_ptr<std::int32_t> token;
};

class base_t : public order_t, public noncopyable {};

// An order that plays on a driver node chosen for its unit(s).
class toppable_t : public base_t {
public:
    toppable_t() = default;
    // Bound to a logic unit's id, parallel, not chained.
    toppable_t(const logic_unit_t& u, std::int32_t lane);

    // Chooses the node (by unit, chain, parallel and wait lane) and plays the order on it.
    void play(play_context_t& context) override;
    virtual bool should_play() const { return true; }
    // Makes the order's commands after `node`; returns the node that ends them (a chained
    // order of the same unit goes on there).
    virtual node_ptr play_on(Interface::interface_t& iface, const node_ptr& node) = 0;

    unit_id_t unit = 0;
    std::vector<unit_id_t> units;
    bool chain = false;
    bool parallel = true;
    // 2: a parallel order waits for the unit's commands in the primary container; any other
    // value, in the secondary one.
    std::int32_t wait_lane = 0;
    play_context_t* context = nullptr; // set only while play_on runs
    bool pending = true;

    // Without a second unit: bound to the first, parallel; with one: to the pair in that order,
    // neither chained nor parallel.
    void bind(unit_id_t first, const logic_unit_t* second);
    void bind(unit_id_t first, unit_id_t second);
};

// Orders that choose their nodes themselves.
class busiable_t : public base_t {};

// Closes a turn's order list.
class turnend_t : public base_t {
public:
    // Resets the move pacing after an enemy turn only.
    void play(play_context_t& context) override;

    bool pc_turn_end = false;
    bool enemy_turn_end = false;
};

// The unit an order acts on when that is not the unit whose actor plays it.
struct has_target_t {
    unit_id_t target = 0;
};

struct base_add_unit_actor_t {
    base_add_unit_actor_t() = default;
    explicit base_add_unit_actor_t(const std::shared_ptr<logic_unit_t>& u);
    // While it lives the unit stands on the recorded cell (its size kept), facing the recorded
    // direction, so that its actor is made as it was then; the unit's own place comes back
    // when it goes, whatever happened meanwhile.
    class standing_t {
    public:
        standing_t(logic_unit_t& unit, const base_add_unit_actor_t& recorded);
        ~standing_t();
        standing_t(const standing_t&) = delete;
        standing_t& operator=(const standing_t&) = delete;

    private:
        logic_unit_t& unit_;
        std::array<std::int32_t, 4> area_;
        std::int32_t dir_;
    };
    std::weak_ptr<logic_unit_t> unit_ref;
    std::int32_t x = 0, y = 0; // the left and top of the unit's area
    std::int32_t dir = 0;
};

// The points in time of one action, in seconds from the start of its presentation: entry k is
// `entry[k - 1]`. Point 5 is no time: the motion's flag word goes in `flags` instead.
struct timing_t {
    // What a unit's move before the action delays it by.
    struct delay_t {
        double seconds = 0.0;
        double ninth_before = 0.0; // point 9 before the delay was added
        text_t motion;
    };
    std::array<double, 11> entry{};
    std::uint32_t flags = 0;
    bool step = false; // set by the step part's prepare
    std::shared_ptr<delay_t> delay;
    // The playback the action plays in; its record gets the suborders' lines.
    play_context_t* context = nullptr;

    double at(int k) const { return entry[std::size_t(k - 1)]; }
    // The next smaller time toward 0, so that a suborder runs just ahead of those at the entry.
    double just_before(int k) const;
    // The start of a timing point 0..8; at once for any other value.
    double start_of_timing(std::int32_t timing) const;
};

class suborder_t {
public:
    virtual ~suborder_t() = default;
    // Pushes the suborder's commands at its start time on the action's side timeline.
    virtual void play(Interface::interface_t& iface, timeline_pair_t& timelines, const timing_t& timing) = 0;
};
using suborder_ptr = std::unique_ptr<suborder_t>;

// Pushes the facade's command into the node; answers the node the push made (an empty one for
// a null command), behind which the next command of a sequence goes.
driver::node_ptr push_command(Interface::interface_t& iface, const node_ptr& node, const Interface::node_ptr& command);
// Pushes a wait of `seconds` into `node`; returns the wait.
driver::node_ptr push_wait_time(Interface::interface_t& iface, const node_ptr& node, double seconds);
// The node itself when `seconds` is not above 0, else a wait of that long pushed into it.
node_ptr after_delay(Interface::interface_t& iface, const node_ptr& node, double seconds);

// A suborder that starts at one of its action's timing points.
template <int N> class timing_suborder_t;
template <> class timing_suborder_t<0> : public suborder_t {
public:
    explicit timing_suborder_t(std::int32_t t = 0) : timing(t) {}
    // Plays at the side timeline's node for the start of its timing.
    void play(Interface::interface_t& iface, timeline_pair_t& timelines, const timing_t& timing_record) override;
    virtual void play_at(Interface::interface_t& iface, const node_ptr& node, const timing_t& timing_record) = 0;

    std::int32_t timing = 0;
};

// The HP change of one unit over one use (or one per-turn effect).
struct hp_value_t {
    double value_first = unset_real, value_last = 0.0, value_ref = 0.0, total = 0.0;
    // The change was held at 1 HP by a passive: the shown number comes from `total`.
    bool raw = false;
    // The number a pop-up shows.
    std::int32_t shown() const;
};
struct hp_ex_t : hp_value_t {
    std::int32_t pinch = 0;
};

namespace detail {
struct pre_unit_t {
    pre_unit_t() = default;
    explicit pre_unit_t(const logic_unit_t& u);
    pre_unit_t(const pre_unit_t&) = default;
    pre_unit_t& operator=(const pre_unit_t&) = default;
    virtual ~pre_unit_t() = default;

    unit_id_t unit_id = 0;
    std::int32_t kind_id = 0;
    const info::unitinf_t* info = nullptr;
    std::int32_t party_flags = 0;
    bool held = false;
    // A hidden unit: the damage part fades it in while an action concerns it.
    bool hidden = false;
};
} // namespace detail

// The playback's own per-unit scratch record; never copied with a snapshot.
struct playback_scratch_t {
    virtual ~playback_scratch_t() = default;
};

struct pre_unit_t : detail::pre_unit_t {
    pre_unit_t() = default;
    explicit pre_unit_t(const logic_unit_t& u);
    pre_unit_t(const pre_unit_t& other);
    pre_unit_t& operator=(const pre_unit_t& other);
    virtual bool has_subject() const { return false; }

    area_t area = unset_area, area2 = unset_area;
    std::unique_ptr<playback_scratch_t> scratch; // left out of copies
    // The unit's voice codes: `ids` always said (12: a pile-up unit), one of `more` picked, and
    // `marks` handed to the voice commands as their replies.
    std::vector<std::int32_t> ids;
    Interface::reply_table_t marks;
    std::vector<std::int32_t> more;
    std::int32_t play_a = 0, play_b = 0; // the playback's, left out of copies
    std::uint8_t play_c = 0;
};

struct unit_t : pre_unit_t {
    unit_t() = default;
    explicit unit_t(const logic_unit_t& u);
    unit_t(const unit_t&) = default;
    unit_t& operator=(const unit_t&) = default;

    // Shows the unit's outcome on the action's side timeline at its display time; true counts
    // as a hit.
    virtual bool present_result(Interface::interface_t& iface, timeline_pair_t& timelines, const timing_t& timing,
                                const action_t& action);
    // Shows the HP change (and the extra amount) into `node`, which moves past the display;
    // false when there is nothing to show. `lead` is how far ahead of point 7 it starts.
    virtual bool show_hp(Interface::interface_t& iface, node_ptr& node, const action_t& action, double lead);

    // defeat_mark 1: the unit went down; INT_MIN: it vanished.
    std::int32_t defeat_mark = 0, defeat_kind = 0;
    // The unit's own hit, in seconds after point 9: its damage pose lasts until then. NaN: none.
    double hit_time = unset_real;
    std::int32_t removal_kind = 0;
    std::shared_ptr<hp_ex_t> hp_ex;
    double amount = 0.0;
    std::map<std::int32_t, std::int32_t> values;
    // Low byte set: the unit takes the hit without a damage pose unless it fell or crashed.
    std::int32_t calm = 0;
    // The highest value of a passive that held a target of this use at 1 HP; NaN none.
    double survival = unset_real;
};

// Starts or extends the snapshot's HP series: the first value stays, `total` sums the deltas.
void make_hp_ex(unit_t& record, double delta, double first, double last, double ref, std::int32_t pinch);

// The acting unit of a use.
struct user_t : unit_t {
    user_t() = default;
    user_t(const logic_unit_t& u, bool flag, bool details);

    battle::system_t* system = nullptr;
    std::int32_t dir = 0;
    std::int32_t ai_value = 0;
    bool flag = false;
    std::vector<const info::passiveinf_t*> passive86;
    bool details = false;
    std::vector<std::int32_t> detail_ids;
    std::vector<std::pair<std::int32_t, float>> passive95;
    std::int32_t words[2] = {0, 0};
};

struct pileup_t;
struct pileup_t;

// The crash of a knocked-back unit into another unit or a wall: the damage it took and where,
// kept by the knocked unit's record for the presentation.
struct collision_t {
    virtual ~collision_t() = default;
    double hp_before = 0.0; // clamped to the maximum
    double hp_after = 0.0, max_hp = 0.0;
    double change = 0.0; // the damage, negated
    std::int32_t pinch = 0;
    // The pile-up link the damage was booked on (its timing holds the crash's delay); empty
    // for the final collision.
    std::weak_ptr<pileup_t> holder;
    std::uint32_t unit_id = 0;
    std::uint32_t party_flags = 0;
    area_t area = unset_area;     // the reference area handed in
    area_t area_now = unset_area; // the unit's area after the push
    std::int32_t dir = 0;         // the way the knocked units face
    std::int32_t dead = 0;        // 1: the crash felled the unit
    // The knocked unit was stopped at once: the blow shows it bumping, not sliding.
    std::uint8_t stuck = 0;
};

struct pre_subject_t {
    pre_subject_t() = default;
    pre_subject_t(const pre_subject_t& other);
    pre_subject_t& operator=(const pre_subject_t& other);
    virtual ~pre_subject_t() = default;

    std::int32_t turn_dir = -1;
    std::unique_ptr<collision_t> detail;
    std::shared_ptr<pileup_t> next;
    const void* owner = nullptr;
};

// One gauge's change over a use: the value before (INT_MIN unset), after, the maximum and
// the running sum of the changes.
struct gauge_change_t {
    std::int32_t before = INT_MIN, after = 0, maximum = 0, sum = 0;
};

// One target of an action.
struct subject_t : unit_t, pre_subject_t {
    subject_t() { owner = this; }
    explicit subject_t(const logic_unit_t& u) : unit_t(u) { owner = this; }
    subject_t(const subject_t& other) : unit_t(other), pre_subject_t(other)
    {
        owner = this;
        copy_own(other);
    }
    subject_t& operator=(const subject_t& other);
    bool has_subject() const override { return detail != nullptr; }
    // Also pops a reaction and says the hurt voice when nothing showed.
    bool present_result(Interface::interface_t& iface, timeline_pair_t& timelines, const timing_t& timing,
                        const action_t& action) override;

    const void* reserved = nullptr;
    std::uint8_t reserved_byte = 0;
    // The crashes this target's knock caused, then its own HP change.
    bool show_hp(Interface::interface_t& iface, node_ptr& node, const action_t& action, double lead) override;

    bool pass_over = false;
    bool settled = false;
    // 0 no effect applies, 1 missed, 2 hit, 3 hit and marked by an action.
    std::int32_t hit_state = 0;
    // The kind that answers for this target (0 none) and the unit that steps in for it (0 none).
    std::int32_t substitute_race = 0, substitute_value = 0;
    std::uint8_t instant_death = 0;
    bool reflected = false; // the attack was turned back onto its user
    // MP, TP and float gauge changes over the use, made on first change.
    std::optional<std::array<gauge_change_t, 3>> gauges;
    // Units moved with this target that no subject shows: unit id -> {old area, new area}.
    std::map<unit_id_t, std::pair<area_t, area_t>> moved_units;
    // Read by the motion's parts: the hit was special, the strike did not land, and the mark the
    // effect part clears before it shows its effect.
    std::uint8_t special = 0, evaded = 0, effect_mark = 0;

private:
    void copy_own(const subject_t& other);
};

// An action's targets, in kept memory: an action is made for every use.
using subjects_t = std::deque<subject_t, driver::kept_allocator_t<subject_t>>;

// When a pile-up link is hit, in seconds from the blow's start, as the blow part works it out:
// its flight, the share of the flight before the crash, the crash itself (the delay of the
// crash's number) and the end of its own move.
struct crash_timing_t {
    double flight_time = 0.0, crash_ratio = 1.0, crash_time = 0.0, end_time = 0.0;
    std::unique_ptr<collision_t> own;
};

// One unit of a knockback pile-up chain.
struct pileup_t : pre_unit_t, pre_subject_t, crash_timing_t {
    pileup_t() = default;
    pileup_t(const logic_unit_t& u, std::int32_t dir, const area_t& first, const area_t& second, std::int32_t id);
    bool has_subject() const override { return detail != nullptr; }
};

} // namespace halvex::battle::act
