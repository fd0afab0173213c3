#include "script/LuaScript/replay.h"
#include "script/LuaScript/script_flow.h"
#include "script_fixture.h"
#include "testing/quiet_scenario.h"

#include <tolua++.h>

namespace {

int page(lua_State*)
{
    ++halvex::script::page_counter;
    return 0;
}

int request_music(lua_State* L)
{
    halvex::script::replay_state().music = {int(lua_tonumber(L, 1)), 1, 80};
    return 0;
}

void page_functions(lua_State* L)
{
    tolua_function(L, "_page", page);
    tolua_function(L, "_playmusic", request_music);
}

// Records what the replay asks of the scenario side; a page is up after each _page.
struct recording_scenario_t : testing_env::quiet_scenario_t {
    int lowest_volume = 0;
    int commits = 0, recorded = 0, shown = 0, restarted = 0, stopped = 0, music = 0;
    int last_counter = 0;

    void set_master_volume(int v) override
    {
        volume = v;
        lowest_volume = std::min(lowest_volume, v);
    }
    int current_bank_lines() override
    {
        const bool new_page = halvex::script::page_counter != last_counter;
        last_counter = halvex::script::page_counter;
        return new_page ? 2 : 0;
    }
    void commit_page(bool record) override
    {
        ++commits;
        recorded += record ? 1 : 0;
    }
    void show_message_window_now() override { ++shown; }
    void play_music(int number, bool, int) override { music = number; }
    void stop_music() override { ++stopped; }
    void restart_sound_effects() override { ++restarted; }
};

class ReplayTest : public script_fixture {
protected:
    void SetUp() override
    {
        script_fixture::SetUp();
        halvex::script::add_binding_family(page_functions);
        halvex::script::set_scenario_services(&scenario);
        write_script("_global", "-- nothing");
        ASSERT_TRUE(EnsureScriptHost());
        halvex::script::page_counter = 0;
        halvex::script::replay_state() = {};
    }
    // "story": each frame shows one page; `body` runs before it and may end the script.
    void story(const std::string& body)
    {
        write_script("story", "frames = 0\nfunction _story_jump_(l) end\n"
                              "function _story_loop_(l) frames = frames + 1 " +
                                  body + " _page() return nil end\n");
        ASSERT_EQ(ExecScriptLabel(path_of("story").c_str(), "top"), 1);
    }
    recording_scenario_t scenario;
};

} // namespace

TEST_F(ReplayTest, ALoadedGameReplaysMutedToItsPageCount)
{
    story("if frames == 2 then _playmusic(7) end");
    halvex::script::page_counter = 5;
    EXPECT_TRUE(ReplayToSavePoint());
    EXPECT_EQ(halvex::script::page_counter, 5);
    EXPECT_EQ(global_text("frames"), "5");
    EXPECT_EQ(scenario.lowest_volume, -10000) << "muted while replaying";
    EXPECT_EQ(scenario.volume, -300) << "volume restored";
    EXPECT_EQ(scenario.commits, 5);
    EXPECT_EQ(scenario.recorded, 1) << "only the page at the save point enters the log";
    EXPECT_EQ(scenario.shown, 1);
    EXPECT_EQ(scenario.music, 7) << "the last music request plays afterwards";
    EXPECT_EQ(scenario.restarted, 1);
    EXPECT_FALSE(halvex::script::replay_state().active);
}

TEST_F(ReplayTest, AReplayStopsWhenTheScriptFailsEndsOrPagesNoMore)
{
    struct {
        const char* name;
        const char* body;
        const char* reason;
    } cases[] = {
        {"fails", "if frames == 3 then error('broken save') end", "the script failed"},
        {"ends", "if frames == 3 then return 'r', nil, nil end", "the script ended"},
        {"no pages", "if frames >= 3 then return nil end", "no new page came"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        script_host()->OpenState();
        story(c.body);
        halvex::script::page_counter = 6;
        scenario.volume = -300;
        scenario.stopped = scenario.restarted = 0;
        EXPECT_FALSE(ReplayToSavePoint());
        EXPECT_EQ(halvex::script::page_counter, 2);
        EXPECT_NE(log_text().find(std::string("error: ReplayToSavePoint: ") + c.reason + " at page 2 of 6"),
                  std::string::npos);
        EXPECT_EQ(scenario.volume, -300) << "steps 5 and 6 still run";
        EXPECT_EQ(scenario.stopped, 1);
        EXPECT_EQ(scenario.restarted, 1);
        EXPECT_FALSE(halvex::script::replay_state().active);
    }
}

TEST_F(ReplayTest, TheStopFlagEndsTheReplayAfterItsStep)
{
    story("");
    halvex::script::page_counter = 4;
    halvex::script::replay_state().stop = true;
    ReplayToSavePoint();
    EXPECT_EQ(global_text("frames"), "1");
    EXPECT_FALSE(halvex::script::replay_state().stop);
}
