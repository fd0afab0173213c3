// The per-turn digest: one digest for every turn end, also one an exception closes, moving with
// the saved state; and the sample floor's 40 turns against the committed list (which the clang
// build's fuzz step checks too).
#include "app/input_log.h"
#include "base/format.h"
#include "battle/data/dungeon_run.h"
#include "battle/golden_text.h"
#include "battle/main/turn_digest.h"
#include "battle/main/turn_driver.h"
#include "battle/system/system_fixture.h"
#include "main_fixture.h"
#include "platform/win32/file.h"
#include "settable_services.h"
#include "testing/temp_env.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <stdexcept>

using namespace halvex::battle;

class turn_digest_test : public main_fixture {
protected:
    void SetUp() override
    {
        main_fixture::SetUp();
        player = hero({5, 5});
        battle->player_cache = player;
        services.on_decide = [](turn_context_t&, units::unit_t&, std::int32_t, std::int32_t, bool, bool, bool) {
            return 0;
        };
    }
    act::order_list_t turn(const choose_t& choose = {}) { return run_turns(*player, choose, false, false, services); }

    std::shared_ptr<units::unit_t> player;
    settable_services_t services;
};

TEST_F(turn_digest_test, EveryTurnEndAddsTheDigestOfTheStateItLeaves)
{
    std::vector<std::uint64_t> digests;
    {
        const turn_digest_recorder_t recorder(digests);
        turn();
        EXPECT_EQ(digests.back(), turn_digest(*battle)) << "the digest is taken once the turn is closed";
        turn();
        const choose_t failing = [](act::order_list_t&, std::shared_ptr<act::action_t>&, flick_weapon_t&) -> bool {
            throw std::runtime_error("broken action");
        };
        EXPECT_THROW(turn(failing), std::runtime_error);
    }
    turn();
    ASSERT_EQ(digests.size(), 3u) << "three turns while recording, the one an exception left included";
    EXPECT_NE(digests[0], digests[1]) << "the turn counters moved between them";
    EXPECT_NE(digests[1], digests[2]);
}

TEST_F(turn_digest_test, AnInnerRecorderTakesOverUntilItEnds)
{
    std::vector<std::uint64_t> outer, inner;
    const turn_digest_recorder_t first(outer);
    turn();
    {
        const turn_digest_recorder_t second(inner);
        turn();
    }
    turn();
    EXPECT_EQ(outer.size(), 2u);
    EXPECT_EQ(inner.size(), 1u);
}

TEST_F(turn_digest_test, TheDigestFollowsTheSavedStateAndTheRunRecord)
{
    const std::uint64_t before = turn_digest(*battle);
    EXPECT_EQ(turn_digest(*battle), before) << "taking a digest changes nothing";
    player->set_area({6, 5, 7, 6});
    const std::uint64_t moved = turn_digest(*battle);
    EXPECT_NE(moved, before) << "a unit's cell is saved";
    halvex::data::dungeon_run_record()->edit().seed[4] ^= 1u;
    EXPECT_NE(turn_digest(*battle), moved) << "the run record's seeds are part of it";
}

TEST_F(turn_digest_test, TheUnitsFileTakesEachTurnsUnitsInKeyOrder)
{
    const std::string path = testing_env::make_temp_dir("turn_units") + "/units.txt";
    std::vector<std::string> lines;
    {
        halvex::app::turn_digest_writer_t file(halvex::app::turn_digest_writer_t::kind_t::units);
        std::string error;
        ASSERT_TRUE(file.open(platform::wide_from_utf8(path), error)) << error;
        player->dir = 2;
        turn();
    }
    turn();
    std::istringstream in(testing_env::read_file_bytes(path));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line.substr(line.find(' ', line.find('@')) + 1));
    ASSERT_EQ(lines.size(), 1u) << "a turn without the file open writes nothing";
    EXPECT_EQ(lines[0], turn_units_text(*battle));
    const std::string own = "[" + std::to_string(player->id) + " f" + halvex::format("%x", unsigned(player->flags)) +
                            " 5,5 d2 hp" + halvex::format("%.0f/%.0f", player->hp_clamped(), player->max_hp()) + "]";
    EXPECT_NE(lines[0].find(own), std::string::npos) << lines[0];
}

class sample_turns_test : public system_fixture {
protected:
    void SetUp() override
    {
        system_fixture::SetUp();
        std::filesystem::create_directories(testing_env::source_dir() + "/tests/fixtures/battle/turns");
    }
};

// The same floor, script and seeds give the same turns, digest for digest, run after run and on
// every compiler.
TEST_F(sample_turns_test, TheSampleFloorsTurnsDigestAsCommitted)
{
    const std::string digests = sample_turn_digests();
    EXPECT_EQ(sample_turn_digests(), digests) << "a second run of the same script differs";
    EXPECT_EQ(std::count(digests.begin(), digests.end(), '\n'), sample_turn_count) << digests;
    expect_golden_text("turns/sample_floor_digests.txt", digests, "the sample floor's turns");
}
