#pragma once
// Animation sets and a two-track animation controller shaped like D3DX's: each track
// plays one set at its own position, weight and speed; tracks are blended by weight; key
// events change a track's weight over time or switch it on or off at a given time.
#include "platform/d3dx/xmath.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::d3dx {

struct frame;

struct vector_key {
    double time; // seconds
    vec3 value;
};
struct quat_key {
    double time;
    quat value;
};

struct animation_channel {
    std::string frame_name;
    std::vector<vector_key> scale;
    std::vector<quat_key> rotation;
    std::vector<vector_key> translation;
};

class animation_set {
public:
    std::string name;
    double period = 0; // seconds
    std::vector<animation_channel> channels;
    // Event keys: `data` is handed to the controller's handler when a track passes `time`.
    struct callback_key {
        double time;
        void* data;
    };
    std::vector<callback_key> callbacks;

    // The channel's pose at `time` seconds (already wrapped into the period).
    void sample(const animation_channel& channel, double time, vec3& scale, quat& rotation, vec3& translation) const;
};

struct track_desc {
    int set = -1;
    double position = 0; // seconds since the track started, not wrapped
    float weight = 1;
    float speed = 1;
    bool enable = false;
    bool once = false; // stop at the end of the period instead of looping
    bool ended = false;
};

class animation_controller {
public:
    static constexpr int kTracks = 2;
    // Reports a passed event key (its data) or a play-once track reaching its end (null).
    using event_handler = std::function<void(int track, void* data)>;

    animation_controller(frame* root, std::vector<std::unique_ptr<animation_set>> sets);
    ~animation_controller();

    int set_count() const { return static_cast<int>(sets_.size()); }
    animation_set* set(int index) const;
    int find_set(const std::string& name) const;

    bool set_track_set(int track, int set);
    bool set_track_position(int track, double position);
    bool set_track_weight(int track, float weight);
    bool set_track_speed(int track, float speed);
    bool set_track_enable(int track, bool enable);
    bool set_track_once(int track, bool once);
    const track_desc* track(int track) const;

    // Moves the track's weight linearly to `weight` from global time `start` over `duration`.
    bool key_track_weight(int track, float weight, double start, double duration);
    // Switches the track on or off once the global time reaches `at`.
    bool key_track_enable(int track, bool enable, double at);
    void unkey_track_events(int track);

    double time() const { return time_; }
    // Advances the global time and every enabled track, reports events, and writes the
    // blended pose into the animated frames' transformation matrices.
    void advance(double seconds, const event_handler& handler = {});

    // Frames follow the tracks; frames no enabled track animates keep their file matrix.
    void apply_pose();

private:
    struct weight_event {
        int track;
        float from, to;
        double start, duration;
        bool started;
    };
    struct enable_event {
        int track;
        bool enable;
        double at;
    };
    struct target {
        frame* f;
        matrix rest;
    };
    // What the tracks so far make of one target's pose.
    struct blend {
        float weight = 0;
        vec3 scale, translation;
        quat rotation;
    };
    void run_events();

    std::vector<std::unique_ptr<animation_set>> sets_;
    // Per set, per channel: the frame it drives (index into targets_, or -1).
    std::vector<std::vector<int>> channel_targets_;
    std::vector<target> targets_;
    track_desc tracks_[kTracks];
    std::vector<weight_event> weight_events_;
    std::vector<enable_event> enable_events_;
    // apply_pose's blends, one a target, kept so that a pose allocates nothing.
    std::vector<blend> blends_;
    double time_ = 0;
};

} // namespace platform::d3dx
