#pragma once
// Limits over whole volume classes: each live handle caps its class at its value (0..1), the
// class plays at the smallest of them. The screen effects mute sound with them.
#include <cstdint>

namespace halvex::sound {

enum class volume_class_t : std::uint32_t {
    music = 1,
    sound = 2, // sound effects and voices
};

class volume_limit_t {
public:
    // Registers at full volume.
    explicit volume_limit_t(volume_class_t volume_class);
    ~volume_limit_t();
    volume_limit_t(const volume_limit_t&) = delete;
    volume_limit_t& operator=(const volume_limit_t&) = delete;

    // Stores a value that differs; the table takes it clamped to 0..1, NaN leaves the table alone.
    void set(double value);
    double value() const { return value_; }
    volume_class_t volume_class() const { return class_; }

private:
    std::uint32_t id_;
    volume_class_t class_;
    double value_ = 1.0;
};

// The smallest value of the class's live handles, 1 without any.
double volume_limit(volume_class_t volume_class);
// True once after any handle changed the table.
bool take_volume_limits_changed();

// The class's level after the settings (mute, master volume) and its limit, 0..10000.
int effective_volume(volume_class_t volume_class);
// Sends the effective music level to the music window and keeps it as the last one sent.
int send_music_volume();
int last_music_volume();

} // namespace halvex::sound
