#pragma once
// The one interface a puppet has over what it shows: a frame-animated sprite, a bone sprite,
// an X-file model or an effect. A holder plays named motions, advances, places and draws its
// drawable, and turns the puppet's yaw into a direction variant of the current motion.
#include "base/string.h"
#include "sprite/puppet/locater.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace halvex::render {
struct prepare_context_t;
}

namespace halvex::puppet {

class implement_t;

// Whether a puppet is drawn colour-inverted.
class check_invert_t {
public:
    virtual ~check_invert_t() = default;
    virtual bool check_invert() const = 0;
};

// What other drawers ask of a puppet's placement.
struct render_params_t {
    float position[3] = {0, 0, 0};
    float width = 0, height = 0;
};
class render_param_t : public virtual check_invert_t {
public:
    virtual bool has_parameters() const = 0;
    virtual void get_parameters(render_params_t& out) const = 0;
};

// One render pass as a holder sees it.
struct pass_t {
    int kind = 0;           // 1..6: what the holder draws
    bool main_flag = false; // pass 1 draws a late main draw too
};

// Anything a holder hands out for afterimage and capture drawers.
using drawable_list_t = std::vector<std::shared_ptr<void>>;

class holder_t {
public:
    static constexpr float unset_yaw = std::numeric_limits<float>::max();

    holder_t() = default;
    virtual ~holder_t() = default;
    holder_t(const holder_t&) = delete;
    holder_t& operator=(const holder_t&) = delete;

    virtual void collect_drawables(drawable_list_t& list) = 0;
    // Makes the next placement take `yaw` at once.
    virtual void snap_facing() {}
    virtual bool late_main_draw() const { return false; }
    virtual void set_late_main_draw(bool) {}
    virtual void set_render_callback(implement_t*) {}
    virtual std::unique_ptr<holder_t> clone() const { return nullptr; }
    virtual std::unique_ptr<locater_t> make_locater(const std::weak_ptr<void>&, const std::string&) { return nullptr; }
    // The length of the first numbered variant of the motion (digits 1, 2, 3, 4, 0), else of
    // the motion's own animation.
    virtual double variant_length(const std::string& name) = 0;
    virtual double motion_length(const std::string& name) = 0;
    virtual bool play_looped(const std::string& name, bool random_phase) = 0;
    virtual bool play_looped_from(const std::string& name, double start) = 0;
    virtual bool play_times(const std::string& name, double start, int count) = 0;
    virtual void stop() = 0;
    virtual bool needs_fine_steps() const { return false; }
    virtual void advance(double dt) = 0;
    // `extra[2]` is the puppet's draw depth value (NaN: none).
    virtual void place(const render::prepare_context_t* context, const float position[3], const float size[2],
                       const float extra[3], std::uint32_t colour) = 0;
    virtual void render(const pass_t& pass, int alpha, const render_param_t& params) = 0;

    // The name of variant `digit` of a motion in the given style ("%s_0" or "%s_00").
    static std::string variant_name(const std::string& motion, int style, int digit);
    // Picks the direction for the current mode from yaw and yaw_bias; true when `direction`
    // changed. A NaN angle selects sector 0.
    bool compute_direction();
    void update_mirrored() { mirrored = mirror_request != direction_mirror; }

    bool playing = false;
    int direction_mode = 0;
    int direction = -1;
    bool direction_mirror = false;
    basic_string_t<char> motion_name;
    float last_yaw_bias = unset_yaw;
    float last_yaw = unset_yaw;
    float yaw = 0;
    float yaw_bias = 0.017453292f;
    bool mirror_request = false;
    bool mirrored = false;

protected:
    // Copies the base fields into a clone; `playing` starts false.
    void copy_base_to(holder_t& target) const;
    // Resolves a motion for playing: sets the mode from the variants that exist, the motion
    // name and the direction; answers the animation to play.
    std::string resolve(const std::string& name, int style);
    // Whether the drawable has an animation of that name.
    virtual bool has_animation(const std::string&) const { return false; }
};

// The angle reduced into [0, 2π); NaN stays NaN.
double wrap_angle(double radians);
// Normalises a start time and repeat count against an animation length.
void normalise_start(double length, double& start, int& count);
// Start of a looped play from `start`: 0 for a bad length, the length for an unbounded or NaN
// start, else start modulo the length.
double looped_start(double length, double start);
// A uniform phase in [0, 0.75) × length (0 for a bad length).
double random_phase(double length);

// The holder for a puppet kind letter: 'A' bone sprite, 'M' model, 'S' sprite; any other
// letter gives an empty sprite holder.
std::unique_ptr<holder_t> make_holder(int kind, const std::string& name, bool fast_turn, int model_flag, int flat_flag,
                                      implement_t* owner);

} // namespace halvex::puppet
