#pragma once
// The presentation parts of an action: each shows one thing (a sound, a voice, a hit mark, an
// effect, a shake, a darkening, a scale or alpha change...) as facade commands pushed into the
// nodes of the action's two timelines. Parts are made once with the motion table and shared by
// every presentation of the motion, so `prepare` and `run` never change the part itself.
#include "base/string.h"
#include "core/driver/node.h"
#include "hvlib/hvdl/document.h"

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace halvex::battle::act {

struct play_context_t;
struct timing_t;
struct subject_t;
class action_t;

// The nodes at the part's time on the action's main and side timelines.
struct node_pair_t {
    driver::node_ptr main, side;
};

class part_t {
public:
    virtual ~part_t() = default;
    virtual bool has_damage() const { return false; }
    virtual bool has_valets_flash() const { return false; }
    // The part moves the action's timing points in the prepare pass.
    virtual bool takes_timing() const { return false; }
    // `at` is the part's time in seconds from the start of the action.
    virtual void prepare(play_context_t& context, action_t& action, double at, timing_t& timing) const;
    // `flight_motion` is set when the builder runs the motion of the action's flight.
    virtual void run(const node_pair_t& nodes, play_context_t& context, action_t& action, double at,
                     const timing_t& timing, bool flight_motion) const = 0;
};
using part_ptr = std::shared_ptr<const part_t>;
// Timing mask (ascending) -> time in seconds (ascending) -> parts in file order.
using part_list_t = std::map<std::int32_t, std::map<double, std::vector<part_ptr>>>;

// The motion's bytes that its parts' answers set (and never clear).
struct motion_flags_t {
    std::uint8_t takes_timing = 0, has_damage = 0, has_valets_flash = 0;
};

// The arguments of one motion entry: a cursor over the entry's values after the word, and the
// entry's flags (bits 16-26 of the word). Each read takes the next value; a missing or
// unreadable one gives the default.
class part_args_t {
public:
    // The entry must outlive the cursor.
    part_args_t(const hvdl_node_t& entry, std::size_t first, std::int32_t flags)
        : entry_(&entry), next_(first), flags_(flags)
    {
    }
    part_args_t(hvdl_node_t&&, std::size_t, std::int32_t) = delete;
    bool flag(int bit) const { return (flags_ >> bit) & 1; }
    std::int32_t flags() const { return flags_; }
    std::int32_t integer(std::int32_t def);
    std::uint32_t unsigned_integer(std::uint32_t def);
    float real_float(float def);
    double real(double def);
    bool boolean(bool def);
    basic_string_t<char> text(const char* def);

private:
    hvdl_node_t take();
    const hvdl_node_t* entry_;
    std::size_t next_;
    std::int32_t flags_;
};

// Makes the effect part (kind 5), which the battle logic gives: its target mode may be a
// range id searched with the logic's range shapes.
class effect_part_maker_t {
public:
    virtual part_ptr make(part_args_t& args) = 0;

protected:
    ~effect_part_maker_t() = default;
};
// The caller keeps the maker alive; null puts back the stand-in, an effect part that waits
// for nothing.
void set_effect_part_maker(effect_part_maker_t* maker);

// Builds the part of `kind`, sets the motion's flags its answers ask for and appends it under
// [mask][time] of the list. Returns the part (null when the kind makes none).
part_ptr make_part(part_list_t& list, std::int32_t kind, std::int32_t mask, part_args_t& args,
                   motion_flags_t& motion_flags, double time);

// Which units the step, alpha and scale parts act on, from the entry's flags.
struct target_group_t {
    bool on_user = false, on_targets = false, on_answered = false, on_struck = false;
    // All four when the flags name none.
    static target_group_t from_flags(const part_args_t& args);
    // The byte that decides for the subject: struck when it took a real hit that landed, else
    // answered when a kind answers for it, else targeted.
    bool selects(const subject_t& s) const;
};

// One class per part kind, apart from the records the logic's makers share names with.
namespace parts {

// The effect part until the battle logic installs it: a stand-in that shows nothing answers
// whether the effect would take the timing points.
class pending_part_t : public part_t {
public:
    explicit pending_part_t(bool takes) : takes(takes) {}
    bool takes_timing() const override { return takes; }
    void run(const node_pair_t&, play_context_t&, action_t&, double, const timing_t&, bool) const override {}
    bool takes;
};

class se_t : public part_t {
public:
    void run(const node_pair_t& nodes, play_context_t& context, action_t& action, double at, const timing_t& timing,
             bool flight_motion) const override;
    std::string name;
    float volume = 1.0f;
    bool on_hit_sound = false;
};

class hitmark_t : public part_t {
public:
    void run(const node_pair_t& nodes, play_context_t& context, action_t& action, double at, const timing_t& timing,
             bool flight_motion) const override;
    std::uint32_t mark = 0;
    bool grouped = false;
};

class shake_t : public part_t {
public:
    void run(const node_pair_t& nodes, play_context_t& context, action_t& action, double at, const timing_t& timing,
             bool flight_motion) const override;
    float strength = 0.5f;
    double seconds = 0.5;
};

class voice_t : public part_t {
public:
    void run(const node_pair_t& nodes, play_context_t& context, action_t& action, double at, const timing_t& timing,
             bool flight_motion) const override;
    std::uint32_t voice = 0;
    std::int32_t kind = 0;
};

class singly_t : public part_t {
public:
    void run(const node_pair_t& nodes, play_context_t& context, action_t& action, double at, const timing_t& timing,
             bool flight_motion) const override;
    std::uint32_t effect = 0;
};

class alpha_t : public part_t {
public:
    void run(const node_pair_t& nodes, play_context_t& context, action_t& action, double at, const timing_t& timing,
             bool flight_motion) const override;
    target_group_t group;
    double value = 0.0, seconds = 0.0, in_time = 0.0, out_time = 0.0;
};

class valets_flash_t : public part_t {
public:
    bool has_valets_flash() const override { return true; }
    void run(const node_pair_t& nodes, play_context_t& context, action_t& action, double at, const timing_t& timing,
             bool flight_motion) const override;
};

class scale_t : public part_t {
public:
    void run(const node_pair_t& nodes, play_context_t& context, action_t& action, double at, const timing_t& timing,
             bool flight_motion) const override;
    target_group_t group;
    float scale = 0.0f;
    double seconds = 0.0, in_time = 0.0, out_time = 0.0;
};

class end_regard_t : public part_t {
public:
    void run(const node_pair_t& nodes, play_context_t& context, action_t& action, double at, const timing_t& timing,
             bool flight_motion) const override;
};

class resume_music_t : public part_t {
public:
    void run(const node_pair_t& nodes, play_context_t& context, action_t& action, double at, const timing_t& timing,
             bool flight_motion) const override;
    std::int32_t mode = 0;
};

class dark_t : public part_t {
public:
    void run(const node_pair_t& nodes, play_context_t& context, action_t& action, double at, const timing_t& timing,
             bool flight_motion) const override;
    double darkness = 0.5, seconds = 0.0;
};

class support_t : public part_t {
public:
    void run(const node_pair_t& nodes, play_context_t& context, action_t& action, double at, const timing_t& timing,
             bool flight_motion) const override;
    std::int32_t support_value = 0;
    std::string motion = "FIRE";
    double times[3] = {0.0, 0.0, 0.0};
};

class passive_anime_t : public part_t {
public:
    void run(const node_pair_t& nodes, play_context_t& context, action_t& action, double at, const timing_t& timing,
             bool flight_motion) const override;
    std::uint32_t state = 0;
    double seconds = 0.0;
};

class pause_bogey_t : public part_t {
public:
    void run(const node_pair_t& nodes, play_context_t& context, action_t& action, double at, const timing_t& timing,
             bool flight_motion) const override;
    // Without an argument the pause lasts at most one frame.
    double seconds = std::numeric_limits<double>::min();
};

} // namespace parts

} // namespace halvex::battle::act
