#pragma once
// Every concrete suborder the battle logic records inside an action: the timing suborders, the
// floor-wide overlays and gauges, the actors', the effects' and the sounds' suborders, and the
// presentation of deaths and gauge changes they share. A suborder is filled once by its maker
// and shows itself at its timing point (`play_at`) or over the action's timelines (`play`).
#include "battle/act/actor_suborders.h"
#include "battle/act/combine.h"
#include "battle/act/marker_suborders.h"
#include "battle/act/order.h"
#include "battle/unit/unit.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace halvex::battle::act {

using iface_t = Interface::interface_t;

// ---- Timing suborders ----

// A battle-log line at a timing point of its action.
template <int N> class show_log_t;
template <> class show_log_t<0> : public timing_suborder_t<0> {
public:
    // Takes over the caller's text (the caller's string becomes empty).
    show_log_t(text_t&& line, std::weak_ptr<void>&& extra, std::int32_t timing);
    // Shares the caller's text.
    static std::unique_ptr<show_log_t<0>> show_log_t_copy(const text_t& line, std::weak_ptr<void>&& extra,
                                                          std::int32_t timing);
    void play_at(iface_t& iface, const node_ptr& node, const timing_t& timing_record) override;

    std::uint64_t sequence = 0;
    text_t text;
    std::weak_ptr<void> extra;
    std::shared_ptr<void> handle;
};
template <int N> class show_log_t : public show_log_t<0> {
    static_assert(N >= 1 && N <= 8, "timing points run from 0 to 8");

public:
    explicit show_log_t(text_t&& line, std::weak_ptr<void>&& extra = {})
        : show_log_t<0>(std::move(line), std::move(extra), N)
    {
    }
};

template <int N> class discard_object_t;
template <> class discard_object_t<0> : public timing_suborder_t<0> {
public:
    explicit discard_object_t(std::shared_ptr<void> o = {}, std::int32_t t = 0)
        : timing_suborder_t<0>(t), object(std::move(o))
    {
    }
    void play_at(iface_t& iface, const node_ptr& node, const timing_t& timing_record) override;
    std::shared_ptr<void> object;
};
template <int N> class discard_object_t : public discard_object_t<0> {
    static_assert(N == 2 || N == 3 || N == 4 || N == 6 || N == 7);

public:
    explicit discard_object_t(std::shared_ptr<void> o = {}) : discard_object_t<0>(std::move(o), N) {}
};

template <int N> class discard_objects_t;
template <> class discard_objects_t<0> : public timing_suborder_t<0> {
public:
    explicit discard_objects_t(std::vector<std::shared_ptr<void>> o = {}, std::int32_t t = 0)
        : timing_suborder_t<0>(t), objects(std::move(o))
    {
    }
    void play_at(iface_t& iface, const node_ptr& node, const timing_t& timing_record) override;
    std::vector<std::shared_ptr<void>> objects;
};
template <int N> class discard_objects_t : public discard_objects_t<0> {
    static_assert(N == 4);

public:
    explicit discard_objects_t(std::vector<std::shared_ptr<void>> o = {}) : discard_objects_t<0>(std::move(o), N) {}
};

template <int N> class burn_item_t;
template <> class burn_item_t<0> : public timing_suborder_t<0> {
public:
    explicit burn_item_t(std::int32_t t = 0) : timing_suborder_t<0>(t) {}
    void play_at(iface_t& iface, const node_ptr& node, const timing_t& timing_record) override;
    unit_id_t owner = 0;
    std::int32_t x = 0, y = 0;
    std::int32_t item = 0;
};
template <int N> class burn_item_t : public burn_item_t<0> {
    static_assert(N == 3 || N == 6);

public:
    burn_item_t() : burn_item_t<0>(N) {}
};

class show_hide_so : public timing_suborder_t<0> {
public:
    explicit show_hide_so(std::int32_t t = 0, std::int32_t m = 0) : timing_suborder_t<0>(t), mode(m) {}
    std::vector<hide_entry_t> hides;
    bool flag = false;
    bool flag2 = false;
    std::int32_t mode = 0;
};

