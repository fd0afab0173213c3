#pragma once
// The muted replay of a loaded game up to its save point.

namespace halvex::script {

// Pages since the save point: the page command adds one, a save point resets it, saves
// store it and loads restore it.
extern int page_counter;

struct replay_state_t {
    bool active = false;
    // A skip to the next choice: the run goes on until a choice command is reached, whose
    // menu or links are then built for the player instead of taken from the record.
    bool stop_at_choice = false;
    // A choice was reached in such a skip, or InterruptSkip: the run ends after this step.
    bool stop = false;
    int target = 0;
    double time = 0.0; // simulated seconds that waits and layer effects add while active
    struct music_t {
        int number = 0; // 0 none
        int loop = 0;
        int volume = 100;
    } music; // the last music request, played when the replay ends
};
replay_state_t& replay_state();
// A load's replay runs: choice commands take their results from the record.
bool replaying_to_save_point();
// A choice command was met: a skip to the next choice stops here.
void note_choice_reached();

// Steps without a new page after which a replay gives up: a script that no longer reaches
// its saved page count must not hold the program in the loop.
inline constexpr int replay_step_limit = 10000;

} // namespace halvex::script

// One replay step; false when the script step failed.
bool ReplayStep();
// Replays the loaded game muted until the page counter is back at its saved value. It also
// stops when a step fails, the entry stack empties or no page comes for replay_step_limit
// steps; the music and the sound effects are put back in every case. False without a host
// or when the replay stopped early.
bool ReplayToSavePoint();
// Runs the script on muted as the replay does, the pages it passes entering the log, until a
// choice command is reached and waits for the player. It also stops when a step fails, the
// entry stack empties or no page comes for replay_step_limit steps. False without a host or
// when no choice was reached.
bool SkipToNextChoice();
