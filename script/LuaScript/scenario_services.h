#pragma once
// What the script flow and the replay ask of the scenario side (the scenario process, the
// message window, the layers, the log and the sound). The scenario window and stage code
// installs its implementation; until then this base class stands in: nothing waits,
// nothing is shown, and no page ever appears.
namespace halvex::script {

class scenario_services_t {
public:
    virtual ~scenario_services_t() = default;

    // The scenario process's wheel accumulator back to the input layer's reset value.
    virtual void reset_wheel() {}
    // ResetScenario: the scenario side back to its start state.
    virtual void reset_scenario() {}

    // Replay step 1: true while the scenario waits for a click on a shown page.
    virtual bool waiting_on_shown_page() { return false; }
    // Ends that wait as a click would: waits cleared (a strict one counts as cut short), the
    // page taken down, and the voices stopped when the player has them stop on a click.
    virtual void end_page_wait() {}
    // Auto mode and the skip toggle off.
    virtual void clear_auto_and_skip() {}
    virtual void advance_layers(double seconds) { (void)seconds; }
    // The current message bank's line count (a page is up while it is above 0).
    virtual int current_bank_lines() { return 0; }
    // Commits the page to the message log; `record` false commits with DisableRecord set.
    virtual void commit_page(bool record) { (void)record; }
    virtual void show_message_window_now() {}

    // Master sound volume in hundredths of a decibel.
    virtual int master_volume() { return 0; }
    virtual void set_master_volume(int volume) { (void)volume; }
    virtual void play_music(int number, bool loop, int volume) { (void)number, (void)loop, (void)volume; }
    virtual void stop_music() {}
    // Every playing sound effect stopped and started again looping; back voices marked.
    virtual void restart_sound_effects() {}
};

scenario_services_t& scenario_services();
// Null puts the stand-in back.
void set_scenario_services(scenario_services_t* services);

} // namespace halvex::script