template <int N> class hides_so;
template <> class hides_so<0> : public show_hide_so {
public:
    explicit hides_so(std::int32_t t = 0, std::int32_t m = 0) : show_hide_so(t, m) {}
    void play_at(iface_t& iface, const node_ptr& node, const timing_t& timing_record) override;
};
template <int N> class hides_so : public hides_so<0> {
    static_assert(N == 5 || N == 7);

public:
    hides_so() : hides_so<0>(N, N == 5 ? -1 : 2) {}
};

template <int N> class shows_so;
template <> class shows_so<0> : public show_hide_so {
public:
    explicit shows_so(std::int32_t t = 0, std::int32_t m = 1) : show_hide_so(t, m) {}
    void play_at(iface_t& iface, const node_ptr& node, const timing_t& timing_record) override;
};
template <int N> class shows_so : public shows_so<0> {
    static_assert(N == 3);

public:
    explicit shows_so(std::int32_t m = 1) : shows_so<0>(N, m) {}
};

// ---- Other suborders: floor-wide overlays and gauges ----

// A suborder whose start follows a fixed rule of its own (not a timing point).
class scheduled_so : public suborder_t {
public:
    void play(iface_t& iface, timeline_pair_t& timelines, const timing_t& timing) override;

protected:
    // When the suborder starts (at least 0 where the rule says so).
    virtual double start(const timing_t& timing) const = 0;
    // The line of the playback's record.
    virtual std::string describe() const = 0;
    // Pushes what the suborder shows into `node`, the side timeline's node of its start. By
    // default it shows nothing.
    virtual void show(iface_t& iface, timeline_pair_t& timelines, const timing_t& timing, const node_ptr& node);
};

class show_alert_so : public scheduled_so {
public:
    bool on = false;

protected:
    double start(const timing_t& t) const override { return t.at(2); }
    std::string describe() const override;
    void show(iface_t& iface, timeline_pair_t& timelines, const timing_t& timing, const node_ptr& node) override;
};

class show_anacoustic_so : public scheduled_so {
public:
    bool on = false;

protected:
    double start(const timing_t& t) const override { return t.at(2); }
    std::string describe() const override;
    void show(iface_t& iface, timeline_pair_t& timelines, const timing_t& timing, const node_ptr& node) override;
};

class show_poison_rain_so : public scheduled_so {
public:
    bool on = false;

protected:
    double start(const timing_t& t) const override { return t.at(2); }
    std::string describe() const override;
    void show(iface_t& iface, timeline_pair_t& timelines, const timing_t& timing, const node_ptr& node) override;
};

class show_loss_so : public scheduled_so {
public:
    bool on = true;

protected:
    double start(const timing_t& t) const override { return t.at(2); }
    std::string describe() const override;
    void show(iface_t& iface, timeline_pair_t& timelines, const timing_t& timing, const node_ptr& node) override;
};

class show_dark_so : public scheduled_so {
public:
    float level = 0.0f;
    std::int32_t mode = 1;

protected:
    double start(const timing_t& t) const override { return t.at(2); }
    std::string describe() const override;
    void show(iface_t& iface, timeline_pair_t& timelines, const timing_t& timing, const node_ptr& node) override;
};

class the_world_so : public scheduled_so {
public:
    battle::system_t* system = nullptr;

protected:
    double start(const timing_t& t) const override { return t.at(4); }
    std::string describe() const override;
    void show(iface_t& iface, timeline_pair_t& timelines, const timing_t& timing, const node_ptr& node) override;
};

class show_dp_t : public scheduled_so {
public:
    std::int32_t dp = 0;

protected:
    double start(const timing_t& t) const override { return t.at(9); }
    std::string describe() const override;
    void show(iface_t& iface, timeline_pair_t& timelines, const timing_t& timing, const node_ptr& node) override;
};

