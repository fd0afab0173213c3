#pragma once
// Scenario services for tests that need only a part of them: nothing waits, nothing is shown,
// and the master volume is what it was last set to. A test overrides what it records.
#include "script/LuaScript/scenario_services.h"

namespace testing_env {

struct quiet_scenario_t : halvex::script::scenario_services_t {
    int volume = -300;

    void reset_wheel() override {}
    void reset_scenario() override {}
    bool waiting_on_shown_page() override { return false; }
    void end_page_wait() override {}
    void clear_auto_and_skip() override {}
    void advance_layers(double) override {}
    int current_bank_lines() override { return 0; }
    void commit_page(bool) override {}
    void show_message_window_now() override {}
    int master_volume() override { return volume; }
    void set_master_volume(int v) override { volume = v; }
    void play_music(int, bool, int) override {}
    void stop_music() override {}
    void restart_sound_effects() override {}
};

} // namespace testing_env
