#pragma once
// Timed events of a motion: a sound, a call back into the game, or smoke at a point.
#include "base/string.h"

#include <map>
#include <memory>

class hvdl_node_t;

namespace halvex::puppet {

class implement_t;
class puppet_t;

struct event_t {
    virtual ~event_t() = default;
    virtual void fire(puppet_t* owner, implement_t& puppet) const = 0;
};

struct sound_t : event_t {
    basic_string_t<char> name;
    float volume = 1.0f;
    void fire(puppet_t* owner, implement_t& puppet) const override;
};

struct callback_t : event_t {
    int value = 0;
    double argument = 0.0;
    void fire(puppet_t* owner, implement_t& puppet) const override;
};

struct smoke_t : event_t {
    int point = -1;
    float size = 0.0f;
    bool cloud = false;
    void fire(puppet_t* owner, implement_t& puppet) const override;
};

// How sound events play. Installed by tests only, to record them; the program keeps play_se.
class event_sound_t {
public:
    virtual void play(const char* name, float volume) = 0;

protected:
    ~event_sound_t() = default;
};
// The caller keeps it alive; null puts play_se back.
void set_event_sound(event_sound_t* sound);

// Time from the start of the motion to the event; equal times keep list order.
using event_map_t = std::multimap<double, std::unique_ptr<event_t>>;

// Reads an 'E' list; entries that are not arrays of at least two elements, of an unknown
// kind or without a readable time are skipped.
event_map_t read_events(const hvdl_node_t& list);

} // namespace halvex::puppet