class show_tp_t : public scheduled_so {
public:
    unit_id_t unit_id = 0;
    std::int32_t tp = 0, tp_max = 0;
    bool flag = true;

protected:
    double start(const timing_t& t) const override { return t.at(9); }
    std::string describe() const override;
    void show(iface_t& iface, timeline_pair_t& timelines, const timing_t& timing, const node_ptr& node) override;
};

class show_levelup_t : public scheduled_so {
public:
    std::int32_t party_flags = 0;
    unit_id_t unit_id = 0;
    area_t area = unset_area;
    std::int32_t level = 0;
    double hp = 0.0, hp_max = 0.0;
    std::int32_t pinch = 0;
    std::int32_t result = 0;
    bool popup = true;

protected:
    double start(const timing_t& t) const override { return t.at(9); }
    std::string describe() const override;
    void show(iface_t& iface, timeline_pair_t& timelines, const timing_t& timing, const node_ptr& node) override;
};

// Also a unit snapshot, whose part stays empty.
class show_hp_t : public scheduled_so, public unit_t {
public:
    std::int32_t party_flags = 0;
    unit_id_t unit_id = 0;
    double hp = 0.0, hp_max = 0.0;
    std::int32_t pinch = 0;
    bool at_once = false;

protected:
    double start(const timing_t& t) const override { return at_once ? 0.0 : t.at(9); }
    std::string describe() const override;
    void show(iface_t& iface, timeline_pair_t& timelines, const timing_t& timing, const node_ptr& node) override;
};

class show_consumed_t : public scheduled_so {
public:
    unit_id_t unit_id = 0;
    double hp = unset_real;
    std::int32_t mp = unset_int, tp = unset_int;
    float dp = std::numeric_limits<float>::quiet_NaN();
    double hp_max = unset_real;
    std::int32_t mp_max = unset_int, tp_max = unset_int;
    float dp_max = std::numeric_limits<float>::quiet_NaN();
    std::shared_ptr<const std::vector<reaction_t>> reactions;

protected:
    double start(const timing_t& t) const override { return t.at(1); }
    std::string describe() const override;
    void show(iface_t& iface, timeline_pair_t& timelines, const timing_t& timing, const node_ptr& node) override;
};

// Carries the valet-turn values; shows nothing.
class show_valet_turn_t : public suborder_t {
public:
    void play(iface_t& iface, timeline_pair_t& timelines, const timing_t& timing) override;
    std::int32_t race_id = 0, zero = 0, turn_a = 0, turn_b = 0;
};

class add_valet_cockpit_so : public scheduled_so {
public:
    std::int32_t kind_id = 0, party_id = 0;
    double hp = 0.0, hp_max = 0.0;
    unit_id_t unit_id = 0;
    std::int32_t effect_id = 0;
    bool flag = false;

protected:
    double start(const timing_t& t) const override { return t.at(7); }
    std::string describe() const override;
    void show(iface_t& iface, timeline_pair_t& timelines, const timing_t& timing, const node_ptr& node) override;
};

// ---- Actors, markers and the map ----

class footer_so : public scheduled_so {
public:
    unit_id_t unit_id = 0;
    text_t text;

protected:
    double start(const timing_t& t) const override { return t.at(9); }
    std::string describe() const override;
    void show(iface_t& iface, timeline_pair_t& timelines, const timing_t& timing, const node_ptr& node) override;
};

class dead_to_hide_like_so : public scheduled_so {
public:
    unit_id_t unit_id = 0;
    std::int32_t kind_id = 0;
    bool flag = true;
    bool flag2 = false;

protected:
    double start(const timing_t& t) const override { return t.at(9); }
    std::string describe() const override;
    void show(iface_t& iface, timeline_pair_t& timelines, const timing_t& timing, const node_ptr& node) override;
};

// ---- Effects and sounds ----

