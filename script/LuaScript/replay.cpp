#include "script/LuaScript/replay.h"

#include "base/log.h"
#include "base/seams.h"
#include "script/LuaScript/lua_script_host.h"
#include "script/LuaScript/scenario_services.h"
#include "script/LuaScript/script_flow.h"

#include <limits>
#include <utility>

namespace halvex::script {

int page_counter = 0;

replay_state_t& replay_state()
{
    static replay_state_t state;
    return state;
}

bool replaying_to_save_point()
{
    return replay_state().active && !replay_state().stop_at_choice;
}

void note_choice_reached()
{
    if (auto& replay = replay_state(); replay.active && replay.stop_at_choice) replay.stop = true;
}

namespace {
class stand_in_services_t final : public scenario_services_t {
public:
    void reset_wheel() override {}
    void reset_scenario() override {}
    bool waiting_on_shown_page() override { return false; }
    void end_page_wait() override {}
    void clear_auto_and_skip() override {}
    void advance_layers(double) override {}
    int current_bank_lines() override { return 0; }
    void commit_page(bool) override {}
    void show_message_window_now() override {}
    int master_volume() override { return 0; }
    void set_master_volume(int) override {}
    void play_music(int, bool, int) override {}
    void stop_music() override {}
    void restart_sound_effects() override {}
};

stand_in_services_t stand_in;
scenario_services_t* installed = nullptr;

// A layer step of the replay, in seconds.
constexpr double layer_step = 0.1;
// Fully muted, in hundredths of a decibel.
constexpr int muted_volume = -10000;
} // namespace

scenario_services_t& scenario_services()
{
    return installed ? *installed : stand_in;
}

void set_scenario_services(scenario_services_t* services)
{
    seams::note("set_scenario_services", services);
    installed = services;
}

} // namespace halvex::script

using halvex::script::replay_state;
using halvex::script::scenario_services;

bool ReplayStep()
{
    auto& scenario = scenario_services();
    if (scenario.waiting_on_shown_page()) scenario.end_page_wait();
    scenario.clear_auto_and_skip();
    scenario.reset_wheel();
    replay_state().time = 0.0;
    const bool ok = RunScript();
    const int steps = static_cast<int>(replay_state().time / halvex::script::layer_step);
    for (int i = 0; steps >= 0 && i <= steps; ++i)
        scenario.advance_layers(halvex::script::layer_step);
    return ok;
}

namespace {

// The muted run shared by the replay and the skip: steps until the page counter reaches the
// target or the stop flag is set, then the music and the sound effects are put back. A page
// left on the window enters the log when `record_page` says so for the counter it came at.
template <class Record> bool run_muted(LuaScriptHost& host, int target, bool stop_at_choice, Record record_page)
{
    int& counter = halvex::script::page_counter;
    auto& scenario = scenario_services();
    auto& replay = replay_state();
    const int volume = scenario.master_volume();
    scenario.set_master_volume(halvex::script::muted_volume);
    replay.target = target;
    replay.music = {};
    replay.time = 0.0;
    replay.stop_at_choice = stop_at_choice;
    replay.active = true;

    bool reached = true;
    int idle_steps = 0;
    while (counter < replay.target) {
        const int before = counter;
        const bool ok = ReplayStep();
        if (scenario.current_bank_lines() > 0) record_page(counter);
        if (counter >= replay.target || replay.stop) break;
        const char* why = nullptr;
        if (!ok)
            why = "the script failed";
        else if (host.entries.empty())
            why = "the script ended";
        else if (counter != before)
            idle_steps = 0;
        else if (++idle_steps >= halvex::script::replay_step_limit)
            why = "no new page came";
        if (why) {
            if (stop_at_choice)
                log_printf("error: SkipToNextChoice: %s at page %d before any choice", why, counter);
            else
                log_printf("error: ReplayToSavePoint: %s at page %d of %d", why, counter, replay.target);
            reached = false;
            break;
        }
    }
    if (stop_at_choice) reached = reached && replay.stop;

    replay.active = false;
    replay.stop = false;
    replay.stop_at_choice = false;
    replay.target = 0;
    if (replay.music.number != 0)
        scenario.play_music(replay.music.number, replay.music.loop != 0, replay.music.volume);
    else
        scenario.stop_music();
    scenario.set_master_volume(volume);
    scenario.restart_sound_effects();
    return reached;
}

} // namespace

bool ReplayToSavePoint()
{
    LuaScriptHost* host = script_host();
    if (!host) return false;
    int& counter = halvex::script::page_counter;
    if (counter == 0) return true;
    const int target = std::exchange(counter, 0);
    auto& scenario = scenario_services();
    return run_muted(*host, target, false, [&](int pages) {
        const bool at_target = pages >= target;
        scenario.commit_page(at_target);
        if (at_target) scenario.show_message_window_now();
    });
}

bool SkipToNextChoice()
{
    LuaScriptHost* host = script_host();
    if (!host) return false;
    return run_muted(*host, std::numeric_limits<int>::max(), true, [](int) { scenario_services().commit_page(true); });
}
