#pragma once
// What the script flow and the replay ask of the scenario side (the scenario process, the
// message window, the layers, the log and the sound). Installed by script/process
// (install_scenario), at start-up.
namespace halvex::script {

class scenario_services_t {
public:
    // The scenario process's wheel accumulator back to the input layer's reset value.
    virtual void reset_wheel() = 0;
    // ResetScenario: the scenario side back to its start state.
    virtual void reset_scenario() = 0;

    // Replay step 1: true while the scenario waits for a click on a shown page.
    virtual bool waiting_on_shown_page() = 0;
    // Ends that wait as a click would: waits cleared (a strict one counts as cut short), the
    // page taken down, and the voices stopped when the player has them stop on a click.
    virtual void end_page_wait() = 0;
    // Auto mode and the skip toggle off.
    virtual void clear_auto_and_skip() = 0;
    virtual void advance_layers(double seconds) = 0;
    // The current message bank's line count (a page is up while it is above 0).
    virtual int current_bank_lines() = 0;
    // Commits the page to the message log; `record` false commits with DisableRecord set.
    virtual void commit_page(bool record) = 0;
    virtual void show_message_window_now() = 0;

    // Master sound volume in hundredths of a decibel.
    virtual int master_volume() = 0;
    virtual void set_master_volume(int volume) = 0;
    virtual void play_music(int number, bool loop, int volume) = 0;
    virtual void stop_music() = 0;
    // Every playing sound effect stopped and started again looping; back voices marked.
    virtual void restart_sound_effects() = 0;

protected:
    ~scenario_services_t() = default;
};

// The installed services, or the stand-in: nothing waits, nothing is shown, and no page ever
// appears.
scenario_services_t& scenario_services();
// The caller keeps it alive; null puts the stand-in back.
void set_scenario_services(scenario_services_t* services);

} // namespace halvex::script