class singly_so : public scheduled_so {
public:
    std::int32_t singly_id = 0;
    unit_id_t from_unit = 0;
    area_t from_area = unset_area;
    unit_id_t to_unit = 0;
    area_t to_area = unset_area;
    double offset = 0.0;
    bool late = false;

protected:
    double start(const timing_t& t) const override { return (late ? t.at(9) : t.at(2)) + offset; }
    std::string describe() const override;
    void show(iface_t& iface, timeline_pair_t& timelines, const timing_t& timing, const node_ptr& node) override;
};

class flash_unit_so : public singly_so {
public:
    flash_unit_so() { singly_id = 25; }
};

// One end of an effect.
struct effect_end_t {
    std::int32_t dir = 0;
    area_t area = unset_area;
    unit_id_t unit = 0;
};

class effect_so : public scheduled_so {
public:
    std::int32_t effect = 0;
    effect_end_t source, target;
    double offset = 0.0;
    bool late = false;

protected:
    double start(const timing_t& t) const override { return (late ? t.at(9) : t.at(2)) + offset; }
    std::string describe() const override;
    void show(iface_t& iface, timeline_pair_t& timelines, const timing_t& timing, const node_ptr& node) override;
};

class shake_so : public scheduled_so {
public:
    double strength = 0.0;
    double duration = 0.0;
    bool late = false;
    double lead = 0.0;

protected:
    // May fall below 0: the wait command decides what a negative wait does.
    double start(const timing_t& t) const override { return (late ? t.at(7) : t.at(2)) - lead * duration; }
    std::string describe() const override;
    void show(iface_t& iface, timeline_pair_t& timelines, const timing_t& timing, const node_ptr& node) override;
};

class sound_so : public scheduled_so {
public:
    text_t name;
    float volume = 1.0f;
    bool late = false;

protected:
    double start(const timing_t& t) const override { return late ? t.at(7) : t.at(2); }
    std::string describe() const override;
    void show(iface_t& iface, timeline_pair_t& timelines, const timing_t& timing, const node_ptr& node) override;
};

// ---- Deaths and removals ----

// What a unit kind's record says of its removal (a kind without a record: both false).
struct death_flags_t {
    bool wait_for_motion = false;
    bool no_extra_wait = false;
};
death_flags_t death_flags(std::int32_t kind_id);

// The death: the dead pose held by the token, the scenario's "kill" or "seize" call, the wait for
// the death motion, then the actor's removal. Fall mode 3 takes no pose; 4 and 5 show effect 31.
// Answers the end of the chain.
// One unit's fall: `kill_result` is what the "kill" call reports, `quiet` skips the pose, the
// call and the wait.
struct fall_t {
    unit_id_t unit = 0;
    std::int32_t kind_id = 0;
    area_t area{};
    bool skip_call = false, kill_result = false, quiet = false;
    std::shared_ptr<int> pose{};
    std::int32_t fall_mode = 0;
    death_flags_t flags{};
};
node_ptr present_fall(iface_t& iface, const node_ptr& node, const fall_t& fall);
// The removal without the pose: the wait for the death motion, then the actor goes.
node_ptr present_removal(iface_t& iface, const node_ptr& node, unit_id_t unit, const std::shared_ptr<int>& pose,
                         bool quiet, death_flags_t flags);

// ---- Gauge changes ----

// One unit's HP change as shown: its party flags (bit 0 the player, bit 1 a valet), the two
// rectangles whose midpoint the number rises from, the change (null: only the extra amount), the
// number's flag and an extra amount.
struct hp_shown_t {
    unit_id_t unit = 0;
    std::int32_t party_flags = 0;
    area_t first{}, second{};
    const hp_ex_t* change = nullptr;
    std::int32_t number_flag = 0;
    double extra = 0.0;
};
// Pushes into `node` the HUD's and the footer's take of the change and pops its number over the
// unit (the midpoint of the two rectangles); an extra amount pops 0.4 s later. Answers the node
// after the number.
node_ptr show_hp_change(iface_t& iface, const node_ptr& node, const hp_shown_t& shown);

// The direction (0..7) of a grid offset; -1 for none.
std::int32_t direction_of_offset(std::int32_t dx, std::int32_t dz);

} // namespace halvex::battle::act
