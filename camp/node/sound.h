#pragma once
// The camp's sound effects by name ("se001" accepted, "se002" cancel, "se003" refused).
namespace halvex::camp {

// How the menus play their sounds. Installed by tests only, to hear them; the program keeps
// play_se.
class camp_sound_t {
public:
    virtual void play(const char* name) = 0;

protected:
    ~camp_sound_t() = default;
};
// The caller keeps it alive; null puts play_se back.
void set_camp_sound(camp_sound_t* sound);
void play_sound(const char* name);

} // namespace halvex::camp
